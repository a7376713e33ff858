#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on a Wayland desktop that offers layer-shell (headless Sway or KWin with XWayland),
# started as the desktop starts it (WAYLAND_DISPLAY and DISPLAY set, no platform chosen), over a
# native Wayland window that logs the presses it gets:
#  - the overlay covers the output: its scene reaches the output's far corner, and the
#    compositor's screenshot equals the program's scene with the native window in place of
#    every white pixel (and the hand-worked points of the designs test hold);
#  - a click on a white pixel reaches the native window; a click on a red line does not, and the
#    reticle is still on top afterwards (on KWin, above the control panel too);
#  - a held move button moves the reticle by exactly the ticks counted, and stops on release;
#  - Options > "Reticle visible" hides the overlay with its input (clicks pass everywhere) and
#    shows it again placed anew, exact; a new colour redraws the scene with the key exact; night
#    vision leaves the overlay as it was.
# On GNOME Shell, which offers no layer-shell, the overlay is drawn by Quellmark's shell extension
# (its built folder the fourth argument), turned on in the session's settings; the same holds.
# Usage: layer_shell.sh sway|kwin|gnome HOOKED-PROGRAM WL-TOOLS-DIR [EXTENSION-DIR]
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
source "$(dirname "$0")/wayland_lib.sh"
kind=$1 program=$2
WL_TOOLS=$3
[ "$kind" != gnome ] || WL_GNOME_EXTENSION=${4:?the extension folder is needed on GNOME}

readonly W=1280 H=800
readonly RED=ff0000 BENEATH=c0c0c0 BLACK=000000

# Screenshots through the compositor (screen.sh's checks take them with this).
screenshot() { wl_screenshot "${1:-$E2E_TMP/shot.png}"; }

# Where the desktop takes no screenshots (KWin 6 without OpenGL) what the screen shows goes
# unchecked, and each such check says so; every click, move, part and the key are still checked.
WL_SHOTS_OPTIONAL=1
wl_start "$kind" $W $H
# Full-screen, the native window also covers the control panel (an XWayland window), so that the
# screenshots hold only the reticle and what lies beneath it; the layer surface stays above it.
WL_NATIVE_MODE=fullscreen wl_native_window
# The pointer's own picture would stand in the screenshots: keep it in the far corner.
park() { wl_move $((W - 1)) $((H - 1)); }
park

program=$(wl_reachable "$program")
wl_start_program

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

# panel_out_of_sight: KWin and GNOME, unlike Sway, stack the control panel, shown after the
# full-screen native window, above that window, and KWin draws its decoration's shadow on the
# window's grey around it (a plain X client there shows the same shadow, overlay or not): minimised, the panel
# leaves the screenshots holding only the reticle and what lies beneath it.
panel_out_of_sight() {
    [ "$kind" != sway ] || return 0
    local panel
    wl_wait 20 "the control panel is not shown" -- eval 'panel=$(mapped_named Quellmark)'
    xdotool windowminimize "$panel"
    # KWin unmaps a minimised window; mutter keeps it mapped, iconic and out of sight.
    wl_wait 20 "$kind does not minimise the control panel" -- \
        eval '! mapped_named Quellmark >/dev/null || xprop -id "$panel" WM_STATE | grep -q Iconic'
}

qm pen 1 >/dev/null
if [ "$kind" != sway ]; then
    # The reticle is above the panel: its centre lines cross the middle of the panel.
    wl_wait 20 "the control panel is not shown" -- eval 'panel=$(mapped_named Quellmark)'
    px=$(geometry "$panel" 'Absolute upper-left X') py=$(geometry "$panel" 'Absolute upper-left Y')
    pw=$(geometry "$panel" Width) ph=$(geometry "$panel" Height)
    cx=$((px + pw / 2)) cy=$((py + ph / 2))
    show Default "$((cx - 250)) $((cy - 250)) 500 500"
    expect_screen layer-above-panel "$px,$py,$pw,$ph^efefef" \
        $cx,$((cy - 100))=$RED $((cx - 100)),$cy=$RED $cx,$((cy + 100))=$RED
    panel_out_of_sight
fi

# exact NAME [DX [SCENE]]: the screenshot is the program's scene (moved DX pixels right), its
# white pixels, and whatever of the output it leaves uncovered, showing the native window; the
# scene is the one the program holds, or the picture SCENE.
exact() {
    ! wl_unseen "$1" || return 0
    local dx=${2:-0} scene=${3:-}
    if [ -z "$scene" ]; then
        # The program runs as the session's user, who writes only in the session's folder.
        scene=$WL_DIR/out/scene.png
        qm dump "$scene" >/dev/null
    fi
    # The far corner holds the pointer's picture and is left out on both sides.
    local corner=(-fill black -draw "rectangle $((W - 16)),$((H - 16)) $W $H")
    wl_scene_over "$E2E_TMP/expected.png" "$scene" "$dx" 0 $BENEATH "${corner[@]}"
    wl_screen_matches "$E2E_TMP/expected.png" "/tmp/qm-e2e-layer-$1.png" "${corner[@]}" &&
        echo "exact: $1" && return 0
    fail "$1: $WL_SHOT_DIFF pixels differ from the scene (screenshot kept in /tmp/qm-e2e-layer-$1.png)"
}

# parts_hold NAME: every drawn (not white) pixel of the scene, where it stands, lies in one of
# the parts of the output the overlay tells it gives the compositor (the frames bench copies
# those parts as the design's floor).
parts_hold() {
    local name=$1 scene=$WL_DIR/out/scene.png parts draw=() x y i
    qm dump "$scene" >/dev/null
    read -r x y <<<"$(qm pos)"
    read -r -a parts <<<"$(qm parts)"
    [ "${#parts[@]}" -gt 0 ] && [ $((${#parts[@]} % 4)) = 0 ] ||
        fail "$name: the overlay tells parts '${parts[*]}'"
    for ((i = 0; i < ${#parts[@]}; i += 4)); do
        draw+=(-draw "rectangle ${parts[i]},${parts[i + 1]} $((parts[i] + parts[i + 2] - 1)),$((parts[i + 1] + parts[i + 3] - 1))")
    done
    convert -size "${W}x$H" xc:white "$scene" -geometry "+$x+$y" -composite -fill white \
        "${draw[@]}" "$E2E_TMP/outside-parts.png"
    local outside=$((W * H - $(colour_count "$E2E_TMP/outside-parts.png" ffffff)))
    [ "$outside" = 0 ] || fail "$name: $outside drawn pixels lie outside the $((${#parts[@]} / 4)) parts told"
    echo "parts hold the scene: $name ($((${#parts[@]} / 4)) parts)"
}

# The designs test's frame and points (on an output of the same size).
square="710 290 500 500"
show Default "$square"
expect_screen layer-Default \
    960,400=$RED 940,540=$RED \
    850,400=$BENEATH \
    960,540=$BENEATH 951,540=$BENEATH \
    955,371=$RED 955,484=$RED 1016,545=$RED 1129,545=$RED
exact Default
parts_hold Default

wide="100 50 400 200"
show GoldenMeanLeft "$wide"
expect_screen layer-GoldenMeanLeft \
    300,100=$RED 424,100=$RED 350,174=$RED 347,200=$RED 450,50=$RED \
    200,100=$BENEATH \
    425,150=$BLACK 499,150=$BLACK
exact GoldenMeanLeft
parts_hold GoldenMeanLeft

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
wl_hold_right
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

# ---- Options > "Reticle visible": hidden, the overlay shows nothing and takes no click.
[ "$(qm item Reticle visible)" = 0 ] || fail "Reticle visible is still checked after hiding"
qm settle >/dev/null
convert -size ${W}x$H xc:white "$E2E_TMP/blank.png"
exact Hidden 0 "$E2E_TMP/blank.png"
[ -z "$(qm parts)" ] || fail "hidden, the overlay still tells parts: $(qm parts)"
before=$(wl_presses)
reached=0
# The moved frame's edge and its vertical centre line; the frame where it started.
for x in $edge $((edge + 250)) 50; do
    wl_click $x 400
    reached=$((reached + 1))
    wl_wait 5 "a click at $x, 400 on the hidden reticle did not reach the native window" \
        -- eval '[ "$(wl_presses)" -eq $((before + reached)) ]'
done
# Shown again, it is placed anew: the move is undone, the lines hold clicks again.
[ "$(qm item Reticle visible)" = 1 ] || fail "Reticle visible is not checked after showing"
qm settle >/dev/null
[ "$(qm pos)" = "0 0" ] || fail "shown again, the overlay is at $(qm pos), not placed anew at 0 0"
park
expect_screen layer-shown-again 50,400=$RED 300,400=$RED 52,400=$BENEATH
exact ShownAgain
# Where the moved edge was, the native window shows again, unless a line of the frame at its
# start place happens to fall on that column (the ticks of the hold decide where the edge was).
case "$(convert "$WL_DIR/out/scene.png" -format "%[hex:u.p{$edge,400}]" info:)" in
FFFFFF | FFFFFFFF) expect_screen layer-moved-edge-gone $edge,400=$BENEATH ;;
esac
before=$(wl_presses)
wl_click 50 400
wl_click 300 400
wl_click 52 400
wl_wait 5 "a click on white beside the shown frame did not reach the native window" -- clicked 52 400
sleep 0.5
[ "$(wl_presses)" -eq $((before + 1)) ] || fail "a click on a line of the shown reticle reached the native window"

# ---- Colour > Select: the scene redrawn in the new colour, the key exact, the lines holding
# clicks in their new colour.
readonly BLUE=0000ff
qm colour $BLUE >/dev/null
qm settle >/dev/null
park
expect_screen layer-colour 50,400=$BLUE 300,400=$BLUE 302,400=$BENEATH
exact Colour
before=$(wl_presses)
wl_click 300 400
wl_click 302 400
wl_wait 5 "a click on white beside the blue line did not reach the native window" -- clicked 302 400
sleep 0.5
[ "$(wl_presses)" -eq $((before + 1)) ] || fail "a click on the blue line reached the native window"

# ---- Options > "Night vision": the panel hidden and shown again in red; the overlay stays.
[ "$(qm item Night vision)" = 1 ] || fail "Night vision is not checked"
qm settle >/dev/null
# (Mutter keeps the minimised panel minimised when the program shows it again.)
if [ "$kind" = kwin ]; then
    wl_wait 20 "the control panel did not come back" -- eval 'panel=$(mapped_named Quellmark)'
    px=$(geometry "$panel" 'Absolute upper-left X') py=$(geometry "$panel" 'Absolute upper-left Y')
    expect_screen layer-night-vision "$px,$((py + 60)),$pw,$((ph - 60))^$RED"
    panel_out_of_sight
fi
park
exact NightVision

qm quit >/dev/null
wait "$program_pid" || fail "program exited with status $?"

# The user's own choice of X11 wins: the overlay is an X window through XWayland, as before.
coproc QM { exec "${WL_AS[@]}" env QT_QPA_PLATFORM=xcb "$program" 2>"$E2E_TMP/program-xcb.log"; }
E2E_PIDS+=($QM_PID)
read -r -t 30 line <&"${QM[0]}" || fail "program did not start on X11: $(cat "$E2E_TMP/program-xcb.log")"
[ "$(qm platform)" = xcb ] || fail "QT_QPA_PLATFORM=xcb ran on $(qm platform)"
wl_wait 20 "QT_QPA_PLATFORM=xcb shows no X overlay window" -- mapped_named ReticleDisplay
qm quit >/dev/null
echo "PASS layer_shell ($kind${WL_NO_SHOTS:+, clicks only: no screenshot})"
