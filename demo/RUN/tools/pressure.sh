#!/bin/sh
# Tyre pressure table of the book "Велосипед: уход и ремонт", started from a page link
# ("run:=tools\pressure.sh=37"). Argument: tyre width in millimetres (default 37).
# The reader starts it without a terminal, so the table is also shown in a window: a dialog
# when the desktop has one, else the text file opens in its usual program.
# The rule is the book's own: rear wheel, bar = (rider, kg + 10 kg of bicycle and luggage)
# * 1.75 / width, mm; the front wheel takes 10 % less.

width=${1:-37}
case $width in
    '' | *[!0-9]*) width=37 ;;
esac
if [ "$width" -lt 18 ] || [ "$width" -gt 120 ]; then
    width=37
fi

table() {
    echo "Давление в шине шириной $width мм"
    echo
    echo "Вес велосипедиста   заднее колесо      переднее колесо"
    awk -v w="$width" 'BEGIN {
        for (m = 50; m <= 110; m += 5) {
            rear = (m + 10) * 1.75 / w
            front = rear * 0.9
            printf "%6d кг        %4.1f бар (%3.0f psi)   %4.1f бар (%3.0f psi)\n", m, rear, rear * 14.5, front, front * 14.5
        }
    }' | sed 's/\([0-9]\)\.\([0-9]\)/\1,\2/g'
    echo
    echo "К весу велосипедиста прибавлено 10 кг на велосипед и груз."
    echo "Не превышайте давление, указанное на боковине шины."
}

table
file=$(mktemp --tmpdir "pressure-$width-XXXXXX.txt") || exit 0
table > "$file"

if command -v zenity >/dev/null 2>&1; then
    zenity --text-info --title="Давление в шинах" --width=560 --height=460 --filename="$file"
elif command -v kdialog >/dev/null 2>&1; then
    kdialog --title "Давление в шинах" --textbox "$file" 560 460
elif command -v xdg-open >/dev/null 2>&1; then
    # the opener returns at once; the file stays for the program it started
    xdg-open "$file"
    exit 0
elif command -v xmessage >/dev/null 2>&1; then
    xmessage -center -title "Pressure" -xrm '*international: true' -file "$file"
fi
rm -f "$file"
