#!/bin/sh
# Runs a test program on a virtual display of its own, so that window tests
# can run side by side without sharing focus or input. QF_SCREEN sets the
# screen (default 1280x1024x24).
#
# QF_TEST_WM, when set, names a window manager command (for instance
# "openbox") that runs on the display beside the test; the test starts once
# the manager has taken the display over (seen with xprop). Window tests must
# hold with and without one.
#
# QF_TEST_ACCESSIBILITY, when set, gives the test a session bus of its own
# with the accessibility bus on it, as a desktop has them for a screen
# reader: the toolkit's bridge then puts the test's windows on that bus, and
# a reader started by the test reads them there.
set -u
dir=$(mktemp -d /tmp/qfdisplay.XXXXXX)
Xvfb -displayfd 3 -screen 0 "${QF_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
wm=
bus=
launcher=
cleanup() {
    [ -n "$wm" ] && kill $wm 2>/dev/null && wait $wm 2>/dev/null
    # The launcher ends the accessibility bus it started.
    [ -n "$launcher" ] && kill $launcher 2>/dev/null && wait $launcher 2>/dev/null
    [ -n "$bus" ] && kill $bus 2>/dev/null
    kill $server 2>/dev/null
    wait $server 2>/dev/null
    rm -rf "$dir"
}
# Polls until the condition holds; a loaded machine may take long, so the
# deadline (60 s) only bounds a failure.
wait_for() {
    tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        if [ $tries -gt 1200 ] || ! kill -0 $server 2>/dev/null; then
            return 1
        fi
        sleep 0.05
    done
}
if ! wait_for '[ -s "$dir/display" ]'; then
    echo "with-display: Xvfb did not start" >&2
    cat "$dir/log" >&2
    cleanup
    exit 1
fi
DISPLAY=":$(cat "$dir/display")"
export DISPLAY
wm_took() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}
if [ -n "${QF_TEST_WM:-}" ]; then
    # A manager that gave up before it could take the display (on a loaded
    # machine it may find the display busy) is started again, a few times.
    attempt=0
    while :; do
        attempt=$((attempt + 1))
        $QF_TEST_WM >"$dir/wm.log" 2>&1 &
        wm=$!
        wait_for 'wm_took || ! kill -0 $wm 2>/dev/null'
        if wm_took && kill -0 $wm 2>/dev/null; then
            break
        fi
        if kill -0 $wm 2>/dev/null || [ $attempt -ge 5 ]; then
            echo "with-display: window manager '$QF_TEST_WM' did not take the display" >&2
            cat "$dir/wm.log" >&2
            cleanup
            exit 1
        fi
        wait $wm 2>/dev/null
        wm=
    done
fi
if [ -n "${QF_TEST_ACCESSIBILITY:-}" ]; then
    if ! dbus-daemon --session --fork --nosyslog --print-address=4 --print-pid=5 \
            4>"$dir/bus" 5>"$dir/bus.pid" </dev/null >"$dir/bus.log" 2>&1; then
        echo "with-display: no session bus" >&2
        cat "$dir/bus.log" >&2
        cleanup
        exit 1
    fi
    bus=$(cat "$dir/bus.pid")
    DBUS_SESSION_BUS_ADDRESS=$(cat "$dir/bus")
    export DBUS_SESSION_BUS_ADDRESS
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$dir/a11y.log" 2>&1 &
    launcher=$!
    if ! wait_for 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1'; then
        echo "with-display: the accessibility bus did not start" >&2
        cat "$dir/a11y.log" >&2
        cleanup
        exit 1
    fi
    GTK_MODULES=gail:atk-bridge
    export GTK_MODULES
fi
"$@"
rc=$?
cleanup
exit $rc
