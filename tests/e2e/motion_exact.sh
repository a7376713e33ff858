#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A move button held at "Fast" with a golden-mean design (a hatch of tens of thousands of
# rectangles in the key): the overlay ends exactly as many pixels away as the program counted
# ticks, the key still equals the drawn pixels at the new place, a click on a see-through pixel
# there reaches the window beneath, and a click on a drawn one does not. Without a compositor the
# key is the bounding shape; with one, the overlay's keyed pixels are transparent (a screenshot
# shows the window beneath through them) and the key is the input shape.
# Usage: motion_exact.sh none|openbox+xcompmgr HOOKED-PROGRAM XSHAPE-CHECK
source "$(dirname "$0")/lib.sh"
setup=$1 program=$2 shapecheck=$3

# Wide, so the overlay stays on the screen however late a busy server hands over the release.
start_display 3000x1024 "$setup"

start_beneath 3000x1024

start_hooked "$program"
overlay=$(qm winid)
# The frame in the top left corner, clear of the control panel in the middle of the screen.
qm frame 20 10 500 250 >/dev/null
qm design GoldenMeanLeft >/dev/null
qm settle >/dev/null
kind=()
if [ "$setup" = openbox+xcompmgr ]; then
    [ "$(qm keymode)" = input ] || fail "with a compositor the key is the $(qm keymode) shape"
    kind=(--input)
else
    [ "$(qm keymode)" = bounding ] || fail "without a compositor the key is the $(qm keymode) shape"
fi

panel_client
# movePane (the move panel) is at 8,8; "move right" at 58,71 in it (28 x 28); "Fast" is the third
# of the Speed group's items (104,37, 88 x 97).
right_button=$((cx + 8 + 58 + 14)),$((cy + 8 + 71 + 14))
fast=$((cx + 8 + 104 + 30)),$((cy + 8 + 37 + 83))
pointer() { xdotool mousemove --sync "${1%,*}" "${1#*,}"; }

pointer "$fast"
xdotool click 1
for i in $(seq 50); do
    [ "$(qm timerstate)" = "1 0" ] && break
    sleep 0.1
done
# The timer runs only while a move button is held.
[ "$(qm timerstate)" = "1 0" ] || fail "clicking Fast left the motion timer at $(qm timerstate)"

pointer "$right_button"
xdotool click 1
qm settle >/dev/null
[ "$(qm timerstate)" = "1 0" ] || fail "the release left the timer at $(qm timerstate)"
t0=$(qm ticks)
read -r x0 y0 <<<"$(qm pos)"

xdotool mousedown 1
sleep 0.4
xdotool mouseup 1
for i in $(seq 50); do
    [ "$(qm timerstate)" = "1 0" ] && break
    sleep 0.1
done
qm settle >/dev/null
t1=$(qm ticks)
read -r x1 y1 <<<"$(qm pos)"
n=$((t1 - t0))
echo "held about 400 ms at Fast: $n ticks, overlay moved $((x1 - x0)) pixels"
# The press takes one step, each tick one more.
[ "$x1" -eq $((x0 + n + 1)) ] || fail "$n ticks moved the overlay $((x1 - x0)) pixels, not $((n + 1))"
[ "$y1" -eq "$y0" ] || fail "moving right changed the overlay's top"
# Ticks are counted by the clock, so even a loaded machine gets most of the 400 asked for.
[ "$n" -ge 200 ] || fail "only $n ticks in a hold of 400 ms at Fast"
ax=$(geometry "$overlay" 'Absolute upper-left X')
[ "$ax" -eq "$x1" ] || fail "the X server has the overlay at x $ax, the program at $x1"
sleep 0.5
[ "$(qm ticks)" -eq "$t1" ] || fail "ticks came after the release"
[ "$(geometry "$overlay" 'Absolute upper-left X')" -eq "$x1" ] || fail "the overlay moved after the release"

# The key at the new place.
qm dump "$E2E_TMP/scene.png" >/dev/null
"$shapecheck" "${kind[@]}" --at "$(part_at)" "$overlay" "$E2E_TMP/scene.png" || fail "the key differs from the drawn pixels after the move ($setup)"
# On the frame's left edge, and inside the frame where nothing is drawn.
edge_x=21 edge_y=135 white_x=120 white_y=60
[ "$(pixel $edge_x $edge_y "$E2E_TMP/scene.png")" = ff0000 ] || fail "the scene has no frame edge at $edge_x,$edge_y"
[ "$(pixel $white_x $white_y "$E2E_TMP/scene.png")" = ffffff ] || fail "the scene is not white at $white_x,$white_y"
sleep 0.3
screenshot
[ "$(pixel $((x1 + edge_x)) $((y1 + edge_y)))" = ff0000 ] ||
    fail "the frame edge at the new place shows $(pixel $((x1 + edge_x)) $((y1 + edge_y)))"
[ "$(pixel $((x1 + white_x)) $((y1 + white_y)))" = 000000 ] ||
    fail "a see-through pixel at the new place shows $(pixel $((x1 + white_x)) $((y1 + white_y))), not the window beneath"
# Where the frame edge was before the move, the window beneath shows again.
[ "$(pixel $((x0 + edge_x)) $((y0 + edge_y)))" = 000000 ] ||
    fail "the old place of the frame edge still shows $(pixel $((x0 + edge_x)) $((y0 + edge_y)))"

: >"$E2E_TMP/xev.log"
xdotool mousemove $((x1 + edge_x)) $((y1 + edge_y)) click 1
sleep 0.3
grep -q ButtonPress "$E2E_TMP/xev.log" && fail "a click on the drawn frame reached the window beneath"
xdotool mousemove $((x1 + white_x)) $((y1 + white_y)) click 1
for i in $(seq 30); do grep -q ButtonPress "$E2E_TMP/xev.log" && break; sleep 0.1; done
grep -q ButtonPress "$E2E_TMP/xev.log" || fail "a click on a see-through pixel did not reach the window beneath"

qm quit >/dev/null
wait "$QM_CHILD" || fail "program exited with status $?"
expect_quiet_stderr
echo "PASS motion_exact ($setup)"
