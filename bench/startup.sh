#!/usr/bin/env bash
# Start-up of the demo book to its first painted frame, with the opening effect off, as the
# reader measures it itself. Prints every run and the median.
# Usage: startup.sh [READER] [BOOK]   (RUNS=7; PEER_STARTUP=<harness script> to compare)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
reader=${1:-$top/build/discbook}
book=${2:-$top/demo/RUN}
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
times=()
for _ in $(seq "$runs"); do
  # Ctrl+Alt+E's value: no opening effect, so the first frame is the whole window. The
  # book's start clip, which plays before the window, is no part of the window's start-up.
  "$reader" --book "$book" --startup-report --disable-effect --no-start-clip >"$work/out" 2>&1 || true
  t=$(sed -n 's/^startup: first frame painted after \([0-9.]*\) ms$/\1/p' "$work/out")
  [ -n "$t" ] || { cat "$work/out"; exit 1; }
  echo "run: $t ms"
  times+=("$t")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "median start-up to first frame: %s ms (target: under 150 ms)\n", a[int((NR+1)/2)]}'
# A side-by-side harness of another reader, when one is named: it takes the reader, the book
# and the number of runs, and prints both start-up times and their ratio.
if [ -n "${PEER_STARTUP:-}" ]; then
  echo "launch to the first visible window beside the peer (goal: ratio at most 0.5):"
  # The harness runs its own X server and gives every run a fresh home folder.
  env -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME DISCBOOK_NO_START_CLIP=1 \
    bash "$PEER_STARTUP" "$reader" "$book" "$runs" | tail -1
fi
