#!/usr/bin/env bash
# Starts the reader on a book under a virtual X server, hovers a button, takes a screenshot
# and checks it against the book's pictures.  Usage: demo_window.sh DISCBOOK BOOK_DIR WORK_DIR
set -euo pipefail
reader=$1 book=$2 work=$3
check="$(dirname "$reader")/smoke_check"
mkdir -p "$work"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
rm -rf "$XDG_CONFIG_HOME" && mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
read -r hx hy < <("$check" plan "$book")
read -r mx my < <("$check" plan2 "$book")

xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$reader" "$book" "$work" "$hx" "$hy" "$check" "$mx" "$my" <<'INNER'
set -euo pipefail
reader=$1 book=$2 work=$3 hx=$4 hy=$5 check=$6 mx=$7 my=$8
unset QT_QPA_PLATFORM
"$reader" --book "$book" >"$work/reader.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=""
for _ in $(seq 50); do
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "smoke: no window appeared"; cat "$work/reader.log"; exit 1; }
sleep 1.5   # the opening effect
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + hx)) $((Y + hy))
sleep 1     # the hover fade
import -window root "$work/shot.png"
"$check" verify "$work/shot.png" "$book" "$X" "$Y"
# The manual screen: its pictures come from the container, its pane shows a page.
xdotool mousemove $((X + mx)) $((Y + my)) click 1
sleep 1.5
xdotool mousemove $((X + 2)) $((Y + 300))
sleep 0.5
import -window root "$work/shot2.png"
"$check" verify2 "$work/shot2.png" "$book" "$X" "$Y"
INNER
