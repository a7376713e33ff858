#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The overlay over a real window: clicks on see-through pixels reach the window beneath, clicks
# on the drawn frame do not, the X shape equals the drawn pixels exactly (also with a hatch of
# ~100k rectangles), and one motion step moves the window one pixel. Without a compositor the key
# is the bounding shape; with one, the input shape beside transparent pixels.
# Usage: overlay_clickthrough.sh none|openbox|openbox+xcompmgr HOOKED-PROGRAM XSHAPE-CHECK
source "$(dirname "$0")/lib.sh"
setup=$1 program=$2 shapecheck=$3

start_display 1024x768 "$setup"

start_beneath 1024x768

start_hooked "$program"
wid=$(qm winid)
qm frame 100 100 300 200 >/dev/null
qm design none >/dev/null
qm settle >/dev/null
qm dump "$E2E_TMP/scene.png" >/dev/null
kind=()
if [ "$setup" = openbox+xcompmgr ]; then
    [ "$(qm keymode)" = input ] || fail "with a compositor the key is the $(qm keymode) shape"
    kind=(--input)
else
    [ "$(qm keymode)" = bounding ] || fail "without a compositor the key is the $(qm keymode) shape"
fi
"$shapecheck" "${kind[@]}" --at "$(part_at)" "$wid" "$E2E_TMP/scene.png" || fail "shape differs from the drawn pixels ($setup)"

screenshot
[ "$(pixel 100 150)" = ff0000 ] || fail "frame pixel is $(pixel 100 150), not red"
[ "$(pixel 399 299)" = ff0000 ] || fail "frame corner is $(pixel 399 299), not red"
[ "$(pixel 250 200)" = 000000 ] || fail "inside the frame shows $(pixel 250 200), not the window beneath"
[ "$(pixel 900 700)" = 000000 ] || fail "outside the frame shows $(pixel 900 700), not the window beneath"

# A click on the frame stays with the overlay; a click on a see-through pixel passes through.
xdotool mousemove 100 150 click 1
sleep 0.3
grep -q ButtonPress "$E2E_TMP/xev.log" && fail "a click on the red frame reached the window beneath"
xdotool mousemove 900 700 click 1
for i in $(seq 30); do grep -q ButtonPress "$E2E_TMP/xev.log" && break; sleep 0.1; done
grep -q ButtonPress "$E2E_TMP/xev.log" || fail "a click on a see-through pixel did not reach the window beneath"

# A golden-mean design puts a hatched rectangle of far more than 32,765 rectangles into the key.
qm frame 20 20 980 700 >/dev/null
qm design GoldenMeanTop >/dev/null
qm dump "$E2E_TMP/scene2.png" >/dev/null
"$shapecheck" "${kind[@]}" --at "$(part_at)" "$wid" "$E2E_TMP/scene2.png" || fail "hatched shape differs from the drawn pixels ($setup)"

# Motion: one step per tick in directions 1-4, none for anything else. The motion timer runs
# from start-up, so it is stopped to count steps one by one.
qm timer 0 >/dev/null
read -r x0 y0 <<<"$(qm pos)"
expect_move() {
    qm direction "$1" >/dev/null
    qm tick >/dev/null
    read -r x y <<<"$(qm pos)"
    [ "$x" -eq $((x0 + $2)) ] && [ "$y" -eq $((y0 + $3)) ] ||
        fail "direction $1 moved to $x,$y from $x0,$y0; expected offset $2,$3"
    x0=$x y0=$y
}
expect_move 1 0 -1
expect_move 2 -1 0
expect_move 3 1 0
expect_move 4 0 1
expect_move 0 0 0
expect_move 5 0 0
expect_move -1 0 0

qm quit >/dev/null
wait "$QM_CHILD" || fail "program exited with status $?"
expect_quiet_stderr
echo "PASS overlay_clickthrough ($setup)"
