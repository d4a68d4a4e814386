#!/bin/sh
# Runs a program under a window manager on the X server that DISPLAY names,
# as a desktop user has one: openbox with the settings it ships with (a
# private, empty configuration folder, so nobody's own settings count).
#   run-openbox.sh <program> [arguments...]
# The program starts once the window manager has taken the screen (the root
# window names its check window) and learns of it from
# VIDLARK_WINDOW_MANAGER. The window manager is stopped by its process id
# when the program ends; the program's exit status is the script's. The
# test's time limit (VIDLARK_TEST_TIMEOUT, seconds: testing/Waits.h)
# bounds the wait for the window manager, and the program is handed what is
# left.
set -u
started=$(date +%s)
limit=${VIDLARK_TEST_TIMEOUT:-1800}
# As the tests' own waits: a tenth of the limit (15 s at least) is kept to
# report and tear down.
margin=$((limit / 10 < 15 ? 15 : limit / 10))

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

until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$wm" 2>/dev/null || [ $(($(date +%s) - started)) -ge $((limit - margin)) ]; then
        echo "run-openbox: the window manager did not start" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.05
done

VIDLARK_TEST_TIMEOUT=$((limit - ($(date +%s) - started) - 1)) VIDLARK_WINDOW_MANAGER=openbox "$@"
