#!/usr/bin/env bash
# Start-up of the demo book to its first painted frame with a small settings file (what the
# reader itself writes) and with a valid 60 MB one (450 000 values), as the reader measures
# it itself. Prints the median of each, their ratio and the goal (within 1.2 times).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
reader=${1:-$top/build/discbook}
book=${2:-$top/demo/RUN}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

start() {
  "$reader" --book "$book" --startup-report --disable-effect >"$work/out" 2>&1 || true
  sed -n 's/^startup: first frame painted after \([0-9.]*\) ms$/\1/p' "$work/out"
}

median() {
  sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

# The first run writes the book's settings file; its name comes from the book's title.
start >/dev/null
settings=$(find "$XDG_CONFIG_HOME/Quorvadel" -name '*.book.json' | head -n 1)
[ -n "$settings" ] || { echo "the reader wrote no settings file"; cat "$work/out"; exit 1; }
# What is measured is reading the settings: the start clip (an option of the same file) is off.
sed -i '/"name": "Clip"/,/"value"/ s/"value": 1/"value": 0/' "$settings"

for _ in $(seq "$runs"); do start; done >"$work/small"
small=$(median <"$work/small")

{
  head -c -9 "$settings"   # the file without its closing "\n    ]\n}\n"
  awk 'BEGIN {
    for (i = 0; i < 450000; ++i)
      printf ",\n        {\n            \"name\": \"Favorite%d\",\n            \"type\": \"string\",\n            \"text\": \"D:\\\\RUN\\\\pages\\\\chapter%d.htm#part\"\n        }", i, i
    printf "\n    ]\n}\n"
  }'
} >"$work/large.json"
mv "$work/large.json" "$settings"
size=$(du -m "$settings" | cut -f1)
start >/dev/null   # the reader rewrites what it changes; from now on it reads the file
for _ in $(seq "$runs"); do start; done >"$work/large"
large=$(median <"$work/large")

echo "start-up with the small settings file: $small ms (median of $runs)"
echo "start-up with a ${size} MB settings file: $large ms (median of $runs)"
awk -v s="$small" -v l="$large" 'BEGIN {printf "ratio %.2f (goal: within 1.20)\n", l / s}'
