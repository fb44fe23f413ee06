#!/bin/sh
# The program's start-up time (launch until its main window is mapped) and
# its resident memory once idle, each against a bare wxWidgets frame holding
# one media control, both started in turns on one virtual display.
#   bench/startup.sh [build-dir] [rounds]
build=$(cd "${1:-build}" && pwd) || exit 1
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/startup_bench" "$build/run" \
    "$build/bench/startup_bare_frame" ${2:-9}
