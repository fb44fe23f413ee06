#!/bin/sh
# Console output through the launcher against the same tool run directly.
#   bench/launcher-output.sh [build-dir] [MB]
build=${1:-build}
exec xvfb-run -a "$build/bench/launcher_output_bench" ${2:-50}
