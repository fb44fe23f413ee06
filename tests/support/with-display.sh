#!/bin/sh
# Runs a test program on a virtual display of its own, so that window tests
# can run side by side without sharing focus or input. QF_SCREEN sets the
# screen (default 1280x1024x24).
set -u
dir=$(mktemp -d /tmp/qfdisplay.XXXXXX)
Xvfb -displayfd 3 -screen 0 "${QF_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
tries=0
while [ ! -s "$dir/display" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 $server 2>/dev/null; then
        echo "with-display: Xvfb did not start" >&2
        cat "$dir/log" >&2
        kill $server 2>/dev/null
        rm -rf "$dir"
        exit 1
    fi
    sleep 0.05
done
DISPLAY=":$(cat "$dir/display")"
export DISPLAY
"$@"
rc=$?
kill $server 2>/dev/null
wait $server 2>/dev/null
rm -rf "$dir"
exit $rc
