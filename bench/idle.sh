#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Wake-ups of a program left alone on the current X display: the voluntary and involuntary
# context switches of all its threads over SECONDS, read from /proc, after start-up, after a
# one-pixel move and after a design change, beside a bare Qt full-screen window's after start-up.
# The one wake-up that may show: Qt's global thread pool (it converts the screen-sized scene
# image) ends its idle threads 30 s after their last job, each waking once to exit.
# Usage: idle.sh HOOKED_BINARY BARE_BINARY SETUP [SECONDS]
set -euo pipefail
program=$1 bare=$2 setup=$3 seconds=${4:-10}

switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}
# quiet PID: the context switches over $seconds, once what came before had a second to rest.
quiet() {
    sleep 1
    local a
    a=$(switches "$1")
    sleep "$seconds"
    echo $(($(switches "$1") - a))
}

coproc P { "$program" 2>/dev/null; }
ask() {
    echo "$*" >&"${P[1]}"
    local line
    read -r line <&"${P[0]}"
    line=${line#ok}
    echo "${line# }"
}
read -r _ <&"${P[0]}" # ready
pid=$(ask pid)
[ -d "/proc/$pid/task" ] || { echo "idle: no process $pid" >&2; exit 1; }
ask settle >/dev/null
started=$(quiet "$pid")
ask press moveRightButton >/dev/null
ask release moveRightButton >/dev/null
ask settle >/dev/null
moved=$(quiet "$pid")
ask design GoldenMeanLeft >/dev/null
ask settle >/dev/null
designed=$(quiet "$pid")
ask quit >/dev/null
wait "$P_PID" 2>/dev/null || true

"$bare" --stay >/dev/null 2>&1 &
bpid=$!
[ -d "/proc/$bpid/task" ] || { echo "idle: the bare window did not start" >&2; exit 1; }
sleep 1 # its first frame
baseline=$(quiet "$bpid")
kill "$bpid"
wait "$bpid" 2>/dev/null || true

size=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2 }')
printf "idle        %-9s %-16s quellmark %d after start-up, %d after a move, %d after a design change   bare window %d   (context switches in %d s)\n" \
    "$size" "$setup" "$started" "$moved" "$designed" "$baseline" "$seconds"
