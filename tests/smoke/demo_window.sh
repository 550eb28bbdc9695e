#!/usr/bin/env bash
# Starts the reader on a book under a virtual X server, hovers a button, takes a screenshot
# and checks it against the book's pictures.  Usage: demo_window.sh DISCBOOK BOOK_DIR WORK_DIR
set -euo pipefail
reader=$1 book=$2 work=$3
check="$(dirname "$reader")/smoke_check"
mkdir -p "$work"
. "$(dirname "$0")/lib.sh"
smoke_isolate "$work"
read -r hx hy < <("$check" plan "$book")
read -r mx my < <("$check" plan2 "$book")

xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$reader" "$book" "$work" "$hx" "$hy" "$check" "$mx" "$my" "$(dirname "$0")/lib.sh" <<'INNER'
set -euo pipefail
reader=$1 book=$2 work=$3 hx=$4 hy=$5 check=$6 mx=$7 my=$8
. "$9"
unset QT_QPA_PLATFORM
smoke_start_reader "$work/reader.log" "$reader" --book "$book"
xdotool mousemove $((X + hx)) $((Y + hy))
sleep 1     # the hover fade
smoke_shot "$work/shot.png"
"$check" verify "$work/shot.png" "$book" "$X" "$Y"
# The manual screen: its pictures come from the container, its pane shows a page.
smoke_click "$mx" "$my"
sleep 1.5
xdotool mousemove $((X + 2)) $((Y + 300))
sleep 0.5
smoke_shot "$work/shot2.png"
"$check" verify2 "$work/shot2.png" "$book" "$X" "$Y"
INNER
