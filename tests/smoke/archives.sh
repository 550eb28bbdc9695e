#!/usr/bin/env bash
# The demo book's archives under a virtual X server: opens the page of archives, the listing
# of the first archive, a file of the listing (unpacked next to the listing pages), and then
# unpacks the whole archive into the folder box's folder with the "unarc" button; the files
# written must be the archive's own bytes.
# Usage: archives.sh DISCBOOK DISCBOOK_TOOL BOOK_DIR WORK_DIR
set -euo pipefail
reader=$1 tool=$2 book=$3 work=$4
check="$(dirname "$reader")/archive_smoke_check"
rm -rf "$work" && mkdir -p "$work"
. "$(dirname "$0")/lib.sh"
smoke_isolate "$work"
# The folder box shows "~/Велосипед": a home of the test's own.
export HOME="$work/home" && mkdir -p "$HOME"
read -r ux uy < <("$check" button "$book" unarc)

xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$reader" "$book" "$work" "$check" "$ux" "$uy" "$(dirname "$0")/lib.sh" <<'INNER'
set -euo pipefail
reader=$1 book=$2 work=$3 check=$4 ux=$5 uy=$6
. "$7"
unset QT_QPA_PLATFORM
smoke_start_reader "$work/reader.log" "$reader" --book "$book"
"$check" open-page "$book" 'pages\downloads.htm'
sleep 1.5
smoke_shot "$work/page.png"
read -r lx ly < <("$check" link "$work/page.png" "$book" "$X" "$Y" first)
smoke_click "$lx" "$ly"        # the first archive of the page: its listing
sleep 1.5
smoke_shot "$work/listing.png"
read -r fx fy < <("$check" link "$work/listing.png" "$book" "$X" "$Y" last)
smoke_click "$fx" "$fy"        # the last line of the top folder: a file, unpacked to be shown
sleep 1.5
smoke_shot "$work/file.png"
smoke_click "$ux" "$uy"        # "unarc": the whole archive into the folder box's folder
sleep 1.5
smoke_shot "$work/unpacked.png"
INNER

unpacked="$HOME/Велосипед/velo.rar"
[ -d "$unpacked" ] || { echo "smoke: FAILED, nothing unpacked into $unpacked"; cat "$work/reader.log"; exit 1; }
"$tool" rar-extract "$book/pages/files/velo.rar" "$work/reference"
diff -r "$work/reference" "$unpacked"
echo "smoke: the archive's listing opened and unarc wrote its files"
