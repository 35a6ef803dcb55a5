#!/bin/sh
# Starts the program on the X display, saves a picture of the screen once its main window is up, and
# ends it. usage: main_window_screenshot.sh VELMORA SCREENSHOT-TOOL OUTPUT.png
set -u
data=$(mktemp -d)
XDG_DATA_HOME="$data" QT_QPA_PLATFORM=xcb "$1" &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program is not running"
    rm -rf "$data"
    exit 1
fi
"$2" "$3"
status=$?
kill "$pid"
wait "$pid" 2>/dev/null
rm -rf "$data"
[ "$status" -eq 0 ] && [ -s "$3" ] && echo "saved $3"
