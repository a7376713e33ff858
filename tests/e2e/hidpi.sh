#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The overlay on a screen that Qt scales (QT_SCALE_FACTOR): it covers the whole screen in device
# pixels, a design's strokes land on exactly the device columns the painter names, what the screen
# shows is the scene pixel for pixel, the X shape equals the drawn pixels, a click one device pixel
# beside a stroke passes through while one on the stroke does not, and a motion step is one
# device pixel. The screen has an odd size, which Qt's logical pixels cannot express exactly.
# (Qt 6.4 on X11 takes Xft.dpi for fonts only and leaves windows unscaled, so a desktop's
# Xft.dpi 144 needs nothing of the overlay; QT_SCALE_FACTOR is how Qt scales windows here.)
# Usage: hidpi.sh FACTOR HOOKED-PROGRAM XSHAPE-CHECK
source "$(dirname "$0")/lib.sh"
factor=$1 program=$2 shapecheck=$3
W=1367 H=769

start_display ${W}x${H} none

start_beneath ${W}x${H}
export QT_SCALE_FACTOR=$factor

start_hooked "$program"
wid=$(qm winid)
qm timer 0 >/dev/null
# The control panel scales like any other window: its 337 logical pixels are wider in device
# pixels by the factor. It is then put out of the way: the screen is compared with the scene
# over a black window.
pw=0
for id in $(xdotool search --sync --name '^Quellmark$'); do # the panel and Qt's helpers
    w=$(xwininfo -id "$id" | awk '/Width:/{print $NF}')
    [ "$w" -gt "$pw" ] && pw=$w
done
awk -v w="$pw" -v r="$factor" 'BEGIN{exit !(w >= 337 * r - 2 && w <= 337 * r + 2)}' ||
    fail "the panel is $pw device pixels wide, not 337 x $factor ($factor)"
xdotool search --name '^Quellmark$' windowunmap %@ >/dev/null

# The native window covers the screen, device pixels.
overlay_box() {
    xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
read -r gx gy gw gh <<<"$(overlay_box)"
[ "$gx" -eq 0 ] && [ "$gy" -eq 0 ] && [ "$gw" -ge $W ] && [ "$gh" -ge $H ] ||
    fail "overlay window at $gx,$gy size ${gw}x$gh does not cover the ${W}x$H screen ($factor)"
[ "$(qm bounds)" = "$(((W / 2) - (H / 2) / 2)) $(((H / 2) - (H / 2) / 2)) $((H / 2)) $((H / 2))" ] ||
    fail "start frame $(qm bounds) is not the device-pixel start figure ($factor)"

# Quarters with 1-pixel lines in an odd frame: the frame's edges and the vertical stroke are one
# device column each, at L, L + W div 2 and L + W - 1.
L=101 T=103 FW=301 FH=201
qm frame $L $T $FW $FH >/dev/null
qm pen 1 >/dev/null
qm design SimpleCross >/dev/null
qm dump "$E2E_TMP/scene.png" >/dev/null
"$shapecheck" "$wid" "$E2E_TMP/scene.png" || fail "shape differs from the drawn pixels ($factor)"

# The red columns of one screen row, as "x1 x2 ...".
red_columns() {
    convert "$E2E_TMP/shot.png" -crop "${W}x1+0+$1" +repage txt:- |
        awk -F'[,:]' '/#FF0000/{printf "%s ", $1}' | sed 's/ $//'
}
row=$((T + 20))
screenshot
want="$L $((L + FW / 2)) $((L + FW - 1))"
[ "$(red_columns $row)" = "$want" ] ||
    fail "row $row shows red at columns '$(red_columns $row)', expected '$want' ($factor)"

# What the screen shows is the scene, pixel for pixel: drawn pixels as drawn, keyed pixels as the
# black window beneath. Compared over the frame and a margin around it (xev draws a small box of
# its own in the top-left corner).
expect_screen() {
    local bl bt bw bh m=8 area
    read -r bl bt bw bh <<<"$(qm bounds)"
    area="$((bw + 2 * m))x$((bh + 2 * m))+$((bl - m))+$((bt - m))"
    convert "$1" -crop "$area" +repage -fill black -opaque white "$E2E_TMP/expected.png"
    convert "$E2E_TMP/shot.png" -crop "$area" +repage "$E2E_TMP/shown.png"
    local diff
    diff=$(compare -metric AE "$E2E_TMP/shown.png" "$E2E_TMP/expected.png" null: 2>&1 || true)
    [ "$diff" = 0 ] || fail "$diff screen pixels differ from the scene ($2, $factor)"
}
expect_screen "$E2E_TMP/scene.png" "quarters"

# Click-through, device pixels: on the stroke the overlay keeps the click, one pixel beside it
# the click reaches the window beneath.
sx=$((L + FW / 2))
xdotool mousemove $sx $row click 1
sleep 0.3
grep -q ButtonPress "$E2E_TMP/xev.log" && fail "a click on the 1-pixel stroke reached the window beneath ($factor)"
xdotool mousemove $((sx + 1)) $row click 1
for i in $(seq 30); do grep -q ButtonPress "$E2E_TMP/xev.log" && break; sleep 0.1; done
grep -q ButtonPress "$E2E_TMP/xev.log" ||
    fail "a click one pixel beside the stroke did not reach the window beneath ($factor)"

# A design with circles and a hatch, wider pens: still the scene pixel for pixel, key exact.
qm frame 90 85 1201 641 >/dev/null
qm pen 3 >/dev/null
qm design GoldenMeanLeft >/dev/null
qm dump "$E2E_TMP/scene2.png" >/dev/null
"$shapecheck" "$wid" "$E2E_TMP/scene2.png" || fail "hatched shape differs from the drawn pixels ($factor)"
screenshot
expect_screen "$E2E_TMP/scene2.png" "golden mean"
qm design Default >/dev/null
qm dump "$E2E_TMP/scene3.png" >/dev/null
"$shapecheck" "$wid" "$E2E_TMP/scene3.png" || fail "circles' shape differs from the drawn pixels ($factor)"
screenshot
expect_screen "$E2E_TMP/scene3.png" "default"

# Motion: each step moves the native window by one device pixel.
for step in "3 1 0" "3 2 0" "3 3 0" "4 3 1" "4 3 2" "2 2 2" "1 2 1"; do
    read -r dir ex ey <<<"$step"
    qm direction "$dir" >/dev/null
    qm tick >/dev/null
    for i in $(seq 20); do
        read -r gx gy gw gh <<<"$(overlay_box)"
        [ "$gx $gy" = "$ex $ey" ] && break
        sleep 0.05
    done
    [ "$gx $gy" = "$ex $ey" ] || fail "after direction $dir the window is at $gx,$gy, not $ex,$ey ($factor)"
    [ "$(qm pos)" = "$ex $ey" ] || fail "the overlay reports $(qm pos), the window is at $ex,$ey ($factor)"
done

qm quit >/dev/null
wait "$QM_CHILD" || fail "program exited with status $?"
echo "PASS hidpi ($factor)"
