#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Motion of the layer-shell overlay on a headless Wayland desktop (Sway or KWin, with XWayland),
# at the size of the X11 figures (device pixels; the output at SCALE, 1 unless given): a move button held left and then right for QM_BENCH_MS (700 ms)
# each, for the default and a golden-mean design at "Fast" and "Medium". Prints the travel beside
# the speed asked (aim within 5 %), the moves the compositor showed per second (each move waits
# for the frame that shows the one before; aim at least 50 at Fast), and the processor time of the
# program and of the compositor while the button is held; the frames a plain full-screen client
# (weston's simple-shm) gets from the compositor alone and beneath the shown overlay, which
# composites over everything while it is shown; then start-up to the first frame on the screen
# and peak memory, beside the X11 rows of scripts/bench.sh.
# On GNOME Shell the overlay is drawn by Quellmark's shell extension (its built folder in
# QM_GNOME_EXTENSION); a visible step there is a move the shell has answered.
# Usage: wayland_motion.sh HOOKED-PROGRAM SHIPPED-PROGRAM WL-TOOLS-DIR [WxH [sway|kwin|gnome [SCALE]]]
source "$(dirname "$0")/../tests/e2e/lib.sh"
source "$(dirname "$0")/../tests/e2e/wayland_lib.sh"
program=$1 shipped=$2
WL_TOOLS=$3
size=${4:-1920x1080}
desktop=${5:-sway}
scale=${6:-1}
W=${size%x*} H=${size#*x}
ms=${QM_BENCH_MS:-700}
hz=$(getconf CLK_TCK)

# jiffies PID: user + system processor time of a process so far.
jiffies() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now() { date +%s.%N; }

# footprint LABEL SECONDS RUN...: the start-up figure (SECONDS from the start of the hooked
# program to its windows made and its first scene handed to the display: its greeting and first
# settle) beside the peak memory of the shipped program running for three seconds, started with
# RUN... as the desktop would.
footprint() {
    local label=$1 ms=$2 rss=$E2E_TMP/rss.$RANDOM
    shift 2
    "$@" /usr/bin/time -f '%M' -o "$rss" timeout -s TERM 3 "$shipped" >/dev/null 2>&1 || true
    awk -v size="$size" -v l="$label" -v ms="$ms" -v kb="$(tail -n1 "$rss")" 'BEGIN {
        printf "start-up %-9s %-26s first scene handed over after %6.0f ms  peak RSS %6.1f MB\n", size, l, ms, kb / 1024 }'
}

# start_program RUN...: the hooked program as coprocess QM; sets startup_ms.
start_program() {
    local start
    start=$(now)
    coproc QM { exec "$@" "$program" 2>>"$E2E_TMP/program.log"; }
    program_pid=$QM_PID # bash forgets a coprocess's variables once it has ended
    E2E_PIDS+=($program_pid)
    read -r -t 60 line <&"${QM[0]}" || fail "program did not start: $(cat "$E2E_TMP/program.log")"
    qm settle >/dev/null
    startup_ms=$(echo "($(now) - $start) * 1000" | bc -l)
}

echo "load before the run: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min; $(nproc) cores)"
# The X11 figures with the same measure, on Xvfb without a window manager.
start_display "$size" none >/dev/null
start_program env
qm quit >/dev/null
wait "$program_pid" 2>/dev/null || true
footprint "X11 (Xvfb)" "$startup_ms" env
unset DISPLAY QT_QPA_PLATFORM

surface=layer-shell
if [ "$desktop" = gnome ]; then
    WL_GNOME_EXTENSION=${QM_GNOME_EXTENSION:?QM_GNOME_EXTENSION names the built extension}
    surface="shell-ext."
fi
wl_start "$desktop" "$W" "$H" "$scale" >/dev/null 2>&1
compositor_pid=$WL_COMPOSITOR_PID
label="$desktop x$scale"
chmod 777 "$E2E_TMP" # the session's user writes its figures there

# client_fps: the frames per second a plain full-screen client is given by the compositor (its
# frame callbacks after its first second), or nothing where it does not run (simple-shm has two
# buffers and gives up when the compositor holds both, as Sway's pixman renderer does).
client_fps() {
    local log=$E2E_TMP/shm.$RANDOM
    "${WL_AS[@]}" env WAYLAND_DEBUG=client timeout 5 weston-simple-shm -f 2>"$log" >/dev/null || true
    awk '/wl_callback@[0-9]+\.done/ {
            match($0, /^\[ *[0-9.]+\]/); t = substr($0, 2, RLENGTH - 2) + 0
            if (!first) first = t
            n++
            if (t - first > 1000 && !from) { from = t; n0 = n }
            last = t }
         END { if (from && last > from) printf "%.1f", (n - n0) / ((last - from) / 1000) }' "$log"
}
fps_alone=$(client_fps)
fps_beneath=()

start_program "${WL_AS[@]}" env -u QT_QPA_PLATFORM
wayland_startup_ms=$startup_ms
prog_pid=$program_pid

# hold BUTTON: the button held for the benchmark's time, timed by the program; prints
# "pixels seconds moves program-jiffies compositor-jiffies".
hold() {
    local x0 m0 p0 s0 held x1 m1 p1 s1
    read -r x0 _ <<<"$(qm pos)"
    m0=$(qm moves) p0=$(jiffies "$prog_pid") s0=$(jiffies "$compositor_pid")
    held=$(qm hold "$1" "$ms")
    p1=$(jiffies "$prog_pid") s1=$(jiffies "$compositor_pid")
    qm settle >/dev/null
    read -r x1 _ <<<"$(qm pos)"
    m1=$(qm moves)
    echo "$((x1 > x0 ? x1 - x0 : x0 - x1)) $held $((m1 - m0)) $((p1 - p0)) $((s1 - s0))"
}

for design in Default GoldenMeanLeft; do
    qm design "$design" >/dev/null
    qm settle >/dev/null
    for speed in Fast:1 Medium:20; do
        qm interval "${speed#*:}" >/dev/null
        # A first press and release stops the timer that runs from start-up.
        qm press moveRightButton >/dev/null
        qm release moveRightButton >/dev/null
        qm settle >/dev/null
        # Left, then back right: the reticle stays on the output at "Fast".
        read -r px1 s1 m1 p1 c1 <<<"$(hold moveLeftButton)"
        read -r px2 s2 m2 p2 c2 <<<"$(hold moveRightButton)"
        awk -v d="$design" -v surf="$surface" -v sp="${speed%:*}" -v iv="${speed#*:}" -v size="$size" -v hz="$hz" -v l="$label" \
            -v px=$((px1 + px2)) -v s="$(echo "$s1 + $s2" | bc -l)" -v m=$((m1 + m2)) \
            -v p=$((p1 + p2)) -v c=$((c1 + c2)) 'BEGIN {
            asked = 1000 / iv; travel = px / s; steps = m / s
            met = (travel >= asked * 0.95 && travel <= asked * 1.05) ? "met" : "MISSED"
            aim = iv == 1 ? (steps >= 50 ? " (aim >= 50: met)" : " (aim >= 50: MISSED)") : ""
            printf "wayland motion %-9s %-9s %-11s %-15s %-6s asked %4.0f px/s  travel %7.1f px/s %5.1f %% %-6s  visible steps %6.1f/s%s  CPU program %5.1f %%  compositor %5.1f %%\n",
                size, l, surf, d, sp, asked, travel, 100 * travel / asked, met, steps, aim,
                100 * p / hz / s, 100 * c / hz / s }'
    done
    fps_beneath+=("$design $(client_fps)")
done
fps() { echo "${1:-not measured}${1:+ frames/s}"; }
printf 'wayland beneath %-9s %-9s a plain full-screen client: alone %s' "$size" "$label" "$(fps "$fps_alone")"
for d in "${fps_beneath[@]}"; do
    read -r name f <<<"$d"
    printf ', beneath the overlay (%s) %s' "$name" "$(fps "$f")"
done
echo
qm quit >/dev/null
wait "$program_pid" 2>/dev/null || true

footprint "Wayland ($label, $surface)" "$wayland_startup_ms" "${WL_AS[@]}" env -u QT_QPA_PLATFORM
echo "load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
