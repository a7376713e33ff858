#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Which kind of X11 window, keyed like the overlay (white see-through, a red square alone taking
# input), lets a click on white pass to a native Wayland window beneath, on a Wayland desktop
# running it through XWayland. Each kind is started afresh ROUNDS times, the kinds in a new
# shuffled order each round, and given one click on white at a random place where the screenshot
# shows the native window; a row per kind says where the clicks went and whether the red was
# still on the screen after them.
# Usage: measure_xwayland_keys.sh sway|kwin|gnome TOOLS-DIR [ROUNDS] [KIND...]
#   a KIND is the keyed window's options joined by '+' (override, above, repaint, argb, reshapeMS,
#   small: the window only as large as its red square,
#   a window type: normal dock notification utility splash; a shape: input bounding both none), e.g.
#   override+input or dock+input+repaint; or "program" for the program itself (QM_PROGRAM).
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/wayland_lib.sh"
desktop=$1
WL_TOOLS=$2
rounds=${3:-20}
shift $(($# < 3 ? $# : 3))
kinds=("$@")
# As the overlay on a desktop that composites: white is transparent (a 32-bit window) and the
# input shape cuts it out of the input.
[ ${#kinds[@]} -gt 0 ] || kinds=(override+argb+input override+argb+input+repaint
    normal+argb+input normal+argb+input+repaint dock+argb+input dock+argb+input+repaint
    notification+argb+input utility+argb+input splash+argb+input normal+above+argb+input
    override+argb+both override+argb+none)
w=1600 h=900
RANDOM=18

# start_kind KIND: starts the window of that kind, its presses logged to $E2E_TMP/kind.log.
start_kind() {
    local o=() part shape=input
    if [ "$1" = program ]; then
        wl_run "$QM_PROGRAM" >"$E2E_TMP/kind.log" 2>&1
        return
    fi
    for part in ${1//+/ }; do
        case $part in
        override | above | repaint | argb | small) o+=(--"$part") ;;
        reshape[0-9]*) o+=(--reshape "${part#reshape}") ;;
        input | bounding | both | none) shape=$part ;;
        normal | dock | notification | utility | splash) o+=(--type "$part") ;;
        *) fail "unknown part $part" ;;
        esac
    done
    if [ "${o[*]}" != "${o[*]/--small/}" ]; then
        # Only as large as the red: a window that covers nothing but what takes input.
        o=("${o[@]/--small/}")
        o+=(--geometry 100,100,100,100 --square 0,0,100)
    else
        o+=(--square 100,100,100)
    fi
    wl_run "$WL_TOOLS/x11_keyed_window" ${o[@]} --shape "$shape" >"$E2E_TMP/kind.log" 2>&1
}

# red_box FILE: the bounding box of the red on the screen, empty without red.
red_box() {
    local b
    b=$(convert "$1" -fill black +opaque '#ff0000' -format '%@' info: 2>/dev/null)
    [[ $b =~ ^[1-9] ]] && echo "$b"
}

wl_start "$desktop" $w $h
# Maximised, as most windows are: GNOME keeps a full-screen window above docks and the like.
WL_NATIVE_MODE=${WL_NATIVE_MODE:-maximized} wl_native_window
declare -A native overlay lost ontop unseen beside besideNative
for k in "${kinds[@]}"; do
    native[$k]=0 overlay[$k]=0 lost[$k]=0 ontop[$k]=0 unseen[$k]=0 beside[$k]=0 besideNative[$k]=0
done
for round in $(seq "$rounds"); do
    mapfile -t order < <(printf '%s\n' "${kinds[@]}" | shuf --random-source=<(yes $round))
    for k in "${order[@]}"; do
        start_kind "$k"
        pid=$WL_PID
        box=
        for _ in $(seq 40); do
            wl_shot_try "$E2E_TMP/s.png" && box=$(red_box "$E2E_TMP/s.png") && break
            sleep 0.25
        done
        if [ -z "$box" ]; then
            cp "$E2E_TMP/s.png" "$E2E_TMP/unseen-$k.png"
            unseen[$k]=$((unseen[$k] + 1))
            echo "round $round $k: never showed its red" >&2
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            continue
        fi
        # A place where the native window shows through the white, clear of GNOME's top bar and
        # the notices below it.
        for _ in $(seq 200); do
            x=$((20 + RANDOM % (w - 40))) y=$((130 + RANDOM % (h - 150)))
            [ "$(pixel $x $y "$E2E_TMP/s.png")" = c0c0c0 ] && break
        done
        # Whether the window covers the click at all: a window manager may have tiled, framed or
        # moved a managed one.
        name=qmkeyed
        [ "$k" = program ] && name=ReticleDisplay
        geo=$(xwininfo -name "$name" 2>/dev/null |
            awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                 /^ *Width/ { w = $NF } /^ *Height/ { h = $NF } END { print x, y, w, h }')
        read -r gx gy gw gh <<<"$geo"
        if [ -z "$gh" ] || [ $x -lt $gx ] || [ $y -lt $gy ] || [ $x -ge $((gx + gw)) ] || [ $y -ge $((gy + gh)) ]; then
            covers=no
        else
            covers=yes
        fi
        n=$(wl_presses)
        o=$(grep -c '^press' "$E2E_TMP/kind.log" || true)
        wl_click $x $y
        sleep 0.5
        if [ $covers = no ]; then
            beside[$k]=$((beside[$k] + 1)) verdict="not over the window ($geo)"
            [ "$(wl_presses)" -gt "$n" ] && besideNative[$k]=$((besideNative[$k] + 1)) verdict+=", native"
        elif [ "$(wl_presses)" -gt "$n" ]; then
            native[$k]=$((native[$k] + 1)) verdict=native
        elif [ "$(grep -c '^press' "$E2E_TMP/kind.log" || true)" -gt "$o" ]; then
            overlay[$k]=$((overlay[$k] + 1)) verdict=overlay
        else
            lost[$k]=$((lost[$k] + 1)) verdict=lost
        fi
        wl_park
        wl_shot_try "$E2E_TMP/s.png" && [ "$(red_box "$E2E_TMP/s.png")" = "$box" ] &&
            ontop[$k]=$((ontop[$k] + 1))
        echo "round $round $k: click at $x,$y: $verdict" >&2
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        # Gone from the screen before the next one comes.
        wl_wait 20 "$k stays on the screen" -- eval '! { wl_shot_try "$E2E_TMP/s.png" && red_box "$E2E_TMP/s.png" >/dev/null; }'
    done
done
# "to the X window" counts the presses the keyed window logged; the program logs none.
echo "| $desktop: window kind | to the native window | to the X window | lost | not shown | X window not over the click (of them, to the native window) | red still on top after the click |"
echo "|---|---|---|---|---|---|---|"
for k in "${kinds[@]}"; do
    echo "| $k | ${native[$k]}/$rounds | ${overlay[$k]}/$rounds | ${lost[$k]}/$rounds | ${unseen[$k]}/$rounds | ${beside[$k]}/$rounds (${besideNative[$k]}) | ${ontop[$k]}/$rounds |"
done
