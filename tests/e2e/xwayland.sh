#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A session that offers Wayland and X11 both (weston with XWayland): started as a desktop starts
# it, with WAYLAND_DISPLAY and DISPLAY set and no platform chosen, the program runs on X11, where
# it can place its windows. Its windows are X windows on XWayland's display, the move buttons
# move the overlay there, and its white stays see-through. A platform the user chose wins.
# Usage: xwayland.sh HOOKED-PROGRAM
source "$(dirname "$0")/lib.sh"
program=$1

start_weston xwayland
unset QT_QPA_PLATFORM
start_hooked "$program"
[ "$(qm platform)" = xcb ] || fail "runs on $(qm platform), not X11, with both displays offered"

wait_for() { # wait_for NAME: the mapped X window of that name
    local i w
    for i in $(seq 100); do
        w=$(mapped_named "$1") && echo "$w" && return 0
        sleep 0.2
    done
    fail "no mapped X window named $1 on $DISPLAY"
}
overlay=$(wait_for ReticleDisplay)
wait_for Quellmark >/dev/null

# A held move button moves the overlay on the X display, and the program agrees with the server.
x_of() { geometry "$overlay" 'Absolute upper-left X'; }
y_of() { geometry "$overlay" 'Absolute upper-left Y'; }
hold() { # hold BUTTON: press, keep it down a moment, release
    qm press "$1" >/dev/null
    sleep 0.3
    qm release "$1" >/dev/null
    qm settle >/dev/null
}
x0=$(x_of) y0=$(y_of)
hold moveRightButton # right
x1=$(x_of)
[ "$x1" -gt "$x0" ] || fail "move right left the overlay at x $x1 (was $x0)"
hold moveDownButton # down
y1=$(y_of)
[ "$y1" -gt "$y0" ] || fail "move down left the overlay at y $y1 (was $y0)"
read -r wx wy _ <<<"$(qm window)"
[ "$wx $wy" = "$x1 $y1" ] || fail "the program says the overlay's window is at $wx $wy, X says $x1 $y1"
echo "moved from $x0,$y0 to $x1,$y1"

# The colour key: red frame, the desktop (not white) through the rest of the overlay.
ok=
for _ in $(seq 40); do
    read -r red white total < <(weston_counts || echo "0 0 1")
    [ "$red" -gt 1000 ] && ok=1 && break
    sleep 0.5
done
[ -n "$ok" ] || fail "no reticle on the screen"
[ "$white" -lt $((total / 50)) ] || fail "$white of $total pixels are white: the key does not work"
qm quit >/dev/null
wait "$QM_CHILD" 2>/dev/null || true

# The user's own choice: Wayland, although X11 is there too.
QT_QPA_PLATFORM=wayland start_hooked "$program"
[ "$(qm platform)" = wayland ] || fail "QT_QPA_PLATFORM=wayland ran on $(qm platform)"
sleep 1
! mapped_named Quellmark >/dev/null || fail "a Wayland run made an X window"
qm quit >/dev/null
echo "PASS: X11 chosen with both displays offered; a user's choice wins"
