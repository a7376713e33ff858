#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two monitors of different sizes on one X screen (RandR monitors, as xrandr --setmonitor makes
# them): the Options menu offers both, the primary one marked and chosen at start. Choosing the
# second with the pointer, in the menu opened with the pointer, puts the overlay over exactly that
# monitor, the frame keeping its offset from the monitor's centre; the screen there shows the
# scene pixel for pixel, a click on a see-through pixel reaches the window beneath on that
# monitor, the overlay stays on top there, and a held move button moves the overlay one pixel
# per tick. Back to the first, and
# the second chosen once more and then removed: the overlay goes back to the first, the menu
# offers nothing any more, and a monitor added again is offered again.
# Usage: monitors.sh none|openbox|openbox+xcompmgr HOOKED-PROGRAM
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
setup=$1 program=$2
readonly RED=ff0000 BLACK=000000

# LEFT holds the screen's output, so RandR lists no monitor of its own for the output; RIGHT is a
# virtual monitor beside it. Below RIGHT lies part of the screen that no monitor shows.
start_display 2560x1024 "$setup"
xrandr --setmonitor LEFT 1600/400x1024/300+0+0 screen
xrandr --setmonitor RIGHT 960/300x720/200+1600+0 none
xrandr --listmonitors | grep -q RIGHT || fail "xrandr set no monitor: $(xrandr --listmonitors)"

# A black window over the whole desktop (a compositor shows the root window's background as it
# likes), and one over RIGHT that logs the clicks it gets.
start_beneath 2560x1024
stdbuf -oL xev -rv -geometry 960x720+1600+0 -event button -name qmright >"$E2E_TMP/right.log" 2>&1 &
E2E_PIDS+=($!)
xdotool search --sync --name '^qmright$' >/dev/null

start_hooked "$program"
overlay=$(qm winid)
# Kept on top, as a user with a window manager keeps it: a click through the overlay makes the
# manager raise the window clicked.
[ "$(qm ontop)" = 1 ] || fail "Stay on top did not check"
first="LEFT, 1600 x 1024 (primary)" second="RIGHT, 960 x 720"
[ "$(qm monitoritems)" = "$first *; $second" ] || fail "the menu offers '$(qm monitoritems)'"
[ "$(qm monitor)" = LEFT ] || fail "the overlay starts on '$(qm monitor)', not the primary monitor"
[ "$(qm size)" = "1600 1024" ] && [ "$(qm pos)" = "0 0" ] ||
    fail "at start the overlay is $(qm size) at $(qm pos), not LEFT"

# The frame 100 pixels right of and 40 above the centre of LEFT, in 1-pixel quarters.
qm design SimpleCross >/dev/null
qm pen 1 >/dev/null
qm frame $((800 - 150 + 100)) $((512 - 100 - 40)) 301 201 >/dev/null
qm settle >/dev/null
expect_screen "monitors-$setup-left" 750,450=$RED 1700,300=$BLACK

# overlay_box: the overlay's native window as "x y width height".
overlay_box() {
    xwininfo -id "$overlay" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
# covers X Y W H: the X server has the overlay's window where the program put it, and that is
# the monitor at X,Y of W by H: all of it, or beside a compositor the part of it around the
# reticle (what the rest would show is white, which the key hides anyway).
covers() {
    local box x y w h
    box=$(overlay_box)
    [ "$box" = "$(qm window)" ] || {
        echo "the X server has the overlay at $box, the program at $(qm window)"
        return 1
    }
    if [ "$setup" != openbox+xcompmgr ]; then
        [ "$box" = "$*" ] || echo "the overlay's window is $box, not the monitor $*"
        [ "$box" = "$*" ]
        return
    fi
    read -r x y w h <<<"$box"
    [ "$x" -ge "$1" ] && [ "$y" -ge "$2" ] && [ $((x + w)) -le $(($1 + $3)) ] &&
        [ $((y + h)) -le $(($2 + $4)) ] || {
        echo "the overlay's window $box is not inside the monitor $*"
        return 1
    }
}
# choose CAPTION: opens Options with the pointer and clicks the item.
choose() {
    local x y
    read -r x y <<<"$(qm place Options)"
    xdotool mousemove --sync "$x" "$y" click 1
    for _ in $(seq 50); do
        qm_try place "$1" && break
        sleep 0.1
    done
    read -r x y <<<"$(qm place "$1")"
    xdotool mousemove --sync "$x" "$y" click 1
}
# qm_try COMMAND...: whether the program answers ok.
qm_try() {
    echo "$*" >&"${QM[1]}"
    local line
    read -r -t 30 line <&"${QM[0]}" || fail "no reply to '$*'"
    [[ $line == ok* ]]
}
on() { [ "$(qm monitor)" = "$1" ]; }

choose "$second"
wait_until 10 "choosing $second left the overlay on $(qm monitor)" on RIGHT
qm settle >/dev/null
[ "$(qm monitoritems)" = "$first; $second *" ] || fail "after the choice the menu shows '$(qm monitoritems)'"
[ "$(qm size)" = "960 720" ] && [ "$(qm pos)" = "1600 0" ] ||
    fail "on RIGHT the overlay is $(qm size) at $(qm pos)"
why=$(covers 1600 0 960 720) || fail "on RIGHT $why"
# Same size, same offset from the centre: 480 - 150 + 100, 360 - 100 - 40.
[ "$(qm bounds)" = "430 220 301 201" ] || fail "on RIGHT the frame is $(qm bounds)"

# What RIGHT shows is the scene, pixel for pixel (the keyed pixels as the black window beneath);
# LEFT shows the overlay no more.
# expect_scene BENEATH: the scene as it is now, around the frame, is what the screen shows, its
# keyed pixels showing the colour BENEATH.
expect_scene() {
    local m=8 bl bt bw bh area
    qm dump "$E2E_TMP/scene.png" >/dev/null
    read -r bl bt bw bh <<<"$(qm bounds)"
    read -r ox oy _ <<<"$(qm pos)"
    screenshot
    convert "$E2E_TMP/scene.png" -crop "$((bw + 2 * m))x$((bh + 2 * m))+$((bl - m))+$((bt - m))" \
        +repage -fill "#$1" -opaque white "$E2E_TMP/expected.png"
    convert "$E2E_TMP/shot.png" -crop "$((bw + 2 * m))x$((bh + 2 * m))+$((ox + bl - m))+$((oy + bt - m))" \
        +repage "$E2E_TMP/shown.png"
    diff=$(compare -metric AE "$E2E_TMP/shown.png" "$E2E_TMP/expected.png" null: 2>&1 || true)
    [ "$diff" = 0 ] || { cp "$E2E_TMP/shown.png" "$E2E_TMP/expected.png" "$E2E_TMP/shot.png" /tmp/ 2>/dev/null; return 1; }
}
wait_until 10 "the screen on RIGHT differs from the scene ($setup)" expect_scene $BLACK
expect_screen "monitors-$setup-right" 750,450=$BLACK $((1600 + 430)),300=$RED $((1600 + 580)),300=$RED

# A click on a see-through pixel over the window on RIGHT reaches it; one on a line does not.
xdotool mousemove $((1600 + 580)) 300 click 1
sleep 0.3
grep -q ButtonPress "$E2E_TMP/right.log" && fail "a click on the drawn line reached the window beneath"
xdotool mousemove $((1600 + 500)) 300 click 1
wait_until 10 "a click on a see-through pixel on RIGHT did not reach the window beneath" \
    grep -q ButtonPress "$E2E_TMP/right.log"

# A held move button (the panel stays where it was, on LEFT): one pixel per tick and the press.
panel_client
right_button=$((cx + 8 + 58 + 14)),$((cy + 8 + 71 + 14))
[ "$cx" -lt 1600 ] || fail "the control panel moved to x $cx"
t0=$(qm ticks)
read -r x0 y0 <<<"$(qm pos)"
xdotool mousemove --sync "${right_button%,*}" "${right_button#*,}" mousedown 1
sleep 0.3
xdotool mouseup 1
qm settle >/dev/null
sleep 0.2
qm settle >/dev/null
n=$(($(qm ticks) - t0))
read -r x1 y1 <<<"$(qm pos)"
echo "held on RIGHT: $n ticks, moved $((x1 - x0)) pixels"
[ "$x1" -eq $((x0 + n + 1)) ] && [ "$y1" -eq "$y0" ] ||
    fail "$n ticks moved the overlay from $x0,$y0 to $x1,$y1"
[ "$(overlay_box)" = "$(qm window)" ] ||
    fail "the X server has the overlay at $(overlay_box), the program at $(qm window)"
wait_until 10 "the screen on RIGHT differs from the scene after the move" expect_scene $BLACK

# Back to the first: the frame keeps its offset from the centre, moves included, and the move
# buttons' offset goes with it (the overlay covers LEFT again from its corner).
choose "$first"
wait_until 10 "choosing $first left the overlay on $(qm monitor)" on LEFT
qm settle >/dev/null
[ "$(qm size)" = "1600 1024" ] && [ "$(qm pos)" = "0 0" ] && why=$(covers 0 0 1600 1024) ||
    fail "back on LEFT the overlay is $(qm size) at $(qm pos), ${why:-}"
[ "$(qm bounds)" = "$((750 + x1 - x0)) 372 301 201" ] || fail "back on LEFT the frame is $(qm bounds)"
wait_until 10 "the screen on LEFT differs from the scene" expect_scene $BLACK

# Hidden and shown on RIGHT: shown again in the middle of RIGHT.
choose "$second"
wait_until 10 "choosing $second again left the overlay on $(qm monitor)" on RIGHT
qm visible 0 >/dev/null
qm visible 1 >/dev/null
qm settle >/dev/null
[ "$(qm pos)" = "1600 0" ] && why=$(covers 1600 0 960 720) ||
    fail "shown again, the overlay is at $(qm pos), ${why:-}"

# RIGHT removed while chosen: back to LEFT, and nothing to choose any more.
xrandr --delmonitor RIGHT
wait_until 10 "with RIGHT gone the overlay stayed on $(qm monitor)" on LEFT
qm settle >/dev/null
[ "$(qm size)" = "1600 1024" ] && [ "$(qm pos)" = "0 0" ] && why=$(covers 0 0 1600 1024) ||
    fail "with RIGHT gone the overlay is $(qm size) at $(qm pos), ${why:-}"
[ -z "$(qm monitoritems)" ] || fail "with one monitor the menu still offers '$(qm monitoritems)'"
expect_screen "monitors-$setup-removed" $((1600 + 500)),300=$BLACK
# Added again: offered again, the overlay staying where it is.
xrandr --setmonitor RIGHT 960/300x720/200+1600+0 none
offered() { [ "$(qm monitoritems)" = "$first *; $second" ]; }
wait_until 10 "the monitor added again is not offered: '$(qm monitoritems)'" offered
on LEFT || fail "adding a monitor moved the overlay to $(qm monitor)"

qm quit >/dev/null
wait "$QM_CHILD" || fail "program exited with status $?"
expect_quiet_stderr
echo "PASS monitors $setup"
