#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program started on the second X screen of a display (DISPLAY=:N.1): the overlay has that
# screen's size, and Stay on top keeps it above a window mapped there later (the stacking is
# watched on that screen's root, not on the first one's).
# Usage: second_screen.sh HOOKED-PROGRAM
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
program=$1

start_xvfb -screen 0 800x600x24 -screen 1 1024x768x24
export DISPLAY=":$XVFB_NUM.1" QT_QPA_PLATFORM=xcb
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=$E2E_TMP/no-session-bus}
unset WAYLAND_DISPLAY

start_hooked "$program"
[ "$(qm size)" = "1024 768" ] || fail "the overlay is $(qm size), not the size of screen 1"
qm design none >/dev/null
qm frame 100 100 300 200 >/dev/null
qm settle >/dev/null
expect_screen second-start 100,150=ff0000

# late NAME: maps a black window over the whole screen, as another program would.
late() {
    xev -rv -geometry 1024x768+0+0 -event button -name "$1" >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    xdotool search --sync --name "^$1\$" >/dev/null
}

# Stacked normally, a window mapped later covers the overlay.
late qmlate1
expect_screen second-covered 100,150=000000
[ "$(qm ontop)" = 1 ] || fail "Stay on top did not check"
expect_screen second-ontop 100,150=ff0000 250,200=000000
# Kept on top: a window mapped later goes beneath it.
late qmlate2
sleep 0.5
expect_screen second-ontop-late 100,150=ff0000 250,200=000000
late qmlate3
sleep 0.5
expect_screen second-ontop-later 100,150=ff0000 250,200=000000

qm quit >/dev/null
wait "$QM_CHILD" || fail "program exited with status $?"
echo "PASS second_screen"
