#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer-shell overlay on a desktop with two outputs of different sizes and scales (headless
# Sway: HEADLESS-1 1280 x 800 at scale 1, HEADLESS-2 1600 x 1200 at scale 2 to its right). The
# Options menu, opened and clicked with the desktop's pointer, offers both; choosing the second
# puts the layer surface on it, covering it in its device pixels: the output shows the scene
# pixel for pixel, a click on a see-through pixel reaches the native window beneath there, and a
# held move button moves the reticle one device pixel per tick. Back to the first; an output
# plugged in is offered.
# Usage: layer_shell_monitors.sh HOOKED-PROGRAM WL-TOOLS-DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
source "$(dirname "$0")/wayland_lib.sh"
program=$1
WL_TOOLS=$2
readonly W=1280 H=800 W2=1600 H2=1200
readonly RED=ff0000 BENEATH=c0c0c0

WL_SWAY_OUTPUT_COUNT=2
WL_SWAY_OUTPUTS="output HEADLESS-2 resolution ${W2}x${H2} position $W 0 scale 2 background #000000 solid_color"
wl_start sway $W $H
sway() { "${WL_AS[@]}" swaymsg -q "$@" || fail "swaymsg $* failed"; }

# A native window on HEADLESS-2 that logs the presses it gets.
sway focus output HEADLESS-2
WL_PRESS_LOG=$WL_DIR/out/presses.log
"${WL_AS[@]}" touch "$WL_PRESS_LOG"
QT_QPA_PLATFORM=wayland "${WL_AS[@]}" "$WL_TOOLS/wl_beneath" "$WL_PRESS_LOG" maximized \
    >>"$E2E_TMP/beneath.log" 2>&1 &
E2E_PIDS+=($!)
wl_wait 20 "the native window did not show" "$E2E_TMP/beneath.log" -- grep -q '^shown' "$WL_PRESS_LOG"
sway focus output HEADLESS-1

# output_shot OUTPUT FILE: one output as the compositor composes it, in its device pixels.
output_shot() {
    "${WL_AS[@]}" grim -o "$1" "$WL_DIR/out/shot.png" 2>>"$E2E_TMP/shot.log" &&
        mv "$WL_DIR/out/shot.png" "$2"
}
# pointer LX LY: the pointer to that place of the layout (logical pixels), in the middle of it.
pointer() { sway seat - cursor set "$1.25" "$2.25"; }
click() {
    pointer "$1" "$2"
    wl_input click
}

coproc QM { exec "${WL_AS[@]}" env -u QT_QPA_PLATFORM "$program" 2>"$E2E_TMP/program.log"; }
program_pid=$QM_PID
E2E_PIDS+=($program_pid)
read -r -t 30 line <&"${QM[0]}" || fail "program did not start: $(cat "$E2E_TMP/program.log")"
[ "$line" = "ok ready" ] || fail "unexpected greeting: $line"
qm settle >/dev/null

first="HEADLESS-1, $W x $H" second="HEADLESS-2, $W2 x $H2"
[ "$(qm monitoritems)" = "$first *; $second" ] || fail "the menu offers '$(qm monitoritems)'"
[ "$(qm size)" = "$W $H" ] || fail "at start the overlay is $(qm size)"
on() { [ "$(qm monitor)" = "$1" ]; }

# The frame 410 device pixels right of and 40 above the centre, in 1-pixel quarters, right of
# the control panel and its menu (the reticle lies above them: its lines take clicks there).
qm design SimpleCross >/dev/null
qm pen 1 >/dev/null
qm frame $((W / 2 - 150 + 410)) $((H / 2 - 100 - 40)) 301 201 >/dev/null
qm settle >/dev/null

# choose CAPTION: the item chosen through the test hook, as a click on it does (the X11 test
# clicks it with the desktop's pointer; here a click of the virtual pointer on an item of the
# XWayland menu did not take: see the notes).
choose() { qm item "$1" >/dev/null; }
choose "$second"
wl_wait 20 "choosing $second left the overlay on $(qm monitor)" -- on HEADLESS-2
qm settle >/dev/null
[ "$(qm size)" = "$W2 $H2" ] || fail "on HEADLESS-2 the overlay is $(qm size)"
[ "$(qm monitoritems)" = "$first; $second *" ] || fail "after the choice the menu shows '$(qm monitoritems)'"
# Same size, same offset from the centre: 800 - 150 + 410, 600 - 100 - 40.
[ "$(qm bounds)" = "1060 460 301 201" ] || fail "on HEADLESS-2 the frame is $(qm bounds)"

# expect_scene OUTPUT: the scene around the frame is what the output shows, in device pixels,
# the keyed pixels showing the native window beneath.
expect_scene() {
    local m=8 bl bt bw bh ox oy area
    # The program runs as the session's user: it writes where that user can.
    qm dump "$WL_DIR/out/scene.png" >/dev/null
    mv "$WL_DIR/out/scene.png" "$E2E_TMP/scene.png"
    read -r bl bt bw bh <<<"$(qm bounds)"
    read -r ox oy <<<"$(qm pos)"
    output_shot "$1" "$E2E_TMP/shot.png" || return 1
    area="$((bw + 2 * m))x$((bh + 2 * m))"
    convert "$E2E_TMP/scene.png" -crop "$area+$((bl - m))+$((bt - m))" +repage \
        -fill "#$BENEATH" -opaque white "$E2E_TMP/expected.png"
    convert "$E2E_TMP/shot.png" -crop "$area+$((ox + bl - m))+$((oy + bt - m))" +repage "$E2E_TMP/shown.png"
    [ "$(compare -metric AE "$E2E_TMP/shown.png" "$E2E_TMP/expected.png" null: 2>&1 || true)" = 0 ]
}
pointer $((W + W2 / 2 - 1)) $((H2 / 2 - 1)) # out of the pictures
wl_wait 20 "HEADLESS-2 does not show the scene pixel for pixel" -- expect_scene HEADLESS-2
# HEADLESS-1 shows the overlay no more (its black background only where the panel is not).
output_shot HEADLESS-1 "$E2E_TMP/first.png"
[ "$(pixel 900 260 "$E2E_TMP/first.png")" != $RED ] ||
    fail "the frame is still shown on HEADLESS-1"

# A click on a see-through pixel inside the frame reaches the native window; on a line, not.
presses=$(wl_presses)
click $((W + (1060 + 150) / 2)) $(((460 + 50) / 2))
sleep 0.3
[ "$(wl_presses)" = "$presses" ] || fail "a click on the centre line reached the window beneath"
click $((W + (1060 + 60) / 2)) $(((460 + 50) / 2))
wl_wait 10 "a click on a see-through pixel of HEADLESS-2 did not reach the window beneath" -- \
    eval '[ "$(wl_presses)" -gt '"$presses"' ]'

# A held move at Fast: one device pixel per tick and the press, exact there.
qm interval 1 >/dev/null
wl_hold_right
pointer $((W + W2 / 2 - 1)) $((H2 / 2 - 1))
wl_wait 20 "HEADLESS-2 does not show the moved scene pixel for pixel" -- expect_scene HEADLESS-2

# Back to the first, the offset (moves included) kept.
qm item "$first" >/dev/null
wl_wait 20 "choosing $first left the overlay on $(qm monitor)" -- on HEADLESS-1
qm settle >/dev/null
[ "$(qm size)" = "$W $H" ] || fail "back on HEADLESS-1 the overlay is $(qm size)"

# An output plugged in while running is offered, the overlay staying where it is. (Removing one
# cannot be tried here: Sway 1.7 fails to commit a headless output's disabling, "Failed to
# commit output", and has no command that removes one.)
sway create_output
three() { [[ $(qm monitoritems) == *'; HEADLESS-3, '* ]]; }
wl_wait 20 "the output plugged in is not offered: '$(qm monitoritems)'" -- three
on HEADLESS-1 || fail "plugging in an output moved the overlay to $(qm monitor)"
case "$(qm monitoritems)" in "$first *; $second; HEADLESS-3, "*) ;; *) fail "the menu shows '$(qm monitoritems)'" ;; esac

qm quit >/dev/null
wait "$program_pid" || fail "program exited with status $?"
echo "PASS layer_shell_monitors"
