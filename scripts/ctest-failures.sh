#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the last ctest run of the build folder it runs in says of its failed tests, read from a
# copy of its Testing/Temporary/LastTest.log taken right after the run (any later ctest call,
# even one that only lists tests, empties that file).
#   ctest-failures.sh output LOG [LINES]  the last LINES (default 80) lines each failed test
#                                         printed, under its name: a long log's end then shows
#                                         why it failed
#   ctest-failures.sh unstarted LOG       the failed tests that run a Qt Test program (.exe) and
#                                         never reached its first line ("Start testing of"):
#                                         the program did not get to run at all; a name a line
set -euo pipefail
mode=${1:-output}
log=${2:?usage: $0 output LOG [LINES] | unstarted LOG}
lines=${3:-80}
[ -f "$log" ] || exit 0
mapfile -t failed < <(cut -d: -f2 Testing/Temporary/LastTestsFailed.log 2>/dev/null || true)

# section NAME: the command line and then the output of test NAME, as the log has them.
section() {
    awk -v name="$1" '
        $0 ~ "^[0-9]+/[0-9]+ Test: " && substr($0, index($0, "Test: ") + 6) == name { on = 1; next }
        on && /^Command: / { print; next }
        on && /^<end of output>$/ { exit }
        on && out { print }
        on && /^-+$/ { out = 1 }
    ' "$log"
}

for t in "${failed[@]}"; do
    case "$mode" in
    output)
        echo "=== $t failed; the end of its output:"
        section "$t" | tail -n +2 | tail -n "$lines"
        ;;
    unstarted)
        s=$(section "$t")
        head -n1 <<<"$s" | grep -q '\.exe"' || continue
        grep -q '^\*\*\*\*\*\*\*\*\* Start testing of ' <<<"$s" || echo "$t"
        ;;
    *) echo "usage: $0 output LOG [LINES] | unstarted LOG" >&2; exit 2 ;;
    esac
done
