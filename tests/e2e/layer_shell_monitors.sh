#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer-shell overlay on a desktop with two outputs: headless Sway with HEADLESS-1 1280 x 800
# at scale 1 and HEADLESS-2 1600 x 1200 at scale 2 to its right, or kwin_wayland with two
# virtual outputs of 1280 x 800 side by side. The Options menu offers both; choosing the second
# with the desktop's pointer puts the layer surface on it, covering it in its device pixels: the
# output shows the scene pixel for pixel, a click on a see-through pixel reaches the native
# window beneath there, and a held move button moves the reticle one device pixel per tick. Back
# to the first. On KWin the second is chosen again and switched off while chosen: the overlay is
# back on the first, the menu offers nothing, and the output switched on again is offered again.
# On Sway (1.9 and later) the second is chosen again and unplugged while chosen: the overlay is
# back on the first; and an output plugged in is offered.
# On GNOME Shell (headless, virtual monitors of 1280 x 800 and 960 x 1000 to its right) the shell
# draws the overlay through Quellmark's extension, and the same is checked; the second monitor,
# chosen, is then turned off through mutter's display configuration (the shell lists it no more):
# the overlay is back on the first; turned on again, it is offered and shows nothing of the
# reticle. The panel is framed late there, as on a busy machine. With "fractional", fractional
# scaling is on (mutter lays the monitors out in logical pixels) and the second monitor, 2560 x
# 1600, is at scale 2 beside the first at 1, as a laptop's screen beside a plain monitor: the
# same holds, in each monitor's device pixels.
# Usage: layer_shell_monitors.sh sway|kwin|gnome HOOKED-PROGRAM WL-TOOLS-DIR [EXTENSION-DIR
#        [fractional]]
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
source "$(dirname "$0")/wayland_lib.sh"
kind=$1 program=$2
WL_TOOLS=$3
[ "$kind" != gnome ] || WL_GNOME_EXTENSION=${4:?the extension folder is needed on GNOME}
readonly RED=ff0000 BENEATH=c0c0c0
W=1280 H=800

if [ "$kind" = sway ]; then
    W2=1600 H2=1200 scale2=2 name1=HEADLESS-1 name2=HEADLESS-2
    WL_SWAY_OUTPUT_COUNT=2
    WL_SWAY_OUTPUTS="output HEADLESS-2 resolution ${W2}x${H2} position $W 0 scale 2 background #000000 solid_color"
elif [ "$kind" = gnome ] && [ "${5:-}" = fractional ]; then
    W2=2560 H2=1600 scale2=2 name1=Meta-0 name2=Meta-1
    WL_GNOME_MONITORS=${W2}x${H2} WL_GNOME_FRACTIONAL=1
elif [ "$kind" = gnome ]; then
    # Smaller than the first in area, so that mutter keeps the first primary.
    W2=960 H2=1000 scale2=1 name1=Meta-0 name2=Meta-1
    WL_GNOME_MONITORS=${W2}x${H2}
else
    W2=$W H2=$H scale2=1 name1=Virtual-0 name2=Virtual-1
    WL_KWIN_OUTPUT_COUNT=2
fi
# Where the desktop takes no screenshots (KWin 6 without OpenGL) what the outputs show goes
# unchecked, and each such check says so; the menu, the overlay's output and every click are
# still checked.
WL_SHOTS_OPTIONAL=1
wl_start "$kind" $W $H
# The monitors as the display settings would arrange them: the first primary, the second at its
# scale to its right. The first alone before: the pointer helper starts from the first monitor,
# where mutter puts the pointer when it is the only one (and keeps it when the second comes).
if [ "$kind" = gnome ]; then
    both=(Meta-0 "Meta-1@$scale2")
    /usr/bin/python3 "$WL_DBUS" gnome-monitors Meta-0 &&
        /usr/bin/python3 "$WL_DBUS" gnome-monitors "${both[@]}" || fail "mutter did not arrange the monitors"
fi
# Under Sway as root the session runs as nobody: it starts a copy of the program it can reach.
program=$(wl_reachable "$program")
sway() { "${WL_AS[@]}" swaymsg -q "$@" || fail "swaymsg $* failed"; }

# pointer LX LY: the pointer to that place of the layout (logical pixels), in the middle of it.
pointer() {
    case "$kind" in
    sway) sway seat - cursor set "$1.25" "$2.25" ;;
    kwin) wl_input move "$1" "$2" ;;
    gnome) wl_input move "$1.25" "$2.25" ;;
    esac
}
click() {
    pointer "$1" "$2"
    wl_input click
}

# A native window on the second output that logs the presses it gets: Sway opens it on the
# output it has focused, mutter on the monitor of the pointer, KWin is told by a script of its
# own to send it there.
[ "$kind" = sway ] && sway focus output "$name2"
[ "$kind" = gnome ] && pointer $((W + W2 / scale2 / 2)) $((H2 / scale2 / 2))
WL_PRESS_LOG=$WL_DIR/out/presses.log
"${WL_AS[@]}" touch "$WL_PRESS_LOG"
mode=maximized
QT_QPA_PLATFORM=wayland "${WL_AS[@]}" "$WL_TOOLS/wl_beneath" "$WL_PRESS_LOG" $mode \
    >>"$E2E_TMP/beneath.log" 2>&1 &
E2E_PIDS+=($!)
wl_wait 20 "the native window did not show" "$E2E_TMP/beneath.log" -- grep -q '^shown' "$WL_PRESS_LOG"
if [ "$kind" = sway ]; then
    sway focus output "$name1"
elif [ "$kind" = gnome ]; then
    # The control panel opens on the monitor of the pointer too.
    pointer $((W / 2)) $((H - 1))
else
    # (KWin 6 lists windows and outputs where KWin 5 lists clients and numbers screens.)
    cat >"$E2E_TMP/second.js" <<'EOF'
const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (let i = 0; i < windows.length; ++i)
    if (String(windows[i].resourceClass).indexOf("beneath") >= 0)
        workspace.sendClientToScreen(windows[i], workspace.screens ? workspace.screens[1] : 1);
EOF
    gdbus call --session --dest org.kde.KWin --object-path /Scripting \
        --method org.kde.kwin.Scripting.loadScript "$E2E_TMP/second.js" qmsecond >/dev/null &&
        gdbus call --session --dest org.kde.KWin --object-path /Scripting \
            --method org.kde.kwin.Scripting.start >/dev/null || fail "KWin ran no script"
fi

# output_shot OUTPUT FILE: one output as the compositor composes it, in its device pixels.
output_shot() {
    case "$kind" in
    sway)
        "${WL_AS[@]}" grim -o "$1" "$WL_DIR/out/shot.png" 2>>"$E2E_TMP/shot.log" &&
            mv "$WL_DIR/out/shot.png" "$2"
        ;;
    kwin) /usr/bin/python3 "$WL_DBUS" kwin-shot "$2" "$1" 2>>"$E2E_TMP/shot.log" ;;
    gnome)
        # The shell's screenshot holds every monitor: the one asked for cut out of it. Laid out
        # in logical pixels (both monitors are H logical pixels high), it is drawn at the largest
        # scale of those on: the first monitor is taken back to its own device pixels.
        local area="${W}x${H}+0+0" to=() k=1
        [ "$1" = "$name1" ] || area="${W2}x${H2}+${W}+0"
        wl_shot_try "$E2E_TMP/whole.png" || return 1
        if [ "${WL_GNOME_FRACTIONAL:-0}" = 1 ]; then
            k=$(($(identify -format '%h' "$E2E_TMP/whole.png") / H))
            area="$((k * W))x$((k * H))+0+0" to=(-sample $((100 / k))%)
            [ "$1" = "$name1" ] || area="${W2}x${H2}+$((k * W))+0" to=()
        fi
        convert "$E2E_TMP/whole.png" -crop "$area" +repage "${to[@]}" "$2"
        ;;
    esac
}

# As on a busy machine, where the clicks below once missed the panel: from GNOME 44 on, the
# frames of X windows come from a client of mutter's own, which there frames the panel long after
# it was shown, and the frame moves it down by its title bar. Held back for two seconds, it frames
# the panel after the program has greeted: the clicks must wait for the frame.
if [ "$kind" = gnome ] && [ -x /usr/libexec/mutter-x11-frames ]; then
    wl_wait 20 "GNOME Shell started no frames client" -- \
        eval 'frames=$(pgrep -P "$WL_COMPOSITOR_PID" -f mutter-x11-frames | head -n1) && [ -n "$frames" ]'
    kill -STOP "$frames"
    # Let go however the test ends: a stopped process outlives a TERM.
    (
        trap 'kill -CONT "$frames" 2>/dev/null' EXIT
        sleep 2
    ) &
    E2E_PIDS+=($!)
fi
wl_start_program

# The panel kept on top, as a user keeps it: a click through the reticle raises the full-screen
# native window beneath it, which would cover the panel's menu bar.
[ "$(qm ontop)" = 1 ] || fail "Stay on top did not check"
first="$name1, $W x $H" second="$name2, $W2 x $H2"
# Only GNOME Shell tells which monitor is the primary one.
[ "$kind" != gnome ] || first="$first (primary)"

# choose CAPTION: Options opened with the desktop's pointer and the item clicked with it (the
# panel is an XWayland window, whose X pixels are the layout's).
choose() {
    local item=$1 x y
    read -r x y <<<"$(qm place Options)"
    click "$x" "$y"
    wl_wait 10 "Options did not open" -- eval 'read -r x y <<<"$(qm place "$item")" && [ -n "$y" ]'
    click "$x" "$y"
}
# KWin 6 opens the panel and puts a layer surface that names no output on its active output, by
# default the output of the active window: the native window on the second. There the first is
# chosen before anything else (KWin 5.27 gives the first).
if [ "$kind" = kwin ] && [ "$(qm monitoritems)" = "$first; $second *" ]; then
    echo "KWin put the overlay on $name2, the active window's output: $first chosen"
    choose "$first"
    wl_wait 20 "choosing $first left the overlay on $(qm monitor)" -- eval '[ "$(qm monitor)" = "$name1" ]'
    qm settle >/dev/null
fi
[ "$(qm monitoritems)" = "$first *; $second" ] || fail "the menu offers '$(qm monitoritems)'"
[ "$(qm size)" = "$W $H" ] || fail "at start the overlay is $(qm size)"
on() { [ "$(qm monitor)" = "$1" ]; }

# The frame 410 device pixels right of and 40 above the centre, in 1-pixel quarters, right of
# the control panel and its menu (the reticle lies above them: its lines take clicks there).
# On GNOME 100 left of it, left of the panel, which mutter puts more to the right: so the frame,
# moved right by the held button, stays clear of the few columns at the right edge of the
# narrower second monitor that mutter leaves beside a maximised window.
dx=410
[ "$kind" != gnome ] || dx=-100
qm design SimpleCross >/dev/null
qm pen 1 >/dev/null
qm frame $((W / 2 - 150 + dx)) $((H / 2 - 100 - 40)) 301 201 >/dev/null
qm settle >/dev/null

choose "$second"
wl_wait 20 "choosing $second left the overlay on $(qm monitor)" -- on "$name2"
qm settle >/dev/null
[ "$(qm size)" = "$W2 $H2" ] || fail "on $name2 the overlay is $(qm size)"
[ "$(qm monitoritems)" = "$first; $second *" ] || fail "after the choice the menu shows '$(qm monitoritems)'"
# Same size, same offset from the centre.
fx=$((W2 / 2 - 150 + dx)) fy=$((H2 / 2 - 100 - 40))
[ "$(qm bounds)" = "$fx $fy 301 201" ] || fail "on $name2 the frame is $(qm bounds)"

# expect_scene OUTPUT: the scene around the frame is what the output shows, in device pixels,
# the keyed pixels showing the native window beneath.
expect_scene() {
    ! wl_unseen "the scene on $1" || return 0
    local m=8 bl bt bw bh ox oy area
    # The program runs as the session's user: it writes where that user can.
    qm dump "$WL_DIR/out/scene.png" >/dev/null
    mv "$WL_DIR/out/scene.png" "$E2E_TMP/scene.png"
    read -r bl bt bw bh <<<"$(qm bounds)"
    read -r ox oy <<<"$(qm pos)"
    output_shot "$1" "$E2E_TMP/shot.png" || return 1
    # What of the frame and its margin lies on the output (a move may take it past the edge).
    local sw sh w h
    read -r sw sh <<<"$(convert "$E2E_TMP/shot.png" -format '%w %h' info:)"
    w=$((bw + 2 * m)) h=$((bh + 2 * m))
    [ $((ox + bl - m + w)) -le "$sw" ] || w=$((sw - (ox + bl - m)))
    [ $((oy + bt - m + h)) -le "$sh" ] || h=$((sh - (oy + bt - m)))
    area="${w}x${h}"
    convert "$E2E_TMP/scene.png" -crop "$area+$((bl - m))+$((bt - m))" +repage \
        -fill "#$BENEATH" -opaque white "$E2E_TMP/expected.png"
    convert "$E2E_TMP/shot.png" -crop "$area+$((ox + bl - m))+$((oy + bt - m))" +repage "$E2E_TMP/shown.png"
    [ "$(compare -metric AE "$E2E_TMP/shown.png" "$E2E_TMP/expected.png" null: 2>&1 || true)" = 0 ] ||
        { cp "$E2E_TMP/shown.png" "/tmp/qm-e2e-monitors-$kind-shown.png" 2>/dev/null; return 1; }
}
pointer $((W + W2 / 2 - 1)) $((H2 / 2 - 1)) # out of the pictures
wl_wait 20 "$name2 does not show the scene pixel for pixel" -- expect_scene "$name2"
# The first output shows the overlay no more (its black background only where the panel is not).
if ! wl_unseen "the frame gone from $name1"; then
    output_shot "$name1" "$E2E_TMP/first.png"
    [ "$(pixel $((W / 2 - 150 + dx)) $((H / 2 - 100 - 40)) "$E2E_TMP/first.png")" != $RED ] ||
        fail "the frame is still shown on $name1"
fi

# A click on a see-through pixel inside the frame reaches the native window; on a line, not.
presses=$(wl_presses)
click $((W + (fx + 150) / scale2)) $(((fy + 50) / scale2))
sleep 0.3
[ "$(wl_presses)" = "$presses" ] || fail "a click on the centre line reached the window beneath"
click $((W + (fx + 60) / scale2)) $(((fy + 50) / scale2))
wl_wait 10 "a click on a see-through pixel of $name2 did not reach the window beneath" -- \
    eval '[ "$(wl_presses)" -gt '"$presses"' ]'

# A held move at Fast: one device pixel per tick and the press, exact there.
qm interval 1 >/dev/null
wl_hold_right
pointer $((W + W2 / 2 - 1)) $((H2 / 2 - 1))
wl_wait 20 "$name2 does not show the moved scene pixel for pixel" -- expect_scene "$name2"
if [ "$kind" = gnome ]; then
    # Taller than the primary monitor, the reticle is whole on the taller second one (its top
    # 50 logical pixels down, clear of the edge of the maximised window beneath).
    read -r bl bt _ _ <<<"$(qm bounds)"
    qm frame "$bl" $((50 * scale2)) 301 900 >/dev/null
    qm settle >/dev/null
    wl_wait 20 "a reticle 900 high is not shown on $name2 pixel for pixel" -- expect_scene "$name2"
    qm frame "$bl" "$bt" 301 201 >/dev/null
    qm settle >/dev/null
fi

# Back to the first.
choose "$first"
wl_wait 20 "choosing $first left the overlay on $(qm monitor)" -- on "$name1"
qm settle >/dev/null
[ "$(qm size)" = "$W $H" ] || fail "back on $name1 the overlay is $(qm size)"

# second_goes COMMAND...: the second output chosen again and taken away by COMMAND while
# chosen: the overlay is back on the first, the first's size, nothing offered, and the frame
# drawn there.
second_goes() {
    choose "$second"
    wl_wait 20 "choosing $second again left the overlay on $(qm monitor)" -- on "$name2"
    "$@"
    wl_wait 20 "with $name2 gone the overlay is on '$(qm monitor)'" -- on "$name1"
    qm settle >/dev/null
    [ "$(qm size)" = "$W $H" ] || fail "with $name2 gone the overlay is $(qm size)"
    [ -z "$(qm monitoritems)" ] || fail "with one output the menu still offers '$(qm monitoritems)'"
    # The frame's left edge where the scene stands now (the moves made on the second output
    # carried over).
    qm frame 600 200 301 201 >/dev/null
    qm settle >/dev/null
    read -r ox _ <<<"$(qm pos)"
    shows_frame() { output_shot "$name1" "$E2E_TMP/first.png" && [ "$(pixel $((ox + 600)) 250 "$E2E_TMP/first.png")" = $RED ]; }
    wl_unseen "the frame on $name1 after $name2 went" || wl_wait 20 "$name1 shows no frame after $name2 went" -- shows_frame
}
switch_second_off() {
    if [ "$kind" = kwin ]; then
        "$WL_TOOLS/wl_output_scale" off 1 >/dev/null || fail "KWin did not switch $name2 off"
    else
        /usr/bin/python3 "$WL_DBUS" gnome-monitors Meta-0 || fail "mutter did not turn $name2 off"
    fi
}

if [ "$kind" != sway ]; then
    # The second switched off while chosen; switched on again: offered again, the overlay
    # staying where it is.
    second_goes switch_second_off
    if [ "$kind" = kwin ]; then
        "$WL_TOOLS/wl_output_scale" on 1 >/dev/null || fail "KWin did not switch $name2 on"
    else
        /usr/bin/python3 "$WL_DBUS" gnome-monitors "${both[@]}" || fail "mutter did not turn $name2 on"
    fi
    offered() { [ "$(qm monitoritems)" = "$first *; $second" ]; }
    wl_wait 20 "the output switched on again is not offered: '$(qm monitoritems)'" -- offered
    on "$name1" || fail "switching an output on moved the overlay to $(qm monitor)"
    # Nothing of the reticle came back with the monitor.
    if ! wl_unseen "nothing of the reticle on $name2"; then
        output_shot "$name2" "$E2E_TMP/second.png" || fail "no screenshot of $name2"
        red=$(colour_count "$E2E_TMP/second.png" $RED)
        [ "$red" = 0 ] || fail "$name2, switched on again, shows $red red pixels"
    fi
fi
if [ "$kind" = gnome ]; then
    # The primary monitor turned off while chosen: the overlay goes to the other one, the only
    # monitor left.
    /usr/bin/python3 "$WL_DBUS" gnome-monitors "${both[1]}" || fail "mutter did not turn $name1 off"
    wl_wait 20 "with the primary monitor off the overlay is $(qm size)" -- \
        eval '[ "$(qm size)" = "$W2 $H2" ]'
    on "$name2" || fail "with the primary monitor off the overlay is on $(qm monitor)"
    [ -z "$(qm monitoritems)" ] || fail "with one monitor the menu still offers '$(qm monitoritems)'"
    /usr/bin/python3 "$WL_DBUS" gnome-monitors "${both[@]}" || fail "mutter did not turn $name1 on"
elif [ "$kind" = sway ]; then
    # Sway 1.9 and later unplug a headless output on request; Sway 1.7 fails to commit a
    # headless output's disabling ("Failed to commit output") and has no command that removes
    # one, so there only the plugging in is tried.
    sway_version=$("${WL_AS[@]}" swaymsg -t get_version -r |
        /usr/bin/python3 -c 'import json, sys; v = json.load(sys.stdin); print(v["major"] * 100 + v["minor"])')
    if [ "$sway_version" -ge 109 ]; then
        # The second unplugged while chosen: the compositor closes the layer surface there.
        second_goes sway output "$name2" unplug
        echo "$name2 unplugged while chosen: the overlay is back on $name1 and drawn"
        others="$first *"
    else
        others="$first *; $second"
    fi
    # An output plugged in while running is offered, the overlay staying where it is.
    sway create_output
    three() { [[ $(qm monitoritems) == *'; HEADLESS-3, '* ]]; }
    wl_wait 20 "the output plugged in is not offered: '$(qm monitoritems)'" -- three
    on "$name1" || fail "plugging in an output moved the overlay to $(qm monitor)"
    case "$(qm monitoritems)" in "$others; HEADLESS-3, "*) ;; *) fail "the menu shows '$(qm monitoritems)'" ;; esac
fi

qm quit >/dev/null
wait "$program_pid" || fail "program exited with status $?"
if [ "$kind" = gnome ] && [ "${WL_GNOME_FRACTIONAL:-0}" = 0 ]; then
    # The extension's own side, told straight: a picture checked against the monitor its client
    # chose, and nothing of it left on that monitor once it went. (Its figures are those of the
    # monitors without fractional scaling.)
    /usr/bin/python3 "$(dirname "$0")/../tools/shell_requests.py" monitors "$WL_DIR/out" ||
        fail "the extension's monitor requests failed"
fi
echo "PASS layer_shell_monitors${WL_NO_SHOTS:+ (clicks only: no screenshot)}"
