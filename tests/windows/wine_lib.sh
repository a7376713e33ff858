#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared set-up for the end-to-end tests of the Windows build under Wine: the display helpers of
# the Linux tests (tests/e2e/lib.sh), a Wine prefix of the test's own (so its DPI setting and its
# wineserver touch no other test), the program with its command channel under Wine, and the
# screen the overlay and session tests start on.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
WINE_RUN=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/wine_run.sh

# own_prefix PROGRAM.exe: a private prefix, made from the build's shared one in a moment: the
# files of the C: drive are linked (Wine replaces, never rewrites, what it changes there), the
# registry is copied.
own_prefix() {
    local shared
    shared=$(env -u WINEPREFIX "$WINE_RUN" --prefix "$1")
    export WINEPREFIX=$E2E_TMP/prefix
    mkdir -p "$WINEPREFIX"
    cp -al "$shared/drive_c" "$WINEPREFIX/"
    # The time stamp tells Wine the prefix is up to date; without it every start would update it.
    cp -a "$shared/dosdevices" "$shared"/*.reg "$shared/.update-timestamp" "$WINEPREFIX/"
    WINE=$(sed -n 's/^QM_WINE:[A-Z]*=//p' "$(build_of "$1")/CMakeCache.txt")
    export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
    trap 'wineserver -k 2>/dev/null || true; e2e_cleanup' EXIT
}

build_of() {
    local d
    d=$(cd "$(dirname "$1")" && pwd)
    while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
    echo "$d"
}

# set_scale PERCENT: the display scale Windows' settings offer (100, 125, 150, 200), as the
# DPI Wine reports to programs; for programs started after it.
set_scale() {
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((96 * $1 / 100)) /f \
        >/dev/null 2>&1
    wineserver -w
}

# start_win_hooked PROGRAM.exe: the program with its test command channel under Wine, as
# coprocess QM (see start_hooked).
start_win_hooked() {
    coproc QM { "$WINE_RUN" "$1" 2>"$E2E_TMP/program.log"; }
    QM_CHILD=$QM_PID
    E2E_PIDS+=($QM_PID)
    local line
    read -r -t 60 line <&"${QM[0]}" || fail "program did not start: $(cat "$E2E_TMP/program.log")"
    line=${line%$'\r'}
    [ "$line" = "ok ready" ] || fail "unexpected greeting: $line"
}

# qm COMMAND...: as in lib.sh; Windows ends its lines with a carriage return.
qm() {
    echo "$*" >&"${QM[1]}"
    local line
    read -r -t 60 line <&"${QM[0]}" || fail "no reply to '$*': $(tail -n 20 "$E2E_TMP/program.log")"
    line=${line%$'\r'}
    case "$line" in
    ok*) echo "${line#ok}" | sed 's/^ //' ;;
    *) fail "'$*' answered: $line" ;;
    esac
}

# start_beneath_win PROGRAM.exe RRGGBB X Y W H: a Windows program's window of that colour beneath
# what comes later; it logs the presses it receives to $E2E_TMP/beneath.log, and a line written
# to file descriptor $BELOW_IN reaches its standard input (bash runs one coprocess at a time: the
# program under test is that one).
start_beneath_win() {
    local exe=$1
    shift
    mkfifo "$E2E_TMP/beneath.in"
    exec {BELOW_IN}<>"$E2E_TMP/beneath.in"
    "$WINE_RUN" "$exe" "$@" <"$E2E_TMP/beneath.in" >"$E2E_TMP/beneath.log" 2>"$E2E_TMP/beneath.err" &
    E2E_PIDS+=($!)
    wait_until 60 "the window beneath did not appear" grep -q ready "$E2E_TMP/beneath.log"
}

# shown NAME: the X window Wine shows for the Windows window of that title.
shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }

# box XWINDOW: its left, top, width and height on the screen.
box() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

# wait_until SECONDS MESSAGE COMMAND...: runs COMMAND until it succeeds, failing with MESSAGE.
if ! declare -F wait_until >/dev/null; then
    wait_until() {
        local secs=$1 msg=$2 i
        shift 2
        for i in $(seq $((secs * 10))); do
            "$@" >/dev/null 2>&1 && return 0
            sleep 0.1
        done
        fail "$msg"
    }
fi

# The screen of the overlay and session tests: W x H device pixels, the Windows program beneath
# in BENEATH's colour over all of it, the reticle drawn in RED.
W=1600 H=1000
readonly BENEATH=2060c0 RED=ff0000

# start_wine_session PERCENT HOOKED.exe BENEATH.exe: an Xvfb screen of W x H, a prefix of the
# test's own at that display scale, BENEATH.exe's window covering the screen, then the program
# with its command channel (coprocess QM), once both its windows are shown; overlay is the X
# window of the overlay.
start_wine_session() {
    # The display first: Wine starts its desktop on the display of the prefix's first program.
    start_xvfb -screen 0 ${W}x${H}x24
    export DISPLAY=:$XVFB_NUM
    own_prefix "$2"
    set_scale "$1"

    start_beneath_win "$3" $BENEATH 0 0 $W $H
    start_win_hooked "$2"
    wait_until 30 "the control panel did not appear" shown Quellmark
    wait_until 30 "the overlay did not appear" shown ReticleDisplay
    overlay=$(shown ReticleDisplay)
}
