#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The frames a plain full-screen program keeps beneath the reticle, on one compositing desktop
# at one size: a client that redraws its whole window every frame, as a live camera view does,
# counts the frames the desktop shows it (Wayland: frame callbacks, bench/wl_frame_client.c;
# X11: the composited screen read back, bench/x11_frame_client.c, at most 60 a second; under
# mutter once it reports the frame drawn, elsewhere after each repaint) alone, beneath the
# reticle at rest, and while a move button is held at "Fast" and at "Medium", for the default
# and a golden-mean design. Each row has its aim beside it:
# at rest at least 95 % of the frames it gets alone, held at least 90 %; held, the reticle's own
# visible steps at least 50 a second where the client alone gets 50 or more, and its travel
# within 5 % of the speed asked.
# A sample lasts QM_BENCH_MS (2000 ms; a hold is half of it left, half right), QM_BENCH_REPEAT
# of them (3) make a row, which gives their median and range; QM_BENCH_SHOT
# names a PNG file for a screenshot with the reticle shown over the client; QM_BENCH_X11_COUNT
# (read-back or frame-drawn) overrides when the X11 client looks at the screen; QM_BENCH_FLOORS="WxH:N
# ..." adds Wayland floors of N transparent subsurfaces of WxH each (area against surfaces), and
# "WxH:N:moving" the same stepping one pixel each frame (as a held move does), "WxH:N:nested[-moving][:K]"
# the same as children of parent subsurfaces, K to a parent (all N by default), the parents moved.
# Usage: frames.sh HOOKED-PROGRAM BENCH-DIR TOOLS-DIR xcompmgr|picom|mutter|kwin_x11|sway|kwin|gnome [WxH]
source "$(dirname "$0")/../tests/e2e/lib.sh"
source "$(dirname "$0")/../tests/e2e/wayland_lib.sh"
program=$1 bench=$2
WL_TOOLS=$3
desktop=$4
size=${5:-1920x1080}
W=${size%x*} H=${size#*x}
ms=${QM_BENCH_MS:-2000}
half=$((ms / 2))

# row STATE DESIGN TEXT: one line of the table.
# QM_BENCH_LABEL (e.g. "before") is set beside the desktop's name.
row() { printf 'frames %-9s %-16s %-15s %-12s %s\n' "$size" "$desktop${QM_BENCH_LABEL:+ $QM_BENCH_LABEL}" "$2" "$1" "$3"; }
# not_measured WHY: every row of this set-up, not measured, with the reason.
not_measured() {
    local d s
    row alone - "not measured: $1"
    for d in Default GoldenMeanLeft; do
        for s in "at rest" "held Fast" "held Medium"; do row "$s" "$d" "not measured: $1"; done
    done
    exit 0
}

# start_client: the frame-counting client of this desktop, full-screen, beneath all that
# follows; its count in $counts ("frames nanoseconds").
counts=$E2E_TMP/frames
case "$desktop" in
xcompmgr | picom | mutter | kwin_x11)
    x11_session
    case "$desktop" in
    xcompmgr) start_display "$size" openbox+xcompmgr ;;
    picom)
        command -v picom >/dev/null || not_measured "picom is not installed (scripts/install-deps.sh bench)"
        start_display "$size" openbox
        picom --backend xrender >"$E2E_TMP/picom.log" 2>&1 &
        E2E_PIDS+=($!)
        ;;
    mutter)
        command -v mutter >/dev/null || not_measured "mutter is not installed (scripts/install-deps.sh bench)"
        start_display "$size" none
        LIBGL_ALWAYS_SOFTWARE=1 mutter --x11 --replace >"$E2E_TMP/mutter.log" 2>&1 &
        E2E_PIDS+=($!)
        # mutter acknowledges a window's damage only after the repaint that shows it, and a
        # full-window frame drawn in between is never reported: read back after repaints, the
        # client was shown every other frame (1-12 a second alone). Its frame-drawn message
        # comes after the acknowledgement.
        x11_count=frame-drawn
        ;;
    kwin_x11)
        command -v kwin_x11 >/dev/null || not_measured "kwin_x11 is not installed"
        start_display "$size" none
        LIBGL_ALWAYS_SOFTWARE=1 KWIN_COMPOSE=O2 kwin_x11 --replace >"$E2E_TMP/kwin.log" 2>&1 &
        E2E_PIDS+=($!)
        ;;
    esac
    compositor_pid=${E2E_PIDS[-1]}
    # An xrender compositor has the X server draw: its time is the desktop's as well.
    desktop_pids=("$compositor_pid" "$XVFB_PID")
    for _ in $(seq 300); do composited && break; sleep 0.1; done
    composited || not_measured "$desktop did not start compositing: $(tail -n2 "$E2E_TMP"/*.log | tr '\n' ' ')"
    sleep 1 # a window manager that has just taken the selection may still be starting up
    x11_count=${QM_BENCH_X11_COUNT:-${x11_count:-read-back}}
    "$bench/x11_frame_client" $([ "$x11_count" = frame-drawn ] && echo --frame-drawn) "$counts" 2>>"$E2E_TMP/client.log" &
    E2E_PIDS+=($!)
    client_pid=$!
    run=(env QT_QPA_PLATFORM=xcb)
    ;;
sway | kwin | gnome)
    if [ "$desktop" = gnome ]; then
        WL_GNOME_EXTENSION=${QM_GNOME_EXTENSION:-}
        [ -n "$WL_GNOME_EXTENSION" ] && [ -d "$WL_GNOME_EXTENSION" ] ||
            not_measured "no built GNOME Shell extension (QM_GNOME_EXTENSION)"
    fi
    wl_start "$desktop" "$W" "$H" >/dev/null 2>&1
    compositor_pid=$WL_COMPOSITOR_PID
    desktop_pids=("$compositor_pid")
    chmod 777 "$E2E_TMP" # the session's user writes its counts there
    "${WL_AS[@]}" "$(wl_reachable "$bench/wl_frame_client")" "$counts" "$size" 2>>"$E2E_TMP/client.log" &
    E2E_PIDS+=($!)
    client_pid=$!
    run=("${WL_AS[@]}" env -u QT_QPA_PLATFORM)
    program=$(wl_reachable "$program")
    ;;
*) fail "unknown desktop $desktop" ;;
esac

# count: the client's frames so far and the time of the newest, "frames nanoseconds".
count() {
    local c
    c=$(cat "$counts" 2>/dev/null || true)
    echo "${c:-0 0}"
}
# rate BEFORE AFTER: frames a second between two counts.
# A sample without a single new frame is 0 (a stall over all of it), not left out.
rate() {
    awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " ")
        printf "%.1f", (y[2] > x[2] ? (y[1] - x[1]) / ((y[2] - x[2]) / 1e9) : 0) }'
}
# cpu: the CPU time the desktop has spent so far, in clock ticks: all threads of the compositor
# (a software renderer draws in threads of its own) and, on X11, of the X server; then the
# compositor's main thread alone, which on a Wayland compositor must finish each frame in time.
# Where frame rates swing between the refresh rate and half of it, this says more about what
# the reticle costs than the frames do.
ticks() {
    [ -r "$1" ] || { echo 0; return 0; }
    sed 's/^.*) //' "$1" | awk '{ print $12 + $13 }'
}
cpu() {
    local all=0 pid
    for pid in "${desktop_pids[@]}"; do all=$((all + $(ticks "/proc/$pid/stat"))); done
    echo "$all $(ticks "/proc/$compositor_pid/task/$compositor_pid/stat")"
}
# note_cpu TAG COUNT-BEFORE COUNT-AFTER CPU-BEFORE CPU-AFTER: keeps the desktop's milliseconds
# of CPU per frame the client was shown in between (all, main thread) with the row TAG.
note_cpu() {
    awk -v a="$2" -v b="$3" -v c="$4" -v d="$5" -v hz="$(getconf CLK_TCK)" 'BEGIN {
        split(a, x, " "); split(b, y, " "); split(c, p, " "); split(d, q, " "); f = y[1] - x[1]
        if (f > 0) printf "%.2f %.2f\n", (q[1] - p[1]) * 1000 / hz / f, (q[2] - p[2]) * 1000 / hz / f }' \
        >>"$E2E_TMP/cpu.${1// /_}"
}
# sample [TAG]: the client's frames a second over the benchmark's time (the desktop's CPU per
# frame kept with TAG).
sample() {
    local a c
    a=$(count) c=$(cpu)
    sleep "$(echo "$ms / 1000" | bc -l)"
    local b d
    b=$(count) d=$(cpu)
    [ -n "${1:-}" ] && note_cpu "$1" "$a" "$b" "$c" "$d"
    rate "$a" "$b"
}
# cpu_text TAG: the desktop's CPU per client frame kept with TAG: median and range of all its
# threads, median of the compositor's main thread.
cpu_text() {
    local f="$E2E_TMP/cpu.${1// /_}" m lo hi main
    [ -s "$f" ] || return 0
    read -r m lo hi <<<"$(stats $(cut -d' ' -f1 "$f"))"
    read -r main _ <<<"$(stats $(cut -d' ' -f2 "$f"))"
    printf '  desktop CPU %5.1f ms a frame (%5.1f-%5.1f), main thread %5.1f' "$m" "$lo" "$hi" "$main"
}
for _ in $(seq 100); do [ "$(count | awk '{ print $1 }')" -gt 10 ] && break; sleep 0.1; done
kill -0 "$client_pid" 2>/dev/null || not_measured "the client did not run: $(cat "$E2E_TMP/client.log")"
[ "$(count | awk '{ print $1 }')" -gt 10 ] || not_measured "the client was shown no frames"
reps=${QM_BENCH_REPEAT:-3}
# stats VALUE...: the median, the least and the greatest.
stats() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f %.1f %.1f", m, v[1], v[NR] }'
}
# samples N [TAG]: N samples, one a line.
samples() { local i; for ((i = 0; i < $1; ++i)); do sample "${2:-}"; echo; done; }
# frames_text ALONE VALUE...: the client's median frames with their range and their share of alone.
frames_text() {
    local alone=$1
    shift
    read -r m lo hi <<<"$(stats "$@")"
    awk -v m="$m" -v lo="$lo" -v hi="$hi" -v a="$alone" 'BEGIN {
        printf "client %5.1f frames/s (%5.1f-%5.1f) %5.1f %% of alone", m, lo, hi, 100 * m / a }'
}
share() { read -r m _ <<<"$(stats "${@:2}")"; awk -v m="$m" -v a="$1" 'BEGIN { printf "%.1f", 100 * m / a }'; }
# aim SHARE GOAL: the aim beside a share of alone; not judged where the client alone is shown
# too few frames for a share of them to say anything (mutter under Xvfb: a few a second).
aim() {
    awk -v r="$1" -v g="$2" -v a="$alone" 'BEGIN {
        if (a < 10) printf "(aim >= %d %%: not judged, the client alone gets under 10 frames/s)", g
        else printf "(aim >= %d %%: %s)", g, (r >= g ? "met" : "MISSED") }'
}

sleep 1
alone_samples=($(samples "$reps" alone))

# The compositor's floor: the client beneath a bare window or layer surface, every pixel fully
# transparent, that passes every click: screen-sized on X11 (as the overlay's window is); on
# Wayland the whole output and its top half (the overlay's strips cover the rows it draws in);
# on GNOME Shell a picture of the whole monitor shown through Quellmark's extension, as the
# program's reticle is (its picture is the drawn part of the reticle's frame).
# floor SIZE CMD...: the client's frames beneath what CMD shows, kept in floors.
floors=()
floor() {
    local what=$1 pid
    shift
    "$@" >/dev/null 2>>"$E2E_TMP/floor.log" &
    pid=$!
    E2E_PIDS+=($pid)
    sleep 1.5
    floors+=("$what $(samples "$reps" "floor $what" | tr '\n' ' ')")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    sleep 0.5
}
case "$desktop" in
xcompmgr | picom | mutter | kwin_x11)
    floor "window-${W}x${H}" env QT_QPA_PLATFORM=xcb "$bench/bare_window" --translucent
    # The same window shaped to one pixel, still and moved as a held button moves the overlay.
    floor "window-${W}x${H},-one-pixel-shown" env QT_QPA_PLATFORM=xcb "$bench/bare_window" --translucent --one-pixel
    floor "window-${W}x${H},-one-pixel-shown,-moved-30-times-a-second" env QT_QPA_PLATFORM=xcb "$bench/bare_window" --translucent --one-pixel --moves 30
    # Beside a compositor the reticle's window holds only the part around the reticle (the
    # frame at start is half the screen's height, with a margin): the least such a window costs.
    P=$((H / 2 + 160))
    floor "window-${P}x${P},-one-pixel-shown" env QT_QPA_PLATFORM=xcb "$bench/bare_window" --translucent --one-pixel --size "${P}x${P}"
    floor "window-${P}x${P},-one-pixel-shown,-moved-30-times-a-second" env QT_QPA_PLATFORM=xcb "$bench/bare_window" --translucent --one-pixel --size "${P}x${P}" --moves 30
    # ... and as often as the reticle's window moves while a button is held at "Fast".
    floor "window-${P}x${P},-one-pixel-shown,-moved-60-times-a-second" env QT_QPA_PLATFORM=xcb "$bench/bare_window" --translucent --one-pixel --size "${P}x${P}" --moves 60
    # The same window shown whole (all of it transparent), still and moved 60 times a second: a
    # compositor that repaints all a moved window covered and covers, whatever its shape, pays
    # this for the reticle's moves however little of the part it draws.
    floor "window-${P}x${P},-all-shown" env QT_QPA_PLATFORM=xcb "$bench/bare_window" --translucent --size "${P}x${P}"
    floor "window-${P}x${P},-all-shown,-moved-60-times-a-second" env QT_QPA_PLATFORM=xcb "$bench/bare_window" --translucent --size "${P}x${P}" --moves 60
    # The part split into windows of their own, one over each span of columns where a circle and
    # a cross are drawn in each band of 32 rows (a tenth of its area, about a hundred windows),
    # still and all moved 60 times a second together: what windows only where something is drawn
    # would cost a compositor that pays for a window's area and for all a moved window covered.
    floor "windows-over-the-drawn-spans-of-${P}x${P}" "$bench/span_windows" "$P" 32 0
    floor "windows-over-the-drawn-spans-of-${P}x${P},-moved-60-times-a-second" "$bench/span_windows" "$P" 32 60
    # mutter repaints the screen for each move of a window: what moving the bare window as the
    # reticle's moves at "Fast" (16 pixels, 60 times a second) costs there, beside the held rows.
    if [ "$desktop" = mutter ]; then
        floor "window-${W}x${H}-moved-60-times-a-second" env QT_QPA_PLATFORM=xcb "$bench/bare_window" --translucent --moving
    fi
    ;;
sway | kwin)
    floor "layer-surface-${W}x${H}" "${WL_AS[@]}" "$(wl_reachable "$bench/wl_layer_floor")" "${W}x${H}"
    floor "layer-surface-${W}x$((H / 2))" "${WL_AS[@]}" "$(wl_reachable "$bench/wl_layer_floor")" "${W}x$((H / 2))"
    # QM_BENCH_FLOORS="WxH:N[:moving] ...": floors of N subsurfaces of WxH each as well (area
    # against number of surfaces), with moving a step each frame, as while a button is held.
    for f in ${QM_BENCH_FLOORS:-}; do
        IFS=: read -r fsize fcount fmoving fgroup <<<"$f"
        floor "$fsize-subsurfaces-x$fcount${fmoving:+-$fmoving}${fgroup:+-$fgroup-to-a-parent}" "${WL_AS[@]}" "$(wl_reachable "$bench/wl_layer_floor")" "$fsize" "$fcount" $fmoving $fgroup
    done
    ;;
gnome) floor "extension-picture-${W}x${H}" /usr/bin/python3 "$(dirname "$0")/gnome_floor.py" "$W" "$H" ;;
esac

{ coproc QM { exec "${run[@]}" "$program" 2>>"$E2E_TMP/program.log"; }; } 2>/dev/null # (bash warns of the input tool's coprocess)
prog_pid=$QM_PID
E2E_PIDS+=($prog_pid)
read -r -t 60 line <&"${QM[0]}" || fail "program did not start: $(cat "$E2E_TMP/program.log")"
qm settle >/dev/null
# QM_BENCH_SHOT=FILE.png: the screen with the client beneath the reticle, to look at.
if [ -n "${QM_BENCH_SHOT:-}" ]; then
    sleep 0.5
    case "$desktop" in
    sway | kwin | gnome) wl_screenshot "$QM_BENCH_SHOT" ;;
    *) import -window root "$QM_BENCH_SHOT" ;;
    esac
fi

# inflight: the moves the window system has taken and their time in flight (ns), summed; "0 0"
# from a program that does not tell (one built before it could).
inflight() {
    local line
    echo inflight >&"${QM[1]}"
    read -r -t 30 line <&"${QM[0]}" || fail "no reply to 'inflight'"
    case "$line" in "ok "*) echo "${line#ok }" ;; *) echo "0 0" ;; esac
}
# held BUTTON MS: the button held for MS ms; prints "pixels seconds moves taken in-flight-ns".
held() {
    local x0 m0 s x1 m1 t0 f0 t1 f1
    read -r x0 _ <<<"$(qm pos)"
    m0=$(qm moves)
    read -r t0 f0 <<<"$(inflight)"
    s=$(qm hold "$1" "$2")
    qm settle >/dev/null
    read -r x1 _ <<<"$(qm pos)"
    m1=$(qm moves)
    read -r t1 f1 <<<"$(inflight)"
    echo "$((x1 > x0 ? x1 - x0 : x0 - x1)) $s $((m1 - m0)) $((t1 - t0)) $((f1 - f0))"
}

# Each state is sampled reps times, in rounds, so that a busy moment of the machine falls on
# one sample of each rather than on all of one; a row gives the median and the range.
# steady: waits (10 s at most) until the client has been shown frames without a gap of 300 ms
# for a second, and prints the longest gap meanwhile in ms. After a change of design some
# desktops work for a while (GNOME Shell for seconds at 3840x2160), which is the change's cost,
# printed at the end, and not the reticle's at rest.
steady() {
    local last c now start changed since gap=0
    last=$(count | awk '{ print $1 }')
    start=${EPOCHREALTIME/./} changed=${EPOCHREALTIME/./} since=${EPOCHREALTIME/./}
    while :; do
        sleep 0.05
        now=${EPOCHREALTIME/./}
        c=$(count | awk '{ print $1 }')
        [ "$c" != "$last" ] && last=$c changed=$now
        ((now - changed <= gap)) || gap=$((now - changed))
        ((now - changed < 300000)) || since=$now
        ((now - since < 1000000 && now - start < 10000000)) || break
    done
    echo $((gap / 1000))
}

declare -A got travel gaps
for design in Default GoldenMeanLeft; do
    qm design "$design" >/dev/null
    qm settle >/dev/null
    gaps[$design]=$(steady)
    # The parts of the output the design's surfaces give the compositor, for its floor below.
    case "$desktop" in sway | kwin) qm parts >"$E2E_TMP/parts.$design" ;; esac
    for ((r = 0; r < reps; ++r)); do
        sleep 0.5
        got["$design rest"]+="$(sample "$design rest") "
        for speed in Fast:1 Medium:20; do
            qm interval "${speed#*:}" >/dev/null
            # A first press and release stops the timer that runs from start-up.
            qm press moveRightButton >/dev/null
            qm release moveRightButton >/dev/null
            qm settle >/dev/null
            a=$(count) c=$(cpu)
            read -r px1 s1 m1 k1 f1 <<<"$(held moveLeftButton "$half")"
            read -r px2 s2 m2 k2 f2 <<<"$(held moveRightButton "$half")"
            b=$(count) d=$(cpu)
            note_cpu "$design ${speed%:*}" "$a" "$b" "$c" "$d"
            got["$design ${speed%:*}"]+="$(rate "$a" "$b") "
            # Pixels, seconds, moves, moves taken and their time in flight, summed over the rounds.
            read -r tp ts tm tk tf <<<"${travel["$design ${speed%:*}"]:-0 0 0 0 0}"
            travel["$design ${speed%:*}"]="$((tp + px1 + px2)) $(echo "$ts + $s1 + $s2" | bc -l) $((tm + m1 + m2)) $((tk + k1 + k2)) $((tf + f1 + f2))"
        done
    done
done
# The program with its reticle hidden (its control panel still shown): what is left of its cost
# beside the reticle's.
qm visible 0 >/dev/null
qm settle >/dev/null
sleep 0.5
hidden_samples=($(samples "$reps" hidden))
load=$(cut -d' ' -f1-3 /proc/loadavg)
[ -n "${QM_BENCH_KEEP:-}" ] && cp "$E2E_TMP"/*.log "$QM_BENCH_KEEP"/ 2>/dev/null
qm quit >/dev/null
wait "$prog_pid" 2>/dev/null || true
# Each design's own floor: bare transparent subsurfaces of the very sizes and places its
# surfaces had at rest, still and stepped one pixel each frame (as a held button moves them).
# What the reticle costs beyond it is the program's; up to it, the compositor's.
case "$desktop" in
sway | kwin)
    for design in Default GoldenMeanLeft; do
        parts=$E2E_TMP/parts.$design
        [ -s "$parts" ] || continue
        n=$(($(wc -w <"$parts") / 4))
        floor "$design's-$n-parts" "${WL_AS[@]}" "$(wl_reachable "$bench/wl_layer_floor")" --parts "$parts"
        floor "$design's-$n-parts,-stepped-each-frame" "${WL_AS[@]}" "$(wl_reachable "$bench/wl_layer_floor")" --parts "$parts" moving
    done
    ;;
esac
# Alone again, the program gone: alone is the median of the samples before and after it.
sleep 1
alone_samples+=($(samples "$reps" alone))

read -r alone _ <<<"$(stats "${alone_samples[@]}")"
row alone - "$(frames_text "$alone" "${alone_samples[@]}")$(cpu_text alone)"
for f in "${floors[@]}"; do
    read -r what values <<<"$f"
    row floor - "$(frames_text "$alone" $values) beneath a bare transparent ${what//-/ }$(cpu_text "floor $what")"
done
for design in Default GoldenMeanLeft; do
    row "at rest" "$design" "$(frames_text "$alone" ${got["$design rest"]}) $(aim "$(share "$alone" ${got["$design rest"]})" 95)$(cpu_text "$design rest")"
    for speed in Fast:1 Medium:20; do
        key="$design ${speed%:*}"
        read -r px s m tk tf <<<"${travel[$key]}"
        row "held ${speed%:*}" "$design" "$(frames_text "$alone" ${got[$key]}) $(aim "$(share "$alone" ${got[$key]})" 90) $(
            awk -v a="$alone" -v iv="${speed#*:}" -v px="$px" -v s="$s" -v m="$m" -v tk="$tk" -v tf="$tf" 'BEGIN {
            asked = 1000 / iv; travel = px / s; steps = m / s
            tm = travel >= asked * 0.95 && travel <= asked * 1.05
            # Steps are asked for at "Fast" only, where the speed needs more than 50 a second.
            printf " reticle steps %5.1f/s%s  travel %6.1f px/s of %4.0f, %5.1f %% (aim 95-105 %%: %s)", steps,
                (iv > 1 ? "" : a < 50 ? " (aim >= 50 not asked: the client alone gets < 50)" : (steps >= 50 ? " (aim >= 50: met)" : " (aim >= 50: MISSED)")),
                travel, asked, 100 * travel / asked, (tm ? "met" : "MISSED")
            # How long the window system took to carry out a move: with one in flight at a
            # time, what bounds the steps a second.
            if (tk > 0) printf ", a move in flight %.1f ms", tf / tk / 1e6 }')$(cpu_text "$key")"
    done
done
row hidden - "$(frames_text "$alone" "${hidden_samples[@]}") with the reticle hidden, the control panel shown$(cpu_text hidden)"
# How the client counted; with frame synchronisation, the frames the compositor reported drawn
# while the screen did not show them (not counted; a sign that the report alone would mislead).
# (An if, not a test in a substitution: under set -e a failed one would end the script here.)
counted=
if [ -n "${x11_count:-}" ]; then
    counted=", frames counted by $x11_count"
    if [ "$x11_count" = frame-drawn ]; then
        counted="$counted ($(count | awk '{ print $3 + 0 }') reported drawn but not on the screen)"
    fi
fi
echo "frames $size $desktop: load at the end $load (1, 5, 15 min; $(nproc) cores), $reps samples of $ms ms a row$counted"
echo "frames $size $desktop: the longest wait for a frame after a change of design: ${gaps[Default]} ms (Default), ${gaps[GoldenMeanLeft]} ms (GoldenMeanLeft)"
