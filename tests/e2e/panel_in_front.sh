#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The control panel opens in front on a Wayland desktop when the program is started as a script
# or a terminal on another monitor starts it: no startup notice, no activation token, while a
# maximised native window is active and was just clicked. The compositor's screenshot shows the
# panel where XWayland has it, not the window beneath; the desktop's own pointer then works the
# panel's real buttons: "Slow", then "Move right" and "Move down" each move the reticle one
# pixel, and none of those clicks reaches the native window.
# With a KWin focus stealing prevention level (0-4, KWin only), KWin runs with that level: at 3
# ("High") it keeps every new window of another program beneath the active one.
# Usage: panel_in_front.sh sway|kwin|gnome HOOKED-PROGRAM WL-TOOLS-DIR [KWIN-LEVEL]
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
kind=$1 program=$2 level=${4:-}
WL_TOOLS=$3
readonly W=1280 H=800

# Where the desktop takes no screenshots (KWin 6 without OpenGL) the clicks alone tell: a click
# on the panel's button reaches the window beneath if the panel opened beneath it.
WL_SHOTS_OPTIONAL=1
wl_start "$kind" $W $H
if [ -n "$level" ]; then
    [ "$kind" = kwin ] || fail "a focus stealing prevention level is KWin's"
    mkdir -p "$HOME/.config"
    printf '[Windows]\nFocusStealingPreventionLevel=%s\n' "$level" >"$HOME/.config/kwinrc"
    gdbus call --session -d org.kde.KWin -o /KWin -m org.kde.KWin.reconfigure >/dev/null ||
        fail "KWin did not read its configuration again"
fi
WL_NATIVE_MODE=maximized wl_native_window
# The user works in that window: it is the active one, with the newest input.
wl_click 600 600
wl_wait 5 "the click never reached the native window" -- eval '[ "$(wl_presses)" -eq 1 ]'

program=$(wl_reachable "$program")
coproc QM { exec "${WL_AS[@]}" env -u QT_QPA_PLATFORM -u DESKTOP_STARTUP_ID -u XDG_ACTIVATION_TOKEN \
    "$program" 2>"$E2E_TMP/program.log"; }
program_pid=$QM_PID
E2E_PIDS+=($program_pid)
read -r -t 30 line <&"${QM[0]}" || fail "program did not start: $(cat "$E2E_TMP/program.log")"
[ "$line" = "ok ready" ] || fail "unexpected greeting: $line"
[ "$(qm platform)" = xcb ] || fail "the panel runs on $(qm platform), not XWayland"
# Only the frame: no centre lines over the panel where the pointer clicks.
qm design none >/dev/null
qm settle >/dev/null
# On GNOME the panel's frame comes from a client of mutter's own, on a busy machine long after
# the panel was shown, and moves it down by its title bar: aim only once it is framed and placed.
[ "$WL_KIND" != gnome ] ||
    wl_wait 30 "the control panel was not framed and placed: '$(qm panel)'" -- wl_panel_placed
panel_client
pw=$(geometry "$panel" Width)

# panel_shown: the compositor's screenshot shows the panel's client area (its buttons and
# groups), not the native window's grey.
panel_shown() {
    local grey
    wl_shot_try "$E2E_TMP/shot.png" || return 1
    grey=$(convert "$E2E_TMP/shot.png" -crop "${pw}x342+$cx+$cy" +repage -alpha off -fill black +opaque '#c0c0c0' \
        -fill white -opaque '#c0c0c0' -format '%[fx:int(mean*1000)]' info:)
    echo "$grey" >"$E2E_TMP/grey"
    [ "$grey" -lt 50 ]
}
wl_park
if [ -z "$WL_NO_SHOTS" ]; then
    wl_wait 10 "the control panel opened beneath the native window (per mille of its area showing that window's grey)" \
        "$E2E_TMP/grey" -- panel_shown
    echo "the panel is in front: $(cat "$E2E_TMP/grey") per mille of its area shows the window beneath"
else
    echo "no screenshot ($WL_NO_SHOTS): only the clicks below tell whether the panel is in front"
    # The panel shown by XWayland is not yet on the screen: as the screenshot check waits.
    sleep 2
fi

# The buttons' centres in the panel's client area, as the motion test has them.
slow="$((cx + 8 + 104 + 30)) $((cy + 8 + 37 + 30))"
right="$((cx + 8 + 58 + 14)) $((cy + 8 + 71 + 14))"
down="$((cx + 8 + 34 + 14)) $((cy + 8 + 103 + 14))"
wl_click $slow
wl_wait 10 "a click on Slow did not set the interval: $(qm timerstate)" -- eval '[ "$(qm timerstate)" = "500 0" ]'
read -r x0 y0 <<<"$(qm pos)"
wl_click $right
wl_wait 10 "a click on Move right did not move the reticle" -- eval '[ "$(qm pos)" != "$x0 $y0" ]'
qm settle >/dev/null
[ "$(qm pos)" = "$((x0 + 1)) $y0" ] || fail "a click on Move right moved the reticle from $x0 $y0 to $(qm pos)"
wl_click $down
wl_wait 10 "a click on Move down did not move the reticle" -- eval '[ "$(qm pos)" != "$((x0 + 1)) $y0" ]'
qm settle >/dev/null
[ "$(qm pos)" = "$((x0 + 1)) $((y0 + 1))" ] || fail "a click on Move down moved the reticle to $(qm pos)"
[ "$(wl_presses)" -eq 1 ] || fail "a click on the panel reached the native window beneath"
echo "the desktop's pointer moved the reticle by the panel's buttons: $x0 $y0 to $(qm pos)"
qm quit >/dev/null || true
echo "PASS panel_in_front $kind${level:+ at level $level}"
