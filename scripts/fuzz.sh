#!/usr/bin/env bash
# Fuzzes every reader of outside input for a while (FUZZ_SECONDS, 60 by default), one
# target after another, and prints each one's executions per second. Builds the clang
# sanitizer build (build-asan) first. New inputs and crashes go to a work folder (printed);
# to keep a crash found, add its input to the target's folder under fuzz/corpus/.
#   scripts/fuzz.sh            every target
#   scripts/fuzz.sh page tree  the targets named
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${DISCBOOK_JOBS:-$(nproc)}
seconds=${FUZZ_SECONDS:-60}
build=$top/build-asan
"$top/scripts/install-deps.sh"
"$top/scripts/sanitizer-build.sh" "$build" "$jobs"

work=${FUZZ_WORK:-$(mktemp -d)}
mkdir -p "$work"
echo "fuzzing for ${seconds} s per target; new inputs and crashes in $work"
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
status=0
while read -r program corpus; do
  name=${program##*/fuzz_}
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then
    continue
  fi
  mkdir -p "$work/$name"
  # The first folder takes the new inputs, so the committed seeds stay as they are.
  # shellcheck disable=SC2086
  if "$program" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/$name/" \
       "$work/$name" $corpus >"$work/$name.log" 2>&1; then
    result=ok
  else
    result="FAILED, see $work/$name.log"
    status=1
  fi
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$name.log" | tail -n 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log" | tail -n 1)
  printf '%-10s %8s exec/s  %10s runs  %s\n' "$name" "${speed:-?}" "${runs:-?}" "$result"
done <"$build/fuzz/targets.txt"
exit $status
