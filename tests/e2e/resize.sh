#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screen changes size while the program runs (a nested X server resized with xrandr -s): the
# overlay covers the new screen whole, the reticle frame keeps its size and its offset from the
# screen's centre (clamped onto a screen too small for it), the X shape equals the drawn pixels,
# clicks on see-through pixels still reach the window beneath, and the control panel moves to
# the screen's corner when the screen shrinks under its title bar and menu bar.
# Usage: resize.sh HOOKED-PROGRAM XSHAPE-CHECK
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
program=$1 shapecheck=$2

# A host display large enough for the largest size the nested server offers.
start_display 1600x1200
fifo="$E2E_TMP/xephyrfd"
mkfifo "$fifo"
Xephyr -displayfd 9 -screen 1600x900 -resizeable -nolisten tcp 9>"$fifo" >"$E2E_TMP/xephyr.log" 2>&1 &
E2E_PIDS+=($!)
read -r -t 20 nested <"$fifo" || fail "Xephyr did not start: $(cat "$E2E_TMP/xephyr.log")"
export DISPLAY=":$nested"
hold_display "$DISPLAY"

# A black window beneath the overlay, as large as the largest screen, logging button presses.
start_beneath 1600x1200

start_hooked "$program"
wid=$(qm winid)
# The panel out of the frame's way, below it on the left (on the smallest screen it then goes to
# the corner, still clear of the part of the frame the checks look at).
wait_until 30 "the control panel did not appear" mapped_named Quellmark
panel=$(mapped_named Quellmark)
xdotool windowmove --sync "$panel" 0 500
qm design none >/dev/null
qm timer 0 >/dev/null
# 100 pixels right of and 50 above where centring puts a 450 x 300 frame on 1600 x 900.
qm frame $((800 - 225 + 100)) $((450 - 150 - 50)) 450 300 >/dev/null
qm settle >/dev/null

presses() { grep -c ButtonPress "$E2E_TMP/xev.log" || true; }

# resize WxH LEFT TOP: the screen to WxH; the frame expected at LEFT,TOP.
resize() {
    local size=$1 left=$2 top=$3 w=${1%x*} h=${1#*x}
    xrandr -s "$size" 2>/dev/null || fail "xrandr -s $size failed"
    wait_until 20 "the overlay did not follow the screen to $size (it is $(qm size))" \
        test "$(qm size)" = "$w $h"
    qm settle >/dev/null
    [ "$(qm pos)" = "0 0" ] || fail "$size: the overlay is at $(qm pos), not 0 0"
    [ "$(geometry "$wid" 'Width:')x$(geometry "$wid" 'Height:')" = "$size" ] ||
        fail "$size: the native window is $(geometry "$wid" 'Width:')x$(geometry "$wid" 'Height:')"
    [ "$(geometry "$wid" 'Absolute upper-left X')" -eq 0 ] &&
        [ "$(geometry "$wid" 'Absolute upper-left Y')" -eq 0 ] || fail "$size: the native window moved"
    [ "$(qm bounds)" = "$left $top 450 300" ] ||
        fail "$size: the frame is at $(qm bounds), expected $left $top 450 300"
    qm dump "$E2E_TMP/scene.png" >/dev/null
    "$shapecheck" "$wid" "$E2E_TMP/scene.png" || fail "$size: the shape differs from the drawn pixels"
    cp "$E2E_TMP/scene.png" "/tmp/qm-e2e-resize-scene-$size.png" 2>/dev/null || true

    # On the screen: the frame's left edge red, inside and beyond it the window beneath.
    local edge=$((top + 150)) inside_x=$((left + 410)) inside_y=$((top + 40))
    expect_screen "resize-$size" "$left,$edge=ff0000" "$inside_x,$inside_y=000000" \
        "$((w - 5)),$((h - 5))=000000"
    # A click on the frame stays with the overlay, one inside it passes through.
    local before
    before=$(presses)
    xdotool mousemove "$left" "$edge" click 1
    sleep 0.3
    [ "$(presses)" = "$before" ] || fail "$size: a click on the red frame reached the window beneath"
    xdotool mousemove "$inside_x" "$inside_y" click 1
    wait_until 10 "$size: a click on a see-through pixel did not reach the window beneath" \
        test "$(presses)" -gt "$before"
    echo "ok $size: overlay $(qm size), frame $(qm bounds)"
}

# Smaller, larger, and back: the offset from the centre is kept at every step.
resize 1024x768 $((512 - 225 + 100)) $((384 - 150 - 50))
resize 1600x1200 $((800 - 225 + 100)) $((600 - 150 - 50))
# 640 x 400: 100 right of centre would put the frame's right edge past the screen's.
resize 640x400 $((640 - 450)) $((200 - 150 - 50))
# Back to the start size from there: the offset the clamp left (95 right, 50 up) is kept.
resize 1600x900 $((800 - 225 + 95)) $((450 - 150 - 50))

# The panel where centring puts it on 1600 x 900; a 320 x 240 screen would leave its title bar
# and menu bar off the screen: it goes to the corner.
xdotool windowmove --sync "$panel" 632 270
xrandr -s 320x240 2>/dev/null || fail "xrandr -s 320x240 failed"
wait_until 20 "the overlay did not follow the screen to 320x240" test "$(qm size)" = "320 240"
corner() {
    test "$(geometry "$panel" 'Absolute upper-left X'),$(geometry "$panel" 'Absolute upper-left Y')" = 0,0
}
wait_until 20 "the panel stayed at $(geometry "$panel" 'Absolute upper-left X'),$(geometry "$panel" 'Absolute upper-left Y') on a 320x240 screen" corner
screenshot /tmp/qm-e2e-resize-320x240.png

qm quit >/dev/null
wait "$QM_CHILD" || fail "program exited with status $?"
echo "PASS resize"
