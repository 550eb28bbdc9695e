#!/usr/bin/env bash
# One entry out of a container of 100 000 files (100 folders of 1 000), by `discbook-tool
# cat`, beside `unzip -p` of a zip of the same files, in one run: medians of RUNS runs of
# each, interleaved. The goal: the tool within 2 x unzip.
# Usage: container-cat.sh [DISCBOOK_TOOL]      (RUNS=15 by default)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$top/build/discbook-tool}
runs=${RUNS:-15}
command -v unzip >/dev/null && command -v zip >/dev/null || { echo "needs zip and unzip (scripts/install-deps.sh)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src"
for d in $(seq -w 0 99); do
  mkdir "$work/src/dir$d"
  for f in $(seq -w 0 999); do
    printf 'entry %s %s of the benchmark container\n' "$d" "$f" > "$work/src/dir$d/file$f.txt"
  done
done
"$tool" pack "$work/src" "$work/book.dat"
(cd "$work/src" && zip -qr "$work/book.zip" .)

# Milliseconds of one run of a command, its output dropped.
ms() {
  local t0 t1
  t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000 ))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

[ "$("$tool" cat "$work/book.dat" 'dir50\file500.txt')" = "$(unzip -p "$work/book.zip" dir50/file500.txt)" ] \
  || { echo "the tool and unzip disagree about the entry"; exit 1; }
ours=(); theirs=()
for _ in $(seq "$runs"); do
  ours+=("$(ms "$tool" cat "$work/book.dat" 'dir50\file500.txt')")
  theirs+=("$(ms unzip -p "$work/book.zip" dir50/file500.txt)")
done
a=$(median "${ours[@]}"); b=$(median "${theirs[@]}")
awk -v a="$a" -v b="$b" 'BEGIN { printf "discbook-tool cat %.1f ms, unzip -p %.1f ms, ratio %.2f (goal: at most 2)\n", a / 1000, b / 1000, a / b }'
