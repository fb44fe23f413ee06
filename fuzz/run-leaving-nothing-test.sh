#!/bin/sh
# Checks run-leaving-nothing.sh: each run has a temporary folder of its own,
# a file left there fails the run and goes with that folder, the command's
# own status comes through, and no other file of the temporary folder is
# touched, whatever its name. Everything happens below a folder of this
# test's own.
script=$(dirname "$0")/run-leaving-nothing.sh
outer=$(mktemp -d "${TMPDIR:-/tmp}/qf-fuzz-script-test.XXXXXX") || exit 1
trap 'rm -rf "$outer"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Files of other programs, one there before the run and one made during it.
: > "$outer/fuzz-before"
export QF_OUTER="$outer"

# A run that leaves nothing: status 0, and its folder is gone.
TMPDIR=$outer sh "$script" sh -c '[ -d "$TMPDIR" ] && [ "$TMPDIR" != "$QF_OUTER" ] &&
    [ -z "$(ls -A "$TMPDIR")" ] && case $TMPDIR in "$QF_OUTER"/*) ;; *) exit 9 ;; esac &&
    : > "$QF_OUTER/fuzz-during"' 2> "$outer/said"
status=$?
[ "$status" -eq 0 ] || fail "a clean run gave $status: $(cat "$outer/said")"
[ -s "$outer/said" ] && fail "a clean run said: $(cat "$outer/said")"

# A run that leaves files in its folder, one in a folder below it.
TMPDIR=$outer sh "$script" sh -c 'echo $TMPDIR > "$QF_OUTER/seen"; : > "$TMPDIR/fuzz-left";
    mkdir "$TMPDIR/sub" && : > "$TMPDIR/sub/x"' 2> "$outer/said"
status=$?
[ "$status" -ne 0 ] || fail "a run that left files passed"
seen=$(cat "$outer/seen")
grep -q "the run left $seen/fuzz-left behind" "$outer/said" || fail "the file left is not named: $(cat "$outer/said")"
grep -q "the run left $seen/sub/x behind" "$outer/said" || fail "the file below is not named: $(cat "$outer/said")"
[ -e "$seen" ] && fail "the run's folder $seen was not removed"

# The command's own failure comes through as it is.
TMPDIR=$outer sh "$script" sh -c 'exit 3' 2> /dev/null
status=$?
[ "$status" -eq 3 ] || fail "a command ending with 3 gave $status"

# Nothing else was touched, and nothing else is left.
[ -e "$outer/fuzz-before" ] || fail "a file there before the runs was removed"
[ -e "$outer/fuzz-during" ] || fail "a file another program made during a run was removed"
rm -f "$outer/fuzz-before" "$outer/fuzz-during" "$outer/said" "$outer/seen"
left=$(ls -A "$outer")
[ -n "$left" ] && fail "left in the temporary folder: $left"

[ "$failures" -eq 0 ] && echo "run-leaving-nothing.sh: every check holds"
exit "$failures"
