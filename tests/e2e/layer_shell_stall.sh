#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer-shell overlay on a Wayland desktop that is slow to read what the program sends, or
# stops outright (headless Sway or KWin, with XWayland, over a native Wayland window):
#   slow     the program talks to the compositor through wl_slow_proxy, which reads its requests
#            a little at a time and, at moments of a seeded random sequence, not at all for a
#            while; meanwhile every design is chosen (the thirds and golden means with their
#            long input regions too, also in quick succession while the proxy stalls), a move
#            button is held at Fast, the frame resized with the panel's buttons, the output's
#            scale changed and back, and the reticle hidden and shown;
#   stopped  the compositor itself is stopped (SIGSTOP) for 3 s in the middle of design changes
#            (a diagonal cross over most of the output, then changes in quick succession until
#            the program waits, or a golden mean) and of a held move at Fast, then continued.
# Each time: the program is still running, and once the stall is over the compositor's
# screenshot is the program's scene exactly (its white showing the native window), a click on
# white reaches the native window and a click on a drawn line does not.
# Usage: layer_shell_stall.sh slow|stopped sway|kwin WIDTH HEIGHT HOOKED-PROGRAM WL-TOOLS-DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
source "$(dirname "$0")/wayland_lib.sh"
mode=$1 kind=$2 W=$3 H=$4 program=$5
WL_TOOLS=$6
[ -x "$WL_TOOLS/wl_slow_proxy" ] || fail "no wl_slow_proxy in $WL_TOOLS"

readonly BENEATH=c0c0c0

screenshot() { wl_screenshot "${1:-$E2E_TMP/shot.png}"; }

# Where the desktop takes no screenshots (KWin 6 without OpenGL) the clicks alone tell, after
# each stall, that the reticle is where the program has it.
WL_SHOTS_OPTIONAL=1
wl_start "$kind" "$W" "$H"
# Under Sway as root the session runs as nobody: it starts a copy of the program it can reach.
program=$(wl_reachable "$program")
WL_NATIVE_MODE=fullscreen wl_native_window
wl_park

# ---- The slow compositor: the proxy between the program and the real compositor.
proxy() {
    echo "$*" >&"${PX[1]}"
    local line
    read -r -t 60 line <&"${PX[0]}" || fail "the proxy did not answer '$*': $(tail -3 "$E2E_TMP/proxy.log")"
    case "$line" in ok*) echo "${line#ok}" | sed 's/^ //' ;; *) fail "the proxy answered '$*' with: $line" ;; esac
}
display_name=$WAYLAND_DISPLAY
if [ "$mode" = slow ]; then
    # 1 KB a read, half a millisecond apart (at most 2 MB/s, a busy desktop's pace), and a stall
    # of 0.1 to 0.5 s after every 256 KB on average: the program's socket fills again and again.
    coproc PX { exec "${WL_AS[@]}" "$WL_TOOLS/wl_slow_proxy" qm-slow "$WAYLAND_DISPLAY" \
        --seed "${QM_STALL_SEED:-30}" --chunk 1024 --pace-us 500 --stall-after 262144 \
        --stall-ms 100:500 2>"$E2E_TMP/proxy.log"; }
    E2E_PIDS+=($PX_PID)
    read -r -t 10 line <&"${PX[0]}" || fail "the proxy did not start: $(cat "$E2E_TMP/proxy.log")"
    [ "$line" = ready ] || fail "the proxy: $line"
    proxy random off >/dev/null
    display_name=qm-slow
fi

WL_START_SECONDS=60 wl_start_program WAYLAND_DISPLAY=$display_name
qm_to=${QM[1]} qm_from=${QM[0]}
[ "$(qm platform)" = xcb ] || fail "the panel runs on $(qm platform), not XWayland"
[ "$(qm size)" = "$W $H" ] || fail "the overlay is $(qm size), the output $W $H"

# alive WHAT: the program is still running, and said nothing of a lost connection.
alive() {
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended $1: $(tail -3 "$E2E_TMP/program.log")"
    ! grep -q 'Wayland compositor closed\|Error sending request' "$E2E_TMP/program.log" ||
        fail "the program lost its connection $1: $(tail -3 "$E2E_TMP/program.log")"
}

# KWin stacks the control panel (an XWayland window shown after the full-screen native window)
# above that window: minimised, it leaves the screenshots holding only the reticle and what lies
# beneath it. (Sway keeps the full-screen window above it.)
if [ "$kind" = kwin ]; then
    wl_wait 20 "the control panel is not shown" -- eval 'panel=$(mapped_named Quellmark)'
    xdotool windowminimize "$panel"
    wl_wait 20 "KWin does not minimise the control panel" -- eval '! mapped_named Quellmark >/dev/null'
fi

# exact NAME: once the program has settled, the screenshot is the program's scene where the
# overlay stands, its white showing the native window; the far corner, where the pointer is
# parked, is left out. Then clicks: on the first drawn pixel of the frame's middle row it is kept,
# 20 pixels left of it (white) it reaches the native window.
exact() {
    local name=$1 x y left top w h
    qm settle >/dev/null
    alive "before the check $name"
    local scene=$WL_DIR/out/scene.png
    qm dump "$scene" >/dev/null
    read -r x y <<<"$(qm pos)"
    local corner=(-fill black -draw "rectangle $((WL_W - 48)),$((WL_H - 48)) $WL_W $WL_H")
    wl_scene_over "$E2E_TMP/expected.png" "$scene" "$x" "$y" $BENEATH "${corner[@]}"
    wl_park
    wl_unseen "$name" ||
        wl_screen_matches "$E2E_TMP/expected.png" "/tmp/qm-e2e-stall-$kind-$name.png" "${corner[@]}" ||
        fail "$name: $WL_SHOT_DIFF pixels differ from the scene ($mode $kind ${W}x$H; screenshot kept in /tmp/qm-e2e-stall-$kind-$name.png)"
    # The first drawn pixel of the frame's middle row, in the scene.
    read -r left top w h <<<"$(qm bounds)"
    local row=$((top + h / 2)) first
    convert "$scene" -crop "${WL_W}x1+0+$row" +repage "$E2E_TMP/row.txt"
    first=$(awk -F'[,: ]+' 'NR > 1 && $0 !~ /#FFFFFF/ { print $1; exit }' "$E2E_TMP/row.txt")
    [ -n "$first" ] && [ "$first" -ge 20 ] || fail "$name: no drawn pixel to click on in row $row"
    local before
    before=$(wl_presses)
    wl_click $((x + first)) $((y + row))
    wl_click $((x + first - 20)) $((y + row))
    wl_wait 5 "$name: a click on white did not reach the native window" -- \
        eval '[ "$(wl_presses)" -ge $((before + 1)) ]'
    sleep 0.3
    [ "$(wl_presses)" -eq $((before + 1)) ] || fail "$name: a click on a drawn line reached the native window"
    wl_park
    if [ -n "$WL_NO_SHOTS" ]; then echo "clicks routed: $name"; else echo "exact, clicks routed: $name"; fi
}

# hold_right SECONDS [DURING]: the right move button held at Fast for SECONDS (and the command
# DURING run meanwhile, which may let go of the button itself and then sets released); the
# reticle moves exactly one pixel for the press and one per tick.
hold_right() {
    qm interval 1 >/dev/null
    qm press moveRightButton >/dev/null # the timer that runs from start-up stops with the first release
    qm release moveRightButton >/dev/null
    qm settle >/dev/null
    local t0 t1 x0 y0 x1 y1
    t0=$(qm ticks)
    read -r x0 y0 <<<"$(qm pos)"
    released=
    qm press moveRightButton >/dev/null
    if [ -n "${2:-}" ]; then eval "$2"; else sleep "$1"; fi
    [ -n "$released" ] || qm release moveRightButton >/dev/null
    qm settle >/dev/null
    t1=$(qm ticks)
    read -r x1 y1 <<<"$(qm pos)"
    echo "held: $((t1 - t0)) ticks, the reticle moved $((x1 - x0)) pixels"
    [ "$x1" -eq $((x0 + t1 - t0 + 1)) ] || fail "$((t1 - t0)) ticks moved the reticle $((x1 - x0)) pixels"
    [ "$y1" -eq "$y0" ] || fail "moving right changed the reticle's top"
}

# changes_until_waiting SECONDS: the designs with short input regions (a cross, the thirds)
# chosen in turn, each as soon as the program has taken the last, until it stops answering
# within a second (it waits for room to send, or has ended) or SECONDS have passed. Each change
# sends the regions of the strips it changes and every strip's new buffer in one burst, on a
# large output longer than libwayland's buffer. Leaves the count in n; waiting set when the
# program did not answer (its answer is then read by changes_answered).
changes_until_waiting() {
    local end=$((SECONDS + $1)) d line
    n=0 waiting=
    while [ $SECONDS -lt $end ]; do
        n=$((n + 1))
        [ $((n % 2)) = 0 ] && d=ThirdsBoth || d=SimpleCross
        echo "design $d" >&"$qm_to"
        if ! read -r -t 1 line <&"$qm_from" 2>/dev/null; then
            waiting=1
            return 0
        fi
        [ "$line" = ok ] || fail "'design $d' answered: $line"
    done
}

# sleep_until START SECONDS: sleeps until SECONDS have passed since START (date +%s.%N).
sleep_until() {
    sleep "$(awk -v s="$1" -v d="$2" -v now="$(date +%s.%N)" 'BEGIN { r = s + d - now; printf "%.3f", (r > 0 ? r : 0) }')"
}

# changes_answered WHAT: the answer to the change the program had not answered, if any.
changes_answered() {
    local line
    [ -z "$waiting" ] && return 0
    read -r -t 30 line <&"$qm_from" 2>/dev/null ||
        fail "the program did not answer after $1 (change $n): $(tail -3 "$E2E_TMP/program.log")"
}

# A frame of a third of the output's height, a little left of the middle, with the pen of 1.
qm pen 1 >/dev/null
fh=$((H / 3))
qm frame $((W / 4)) $((H / 3)) $((fh * 3 / 2)) "$fh" >/dev/null
qm design Default >/dev/null
exact start

designs="Default SimpleCross DiagonalCross ThirdsHorizontal ThirdsVertical ThirdsBoth GoldenMeanLeft GoldenMeanRight GoldenMeanTop GoldenMeanBottom"

if [ "$mode" = slow ]; then
    proxy random on >/dev/null
    # Every design, each drawn before the next.
    for d in $designs; do
        qm design "$d" >/dev/null
        qm settle >/dev/null
        alive "after the design $d"
    done
    # Changes in quick succession while the proxy does not read at all, until the socket is
    # full and the program waits (it stops answering): the crosses and thirds have short input
    # regions, and each change sends them with the strips' new buffers in one burst, longer
    # than libwayland's buffer on a large output.
    proxy random off >/dev/null
    qm frame $((W / 10)) $((H / 20)) $((W * 8 / 10)) $((H * 9 / 10)) >/dev/null
    qm settle >/dev/null
    for i in $(seq 5); do
        proxy stall 20000 >/dev/null
        changes_until_waiting 20
        proxy stall 0 >/dev/null # reads again
        changes_answered "the proxy read again in stall $i"
        alive "after $n design changes in stall $i"
        echo "stall $i: $n design changes${waiting:+, then the program waited for room}"
    done
    for d in ThirdsBoth GoldenMeanTop; do
        proxy stall 300 >/dev/null
        qm design "$d" >/dev/null
        qm settle >/dev/null
    done
    alive "after designs chosen during stalls"
    proxy random off >/dev/null
    exact designs-in-stalls

    qm design ThirdsBoth >/dev/null
    qm frame $((W / 10)) $((H / 3)) $((fh * 3 / 2)) "$fh" >/dev/null
    qm settle >/dev/null
    proxy random on >/dev/null
    hold_right 0.3 'sleep 0.1; proxy stall 300 >/dev/null; sleep 0.2'
    hold_right 0.3
    proxy random off >/dev/null
    exact held

    # The panel's resize buttons, by the "Change by" step, a few times each way.
    proxy random on >/dev/null
    qm design GoldenMeanRight >/dev/null
    read -r _ _ w0 h0 <<<"$(qm bounds)"
    for b in widerButton widerButton tallerButton narrowerButton tallerButton widerButton; do
        qm press $b >/dev/null
        qm release $b >/dev/null
        qm settle >/dev/null
    done
    read -r _ _ w1 h1 <<<"$(qm bounds)"
    [ "$w1 $h1" != "$w0 $h0" ] || fail "the resize buttons did not change the frame ($w0 x $h0)"
    proxy random off >/dev/null
    exact resized

    # The output's scale, as the display settings change it, and back.
    case "$kind" in
    sway) to=2 ;;
    kwin) to=1.5 ;;
    esac
    for s in $to 1; do
        proxy random on >/dev/null
        case "$kind" in
        sway) "${WL_AS[@]}" swaymsg -q output HEADLESS-1 scale "$s" || fail "swaymsg could not set the scale $s" ;;
        kwin) "$WL_TOOLS/wl_output_scale" "$s" >/dev/null || fail "KWin did not take the scale $s" ;;
        esac
        WL_SCALE=$s
        qm design GoldenMeanBottom >/dev/null
        qm settle >/dev/null
        sleep 1
        proxy random off >/dev/null
        [ "$(qm size)" = "$W $H" ] || fail "at scale $s the overlay is $(qm size), not $W $H"
        exact "scale-$s"
    done

    # Hidden and shown again (placed anew), twice, with the golden mean's long regions.
    proxy random on >/dev/null
    for _ in 1 2; do
        [ "$(qm item Reticle visible)" = 0 ] || fail "Reticle visible is still checked after hiding"
        qm settle >/dev/null
        [ "$(qm item Reticle visible)" = 1 ] || fail "Reticle visible is not checked after showing"
        qm settle >/dev/null
    done
    proxy random off >/dev/null
    [ "$(qm pos)" = "0 0" ] || fail "shown again, the overlay is at $(qm pos), not placed anew at 0 0"
    exact shown-again
    echo "through the slow proxy: $(proxy stats) (bytes in, out, descriptors in, out, stalls, connections)"
else
    # The compositor stopped in the middle of design changes: a diagonal cross over most of the
    # output (about half of what the socket holds), then changes in quick succession until the
    # socket is full and the program waits, or else a golden mean (more requests than the socket
    # holds); continued 3 s after it stopped.
    fh=$((H * 9 / 10 > 1200 ? 1200 : H * 9 / 10))
    qm frame $((W / 10)) $((H / 20)) $((W * 8 / 10)) "$fh" >/dev/null
    qm settle >/dev/null
    kill -STOP "$WL_COMPOSITOR_PID"
    stopped=$(date +%s.%N)
    qm design DiagonalCross >/dev/null
    changes_until_waiting 2
    [ -n "$waiting" ] || { alive "after $n design changes" && qm design GoldenMeanTop >/dev/null; }
    echo "stopped: $n design changes${waiting:+, then the program waited for room}"
    sleep_until "$stopped" 3
    alive "while the compositor was stopped in design changes"
    kill -CONT "$WL_COMPOSITOR_PID"
    changes_answered "the compositor continued"
    qm design GoldenMeanTop >/dev/null
    exact stopped-in-design
    # ... and while a move button is held at Fast: stopped 0.2 s into the hold, let go 0.5 s
    # later while it is still stopped, continued 3 s after it stopped.
    # The release is sent without waiting for its answer: with the compositor stopped, the
    # steps of the hold may have filled the socket, and the program then answers only once the
    # compositor reads again.
    fh=$((H / 3))
    qm frame $((W / 10)) $((H / 3)) $((fh * 3 / 2)) "$fh" >/dev/null
    hold_right 0.7 'sleep 0.2; kill -STOP "$WL_COMPOSITOR_PID"; stopped=$(date +%s.%N); sleep 0.5
        echo "release moveRightButton" >&"$qm_to"
        alive "while the compositor was stopped in a held move"
        sleep_until "$stopped" 3
        kill -CONT "$WL_COMPOSITOR_PID"
        read -r -t 30 line <&"$qm_from" || fail "the program did not answer the release once the compositor continued"
        [ "$line" = ok ] || fail "the release answered: $line"
        released=1'
    exact stopped-in-move
fi

qm quit >/dev/null
wait "$program_pid" || fail "program exited with status $?"
alive_log=$(grep -c 'Wayland compositor closed\|Error sending request' "$E2E_TMP/program.log" || true)
[ "$alive_log" = 0 ] || fail "the program reported a lost connection: $(tail -3 "$E2E_TMP/program.log")"
echo "PASS layer_shell_stall ($mode $kind ${W}x$H${WL_NO_SHOTS:+, clicks only: no screenshot})"
