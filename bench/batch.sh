#!/bin/sh
# A batch of short clips through the main window against the same
# conversion commands run directly in sequence.
#   bench/batch.sh [build-dir] [files] [profile title prefix]
build=${1:-build}
exec xvfb-run -a "$build/bench/batch_bench" "$(cd "$build/run" && pwd)" ${2:-5} "${3:-Flash Video}"
