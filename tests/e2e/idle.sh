#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A program left alone stays asleep: the context switches of all its threads over 5 s of idle,
# read from /proc, stay at the floor after start-up, after a move and after a design change. The
# floor is 0: nothing in the program wakes on its own while nothing moves or changes; anything
# that does (a timer left running, a poll that never stops) shows here. Under a window manager
# and without it the program writes nothing on stderr.
# Usage: idle.sh none|openbox|openbox+xcompmgr HOOKED-PROGRAM
source "$(dirname "$0")/lib.sh"
setup=$1 program=$2
seconds=5
floor=${QM_IDLE_FLOOR:-0}

start_display 1024x768 "$setup"
start_hooked "$program"
pid=$(qm pid)
qm settle >/dev/null

# idle WHAT: leaves the program alone for $seconds once what it just did has come to rest.
idle() {
    qm settle >/dev/null
    # Placing a framed panel retries for up to half a second; a check of the stacking order
    # follows a restack by a few milliseconds.
    sleep 1
    local n
    n=$(wakeups "$pid" "$seconds")
    echo "$1: $n context switches in $seconds s"
    [ "$n" -le "$floor" ] || fail "$1, the program woke $n times in $seconds s of idle"
}

idle "after start-up"

# A move: pressed and released on the button, as a click. The motion timer runs meanwhile.
qm press moveRightButton >/dev/null
read -r interval running <<<"$(qm timerstate)"
[ "$running" = 1 ] || fail "the motion timer does not run while a move button is held"
qm release moveRightButton >/dev/null
idle "after a move"

qm design GoldenMeanLeft >/dev/null
idle "after a design change"

expect_quiet_stderr
qm quit >/dev/null
echo "PASS: idle under $setup wakes the program at most $floor times in $seconds s"
