#!/usr/bin/env bash
# Opens the print preview of the demo book's long service log in a standard window under a
# virtual X server, switches it to two sheets, zooms out with the view-zoom tool and checks the screenshot shows two sheets
# with text.  Usage: printing.sh DISCBOOK BOOK_DIR WORK_DIR
set -euo pipefail
reader=$1 book=$2 work=$3
check="$(dirname "$reader")/smoke_print_check"
mkdir -p "$work"
. "$(dirname "$0")/lib.sh"
smoke_isolate "$work"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$reader" "$book" "$work" "$check" "$(dirname "$0")/lib.sh" <<'INNER'
set -euo pipefail
reader=$1 book=$2 work=$3 check=$4
. "$5"
unset QT_QPA_PLATFORM
smoke_start_reader "$work/reader.log" "$reader" --book "$book" 'pages\service_log.htm'
# Focus the page, then the print key.
smoke_click 300 300
sleep 0.3
windows() { xdotool search --onlyvisible --pid "$SMOKE_PID" 2>/dev/null | wc -l; }
named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }
before=$(windows)
xdotool key ctrl+p
preview="" dismissed=0
for _ in $(seq 100); do
  preview=$(named "Предварительный просмотр")
  [ -n "$preview" ] && break
  # With no printer installed a message says so first: Enter dismisses it. No other key
  # may reach the progress window, where any key cancels the formatting.
  if [ "$dismissed" = 0 ] && [ -z "$(named "Форматирование текста")" ] && [ "$(windows)" -gt "$before" ]; then
    sleep 0.3
    xdotool key Return
    dismissed=1
  fi
  sleep 0.1
done
[ -n "$preview" ] || { echo "smoke: the print preview did not open"; smoke_shot "$work/nopreview.png"; cat "$work/reader.log"; exit 1; }
sleep 0.5
xdotool key alt+2
sleep 0.5
# The view-zoom tool: a right click on the first sheet makes both fit the screen.
xdotool mousemove 300 500 click 3
sleep 1
smoke_shot "$work/preview.png"
"$check" "$work/preview.png"
INNER
