#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Quellmark's GNOME Shell extension on a monitor at scale 2 (headless GNOME Shell, 2560x1600
# device pixels, its scale set through mutter's display configuration as the display settings
# set it), over a full-screen native Wayland window: the shell's screenshot equals the program's
# scene in device pixels with white replaced by the native window; a one-pixel move is one
# device pixel, exact; a click on white reaches the native window at that place (in its logical
# pixels), a click on a one-device-pixel line does not.
# Usage: gnome_extension_scaled.sh HOOKED-PROGRAM WL-TOOLS-DIR EXTENSION-DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
source "$(dirname "$0")/wayland_lib.sh"
program=$1
WL_TOOLS=$2
WL_GNOME_EXTENSION=$3
readonly W=2560 H=1600 BENEATH=c0c0c0 RED=ff0000

screenshot() { wl_screenshot "${1:-$E2E_TMP/shot.png}"; }
park() { wl_move $((W - 1)) $((H - 1)); }

wl_start gnome $W $H
# The monitor to scale 2, as the display settings would set it (for this session only).
state=$(gdbus call --session -d org.gnome.Mutter.DisplayConfig -o /org/gnome/Mutter/DisplayConfig \
    -m org.gnome.Mutter.DisplayConfig.GetCurrentState)
serial=$(sed -n 's/^(uint32 \([0-9]*\),.*/\1/p' <<<"$state")
connector=$(grep -o "(('[^']*'" <<<"$state" | head -n1 | tr -d "('")
mode=$(grep -o "\[('[0-9]*x[0-9]*@[0-9.]*'" <<<"$state" | head -n1 | tr -d "[('")
gdbus call --session -d org.gnome.Mutter.DisplayConfig -o /org/gnome/Mutter/DisplayConfig \
    -m org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig "$serial" 1 \
    "[(0, 0, 2.0, 0, true, [('$connector', '$mode', @a{sv} {})])]" "@a{sv} {}" >/dev/null ||
    fail "mutter did not take scale 2 for $connector ($mode)"
monitor() {
    gdbus call --session -d org.quellmark.Quellmark.Shell -o /org/quellmark/Quellmark/Shell \
        -m org.quellmark.Quellmark.Shell1.GetMonitor
}
wl_wait 20 "the extension does not tell a monitor of $W x $H at scale 2" "$E2E_TMP/gnome.log" -- \
    eval '[ "$(monitor)" = "(0, 0, $W, $H, 2)" ]'
WL_NATIVE_MODE=fullscreen wl_native_window
grep -qx "shown $((W / 2)) $((H / 2))" "$WL_PRESS_LOG" ||
    fail "the native window is not $((W / 2)) x $((H / 2)) logical pixels: $(grep shown "$WL_PRESS_LOG")"
park

wl_start_program
[ "$(qm size)" = "$W $H" ] || fail "the overlay is $(qm size), the monitor $W $H device pixels"
! mapped_named ReticleDisplay >/dev/null || fail "the overlay shows an X window too"
# Mutter stacks the control panel above the full-screen window: minimised, the screenshots hold
# only the reticle and what lies beneath it.
wl_wait 20 "the control panel is not shown" -- eval 'panel=$(mapped_named Quellmark)'
xdotool windowminimize "$panel"
wl_wait 20 "mutter does not minimise the control panel" -- \
    eval 'xprop -id "$panel" WM_STATE | grep -q Iconic'

# exact NAME DX: the screenshot is the program's scene moved DX device pixels right, its white
# (and whatever it leaves uncovered) showing the native window.
exact() {
    local dx=$2 scene=$E2E_TMP/scene.png
    qm dump "$scene" >/dev/null
    local cut=(-fill black -draw "rectangle $((W - 40)),$((H - 40)) $W $H" -draw "rectangle 0,0 $W 200")
    wl_scene_over "$E2E_TMP/expected.png" "$scene" "$dx" 0 $BENEATH "${cut[@]}"
    wl_screen_matches "$E2E_TMP/expected.png" "/tmp/qm-e2e-gnome-scaled-$1.png" "${cut[@]}" &&
        echo "exact at scale 2: $1" && return 0
    fail "$1: $WL_SHOT_DIFF device pixels differ from the scene (kept in /tmp/qm-e2e-gnome-scaled-$1.png)"
}

qm pen 1 >/dev/null
qm frame 1001 401 801 801 >/dev/null
qm circle 0 >/dev/null
qm design Default >/dev/null
qm settle >/dev/null
exact Default 0
# The frame's left edge is one device column wide, at 1001.
case "$(convert "$E2E_TMP/scene.png" -format '%[hex:u.p{1001,600}]' info:)" in
FF0000*) ;;
*) fail "the scene has no one-pixel edge at column 1001" ;;
esac

# One step right: one device pixel, exact. (The motion clock is stopped and stepped once: a
# press and a release sent as two commands would count the time between them as held.)
qm timer 0 >/dev/null
qm direction 3 >/dev/null
qm tick >/dev/null
qm settle >/dev/null
read -r x y <<<"$(qm pos)"
[ "$x $y" = "1 0" ] || fail "one step right put the overlay at $x $y"
exact OneStep 1

# dev_click X Y: a click a quarter pixel into device pixel X, Y. Mutter's relative pointer motion
# counts logical pixels (two device pixels here), from the output's far corner where the pointer
# helper starts each move.
dev_click() {
    local lx ly
    read -r lx ly <<<"$(awk -v x="$1" -v y="$2" -v w=$W -v h=$H \
        'BEGIN { printf "%.3f %.3f", w - 1 + (x + 0.25 - (w - 1)) / 2, h - 1 + (y + 0.25 - (h - 1)) / 2 }')"
    wl_input move "$lx" "$ly"
    wl_input click
}

# Clicks: white beside the moved edge reaches the native window (at half the device place), the
# one-device-pixel edge itself does not.
park
n=$(wl_presses)
dev_click 1004 600
wl_wait 5 "a click on white at scale 2 did not reach the native window" -- eval '[ "$(wl_presses)" -gt '"$n"' ]'
got=$(grep '^press' "$WL_PRESS_LOG" | tail -n1)
[ "$got" = "press 502 300 1" ] || fail "a click at device 1004, 600 reached the native window as '$got'"
n=$(wl_presses)
dev_click 1002 600
sleep 0.5
[ "$(wl_presses)" = "$n" ] || fail "a click on the one-device-pixel edge reached the native window"
# The device columns either side of it are white and pass.
for x in 1001 1003; do
    dev_click $x 600
    wl_wait 5 "a click on white at device column $x, beside the edge, did not reach the native window" \
        -- eval '[ "$(wl_presses)" -gt '"$n"' ]'
    n=$(wl_presses)
done
qm quit >/dev/null
wait "$program_pid" || fail "program exited with status $?"
echo "PASS gnome_extension_scaled"
