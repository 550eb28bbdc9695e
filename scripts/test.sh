#!/usr/bin/env bash
# Builds discbook and runs every test: the normal build's suites (GUI suites on the
# offscreen platform, the screenshot smoke tests under xvfb-run), then every suite again in
# the clang build under AddressSanitizer, UndefinedBehaviorSanitizer and the leak checker,
# with every fuzz target run once over its corpus.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${DISCBOOK_JOBS:-$(nproc)}
"$top/scripts/install-deps.sh"

echo "== build"
# A build folder made here (as on a clean clone) is built without debug information, which
# is a fifth of the compile time; one configured before keeps its own build type.
build_type=()
[ -f "$top/build/CMakeCache.txt" ] || build_type=(-DCMAKE_BUILD_TYPE=Release)
cmake -S "$top" -B "$top/build" -G Ninja "${build_type[@]}" >/dev/null
cmake --build "$top/build" -j "$jobs"
echo "== tests"
export QT_QPA_PLATFORM=offscreen
(cd "$top/build" && ctest --output-on-failure -j "$jobs" --timeout 300)

echo "== sanitizer build (clang: AddressSanitizer, UndefinedBehaviorSanitizer, fuzz targets)"
"$top/scripts/sanitizer-build.sh" "$top/build-asan" "$jobs"
echo "== every suite under the sanitizers, the leak checker on; every fuzz target over its corpus"
# intercept_tls_get_addr=0: the leak checker's own record of dynamic thread-local storage
# goes stale when Qt unloads a media plugin, and it then crashes at exit while scanning it.
(cd "$top/build-asan" && \
   ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0 \
   LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0 \
   UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j "$jobs" --timeout 600)
