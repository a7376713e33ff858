#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Displays the overlay cannot use: the program says so in one line on standard error and exits
# with status 1, without a core dump, a crash or Qt's page about platform plugins.
#  - no display at all, and DISPLAY naming a display where nothing listens
#  - Wayland asked for, with no compositor (also by Qt's -platform option, over a good X display)
#  - an 8-bit X display (Qt's style crashes painting on it)
#  - an X display without SHAPE (a proxy answers QueryExtension "SHAPE" with not present), also
#    with a compositor running: click-through needs an input shape, which is SHAPE as well
# Usage: startup.sh QUELLMARK HIDE-EXTENSION-PROXY
source "$(dirname "$0")/lib.sh"
program=$1 proxy=$2

# hiding UPSTREAM: starts the proxy that hides SHAPE; its display number in PROXY_NUM.
hiding() {
    local out="$E2E_TMP/proxy.$RANDOM"
    /usr/bin/python3 "$proxy" "$1" SHAPE >"$out" 2>>"$E2E_TMP/proxy.log" &
    E2E_PIDS+=($!)
    local i
    for i in $(seq 200); do
        [ -s "$out" ] && break
        sleep 0.1
    done
    read -r PROXY_NUM <"$out" || fail "the proxy did not start: $(cat "$E2E_TMP/proxy.log")"
}

start_xvfb -screen 0 640x480x24
deep=$XVFB_NUM
start_xvfb -screen 0 640x480x8
shallow=$XVFB_NUM
hiding "$deep"
hidden=$PROXY_NUM
# The same again, with a compositor running on the server behind the proxy.
start_xvfb -screen 0 640x480x24
deep2=$XVFB_NUM
DISPLAY=:$deep2 xcompmgr >"$E2E_TMP/xcompmgr.log" 2>&1 &
E2E_PIDS+=($!)
hiding "$deep2"
hidden2=$PROXY_NUM

# A display number where nothing listens.
nobody=79
while [ -e "/tmp/.X11-unix/X$nobody" ] || [ -e "/tmp/.X$nobody-lock" ] ||
    DISPLAY=:$nobody xdpyinfo >/dev/null 2>&1; do
    nobody=$((nobody + 1))
done
mkdir -p "$E2E_TMP/runtime" && chmod 700 "$E2E_TMP/runtime"

# case NAME WORD ENV... [-- ARG...]: runs the program with exactly these variables (besides
# PATH, HOME and the sanitizers') and arguments; expects status 1 and one line on standard error
# that contains WORD.
case_() {
    local name=$1 word=$2
    shift 2
    local vars=() args=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        vars+=("$1")
        shift
    done
    if [ $# -gt 0 ]; then
        shift
        args=("$@")
    fi
    local status=0
    env -i PATH="$PATH" HOME="$HOME" XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "${vars[@]}" \
        timeout -s KILL 60 "$program" "${args[@]}" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
    local lines
    lines=$(wc -l <"$E2E_TMP/err")
    case $status in
    1) ;;
    134 | 139) fail "$name: crashed (status $status): $(head -c 600 "$E2E_TMP/err")" ;;
    137) fail "$name: still running after 60 s" ;;
    *) fail "$name: exit status $status, expected 1: $(head -c 600 "$E2E_TMP/err")" ;;
    esac
    [ "$lines" -eq 1 ] || fail "$name: $lines lines on standard error, expected one: $(cat "$E2E_TMP/err")"
    grep -q -- "$word" "$E2E_TMP/err" || fail "$name: the line does not name $word: $(cat "$E2E_TMP/err")"
    if [ -s "$E2E_TMP/out" ]; then fail "$name: wrote to standard output: $(cat "$E2E_TMP/out")"; fi
    echo "ok $name: $(cat "$E2E_TMP/err")"
}

case_ "no display" DISPLAY
case_ "nothing listens" ":$nobody" DISPLAY=":$nobody"
case_ "nothing listens, xcb asked" ":$nobody" DISPLAY=":$nobody" QT_QPA_PLATFORM=xcb
case_ "no such screen" "no such screen" DISPLAY=":$deep.3"
case_ "not a display name" "not a display name" DISPLAY=nonsense
case_ "Wayland asked, no compositor" Wayland QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=qm-none
case_ "Wayland named, no compositor, no X" Wayland WAYLAND_DISPLAY=qm-none
# Qt's own option names the platform too; the good X display beside it must not be taken.
case_ "-platform wayland, no compositor" Wayland DISPLAY=":$deep" -- -platform wayland
case_ "-platform xcb, no display" "DISPLAY is not set" WAYLAND_DISPLAY=qm-none -- -platform xcb
case_ "8-bit colour" 8-bit DISPLAY=":$shallow"
case_ "SHAPE hidden" SHAPE DISPLAY=":$hidden"
case_ "SHAPE hidden, compositor running" SHAPE DISPLAY=":$hidden2"

# The same server seen directly starts the program: the refusal above came from the proxy.
DISPLAY=:$deep2 QT_QPA_PLATFORM=xcb "$program" >"$E2E_TMP/good.log" 2>&1 &
E2E_PIDS+=($!)
DISPLAY=:$deep2 timeout 30 xdotool search --sync --name '^Quellmark$' >/dev/null ||
    fail "the program did not start on a display with SHAPE: $(cat "$E2E_TMP/good.log")"
echo "PASS startup"
