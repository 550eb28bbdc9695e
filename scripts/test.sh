#!/usr/bin/env bash
# Builds discbook and runs every test: the normal build's suites (GUI suites on the
# offscreen platform, the screenshot smoke test under xvfb-run), then the parsers' suites
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${DISCBOOK_JOBS:-$(nproc)}
"$top/scripts/install-deps.sh"

echo "== build"
cmake -S "$top" -B "$top/build" -G Ninja >/dev/null
cmake --build "$top/build" -j "$jobs"
echo "== tests"
export QT_QPA_PLATFORM=offscreen
(cd "$top/build" && ctest --output-on-failure -j "$jobs" --timeout 300)

echo "== sanitizer build of the parsers"
cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DDISCBOOK_SANITIZE=ON -DDISCBOOK_CORE_ONLY=ON >/dev/null
cmake --build "$top/build-asan" -j "$jobs"
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs" --timeout 300)
