#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a Release tree and prints the benchmark figures, side by side in one run:
#  - colour key and paint on 1920x1080 and 3840x2160 screens, without and with a compositor
#    (with one the hatch's key must be applied within 16 ms);
#  - peak memory and start-up beside a bare full-screen Qt window (aims: within 15 % and 1.5x);
#  - travel and visible steps while a move button is held, for every design (the crosses with
#    and without the central circle) and for the thinnest and thickest pens, at "Fast" and
#    "Medium", with no window manager, with openbox and with openbox + xcompmgr;
#  - the same motion, start-up and peak memory with the reticle as a layer surface under Sway;
#  - wake-ups over 10 s left alone (after start-up, a move, a design change) beside a bare
#    Qt window's, without and with a compositor.
#  - the frames a full-screen client keeps beneath the reticle on every compositing desktop
#    (X11: xcompmgr, picom, mutter, kwin_x11; Wayland: Sway, KWin, GNOME Shell; bench/frames.sh).
# QM_BENCH_SIZES and QM_BENCH_SECONDS (per motion case) shorten it; QM_BENCH_PARTS=motion runs
# the motion part alone, QM_BENCH_PARTS=frames the frames part alone (QM_BENCH_DESKTOPS="sway
# kwin" only those desktops, QM_BENCH_MS the length of each sample), QM_BENCH_SETUPS="none openbox+xcompmgr" only the set-ups named, and
# QM_BENCH_DESIGNS="Default;Golden > left" only the designs named (by their labels in the rows);
# QM_BENCH_CASES=all runs the motion part for every design at every pen width (about four times
# as long). QM_BENCH_BEFORE=path/to/bench_motion (built from an earlier commit) runs that one too,
# in the same set-up just before this tree's, its rows marked "before". A row that misses its aim
# says MISSED.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build-bench}
sizes=${QM_BENCH_SIZES:-1920x1080 3840x2160}
parts=${QM_BENCH_PARTS:-all}
setups=${QM_BENCH_SETUPS:-none openbox openbox+xcompmgr}
bash scripts/install-deps.sh bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ "$parts" = motion ]; then
    cmake --build "$build" --target bench_motion
elif [ "$parts" = frames ]; then
    cmake --build "$build" --target quellmark_hooked wl_input wl_frame_client wl_layer_floor \
        x11_frame_client bare_window span_windows
else
    cmake --build "$build" --target bench_overlay bench_motion bare_window quellmark_hooked quellmark \
        wl_input wl_frame_client wl_layer_floor x11_frame_client span_windows
fi

echo "load before the run: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min; $(nproc) cores)"

# One set-up on its own display, torn down when the subshell ends.
in_setup() (
    local size=$1 setup=$2
    shift 2
    source tests/e2e/lib.sh
    start_display "$size" "$setup" >/dev/null
    export QM_XSERVER_PID=${E2E_PIDS[0]} QM_BENCH_SETUP=$setup
    [ "$setup" = openbox+xcompmgr ] && export QM_COMPOSITOR_PID=${E2E_PIDS[-1]}
    "$@"
)

footprint() {
    local size=$1 prog bare
    # Peak resident memory: the shipped program (its window icons included), left running for
    # three seconds with both windows up and the key applied, then the bare full-screen window.
    prog=$( { /usr/bin/time -f '%M' timeout -s TERM 3 "$build/app/quellmark" 2>&1 >/dev/null ||
        true; } | tail -n1)
    bare=$( /usr/bin/time -f '%M' "$build/bench/bare_window" 2>&1 >/dev/null | tail -n1)
    awk -v s="$size" -v p="$prog" -v b="$bare" 'BEGIN {
        r = p / b
        printf "peak RSS    %-9s quellmark %7.1f MB   bare window %7.1f MB   ratio %.3f (aim <= 1.15: %s)\n",
            s, p/1024, b/1024, r, r <= 1.15 ? "met" : "MISSED" }'
    bash bench/startup.sh "$build/tests/tools/quellmark_hooked" "$build/bench/bare_window"
}

# Frames: what a full-screen client redrawing every frame is shown alone and beneath the reticle,
# on every compositing desktop.
if [ "$parts" = all ] || [ "$parts" = frames ]; then
    gnome_extension=$(sed -n 's/^QM_GNOME_EXTENSION_DIR:INTERNAL=//p' "$build/CMakeCache.txt")
    for size in $sizes; do
        for desktop in ${QM_BENCH_DESKTOPS:-xcompmgr picom mutter kwin_x11 sway kwin gnome}; do
            # QM_BENCH_FRAMES_BEFORE: a hooked program built from an earlier commit, measured
            # just before this tree's on the same desktop, its rows marked "before".
            [ -n "${QM_BENCH_FRAMES_BEFORE:-}" ] && QM_BENCH_LABEL=before QM_GNOME_EXTENSION=$gnome_extension \
                bash bench/frames.sh "$QM_BENCH_FRAMES_BEFORE" "$build/bench" "$build/tests/tools" "$desktop" "$size"
            QM_GNOME_EXTENSION=$gnome_extension bash bench/frames.sh \
                "$build/tests/tools/quellmark_hooked" "$build/bench" "$build/tests/tools" "$desktop" "$size" ||
                echo "frames $size $desktop: not measured (the benchmark ended early)"
        done
    done
    [ "$parts" = frames ] && exit 0
fi

for size in $sizes; do
    [ "$parts" = motion ] && break
    in_setup "$size" none "$build/bench/bench_overlay"
    in_setup "$size" none footprint "$size"
    QM_BENCH_KEY_ONLY=1 in_setup "$size" openbox+xcompmgr "$build/bench/bench_overlay"
done

# Idle: how often the program wakes while nothing moves or changes, beside a bare window.
for setup in none openbox+xcompmgr; do
    in_setup 1920x1080 "$setup" bash bench/idle.sh "$build/tests/tools/quellmark_hooked" \
        "$build/bench/bare_window" "$setup"
done

# Motion: the travel the server carried out beside the speed asked, the visible steps, and the
# processor time of the program, the X server and the compositor.
before_motion() {
    QM_BENCH_SETUP="$QM_BENCH_SETUP before" "$QM_BENCH_BEFORE"
}
for size in $sizes; do
    for setup in $setups; do
        [ -n "${QM_BENCH_BEFORE:-}" ] && in_setup "$size" "$setup" before_motion
        in_setup "$size" "$setup" "$build/bench/bench_motion"
    done
done

# The same on the Wayland desktops with layer-shell (headless Sway and KWin), where the reticle
# is a layer surface; with start-up and peak memory there.
for size in $sizes; do
    for desktop in sway kwin; do
        bash bench/wayland_motion.sh "$build/tests/tools/quellmark_hooked" "$build/app/quellmark" \
            "$build/tests/tools" "$size" "$desktop"
    done
done
# GNOME Shell, which has no layer-shell: there Quellmark's shell extension draws the reticle.
gnome_extension=$(sed -n 's/^QM_GNOME_EXTENSION_DIR:INTERNAL=//p' "$build/CMakeCache.txt")
for size in $sizes; do
    QM_GNOME_EXTENSION=$gnome_extension bash bench/wayland_motion.sh \
        "$build/tests/tools/quellmark_hooked" "$build/app/quellmark" "$build/tests/tools" "$size" gnome
done
# And on scaled outputs of one device size: Sway at 2, KWin at its fractional 1.5.
for setup in sway:2 kwin:1.5; do
    bash bench/wayland_motion.sh "$build/tests/tools/quellmark_hooked" "$build/app/quellmark" \
        "$build/tests/tools" 1920x1200 "${setup%:*}" "${setup#*:}"
done
echo "load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
