#!/usr/bin/env bash
# The demo book's media under a virtual X server: the start clip shows moving frames in its
# frame and gives way to the main window; a lesson clip plays in the lessons screen's clip
# window.  Usage: media.sh DISCBOOK BOOK_DIR WORK_DIR
set -euo pipefail
reader=$1 book=$2 work=$3
mkdir -p "$work"
. "$(dirname "$0")/lib.sh"
smoke_isolate "$work"
unset DISCBOOK_NO_START_CLIP

xvfb-run -a -s "-screen 0 1024x768x24" bash -s "$reader" "$book" "$work" "$(dirname "$0")/lib.sh" <<'INNER'
set -euo pipefail
reader=$1 book=$2 work=$3
. "$4"
unset QT_QPA_PLATFORM

# region_hash FILE GEOMETRY: a digest of the pixels inside the rectangle.
region_hash() { convert "$1" -crop "$2" +repage -format '%#' info:; }
# region_colours FILE GEOMETRY: how many colours the rectangle holds.
region_colours() { convert "$1" -crop "$2" +repage -format '%k' info:; }
# expect_moving A B GEOMETRY WHAT: the rectangle changed between two shots and is a picture.
expect_moving() {
  if [ "$(region_hash "$1" "$3")" = "$(region_hash "$2" "$3")" ]; then
    echo "smoke: $4 did not change between two shots"; return 1
  fi
  local colours; colours=$(region_colours "$2" "$3")
  [ "$colours" -gt 40 ] || { echo "smoke: $4 shows only $colours colours"; return 1; }
}
# expect_playing NAME GEOMETRY WHAT: shots NAME1.png and NAME2.png show the rectangle moving.
# A loaded machine may hold frames back a while, so the second shot is taken again (every
# 0.4 s, ten times at most) until it differs.
expect_playing() {
  smoke_shot "${1}1.png"
  for _ in $(seq 10); do
    sleep 0.4
    smoke_shot "${1}2.png"
    [ "$(region_hash "${1}1.png" "$2")" = "$(region_hash "${1}2.png" "$2")" ] || break
  done
  expect_moving "${1}1.png" "${1}2.png" "$2" "$3"
}
# window_of_width WIDTH: the visible window of the reader that is WIDTH pixels wide.
window_of_width() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$SMOKE_PID" 2>/dev/null || true); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" = "$1" ] && { echo "$w"; return 0; }
  done
  return 1
}

# The first window is the start clip: a 320 x 240 picture in a 10-pixel frame.
smoke_start_reader "$work/reader.log" "$reader" --book "$book"
[ "$WIDTH" = 340 ] && [ "$HEIGHT" = 260 ] || { echo "smoke: the first window is ${WIDTH}x${HEIGHT}, not the start clip"; cat "$work/reader.log"; exit 1; }
picture="320x240+$((X + 10))+$((Y + 10))"
expect_playing "$work/clip" "$picture" "the start clip"

# It gives way to the main window.
main=""
for _ in $(seq 50); do
  main=$(window_of_width 760 || true)
  [ -n "$main" ] && break
  sleep 0.2
done
[ -n "$main" ] || { echo "smoke: the main window did not appear after the start clip"; cat "$work/reader.log"; exit 1; }
if window_of_width 340 >/dev/null; then echo "smoke: the start clip stayed open"; exit 1; fi
SMOKE_WINDOW=$main
sleep 1.5   # the opening effect
smoke_window_geometry

# The lessons screen, then a lesson: its clip plays in the clip window.
smoke_click $((584 + 18)) $((64 + 18))
sleep 1
smoke_click $((40 + 80)) $((448 + 16))
sleep 1
expect_playing "$work/lesson" "340x255+$((X + 40))+$((Y + 140))" "the lesson clip"
echo "smoke: media ok"
INNER
