#!/bin/sh
# Starts the demo server and the program on the X display, saves a picture of the screen once the main
# window is up, and ends both. usage: main_window_screenshot.sh VELMORA SCREENSHOT-TOOL OUTPUT.png DEMO-SERVER
set -u
data=$(mktemp -d)
python3 "$4" >/dev/null &
server=$!
# The program connects at start: wait until the server listens on its port.
tries=0
until python3 -c 'import socket; socket.create_connection(("127.0.0.1", 19730), 1).close()' 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -ge 50 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "the demo server did not start"
        kill "$server" 2>/dev/null
        rm -rf "$data"
        exit 1
    fi
    sleep 0.1
done
# A compositor lets the translucent drop shadow blend with what lies beneath.
if command -v xcompmgr >/dev/null; then
    xcompmgr &
    compositor=$!
    sleep 0.5
fi
XDG_DATA_HOME="$data" QT_QPA_PLATFORM=xcb "$1" &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program is not running"
    kill "$server"
    rm -rf "$data"
    exit 1
fi
"$2" "$3"
status=$?
kill "$pid"
wait "$pid" 2>/dev/null
kill "$server"
wait "$server" 2>/dev/null
[ -n "${compositor:-}" ] && kill "$compositor" 2>/dev/null
rm -rf "$data"
[ "$status" -eq 0 ] && [ -s "$3" ] && echo "saved $3"
