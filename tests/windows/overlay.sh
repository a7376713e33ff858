#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's overlay under Wine at one display scale: the program starts with both of
# its windows, the overlay covers the screen in device pixels, and for every design what the
# screen shows is the scene pixel for pixel (drawn pixels as drawn, white ones showing the
# Windows program beneath), the same scene the Linux build draws for that screen; a click on a
# white pixel reaches the program beneath at that very device pixel, one on a red line does not.
# Usage: overlay.sh PERCENT HOOKED.exe BENEATH.exe LINUX-HOOKED
source "$(dirname "$0")/wine_lib.sh"
percent=$1 program=$2 beneath=$3 linux=$4
factor=$(awk -v p="$percent" 'BEGIN{print p / 100}')

start_wine_session "$percent" "$program" "$beneath"
[ "$(qm platform)" = windows ] || fail "the program runs on $(qm platform), not windows"
panel=$(shown Quellmark)

# The overlay covers the screen, device pixels, at any scale.
[ "$(qm size)" = "$W $H" ] || fail "the overlay is $(qm size), not $W $H ($percent %)"
read -r ox oy ow oh <<<"$(box "$overlay")"
[ "$ox $oy" = "0 0" ] && [ "$ow" -ge $W ] && [ "$oh" -ge $H ] ||
    fail "the overlay's window is at $ox,$oy size ${ow}x$oh, not over the ${W}x$H screen ($percent %)"
# The panel is Qt-scaled like any window: 337 logical pixels wide.
read -r px py pw ph <<<"$(box "$panel")"
awk -v w="$pw" -v r="$factor" 'BEGIN{exit !(w >= 337 * r - 2 && w <= 337 * r + 2)}' ||
    fail "the panel is $pw device pixels wide, not 337 x $factor"

# The panel lies above the overlay; it is left out of every comparison.
blank_panel() { convert "$1" -fill black -draw "rectangle $px,$py $((px + pw - 1)),$((py + ph - 1))" "$1"; }

qm timer 0 >/dev/null
# An odd frame: lines of a 1-pixel pen on odd device columns, circles and hatches cut at odd
# places. The golden means have a 3-pixel pen and a smaller frame: Wine (8.0) turns the layered
# window's see-through runs into one X shape request, and for a large hatch (hundreds of
# thousands of runs) the X server refuses it (BadRequest, BadLength) and the program ends.
# Windows itself shapes nothing.
designs="Default:1:0 SimpleCross:1:1 DiagonalCross:1:0 ThirdsHorizontal:1:0 ThirdsVertical:1:0
ThirdsBoth:1:0 GoldenMeanLeft:3:0 GoldenMeanRight:3:0 GoldenMeanTop:3:0 GoldenMeanBottom:3:0"
frame="101 103 1301 801" hatched_frame="501 353 401 301"
show() {
    # No design while the frame changes: a hatch never meets the large frame.
    qm design none >/dev/null
    case "$1" in
    GoldenMean*) qm frame $hatched_frame >/dev/null ;;
    *) qm frame $frame >/dev/null ;;
    esac
    qm pen "$2" >/dev/null
    qm circle "$3" >/dev/null
    qm design "$1" >/dev/null
    qm settle >/dev/null
}
for entry in $designs; do
    IFS=: read -r design pen circle <<<"$entry"
    show "$design" "$pen" "$circle"
    qm dump "Z:$E2E_TMP/win-$design.png" >/dev/null
    [ -s "$E2E_TMP/win-$design.png" ] || fail "no scene dump for $design"
    sleep 0.3
    screenshot "$E2E_TMP/shot-$design.png"
    convert "$E2E_TMP/win-$design.png" -fill "#$BENEATH" -opaque white "$E2E_TMP/expected.png"
    cp "$E2E_TMP/shot-$design.png" "$E2E_TMP/shown.png"
    blank_panel "$E2E_TMP/expected.png"
    blank_panel "$E2E_TMP/shown.png"
    diff=$(compare -metric AE "$E2E_TMP/shown.png" "$E2E_TMP/expected.png" null: 2>&1 || true)
    [ "$diff" = 0 ] || {
        cp "$E2E_TMP/shot-$design.png" "/tmp/qm-windows-$percent-$design.png" 2>/dev/null || true
        fail "$diff screen pixels differ from the scene ($design, $percent %)"
    }
    reds=$(convert "$E2E_TMP/win-$design.png" -fill black +opaque '#ff0000' -format '%[fx:mean*w*h]' info: 2>/dev/null || echo 0)
    awk -v n="$reds" 'BEGIN{exit !(n > 1000)}' || fail "the $design scene has only $reds red pixels"
done

# Clicks, device pixels: on the 1-pixel vertical centre line of SimpleCross the overlay keeps
# the click; one device pixel beside it the program beneath gets it, at that pixel.
show SimpleCross 1 0
read -r fl ft fw fh <<<"$(qm bounds)"
cx=$((fl + fw / 2)) row=$((ft + 40))
[ "$(convert "$E2E_TMP/win-SimpleCross.png" -format "%[hex:p{$cx,$row}]" info: | cut -c1-6)" = FF0000 ] ||
    fail "the scene has no red at $cx,$row"
before=$(grep -c press "$E2E_TMP/beneath.log" || true)
xdotool mousemove $cx $row click 1
sleep 1
after=$(grep -c press "$E2E_TMP/beneath.log" || true)
[ "$after" = "$before" ] || fail "a click on the red line reached the program beneath ($percent %)"
xdotool mousemove $((cx + 1)) $row click 1
wait_until 10 "a click on a white pixel did not reach the program beneath ($percent %)" \
    grep -q press "$E2E_TMP/beneath.log"
got=$(grep press "$E2E_TMP/beneath.log" | tail -n1 | tr -d '\r')
[ "$got" = "press $((cx + 1)) $row" ] || fail "the program beneath got '$got', not the press at $((cx + 1)),$row"
qm quit >/dev/null
wait "$QM_CHILD" || fail "the program ended with status $?"

# The Linux build, same screen and scale, draws the same scenes.
start_xvfb -screen 0 ${W}x${H}x24
export DISPLAY=:$XVFB_NUM QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$factor
start_hooked "$linux"
qm timer 0 >/dev/null
for entry in $designs; do
    IFS=: read -r design pen circle <<<"$entry"
    show "$design" "$pen" "$circle"
    qm dump "$E2E_TMP/linux-$design.png" >/dev/null
    diff=$(compare -metric AE "$E2E_TMP/win-$design.png" "$E2E_TMP/linux-$design.png" null: 2>&1 || true)
    [ "$diff" = 0 ] || fail "$diff scene pixels of $design differ between Windows and Linux ($percent %)"
done
qm quit >/dev/null
echo "PASS windows overlay ($percent %)"
