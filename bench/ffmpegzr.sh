#!/usr/bin/env bash
# Times cores/ffmpegzr against Debian's ffmpeg on the same conversion and
# prints the ratio (the translator should cost at most 1 %).
#   bench/ffmpegzr.sh [build folder]     (default: build)
set -eu
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-${QF_BUILD:-$root/build}}
tool=$build/run/cores/ffmpegzr
[ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=s=640x480:r=25:d=60 -f lavfi -i sine=d=60 \
    -vcodec mpeg4 -q:v 3 -acodec mp2 "$work/in.avi"

# One job that both accept as it stands.
job=(-y -i "$work/in.avi" -s 320x240 -vcodec mpeg4 -b 500k -acodec libmp3lame -ab 128k -ar 44100)

seconds() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
}

raw=$(seconds ffmpeg -nostdin "${job[@]}" "$work/raw.avi")
ours=$(seconds "$tool" "${job[@]}" "$work/ours.avi")
awk -v raw="$raw" -v ours="$ours" 'BEGIN {
    printf "ffmpeg     %.3f s\nffmpegzr   %.3f s\nratio      %.4f (target <= 1.01)\n", raw, ours, ours / raw }'
