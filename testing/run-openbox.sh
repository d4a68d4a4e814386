#!/bin/sh
# Runs a program under a window manager on the X server that DISPLAY names,
# as a desktop user has one: openbox with the settings it ships with (a
# private, empty configuration folder, so nobody's own settings count).
#   run-openbox.sh <program> [arguments...]
# The program starts once the window manager has taken the screen (the root
# window names its check window) and learns of it from
# VIDLARK_WINDOW_MANAGER. The window manager is stopped by its process id
# when the program ends; the program's exit status is the script's.
set -u

dir=$(mktemp -d "${TMPDIR:-/tmp}/openbox.XXXXXX") || exit 1
XDG_CONFIG_HOME="$dir" openbox --sm-disable >"$dir/log" 2>&1 &
wm=$!
stop() {
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$wm" 2>/dev/null || [ $tries -ge 300 ]; then
        echo "run-openbox: the window manager did not start" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done

VIDLARK_WINDOW_MANAGER=openbox "$@"
