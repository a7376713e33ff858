#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up time on the current X display: from launching the program to both windows shown and
# the overlay's colour key held by the X server, beside a bare Qt full-screen window's launch to
# first frame. Medians of several launches, alternating the two.
# Usage: startup.sh HOOKED_BINARY BARE_BINARY [RUNS]
set -euo pipefail
program=$1
bare=$2
runs=${3:-7}

now_ns() { date +%s%N; }

launch_program() {
    local t0 line
    t0=$(now_ns)
    coproc P { "$program" 2>/dev/null; }
    read -r line <&"${P[0]}" # ready: the windows exist, the loop is about to run
    # settle returns once the first paint has run and the X server holds the key.
    echo settle >&"${P[1]}"
    read -r line <&"${P[0]}"
    echo $((($(now_ns) - t0) / 1000))
    echo quit >&"${P[1]}"
    read -r line <&"${P[0]}" || true
    wait "$P_PID" 2>/dev/null || true
}

launch_bare() {
    local t0 line
    t0=$(now_ns)
    coproc B { "$bare" 2>/dev/null; }
    read -r line <&"${B[0]}" # printed from the first paint
    echo $((($(now_ns) - t0) / 1000))
    wait "$B_PID" 2>/dev/null || true
}

# A desktop always has other clients. Without one the X server resets itself whenever the last
# client leaves, and the next launch, of either program, would wait for that reset.
xprop -root -spy >/dev/null 2>&1 &
holder=$!
trap 'kill $holder 2>/dev/null' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

p=() b=()
for ((i = 0; i < runs; i++)); do
    p+=("$(launch_program)")
    b+=("$(launch_bare)")
done
pm=$(printf '%s\n' "${p[@]}" | median)
bm=$(printf '%s\n' "${b[@]}" | median)
size=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2 }')
awk -v s="$size" -v p="$pm" -v b="$bm" -v n="$runs" 'BEGIN {
    printf "start-up    %-9s quellmark %6.1f ms (windows shown, key applied)   bare window %6.1f ms   ratio %.3f (aim <= 1.5: %s)   (median of %d)\n",
        s, p/1000, b/1000, p/b, p/b <= 1.5 ? "met" : "MISSED", n }'
