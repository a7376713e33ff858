#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A compositor that starts and stops while the program runs. Without one the overlay is an
# opaque (24-bit) window keyed by its bounding shape. When one starts, the overlay's native
# window is made anew with an alpha channel: it keeps its place (a move made before stays), its
# keyed pixels are transparent, the key is the input shape only and equals the drawn pixels, and
# clicks on keyed pixels still pass. When the compositor stops, the bounding shape carries the
# key again.
# Usage: compositor_switch.sh HOOKED-PROGRAM XSHAPE-CHECK
source "$(dirname "$0")/lib.sh"
program=$1 shapecheck=$2

start_display 1024x768 openbox
start_beneath 1024x768

start_hooked "$program"
qm frame 100 100 300 200 >/dev/null
qm design GoldenMeanTop >/dev/null
qm settle >/dev/null
wid=$(qm winid)
[ "$(qm keymode)" = bounding ] || fail "without a compositor the key is the $(qm keymode) shape"
[ "$(geometry "$wid" Depth)" = 24 ] || fail "without a compositor the overlay has depth $(geometry "$wid" Depth)"

# A move first: remaking the window must not put the overlay back in the middle.
qm timer 0 >/dev/null
qm direction 2 >/dev/null
for i in 1 2 3 4 5; do qm tick >/dev/null; done
qm settle >/dev/null
read -r x0 y0 <<<"$(qm pos)"

# wait_keymode MODE: until the program's key is carried by that shape (5 s at most).
wait_keymode() {
    local i
    for i in $(seq 50); do
        qm settle >/dev/null
        [ "$(qm keymode)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the key stayed the $(qm keymode) shape, not the $1 one"
}

# check_key KIND...: the X shape of that kind equals the drawn pixels, a screenshot shows the
# frame drawn and the window beneath through a keyed pixel, and clicks go where they should.
check_key() {
    local w x y
    w=$(qm winid)
    read -r x y <<<"$(qm pos)"
    [ "$x $y" = "$x0 $y0" ] || fail "the overlay is at $x,$y, it was at $x0,$y0"
    read -r wx wy _ <<<"$(qm window)"
    [ "$(geometry "$w" 'Absolute upper-left X') $(geometry "$w" 'Absolute upper-left Y')" = "$wx $wy" ] ||
        fail "the X server has the overlay elsewhere than the program"
    [ "$(geometry "$w" 'Map State')" = IsViewable ] || fail "the overlay is not shown"
    qm dump "$E2E_TMP/scene.png" >/dev/null
    "$shapecheck" "$@" --at "$(part_at)" "$w" "$E2E_TMP/scene.png" || fail "the key differs from the drawn pixels ($*)"
    sleep 0.3
    screenshot
    [ "$(pixel $((x + 100)) $((y + 150)))" = ff0000 ] ||
        fail "the frame's left edge shows $(pixel $((x + 100)) $((y + 150))), not red"
    # Above the frame nothing is drawn.
    [ "$(pixel $((x + 250)) $((y + 50)))" = 000000 ] ||
        fail "a keyed pixel shows $(pixel $((x + 250)) $((y + 50))), not the window beneath"
    : >"$E2E_TMP/xev.log"
    xdotool mousemove $((x + 100)) $((y + 150)) click 1
    sleep 0.3
    grep -q ButtonPress "$E2E_TMP/xev.log" && fail "a click on the frame reached the window beneath"
    xdotool mousemove $((x + 250)) $((y + 50)) click 1
    for i in $(seq 30); do grep -q ButtonPress "$E2E_TMP/xev.log" && break; sleep 0.1; done
    grep -q ButtonPress "$E2E_TMP/xev.log" || fail "a click on a keyed pixel did not reach the window beneath"
}

check_key

xcompmgr >"$E2E_TMP/xcompmgr.log" 2>&1 &
compositor=$!
E2E_PIDS+=($compositor)
wait_keymode input
wid2=$(qm winid)
[ "$wid2" != "$wid" ] || fail "the overlay kept its native window when it needed an alpha channel"
[ "$(geometry "$wid2" Depth)" = 32 ] || fail "under a compositor the overlay has depth $(geometry "$wid2" Depth)"
check_key --input

kill "$compositor"
wait "$compositor" 2>/dev/null || true
wait_keymode bounding
check_key

qm quit >/dev/null
wait "$QM_CHILD" || fail "program exited with status $?"
expect_quiet_stderr
echo "PASS compositor_switch"
