#!/usr/bin/env bash
# The search and the thesaurus of the demo book under a virtual X server: a word typed into
# the search dialog opened from screen 1, Enter, the first page of the results opened on the
# manual screen with the word selected; then Shift+T opens one thesaurus window, and a second
# Shift+T keeps it the only one.  Usage: search.sh DISCBOOK BOOK_DIR WORK_DIR
set -euo pipefail
reader=$1 book=$2 work=$3
check="$(dirname "$reader")/smoke_search_check"
mkdir -p "$work"
. "$(dirname "$0")/lib.sh"
smoke_isolate "$work"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$reader" "$book" "$work" "$check" "$(dirname "$0")/lib.sh" <<'INNER'
set -euo pipefail
reader=$1 book=$2 work=$3 check=$4
. "$5"
unset QT_QPA_PLATFORM
smoke_start_reader "$work/reader.log" "$reader" --book "$book"
main_x=$X main_y=$Y

# The search field of screen 1 opens the search dialog; its index search is the one chosen.
# (A Latin word: the virtual X server types Cyrillic unreliably.)
smoke_click 620 398
sleep 1
xdotool type --delay 60 "ETRTO"
xdotool key Return
sleep 1.5
dialog=$(xdotool search --onlyvisible --pid "$SMOKE_PID" | tail -n 1)
eval "$(xdotool getwindowgeometry --shell "$dialog")"
smoke_shot "$work/results.png"
# The first title of the results list opens its page on the manual screen.
xdotool mousemove $((X + 60)) $((Y + 135)) click 1
sleep 1.5
xdotool key Escape
sleep 0.8
smoke_shot "$work/found.png"
"$check" picture "$work/found.png" "$book" 'pics2\search_up.bmp' $((main_x + 664)) $((main_y + 54))
"$check" selection "$work/found.png" "$main_x" "$main_y"

# Shift+T on the manual screen: the thesaurus window opens, once.
xdotool mousemove $((main_x + 450)) $((main_y + 300)) click 1
xdotool key shift+t
thesaurus=""
for _ in $(seq 50); do
  thesaurus=$(xdotool search --onlyvisible --name '^Тезаурус$' 2>/dev/null | head -n 1 || true)
  [ -n "$thesaurus" ] && break
  sleep 0.2
done
[ -n "$thesaurus" ] || { echo "smoke: no thesaurus window"; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$thesaurus")"
smoke_shot "$work/thesaurus.png"
"$check" picture "$work/thesaurus.png" "$book" 'pics\tfind_up.bmp' $((X + 426)) $((Y + 11))
xdotool mousemove $((main_x + 450)) $((main_y + 300)) click 1
xdotool key shift+t
sleep 1.5
count=$(xdotool search --onlyvisible --name '^Тезаурус$' | wc -l)
[ "$count" -eq 1 ] || { echo "smoke: $count thesaurus windows"; exit 1; }
echo "smoke: search and thesaurus passed"
INNER
