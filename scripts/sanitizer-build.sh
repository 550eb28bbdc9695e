#!/usr/bin/env bash
# Configures and builds the clang sanitizer build: every library, suite and program with
# AddressSanitizer and UndefinedBehaviorSanitizer, the libraries also with the fuzzer's
# coverage, and the fuzz targets. One build serves the sanitized test suites and the
# fuzzers. Usage: scripts/sanitizer-build.sh [BUILD_DIR [JOBS]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-asan}
jobs=${2:-${DISCBOOK_JOBS:-$(nproc)}}
# A build folder configured earlier with another compiler cannot be switched to clang in
# place: its cache goes, the sources' objects are rebuilt.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-14$' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S "$top" -B "$build" -G Ninja \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" \
      -DDISCBOOK_SANITIZE=ON -DDISCBOOK_FUZZ=ON -DDISCBOOK_DEMO=OFF -DDISCBOOK_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs"
