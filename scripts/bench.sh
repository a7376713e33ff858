#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a Release tree and prints the benchmark figures for 1920x1080 and 3840x2160 screens.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build-bench}
bash scripts/install-deps.sh all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_overlay bare_window quellmark_hooked quellmark

tmp=$(mktemp -d)
xpid=
stop_x() { [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null; xpid=; true; }
trap 'stop_x; rm -rf "$tmp"' EXIT
start_x() {
    rm -f "$tmp/fd"; mkfifo "$tmp/fd"
    Xvfb -displayfd 9 -screen 0 "$1x24" -nolisten tcp 9>"$tmp/fd" >/dev/null 2>&1 &
    xpid=$!
    local n; read -r n <"$tmp/fd"
    export DISPLAY=":$n" QT_QPA_PLATFORM=xcb
}

for size in 1920x1080 3840x2160; do
    start_x "$size"
    "$build/bench/bench_overlay"
    # Peak resident memory: the program with both windows up and the key applied, then the
    # bare full-screen window.
    prog=$( { printf 'settle\nquit\n'; } | /usr/bin/time -f '%M' "$build/tests/tools/quellmark_hooked" 2>&1 >/dev/null | tail -n1)
    bare=$( /usr/bin/time -f '%M' "$build/bench/bare_window" 2>&1 >/dev/null | tail -n1)
    awk -v s="$size" -v p="$prog" -v b="$bare" 'BEGIN { printf "peak RSS    %-9s quellmark %7.1f MB   bare window %7.1f MB   ratio %.2f\n", s, p/1024, b/1024, p/b }'
    bash bench/startup.sh "$build/tests/tools/quellmark_hooked" "$build/bench/bare_window"
    stop_x
done

# Motion: one-pixel moves per second at "Fast" and "Medium" beside the rates asked, the CPU time
# of the program and of the X server meanwhile, and that moving sends no colour-key shape.
cmake --build "$build" --target bench_motion
start_x 1920x1080
QM_XSERVER_PID=$xpid "$build/bench/bench_motion"
stop_x
