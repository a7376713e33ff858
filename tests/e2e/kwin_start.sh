#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started under KWin (X11, compositing) after another program's window: the overlay starts above
# that window in the server's stacking order, and the pointer on a red pixel of the reticle finds
# the overlay, not the window beneath; still so a second later. Repeated for several starts.
# KWin's focus stealing prevention is set to High, so it does not activate the new control panel:
# it maps the panel's frame on top and then stacks it beneath the active window, a restack of
# the panel's frame that once looked to the program like the other window being raised, and sent
# the overlay beneath it. The control panel opens in front all the same (it asks KWin as a pager
# would), and the pointer moves the reticle with its buttons.
# Usage: kwin_start.sh QUELLMARK [STARTS [PREVENTION-LEVEL]]  (KEEP_GOING=1 counts every start)
source "$(dirname "$0")/lib.sh"
program=$1 starts=${2:-3} level=${3:-3}
command -v kwin_x11 >/dev/null || fail "kwin_x11 is not installed"

x11_session
printf '[Windows]\nFocusStealingPreventionLevel=%s\n' "$level" >"$HOME/.config/kwinrc"

start_display 1600x900 none
LIBGL_ALWAYS_SOFTWARE=1 KWIN_COMPOSE=O2 kwin_x11 --replace >"$E2E_TMP/kwin.log" 2>&1 &
E2E_PIDS+=($!)
# Ready once it manages windows and composites: the compositing manager's selection has an owner.
ready=no
for _ in $(seq 600); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && composited; then
        ready=yes
        break
    fi
    sleep 0.1
done
[ "$ready" = yes ] || fail "kwin_x11 did not start compositing: $(tail -5 "$E2E_TMP/kwin.log")"

# The root's child that holds window $1: itself, or the frame a window manager put around it.
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
toplevel_of() {
    local w=$(($1)) parent
    while :; do
        parent=$(xwininfo -tree -id "$w" | awk '/Parent window id:/ { print $4 }')
        [ -z "$parent" ] || [ $((parent)) -eq $((root)) ] && break
        w=$((parent))
    done
    printf '0x%x\n' "$w"
}
# Place of a root's child in the stacking order, 1 for the topmost.
stack_place() {
    xwininfo -root -children | awk '/^ +0x[0-9a-f]+ / { print $1 }' | grep -n -x -m1 "$1" | cut -d: -f1
}
wait_for() { # wait_for SECONDS COMMAND...: polls the command until it succeeds
    local n=$(($1 * 10))
    shift
    for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
    return 1
}
is_gone() { ! kill -0 "$1" 2>/dev/null; }
red_on_row() { # the first red pixel of a row of the screen
    screenshot
    # awk reads to the end: a convert cut off by a closed pipe would fail the pipeline.
    convert "$E2E_TMP/shot.png" -crop "1600x1+0+$1" +repage txt:- |
        awk -F'[,:]' '/#FF0000/ && x == "" { x = $1 } END { print x }'
}

# One start: the verdict in $verdict, empty when all is well.
start_once() {
    verdict=
    # An ordinary window over most of the screen, opened first and used: clicked on.
    xmessage -geometry 1500x800+50+50 -name qmbefore "opened first" >/dev/null 2>&1 &
    local before_pid=$!
    E2E_PIDS+=($before_pid)
    wait_for 30 mapped_named qmbefore >/dev/null || fail "the first window did not appear"
    local before
    before=$(toplevel_of "$(mapped_named qmbefore)")
    xdotool mousemove 100 400 click 1

    "$program" >"$E2E_TMP/program.log" 2>&1 &
    local qpid=$!
    E2E_PIDS+=($qpid)
    wait_for 60 mapped_named Quellmark >/dev/null || fail "no control panel: $(cat "$E2E_TMP/program.log")"
    local overlay x
    overlay=$(printf '0x%x' "$(mapped_named ReticleDisplay)") || fail "no overlay"
    [ "$(geometry "$overlay" Depth)" = 32 ] || fail "the overlay was not made for a compositor"
    # The reticle's frame is centred: its left edge crosses row 300, clear of the panel.
    has_red() { x=$(red_on_row 300) && [ -n "$x" ]; }
    local pass passes=(first "a second later")
    if ! wait_for 30 has_red; then
        verdict="no red pixel on row 300 (at 575,300: $(pixel 575 300); overlay at"
        verdict+=" $(stack_place "$overlay"), first window at $(stack_place "$before"), panel at"
        verdict+=" $(stack_place "$(toplevel_of "$(mapped_named Quellmark)")"), 1 is the top)"
        passes=()
    fi
    for pass in "${passes[@]}"; do
        [ "$pass" = first ] || sleep 1
        local o b
        o=$(stack_place "$overlay") b=$(stack_place "$before")
        [ -n "$o" ] && [ -n "$b" ] && [ "$o" -lt "$b" ] ||
            verdict+="${verdict:+; }$pass: overlay at $o, first window at $b (1 is the top)"
        xdotool mousemove "$x" 300
        local WINDOW=
        eval "$(xdotool getmouselocation --shell)"
        [ "$(printf '0x%x' "$WINDOW")" = "$overlay" ] ||
            verdict+="${verdict:+; }$pass: the pointer on the red pixel $x,300 finds $(printf '0x%x' "$WINDOW"), not the overlay $overlay"
    done
    # The control panel opened in front of the first window too, and the pointer works its
    # buttons: "Slow", then "Move left" moves the reticle one pixel.
    local frame p
    frame=$(toplevel_of "$(mapped_named Quellmark)")
    p=$(stack_place "$frame") b=$(stack_place "$before")
    [ -n "$p" ] && [ "$p" -lt "$b" ] ||
        verdict+="${verdict:+; }the control panel opened at $p, beneath the first window at $b (1 is the top)"
    if [ -z "$verdict" ]; then
        panel_client
        local ox
        ox=$(geometry "$overlay" 'Absolute upper-left X')
        xdotool mousemove --sync $((cx + 8 + 104 + 30)) $((cy + 8 + 37 + 30)) click 1
        sleep 0.3
        xdotool mousemove --sync $((cx + 8 + 10 + 14)) $((cy + 8 + 71 + 14)) click 1
        wait_for 10 eval '[ "$(geometry "$overlay" "Absolute upper-left X")" != "$ox" ]' || true
        sleep 0.3
        [ "$(geometry "$overlay" 'Absolute upper-left X')" = $((ox - 1)) ] ||
            verdict+="${verdict:+; }a click on Move left moved the overlay from x $ox to $(geometry "$overlay" 'Absolute upper-left X')"
    fi
    kill "$qpid" "$before_pid" 2>/dev/null || true
    wait_for 20 is_gone "$qpid" && wait_for 20 is_gone "$before_pid" ||
        fail "the program or the first window did not end"
}

good=0
for n in $(seq "$starts"); do
    start_once
    if [ -z "$verdict" ]; then
        good=$((good + 1))
        echo "start $n: the overlay is on top"
    else
        echo "start $n: $verdict"
        [ "${KEEP_GOING:-}" = 1 ] || fail "start $n: $verdict"
    fi
done
echo "overlay on top in $good of $starts starts (focus stealing prevention level $level)"
[ "$good" -eq "$starts" ] || fail "the overlay was not on top in $((starts - good)) of $starts starts"
echo "PASS kwin_start"
