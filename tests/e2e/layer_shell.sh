#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on a Wayland desktop that offers layer-shell (headless Sway with XWayland), started
# as the desktop starts it (WAYLAND_DISPLAY and DISPLAY set, no platform chosen), over a native
# Wayland window that logs the presses it gets:
#  - the overlay covers the output: its scene reaches the output's far corner, and the
#    compositor's screenshot equals the program's scene with the native window in place of
#    every white pixel (and the hand-worked points of the designs test hold);
#  - a click on a white pixel reaches the native window; a click on a red line does not, and the
#    reticle is still on top afterwards;
#  - a held move button moves the reticle by exactly the ticks counted, and stops on release.
# Usage: layer_shell.sh sway HOOKED-PROGRAM WL-TOOLS-DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
source "$(dirname "$0")/wayland_lib.sh"
kind=$1 program=$2
WL_TOOLS=$3

readonly W=1280 H=800
readonly RED=ff0000 BENEATH=c0c0c0 BLACK=000000

# Screenshots through the compositor (screen.sh's checks take them with this).
screenshot() { wl_screenshot "${1:-$E2E_TMP/shot.png}"; }

wl_start "$kind" $W $H
# Full-screen, the native window also covers the control panel (an XWayland window), so that the
# screenshots hold only the reticle and what lies beneath it; the layer surface stays above it.
WL_NATIVE_MODE=fullscreen wl_native_window
# The pointer's own picture would stand in the screenshots: keep it in the far corner.
park() { wl_move $((W - 1)) $((H - 1)); }
park

# The hooked program as the session's user, as the desktop starts it (exec: the coprocess is
# the program itself, so that the clean-up ends it whatever happens).
coproc QM { exec "${WL_AS[@]}" env -u QT_QPA_PLATFORM "$program" 2>"$E2E_TMP/program.log"; }
program_pid=$QM_PID # bash forgets a coprocess's variables once it has ended
E2E_PIDS+=($program_pid)
read -r -t 30 line <&"${QM[0]}" || fail "program did not start: $(cat "$E2E_TMP/program.log")"
[ "$line" = "ok ready" ] || fail "unexpected greeting: $line"

# The control panel goes through XWayland; the overlay is the program's layer surface, as
# large as the output and at its corner.
[ "$(qm platform)" = xcb ] || fail "the panel runs on $(qm platform), not XWayland"
qm settle >/dev/null
[ "$(qm size)" = "$W $H" ] || fail "the overlay is $(qm size), the output $W $H"
[ "$(qm pos)" = "0 0" ] || fail "the overlay is at $(qm pos), not the output's corner"
# The overlay widget never shows an X window of its own.
! mapped_named ReticleDisplay >/dev/null || fail "the overlay shows an X window too"

show() {
    qm frame $2 >/dev/null
    qm circle 0 >/dev/null
    qm design "$1" >/dev/null
    qm settle >/dev/null
}

# exact NAME [DX]: the screenshot is the program's scene (moved DX pixels right), its white
# pixels, and whatever of the output it leaves uncovered, showing the native window.
exact() {
    local diff dx=${2:-0}
    # The program runs as the session's user, who writes only in the session's folder.
    qm dump "$WL_DIR/out/scene.png" >/dev/null
    # The far corner holds the pointer's picture and is left out on both sides.
    local corner=(-fill black -draw "rectangle $((W - 16)),$((H - 16)) $W $H")
    convert -size ${W}x$H "xc:#$BENEATH" \( "$WL_DIR/out/scene.png" -fill "#$BENEATH" -opaque '#ffffff' \) \
        -geometry +$dx+0 -composite "${corner[@]}" "$E2E_TMP/expected.png"
    for _ in $(seq 20); do
        screenshot
        convert "$E2E_TMP/shot.png" "${corner[@]}" "$E2E_TMP/shot-cut.png"
        diff=$(compare -metric AE "$E2E_TMP/expected.png" "$E2E_TMP/shot-cut.png" null: 2>&1 || true)
        [ "$diff" = 0 ] && echo "exact: $1" && return 0
        sleep 0.2
    done
    cp "$E2E_TMP/shot.png" "/tmp/qm-e2e-layer-$1.png" 2>/dev/null || true
    fail "$1: $diff pixels differ from the scene (screenshot kept in /tmp/qm-e2e-layer-$1.png)"
}

qm pen 1 >/dev/null
# The designs test's frame and points (on an output of the same size).
square="710 290 500 500"
show Default "$square"
expect_screen layer-Default \
    960,400=$RED 940,540=$RED \
    850,400=$BENEATH \
    960,540=$BENEATH 951,540=$BENEATH \
    955,371=$RED 955,484=$RED 1016,545=$RED 1129,545=$RED
exact Default

wide="100 50 400 200"
show GoldenMeanLeft "$wide"
expect_screen layer-GoldenMeanLeft \
    300,100=$RED 424,100=$RED 350,174=$RED 347,200=$RED 450,50=$RED \
    200,100=$BENEATH \
    425,150=$BLACK 499,150=$BLACK
exact GoldenMeanLeft

# A frame against the output's far edges: the overlay covers the output to its last pixel.
show SimpleCross "780 300 500 500"
expect_screen layer-far-corner 1279,600=$RED 1000,799=$RED 1030,500=$RED 900,550=$RED 1100,600=$BENEATH
exact FarCorner

# ---- Clicks, with the default design at the start's pen.
qm pen 2 >/dev/null
show Default "$square"
clicked() { # clicked X Y: the native window logged a press at X, Y
    grep -q "^press $1 $2 1\$" "$WL_PRESS_LOG"
}
before=$(wl_presses)
wl_click 850 400 # white, inside the frame
wl_wait 5 "a click on a white pixel did not reach the native window" -- clicked 850 400
wl_click 300 700 # white, outside the frame
wl_wait 5 "a click outside the frame did not reach the native window" -- clicked 300 700
wl_click 960 400 # the vertical centre line
sleep 0.5
[ "$(wl_presses)" -eq $((before + 2)) ] || fail "a click on a red line reached the native window"
park
# The native window has had clicks (and the focus): the reticle is still above it.
expect_screen layer-on-top-after-clicks 960,400=$RED 940,540=$RED 850,400=$BENEATH
exact AfterClicks

# ---- A held move button at Fast (a step each millisecond), the frame at the left so that the
# reticle has room to travel.
show Default "50 200 500 500"
qm interval 1 >/dev/null
# The timer that runs from start-up stops with the first release.
qm press moveRightButton >/dev/null
qm release moveRightButton >/dev/null
qm settle >/dev/null
t0=$(qm ticks)
read -r x0 y0 <<<"$(qm pos)"
qm press moveRightButton >/dev/null # right
sleep 0.2
qm release moveRightButton >/dev/null
qm settle >/dev/null
t1=$(qm ticks)
read -r x1 y1 <<<"$(qm pos)"
n=$((t1 - t0))
echo "held about 200 ms at Fast: $n ticks, reticle moved $((x1 - x0)) pixels"
# The press takes one step, each tick one more.
[ "$x1" -eq $((x0 + n + 1)) ] || fail "$n ticks moved the reticle $((x1 - x0)) pixels, not $((n + 1))"
[ "$y1" -eq "$y0" ] || fail "moving right changed the reticle's top"
[ "$n" -ge 50 ] || fail "only $n ticks in a hold of 200 ms at Fast"
sleep 0.5
[ "$(qm ticks)" -eq "$t1" ] || fail "ticks came after the release"
[ "$(qm pos)" = "$x1 $y1" ] || fail "the reticle moved after the release"
# On the screen: the frame's left edge (columns 50-51 of the scene) where the ticks put it, the
# native window where it was.
edge=$((50 + x1)) old=50
[ "$edge" -lt $((W - 100)) ] || fail "the hold went on too long to see the frame ($edge)"
expect_screen layer-moved $edge,400=$RED $old,400=$BENEATH
exact Moved "$x1"
# Clicks are held where the edge is drawn, to the pixel: on both of its columns, and not on the
# white columns either side of it.
before=$(wl_presses)
wl_click $edge 400
wl_click $((edge + 1)) 400
sleep 0.5
[ "$(wl_presses)" -eq "$before" ] || fail "a click on the moved frame edge reached the native window"
reached=0
for x in $((edge - 1)) $((edge + 2)) $((edge + 100)); do
    wl_click $x 400
    reached=$((reached + 1))
    wl_wait 5 "a click on white at $x, beside the moved frame edge at $edge, did not reach the native window" \
        -- eval '[ "$(wl_presses)" -eq $((before + reached)) ]'
    clicked $x 400 || fail "the click at $x after the move reached the native window elsewhere"
done
park
expect_screen layer-on-top-after-move $edge,400=$RED

qm quit >/dev/null
wait "$program_pid" || fail "program exited with status $?"

# The user's own choice of X11 wins: the overlay is an X window through XWayland, as before.
coproc QM { exec "${WL_AS[@]}" env QT_QPA_PLATFORM=xcb "$program" 2>"$E2E_TMP/program-xcb.log"; }
E2E_PIDS+=($QM_PID)
read -r -t 30 line <&"${QM[0]}" || fail "program did not start on X11: $(cat "$E2E_TMP/program-xcb.log")"
[ "$(qm platform)" = xcb ] || fail "QT_QPA_PLATFORM=xcb ran on $(qm platform)"
wl_wait 20 "QT_QPA_PLATFORM=xcb shows no X overlay window" -- mapped_named ReticleDisplay
qm quit >/dev/null
echo "PASS layer_shell ($kind)"
