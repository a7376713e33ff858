#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The control panel driven over the accessibility bus (AT-SPI), as a screen reader or switch
# access drives it: toggling a radio item there is choosing it. "Fast" makes the motion timer
# tick every millisecond, "50 pixels" makes a resize button change the frame by 50.
# Usage: accessibility.sh HOOKED-PROGRAM   (runs itself inside its own session bus)
if [ -z "${QM_IN_SESSION_BUS:-}" ]; then
    QM_IN_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
program=$1
atspi() { timeout 60 /usr/bin/python3 "$(dirname "$0")/atspi.py" Quellmark "$@"; }

start_display 1024x768 none
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_hooked "$program"
qm settle >/dev/null

read -r interval _ <<<"$(qm timerstate)"
[ "$interval" = 20 ] || fail "the motion timer starts at $interval ms, not Medium's 20"
states=$(atspi Toggle Fast "radio button") || fail "could not toggle Fast"
grep -qw checked <<<"$states" || fail "Fast is not checked after Toggle: $states"
read -r interval _ <<<"$(qm timerstate)"
[ "$interval" = 1 ] || fail "Fast chosen over AT-SPI, but the motion timer ticks every $interval ms"
atspi Toggle Slow "radio button" >/dev/null || fail "could not toggle Slow"
read -r interval _ <<<"$(qm timerstate)"
[ "$interval" = 500 ] || fail "Slow chosen over AT-SPI, but the motion timer ticks every $interval ms"

# The resize step: "Height larger" pressed over AT-SPI too, before and after choosing 50 pixels.
qm frame 300 200 400 300 >/dev/null
atspi Press "Height larger" >/dev/null || fail "could not press Height larger"
[ "$(qm bounds)" = "300 197 400 306" ] || fail "a 6-pixel step gave the frame $(qm bounds)"
states=$(atspi Toggle "50 pixels" "radio button") || fail "could not toggle 50 pixels"
grep -qw checked <<<"$states" || fail "50 pixels is not checked after Toggle: $states"
atspi Press "Height larger" >/dev/null || fail "could not press Height larger"
[ "$(qm bounds)" = "300 172 400 356" ] || fail "with 50 pixels chosen a step gave $(qm bounds)"
qm quit >/dev/null
echo "PASS: Fast, Slow and 50 pixels chosen over AT-SPI take effect"
