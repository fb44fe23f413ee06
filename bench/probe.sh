#!/bin/sh
# Adding files to the list, each with its media probe, against the same
# probe commands run directly.
#   bench/probe.sh [build-dir] [files]
build=${1:-build}
exec xvfb-run -a "$build/bench/probe_bench" "$(cd "$build/run" && pwd)" ${2:-100}
