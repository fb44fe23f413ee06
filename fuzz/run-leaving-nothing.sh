#!/bin/sh
# Runs a fuzz target (the arguments are its command line) with a temporary
# folder of its own, made fresh for the run and named to it by TMPDIR, and
# fails when the run left anything in that folder: a target keeps its inputs
# in memory. Only that folder is removed afterwards; nothing else in the
# system's temporary folder is looked at, so the files of other programs
# there stay whatever their names.
own=$(mktemp -d "${TMPDIR:-/tmp}/qf-fuzz-run.XXXXXX") || {
    echo "no temporary folder could be made for the run" >&2
    exit 1
}
trap 'rm -rf "$own"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
status=0
TMPDIR=$own "$@" || status=$?
left=$(find "$own" -mindepth 1 -print)
if [ -n "$left" ]; then
    printf '%s\n' "$left" | while IFS= read -r f; do
        echo "the run left $f behind" >&2
    done
    [ "$status" -eq 0 ] && status=1
fi
exit $status
