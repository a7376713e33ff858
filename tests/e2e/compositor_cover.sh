#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bounding shape a compositor blends, as the window manager and compositor change under the
# running program. Under openbox with xcompmgr the overlay's bounding shape is a cover of up to
# several spans of columns a band of rows, leaving out the empty columns between the lines; under
# kwin_x11, which pays for each rectangle of a shape every frame, one span a band. With either the
# input shape equals the drawn pixels and the cover holds every one of them. openbox+xcompmgr,
# then kwin_x11 in their place (a design change while it runs), then openbox+xcompmgr again: the
# program learns of each change, and does not keep what it learnt of the one before.
# Usage: compositor_cover.sh HOOKED-PROGRAM XSHAPE-CHECK
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
program=$1 shapecheck=$2
command -v kwin_x11 >/dev/null || fail "kwin_x11 is not installed"

x11_session
start_display 1920x1080 none

# The window manager and compositor of the moment, and how to end them.
desktop=()
stop_desktop() {
    local pid
    for pid in "${desktop[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    desktop=()
    # Gone once nothing owns the compositing selection.
    wait_until 10 "the desktop did not go away" eval '[ "$(cm_owner)" = 0 ]'
}
start_openbox_xcompmgr() {
    start_openbox
    desktop+=($OPENBOX_PID)
    xcompmgr >>"$E2E_TMP/xcompmgr.log" 2>&1 &
    desktop+=($!)
    E2E_PIDS+=($!)
    wait_until 30 "xcompmgr did not start" composited
}
start_kwin() {
    start_kwin_x11
    desktop+=($KWIN_PID)
}

# The most rectangles of the overlay's bounding shape in one band: the server keeps a shape as
# bands of rows, the rectangles of a band side by side with the same top.
most_in_a_band() {
    /usr/bin/python3 -c '
import collections, sys
from Xlib import display
from Xlib.ext import shape
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1], 0))
rects = w.shape_get_rectangles(shape.SK.Bounding).rectangles
print(max(collections.Counter(r.y for r in rects).values()))' "$(qm winid)"
}

# check_cover WHERE most|one: the input shape is the drawn pixels and the cover holds them all;
# the cover has more than one span in some band (most) or one in each (one).
check_cover() {
    qm settle >/dev/null
    qm dump "$E2E_TMP/scene.png" >/dev/null
    "$shapecheck" --input --at "$(part_at)" "$(qm winid)" "$E2E_TMP/scene.png" ||
        fail "$1: the key differs from the drawn pixels, or the cover leaves some out"
    local n
    n=$(most_in_a_band)
    echo "$1: at most $n rectangles in a band of its cover"
    case "$2" in
    most) [ "$n" -gt 1 ] || fail "$1: the cover has one span a band, where it leaves out the empty columns" ;;
    one) [ "$n" -eq 1 ] || fail "$1: the cover has $n rectangles in a band, not one" ;;
    esac
}
# wait_cover WHERE most|one: until the program has sent the cover for the new desktop.
wait_cover() {
    local i n
    for i in $(seq 100); do
        qm settle >/dev/null
        [ "$(qm keymode)" = input ] && n=$(most_in_a_band) &&
            { { [ "$2" = one ] && [ "$n" -eq 1 ]; } || { [ "$2" = most ] && [ "$n" -gt 1 ]; }; } &&
            break
        sleep 0.1
    done
    check_cover "$@"
}

start_openbox_xcompmgr
start_hooked "$program"
qm design Default >/dev/null
wait_cover "openbox+xcompmgr" most

stop_desktop
start_kwin
wait_cover "kwin_x11" one
qm design GoldenMeanLeft >/dev/null
check_cover "kwin_x11, after a design change" one

stop_desktop
start_openbox_xcompmgr
wait_cover "openbox+xcompmgr again" most
qm design Default >/dev/null
check_cover "openbox+xcompmgr again, after a design change" most

qm quit >/dev/null
wait "$QM_CHILD" || fail "program exited with status $?"
stop_desktop
echo "PASS compositor_cover"
