#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The move and resize buttons of the real program, driven with the pointer: at "Slow" a short
# click moves the overlay one pixel and a button held for n ticks moves it n + 1 pixels; a press
# released away from the button still stops the motion; a 6-pixel height + click grows the
# frame by 6 around its centre and puts the new height on the slider.
# Usage: motion.sh none|openbox HOOKED-PROGRAM
source "$(dirname "$0")/lib.sh"
setup=$1 program=$2

start_display 1280x1024 "$setup"
start_hooked "$program"
# Only the frame: no centre lines over the control panel where the pointer clicks.
qm design none >/dev/null
qm settle >/dev/null
overlay=$(qm winid)

panel_client

# Centres of the controls in client coordinates: movePane (the move panel) is at 8,8, resizePane (the
# resize panel) at 8,160; the speed buttons are 28 x 28.
right_button=$((cx + 8 + 58 + 14)),$((cy + 8 + 71 + 14))
left_button=$((cx + 8 + 10 + 14)),$((cy + 8 + 71 + 14))
height_plus=$((cx + 8 + 72 + 14)),$((cy + 160 + 38 + 14))
# "Slow", the first of three items sharing the Speed group (104,37, 88 x 97) below its caption.
slow=$((cx + 8 + 104 + 30)),$((cy + 8 + 37 + 30))

pointer() { xdotool mousemove --sync "${1%,*}" "${1#*,}"; }
# The overlay's place: as the program holds it, and as the X server has it.
overlay_x() {
    local x y ax
    read -r x y <<<"$(qm pos)"
    ax=$(geometry "$overlay" 'Absolute upper-left X')
    [ "$x" = "$ax" ] || fail "the program has the overlay at x $x, the X server at $ax"
    echo "$x"
}
overlay_y() { read -r _ y <<<"$(qm pos)"; echo "$y"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

pointer "$slow"
xdotool click 1
for i in $(seq 50); do
    [ "$(qm timerstate)" = "500 0" ] && break
    sleep 0.1
done
# The timer runs only while a move button is held.
[ "$(qm timerstate)" = "500 0" ] || fail "clicking Slow left the motion timer at $(qm timerstate)"

# Every press starts the timer afresh, so a click shorter than one interval moves exactly one
# pixel, the step taken at the press.
pointer "$right_button"
xdotool click 1
sleep 0.6
[ "$(qm timerstate)" = "500 0" ] || fail "the release left the timer at $(qm timerstate)"
x0=$(overlay_x) y0=$(overlay_y)
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1
sleep 0.7
x1=$(overlay_x)
[ "$x1" -eq $((x0 + 1)) ] || fail "a click of 150 ms at Slow moved the overlay $((x1 - x0)) pixels, not 1"
[ "$(overlay_y)" -eq "$y0" ] || fail "moving right changed the overlay's top"

# Held for n ticks: n + 1 pixels. The hold the program sees lies between the sleep and the time
# measured around both xdotool calls; one tick of slack below for the scheduler.
hold_ms=2250
t0=$(now_ms)
xdotool mousedown 1
sleep "$(awk -v m=$hold_ms 'BEGIN { print m / 1000 }')"
xdotool mouseup 1
t1=$(now_ms)
sleep 0.2
x2=$(overlay_x)
n=$((x2 - x1 - 1))
elapsed=$((t1 - t0))
lo=$((hold_ms / 500 - 1)) hi=$((elapsed / 500))
echo "held ${elapsed} ms (slept ${hold_ms} ms): moved $((x2 - x1)) pixels, $n ticks, expected $lo..$hi"
[ "$n" -ge "$lo" ] && [ "$n" -le "$hi" ] ||
    fail "held for $elapsed ms the overlay moved $((x2 - x1)) pixels: $n ticks, not $lo..$hi"
sleep 1.1
[ "$(overlay_x)" -eq "$x2" ] || fail "the overlay kept moving after the release"

# Press on "move left", leave the button and the panel with the button held, release far away:
# the press captured the mouse, so the release still stops the motion.
pointer "$left_button"
xa=$(overlay_x)
xdotool mousedown 1
sleep 0.7
xdotool mousemove --sync 5 5
sleep 0.6
xdotool mouseup 1
sleep 0.2
xb=$(overlay_x)
[ "$xb" -lt "$xa" ] || fail "holding move left did not move the overlay left ($xa -> $xb)"
[ "$(qm timerstate)" = "500 0" ] || fail "a release away from the button left the timer at $(qm timerstate)"
sleep 1.2
[ "$(overlay_x)" -eq "$xb" ] || fail "the overlay kept moving after a release away from the button"

# Height + with "6   pixels" (selected from the start): 3 pixels more above and below, the
# slider on the new height, the base captured, lastAppliedSliderValue left alone.
read -r L T W H <<<"$(qm bounds)"
read -r pos last _ _ <<<"$(qm rescale)"
[ "$pos" -eq "$H" ] || fail "the slider starts at $pos, not the frame height $H"
pointer "$height_plus"
xdotool click 1
for i in $(seq 50); do
    read -r _ _ _ h <<<"$(qm bounds)"
    [ "$h" -ne "$H" ] && break
    sleep 0.1
done
[ "$(qm bounds)" = "$L $((T - 3)) $W $((H + 6))" ] ||
    fail "height + 6 made the frame $(qm bounds) from $L $T $W $H"
[ "$(qm rescale)" = "$((H + 6)) $last $W $((H + 6))" ] ||
    fail "after height + the slider, lastAppliedSliderValue and base are $(qm rescale)"

# On the screen: the frame's top edge is now 3 rows higher.
qm settle >/dev/null
sleep 0.3
screenshot
ox=$(overlay_x) oy=$(overlay_y)
mid=$((ox + L + W / 2))
[ "$(pixel "$mid" $((oy + T - 3)))" = ff0000 ] ||
    fail "the new top edge at $mid,$((oy + T - 3)) shows $(pixel "$mid" $((oy + T - 3))), not red"
[ "$(pixel "$mid" $((oy + T - 4)))" != ff0000 ] || fail "the frame reaches above its new top"
[ "$(pixel "$mid" $((oy + T + 2)))" != ff0000 ] || fail "the old top edge is still drawn"
expect_quiet_stderr
echo "PASS motion ($setup)"
