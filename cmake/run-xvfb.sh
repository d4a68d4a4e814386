#!/bin/sh
# Runs a test program on a private X server of its own.
#   run-xvfb.sh <width>x<height> <program> [arguments...]
# The server picks a free display itself (-displayfd), so tests started
# together never race for one number as a scan of lock files does; it is
# stopped by its process id when the program ends. It does not reset when
# its last client leaves: a test program that ends one Qt application and
# starts the next would otherwise knock while the server resets.
# The test's time limit (VIDLARK_TEST_TIMEOUT, seconds: testing/Waits.h)
# bounds the wait for the server, and the program is handed what is left.
set -u
screen=$1
shift
started=$(date +%s)
limit=${VIDLARK_TEST_TIMEOUT:-1800}
# As the tests' own waits: a tenth of the limit (15 s at least) is kept to
# report and tear down.
margin=$((limit / 10 < 15 ? 15 : limit / 10))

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

# The server writes its display number once it accepts connections, which
# on a busy machine may take long.
while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ $(($(date +%s) - started)) -ge $((limit - margin)) ]; then
        echo "run-xvfb: the X server did not start" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.05
done

VIDLARK_TEST_TIMEOUT=$((limit - ($(date +%s) - started) - 1)) DISPLAY=":$(head -n 1 "$dir/display")" "$@"
