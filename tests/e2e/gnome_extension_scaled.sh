#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Quellmark's GNOME Shell extension on a monitor at scale 2 (headless GNOME Shell, 2560x1600
# device pixels, its scale set through mutter's display configuration as the display settings
# set it), over a full-screen native Wayland window: the shell's screenshot equals the program's
# scene in device pixels with white replaced by the native window; a one-pixel move is one
# device pixel, exact; a click on white reaches the native window at that place (in its logical
# pixels), a click on a one-device-pixel line does not. The scale turned to 1 and back to 2 while
# the program runs: the reticle is shown as before each time.
# With "fractional", the display settings' fractional scaling is on: mutter then lays the monitor
# out in logical pixels (1280 x 800 at scale 2), and all of the above holds the same; so does it
# at 150 % (a fractional scale), clicks included.
# Usage: gnome_extension_scaled.sh HOOKED-PROGRAM WL-TOOLS-DIR EXTENSION-DIR [fractional]
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
source "$(dirname "$0")/wayland_lib.sh"
program=$1
WL_TOOLS=$2
WL_GNOME_EXTENSION=$3
[ "${4:-}" != fractional ] || WL_GNOME_FRACTIONAL=1
readonly W=2560 H=1600 BENEATH=c0c0c0 RED=ff0000

screenshot() { wl_screenshot "${1:-$E2E_TMP/shot.png}"; }
park() { wl_move $((W - 1)) $((H - 1)); }

wl_start gnome $W $H
# set_scale SCALE [TOLD]: the monitor to that scale, as the display settings would set it (for
# this session only); once the extension tells it (as TOLD, the scale rounded, if given).
set_scale() {
    local state serial connector mode
    state=$(gdbus call --session -d org.gnome.Mutter.DisplayConfig -o /org/gnome/Mutter/DisplayConfig \
        -m org.gnome.Mutter.DisplayConfig.GetCurrentState)
    serial=$(sed -n 's/^(uint32 \([0-9]*\),.*/\1/p' <<<"$state")
    connector=$(grep -o "(('[^']*'" <<<"$state" | head -n1 | tr -d "('")
    mode=$(grep -o "\[('[0-9]*x[0-9]*@[0-9.]*'" <<<"$state" | head -n1 | tr -d "[('")
    gdbus call --session -d org.gnome.Mutter.DisplayConfig -o /org/gnome/Mutter/DisplayConfig \
        -m org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig "$serial" 1 \
        "[(0, 0, $1, 0, true, [('$connector', '$mode', @a{sv} {})])]" "@a{sv} {}" >/dev/null ||
        fail "mutter did not take scale $1 for $connector ($mode)"
    # In device pixels, whichever way mutter lays the monitors out.
    wl_wait 20 "the extension does not tell a monitor of $W x $H at scale $1" "$E2E_TMP/gnome.log" -- \
        eval '[ "$(monitor)" = "(0, 0, $W, $H, '"${2:-$1}"')" ]'
}
monitor() {
    gdbus call --session -d org.quellmark.Quellmark.Shell -o /org/quellmark/Quellmark/Shell \
        -m org.quellmark.Quellmark.Shell1.GetMonitor
}
set_scale 2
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
        echo "exact: $1" && return 0
    fail "$1: $WL_SHOT_DIFF device pixels differ from the scene (kept in /tmp/qm-e2e-gnome-scaled-$1.png)"
}

# drawn NAME DX: every drawn (not white) pixel of the scene, moved DX device pixels right, is on
# the screen as in the scene, and the screen has no more pure red pixels than the scene: the
# reticle shown once, exact, whatever shows beneath it (after a change of scale the native window
# beneath takes its own time to fill the monitor anew; GNOME 48's keeps its old size a while).
drawn() {
    local dx=$2 scene=$E2E_TMP/scene.png shot=$E2E_TMP/shot.png red diff _
    qm dump "$scene" >/dev/null
    convert "$scene" -transparent white "$E2E_TMP/drawn.png"
    red=$(colour_count "$scene" $RED)
    for _ in $(seq 20); do
        wl_screenshot "$shot"
        convert "$shot" "$E2E_TMP/drawn.png" -geometry "+$dx+0" -composite "$E2E_TMP/expected.png"
        diff=$(compare -metric AE "$shot" "$E2E_TMP/expected.png" null: 2>&1 || true)
        [ "$diff" = 0 ] && [ "$(colour_count "$shot" $RED)" = "$red" ] && echo "drawn exact: $1" && return 0
        sleep 0.2
    done
    cp "$shot" "/tmp/qm-e2e-gnome-scaled-$1.png" 2>/dev/null || true
    fail "$1: $diff drawn device pixels differ from the scene, $(colour_count "$shot" $RED) red ones shown of $red (kept in /tmp/qm-e2e-gnome-scaled-$1.png)"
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

# dev_click X Y: a click a quarter pixel into device pixel X, Y at the monitor's scale SCALE.
# Mutter's relative pointer motion counts logical pixels, from the monitor's far corner where the
# pointer helper starts each move (W - 1, H - 1 in its terms): the last pixel of the shell's
# coordinates, which are device pixels, or with fractional scaling logical ones.
SCALE=2
dev_click() {
    local lx ly
    read -r lx ly <<<"$(awk -v x="$1" -v y="$2" -v w=$W -v h=$H -v f=$SCALE \
        -v logical="${WL_GNOME_FRACTIONAL:-0}" 'BEGIN {
            if (logical) {
                lw = int(w / f + 0.5); lh = int(h / f + 0.5)
                printf "%.3f %.3f", w - 1 + (x + 0.25) / f - (lw - 1), h - 1 + (y + 0.25) / f - (lh - 1)
            } else
                printf "%.3f %.3f", w - 1 + (x + 0.25 - (w - 1)) / f, h - 1 + (y + 0.25 - (h - 1)) / f
        }')"
    wl_input move "$lx" "$ly"
    wl_input click
}

# clicks [PRESS]: white beside the moved edge reaches the native window (as PRESS, in its logical
# pixels, when given), the one-device-pixel edge itself does not; the device columns either side
# of it are white and pass.
clicks() {
    park
    local n
    n=$(wl_presses)
    dev_click 1004 600
    wl_wait 5 "a click on white at scale $SCALE did not reach the native window" -- \
        eval '[ "$(wl_presses)" -gt '"$n"' ]'
    local got
    got=$(grep '^press' "$WL_PRESS_LOG" | tail -n1)
    [ -z "${1:-}" ] || [ "$got" = "$1" ] ||
        fail "a click at device 1004, 600 reached the native window as '$got'"
    n=$(wl_presses)
    dev_click 1002 600
    sleep 0.5
    [ "$(wl_presses)" = "$n" ] || fail "a click on the one-device-pixel edge at scale $SCALE reached the native window"
    for x in 1001 1003; do
        dev_click $x 600
        wl_wait 5 "a click on white at device column $x, beside the edge, did not reach the native window" \
            -- eval '[ "$(wl_presses)" -gt '"$n"' ]'
        n=$(wl_presses)
    done
}
clicks "press 502 300 1"

# The scale changed while the program runs, as in the display settings, and back: shown as
# before each time, in the same device pixels (only the shell's coordinates may have changed).
# With fractional scaling a fractional scale too (mutter's 150 %), where clicks are checked again.
set_scale 1
qm settle >/dev/null
drawn AtScale1 1
set_scale 2
qm settle >/dev/null
drawn BackAtScale2 1
if [ "${WL_GNOME_FRACTIONAL:-0}" = 1 ]; then
    set_scale 1.502347469329834 2
    qm settle >/dev/null
    drawn AtScale1.5 1
    SCALE=1.502347469329834
    clicks
fi
qm quit >/dev/null
wait "$program_pid" || fail "program exited with status $?"
echo "PASS gnome_extension_scaled"
