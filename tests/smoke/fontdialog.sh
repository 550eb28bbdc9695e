#!/usr/bin/env bash
# Opens the manual screen of a book under a virtual X server, chooses a yellow background
# and 16 points in the page font dialog (through the page's context menu) and checks on
# screenshots before and after that the page's body text follows.
# Usage: fontdialog.sh DISCBOOK BOOK_DIR WORK_DIR
set -euo pipefail
reader=$1 book=$2 work=$3
bin=$(dirname "$reader")
mkdir -p "$work"
. "$(dirname "$0")/lib.sh"
smoke_isolate "$work"
read -r mx my < <("$bin/smoke_check" plan2 "$book")
read -r px py ix iy < <("$bin/fontdialog_check" plan "$book")

xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$reader" "$book" "$work" "$bin" "$(dirname "$0")/lib.sh" \
  "$mx" "$my" "$px" "$py" "$ix" "$iy" <<'INNER'
set -euo pipefail
reader=$1 book=$2 work=$3 bin=$4 mx=$6 my=$7 px=$8 py=$9 ix=${10} iy=${11}
. "$5"
unset QT_QPA_PLATFORM
smoke_start_reader "$work/reader.log" "$reader" --book "$book"
smoke_click "$mx" "$my"
sleep 1.5
xdotool mousemove $((X + 2)) $((Y + 300))
sleep 0.5
smoke_shot "$work/before.png"

# The page's context menu opens where the page is clicked; its item opens the dialog.
xdotool mousemove $((X + px)) $((Y + py)) click 3
sleep 1
xdotool mousemove $((X + px + ix)) $((Y + py + iy)) click 1
dialog=""
for _ in $(seq 50); do
  dialog=$(xdotool search --onlyvisible --pid "$SMOKE_PID" --name '^Шрифт$' 2>/dev/null | head -n 1 || true)
  [ -n "$dialog" ] && break
  sleep 0.2
done
[ -n "$dialog" ] || { echo "smoke: the font dialog did not open"; smoke_shot "$work/nodialog.png"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/DIALOG_/')"
xdotool mousemove $((DIALOG_X + 5)) $((DIALOG_Y + 5))
sleep 0.5
# The font list has the focus; next come the background list, the two colour grids and
# the size box. Enter confirms the dialog.
xdotool key Tab
xdotool type --delay 50 clYellow
xdotool key Tab Tab Tab
xdotool type --delay 50 16
sleep 0.3
smoke_shot "$work/dialog.png"
xdotool key Return
sleep 1
xdotool mousemove $((X + 2)) $((Y + 300))
sleep 0.5
smoke_shot "$work/after.png"
"$bin/fontdialog_check" compare "$work/before.png" "$work/after.png" "$book" "$X" "$Y"
INNER
