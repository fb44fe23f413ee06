#!/bin/sh
# Runs a fuzz target (the arguments are its command line) and fails when the
# run left a new file of its own in the system's temporary folder: a target
# keeps its inputs in memory.
folders=/tmp
[ -n "${TMPDIR:-}" ] && [ "$TMPDIR" != /tmp ] && folders="$folders $TMPDIR"
list() {
    for folder in $folders; do
        for f in "$folder"/fuzz*; do
            [ -e "$f" ] && printf '%s\n' "$f"
        done
    done
}
before="
$(list)
"
status=0
"$@" || status=$?
for f in $(list); do
    case "$before" in
    *"
$f
"*) ;;
    *) echo "the run left $f behind" >&2; rm -f "$f"; status=1 ;;
    esac
done
exit $status
