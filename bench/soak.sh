#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak run: the overlay moves at the fastest speed (1 ms ticks) for a long time, turning back and
# forth every second so it stays on the screen, and takes the next design every second. Prints
# resident memory at the start and the end and the processor time used.
# Usage: soak.sh HOOKED_BINARY [SECONDS] [WIDTHxHEIGHT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
seconds=${2:-600}
size=${3:-1920x1080}
source "$here/../tests/e2e/lib.sh"

start_display "$size" none
start_hooked "$program"
# The coprocess may be a shell around the program; measure the program itself.
pid=$(pgrep -P "$QM_PID" | head -n1 || true)
pid=${pid:-$QM_PID}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
cpu_s() {
    # utime and stime, fields 14 and 15 after the command name, in clock ticks.
    awk -v hz="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); print ($12 + $13) / hz }' "/proc/$pid/stat"
}

designs=(Default SimpleCross DiagonalCross ThirdsHorizontal ThirdsVertical ThirdsBoth
         GoldenMeanLeft GoldenMeanRight GoldenMeanTop GoldenMeanBottom)
qm frame 710 290 500 500 >/dev/null
qm settle >/dev/null
rss0=$(rss_kb)
cpu0=$(cpu_s)
qm interval 1 >/dev/null
qm timer 1 >/dev/null
start=$(date +%s)
start_ns=$(date +%s%N)
peak=$rss0
for ((i = 0; i < seconds; i++)); do
    qm direction $((i % 2 ? 2 : 3)) >/dev/null
    qm design "${designs[i % ${#designs[@]}]}" >/dev/null
    # Keep to one change a second however long the commands took.
    left_ns=$((start_ns + (i + 1) * 1000000000 - $(date +%s%N)))
    ((left_ns > 0)) && sleep "$(awk -v n="$left_ns" 'BEGIN { printf "%.3f", n / 1e9 }')"
    r=$(rss_kb)
    ((r > peak)) && peak=$r
    if ((i % 60 == 59)); then
        printf 'soak  %4d s  RSS %7.1f MB\n' $((i + 1)) "$(awk -v r="$r" 'BEGIN { print r / 1024 }')"
    fi
done
qm timer 0 >/dev/null
qm settle >/dev/null
elapsed=$(($(date +%s) - start))
rss1=$(rss_kb)
cpu1=$(cpu_s)
qm quit >/dev/null
awk -v s="$size" -v t="$elapsed" -v a="$rss0" -v b="$rss1" -v p="$peak" -v c0="$cpu0" -v c1="$cpu1" 'BEGIN {
    printf "soak        %-9s %d s at 1 ms ticks, a design a second: RSS start %.1f MB, end %.1f MB (%+.1f MB), peak %.1f MB; CPU %.1f s (%.0f%% of one core)\n",
        s, t, a/1024, b/1024, (b-a)/1024, p/1024, c1-c0, 100*(c1-c0)/t }'
