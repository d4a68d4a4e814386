#!/bin/sh
# Runs a test program on a private X server of its own.
#   run-xvfb.sh <width>x<height> <program> [arguments...]
# The server picks a free display itself (-displayfd), so tests started
# together never race for one number as a scan of lock files does; it is
# stopped by its process id when the program ends. It does not reset when
# its last client leaves: a test program that ends one Qt application and
# starts the next would otherwise knock while the server resets.
set -u
screen=$1
shift

dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX") || exit 1
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
stop() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

# The server writes its display number once it accepts connections: a
# minute, as a busy machine may take, before it is given up.
tries=0
while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ $tries -ge 1200 ]; then
        echo "run-xvfb: the X server did not start" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done

DISPLAY=":$(head -n 1 "$dir/display")" "$@"
