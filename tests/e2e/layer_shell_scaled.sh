#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer-shell overlay on a scaled output (headless Sway at a whole scale, kwin_wayland at a
# fractional one), over a native Wayland window, started as the desktop starts it:
#  - the overlay's scene has the output's device size, and the compositor's screenshot (device
#    pixels) shows, pixel for pixel, what the program draws on an X11 screen of that size: the
#    scene of the same frame and design, drawn by the program under Xvfb, with the native window
#    in place of its white (the Default design and a golden mean, with the designs test's
#    hand-worked points);
#  - a click on a white device pixel reaches the native window, one on a red line does not;
#  - single steps move the reticle one device pixel each, to the pixel on the screen, and a held
#    move button moves it by whole device pixels equal to the ticks; once it rests, clicks are
#    taken by exactly the logical pixels its drawn pixels reach into;
#  - the output's scale changed under the running program (Sway: swaymsg; KWin: its output
#    management, as the display settings do): the scene is shown anew at the new scale, still
#    exact and in the same place, and clicks still pass on white only;
#  - Sway: the output's mode (device size) changed: the overlay covers it, the frame keeps its
#    offset from the centre.
# Usage: layer_shell_scaled.sh sway|kwin SCALE HOOKED-PROGRAM WL-TOOLS-DIR (SCALE 2, 1.5 or 1.25)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
source "$(dirname "$0")/wayland_lib.sh"
kind=$1 scale=$2 program=$3
WL_TOOLS=$4

# Device pixels; the logical output is this over the scale (960 x 600 at 2, 1280 x 800 at 1.5).
W=1920 H=1200
readonly RED=ff0000 BENEATH=c0c0c0 BLACK=000000
# The designs test's frames and points.
readonly square="710 290 500 500" wide="100 50 400 200"

show() {
    qm frame $2 >/dev/null
    qm circle 0 >/dev/null
    qm design "$1" >/dev/null
    qm settle >/dev/null
}

# ---- The reference: the program's scenes on an X11 screen of the device size.
start_display ${W}x$H none
start_hooked "$program"
qm pen 1 >/dev/null
for design in Default:square GoldenMeanLeft:wide; do
    name=${design%%:*} frame=${design#*:}
    show "$name" "${!frame}"
    qm dump "$E2E_TMP/x11-$name.png" >/dev/null
done
qm quit >/dev/null
wait "$QM_CHILD" || fail "the program on X11 exited with status $?"

# ---- The same on the scaled Wayland output.
screenshot() { wl_screenshot "${1:-$E2E_TMP/shot.png}"; }
# Where the desktop takes no screenshots (KWin 6 without OpenGL) what the screen shows goes
# unchecked, and each such check says so; every click and move is still checked.
WL_SHOTS_OPTIONAL=1
wl_start "$kind" $W $H "$scale"
# At a fractional scale the desktop must say it (wp_fractional_scale_v1); one that does not
# (Sway 1.7) tells programs only the next whole scale and resizes their picture.
if [[ "$scale" == *.* ]] && ! wl_offers wp_fractional_scale_manager_v1; then
    echo "SKIP: $kind offers no wp_fractional_scale_v1, so no program is pixel-exact at $scale there"
    exit 77
fi
park() { wl_park; }
park

program=$(wl_reachable "$program")
wl_start_program
[ "$(qm size)" = "$W $H" ] || fail "the overlay is $(qm size), the output's device size $W $H ($kind $scale)"
[ "$(qm pos)" = "0 0" ] || fail "the overlay is at $(qm pos), not the output's corner"

# The control panel (through XWayland) is scaled as the desktop scales every window: the panel's
# light face covers scale x scale times as many output pixels as it has pixels in X.
panel=$(xdotool search --sync --onlyvisible --name '^Quellmark$' | head -n1)
qm visible 0 >/dev/null
face_pixels() { colour_count "$1" efefef; }
panel_shown() {
    screenshot "$E2E_TMP/panel-shot.png" && import -window "$panel" "$E2E_TMP/panel-x.png" &&
        awk -v o="$(face_pixels "$E2E_TMP/panel-shot.png")" -v x="$(face_pixels "$E2E_TMP/panel-x.png")" \
            -v s="$scale" 'BEGIN{r = o / (x * s * s); print "panel face: " x " X pixels, " o " output pixels, " r " of scale squared" >"/dev/stderr"; exit !(x > 10000 && r > 0.85 && r < 1.15)}'
}
if ! wl_unseen "the panel at scale $scale"; then
    wl_wait 20 "the panel is not shown at scale $scale" "$E2E_TMP/panel.log" -- eval 'panel_shown 2>>"$E2E_TMP/panel.log"'
    tail -1 "$E2E_TMP/panel.log"
    cp "$E2E_TMP/panel-shot.png" "/tmp/qm-e2e-scaled-$kind-panel.png" 2>/dev/null || true
fi
qm visible 1 >/dev/null
# The native window, full-screen and started last, covers the panel: the screenshots hold only
# the reticle and what lies beneath it.
WL_NATIVE_MODE=fullscreen wl_native_window
park

# exact NAME REFERENCE [DX DY]: the screenshot is the reference scene moved DX, DY device pixels,
# its white showing the native window. The far corner, where the pointer is parked, is left out.
# The output is WL_W x WL_H device pixels.
exact() {
    ! wl_unseen "$1" || return 0
    local dx=${3:-0} dy=${4:-0} W=$WL_W H=$WL_H
    local corner=(-fill black -draw "rectangle $((W - 48)),$((H - 48)) $W $H")
    wl_scene_over "$E2E_TMP/expected.png" "$2" "$dx" "$dy" $BENEATH "${corner[@]}"
    wl_screen_matches "$E2E_TMP/expected.png" "/tmp/qm-e2e-scaled-$kind-$1.png" "${corner[@]}" &&
        echo "exact: $1" && return 0
    fail "$1: $WL_SHOT_DIFF device pixels differ from the X11 scene ($kind $scale; screenshot kept in /tmp/qm-e2e-scaled-$kind-$1.png)"
}

qm pen 1 >/dev/null
show Default "$square"
expect_screen scaled-Default \
    960,400=$RED 940,540=$RED \
    850,400=$BENEATH \
    960,540=$BENEATH 951,540=$BENEATH \
    955,371=$RED 955,484=$RED 1016,545=$RED 1129,545=$RED
exact Default "$E2E_TMP/x11-Default.png"

show GoldenMeanLeft "$wide"
expect_screen scaled-GoldenMeanLeft \
    300,100=$RED 424,100=$RED 350,174=$RED 347,200=$RED 450,50=$RED \
    200,100=$BENEATH \
    425,150=$BLACK 499,150=$BLACK
exact GoldenMeanLeft "$E2E_TMP/x11-GoldenMeanLeft.png"

# ---- Clicks: the one-pixel centre line (column 960) keeps them; white passes them from the
# first device column past the logical pixels the line and any rest of a move can reach, rounded
# outward: 962 at 2 (logical 481), 963 at 1.5 (642), 965 at 1.25 (772).
case "$scale" in
2) beside=962 ;;
1.5) beside=963 ;;
1.25) beside=965 ;;
*) fail "no click area worked out for scale $scale" ;;
esac
show Default "$square"
before=$(wl_presses)
wl_click 850 400 # white, inside the frame
wl_wait 5 "a click on a white device pixel did not reach the native window ($kind $scale)" -- \
    eval '[ "$(wl_presses)" -eq $((before + 1)) ]'
wl_click $beside 400 # white, just past the line's click area
wl_wait 5 "a click at $beside, beside the centre line, did not reach the native window ($kind $scale)" -- \
    eval '[ "$(wl_presses)" -eq $((before + 2)) ]'
wl_click 960 400 # the centre line
wl_click 960 300 # the centre line, elsewhere
sleep 0.5
[ "$(wl_presses)" -eq $((before + 2)) ] || fail "a click on a red line reached the native window ($kind $scale)"
park
exact AfterClicks "$E2E_TMP/x11-Default.png"

# ---- Single steps: one device pixel each, whatever the rest of the logical grid.
qm timer 0 >/dev/null
x=0 y=0
for step in 3:1:0 3:1:0 3:1:0 4:0:1 4:0:1 2:-1:0; do # right, right, right, down, down, left
    IFS=: read -r dir dx dy <<<"$step"
    qm direction "$dir" >/dev/null
    qm tick >/dev/null
    x=$((x + dx)) y=$((y + dy))
    qm settle >/dev/null
    [ "$(qm pos)" = "$x $y" ] || fail "after a step the overlay is at $(qm pos), not $x $y"
    exact "step-$x-$y" "$E2E_TMP/x11-Default.png" $x $y
done

# ---- A held move button at Fast: whole device pixels, as many as the ticks.
show Default "50 200 500 500"
# The program runs as the session's user, who writes only in the session's folder.
qm dump "$WL_DIR/out/scene-left.png" >/dev/null
qm timer 1 >/dev/null
qm interval 1 >/dev/null
wl_hold_right
exact Held "$WL_DIR/out/scene-left.png" "$x1" "$y1"
# At rest, clicks are taken by exactly the logical pixels the drawn device pixels reach into:
# the frame's one-pixel left edge at E keeps a click; the nearest device pixels either side whose
# middles lie inside other logical pixels pass theirs. E reaches logical [a, c) with a = floor(E / s)
# and c = ceil((E + 1) / s); the pixels are ceil(a s - 1/2) - 1 and floor(c s + 1/2). A pixel whose
# middle lies on c itself (c s - 1/2 whole: E = 267 at 1.5) tests nothing of the program: Sway
# takes the place in single precision and may put the pointer a hair short of c, in E's pixel.
edge=$((x1 + 50)) row=$((y1 + 400))
read -r left right <<<"$(awk -v e=$edge -v s="$scale" 'function ceil(x) { return x == int(x) ? x : int(x) + 1 }
    BEGIN { a = int(e / s); c = ceil((e + 1) / s); print ceil(a * s - 0.5) - 1, int(c * s + 0.5) }')"
before=$(wl_presses)
wl_click $edge $row
sleep 0.5
[ "$(wl_presses)" -eq "$before" ] || fail "a click on the moved frame's edge at $edge reached the native window"
reached=0
for x in $left $right; do
    wl_click $x $row
    reached=$((reached + 1))
    wl_wait 5 "a click at $x, beside the moved frame's edge at $edge, did not reach the native window ($kind $scale)" -- \
        eval '[ "$(wl_presses)" -eq $((before + reached)) ]'
done
park

# ---- The output's scale changes under the program, as the display settings change it (the device
# size stays): to another scale and back. Sway: swaymsg; KWin: its output-management protocol.
case "$kind" in
sway) others="1 $scale" ;;
kwin) others="$([ "$scale" = 1.25 ] && echo 1.5 || echo 1.25) 1 $scale" ;;
esac
for to in $others; do
    case "$kind" in
    sway) "${WL_AS[@]}" swaymsg -q output HEADLESS-1 scale "$to" || fail "swaymsg could not set the scale $to" ;;
    kwin) "$WL_TOOLS/wl_output_scale" "$to" >/dev/null || fail "KWin did not take the scale $to" ;;
    esac
    # The pointer stays at its logical place, now elsewhere on the output.
    WL_SCALE=$to
    park
    qm settle >/dev/null
    [ "$(qm size)" = "$W $H" ] || fail "at scale $to the overlay is $(qm size), not $W $H"
    [ "$(qm pos)" = "$x1 $y1" ] || fail "at scale $to the overlay moved to $(qm pos) from $x1 $y1"
    exact "rescaled-$to" "$WL_DIR/out/scene-left.png" "$x1" "$y1"
    before=$(wl_presses)
    wl_click $((x1 + 150)) $((y1 + 400)) # white, between the frame and the outer circle
    wl_wait 5 "at scale $to a click on white did not reach the native window" -- \
        eval '[ "$(wl_presses)" -eq $((before + 1)) ]'
    wl_click $((x1 + 150)) $((y1 + 200)) # the frame's top edge
    sleep 0.5
    [ "$(wl_presses)" -eq $((before + 1)) ] || fail "at scale $to a click on the frame reached the native window"
    park
done

# ---- Sway: the output's mode changes (its device size, at the same scale): the overlay covers
# the new output whole and the frame keeps its size and its offset from the centre, as on an X11
# screen that changes size. From 1920 x 1200, frame 500 x 500 at x1 + 50, y1 + 200, to
# 1600 x 1000: its left edge goes to 800 - 250 + (x1 + 50 - (960 - 250)) = x1 - 110, its top to
# 500 - 250 + (y1 + 200 - (600 - 250)) = y1 + 100. At 1.5 the mode is 1596 x 996 (Sway rounds the
# logical size down, and 1000 rows at 1.5 would show as 999): left x1 - 112, top y1 + 98.
if [ "$kind" = sway ]; then
    mw=1600 mh=1000
    [ "$scale" = 1.5 ] && mw=1596 mh=996
    el=$((x1 + mw / 2 - 910)) et=$((y1 + mh / 2 - 400))
    "${WL_AS[@]}" swaymsg -q output HEADLESS-1 resolution ${mw}x$mh || fail "swaymsg could not set the mode"
    WL_W=$mw WL_H=$mh
    park
    wl_wait 10 "the overlay did not follow the output to $mw x $mh (it is $(qm size))" -- \
        eval '[ "$(qm size)" = "$mw $mh" ]'
    qm settle >/dev/null
    [ "$(qm pos)" = "0 0" ] || fail "after the mode change the overlay is at $(qm pos), not the output's corner"
    [ "$(qm bounds)" = "$el $et 500 500" ] ||
        fail "after the mode change the frame is at $(qm bounds), not $el $et 500 500"
    qm dump "$WL_DIR/out/scene-small.png" >/dev/null
    exact mode-changed "$WL_DIR/out/scene-small.png"
    expect_screen mode-changed $el,$((et + 200))=$RED $((el - 1)),$((et + 200))=$BENEATH
fi

qm quit >/dev/null
wait "$program_pid" || fail "program exited with status $?"
echo "PASS layer_shell_scaled ($kind $scale${WL_NO_SHOTS:+, clicks only: no screenshot})"
