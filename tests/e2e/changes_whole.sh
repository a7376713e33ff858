#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# While the reticle changes, the compositor shows it whole at every moment: the screen is grabbed
# as fast as it can be while the frame (design "none", red) changes size in quick succession,
# and every grab shows the frame exactly as it was before or after a change, all four sides of
# it. Three kinds of change: between two sizes that the overlay's window holds alike, between
# two that need another window size, and a resize button held down. A compositor that takes a
# window's shape and its picture at different moments (kwin_x11) shows the window empty, or a
# side of the frame cut off, where the shape is cut to the picture before or after.
# With a SCALE, Qt scales the program's windows by it (QT_SCALE_FACTOR): the overlay still works
# in device pixels, the frames and grabs below are the same.
# Usage: changes_whole.sh kwin_x11|mutter|openbox+xcompmgr|openbox+picom HOOKED-PROGRAM [SCALE]
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
desktop=$1 program=$2
[ -z "${3:-}" ] || export QT_SCALE_FACTOR=$3
here=$(cd "$(dirname "$0")" && pwd)

# The share of changes, in per cent, that may be shown with the frame cut or elsewhere where the
# window changes size and place (below), and where sizes far apart are switched quickly.
cut=8 quick=5
x11_session
case "$desktop" in
kwin_x11)
    command -v kwin_x11 >/dev/null || fail "kwin_x11 is not installed"
    start_display 1280x800 none
    start_kwin_x11
    ;;
openbox+picom)
    command -v picom >/dev/null || fail "picom is not installed"
    start_display 1280x800 openbox
    picom --backend xrender >"$E2E_TMP/picom.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_until 30 "picom did not start compositing: $(tail -5 "$E2E_TMP/picom.log")" composited
    ;;
mutter)
    command -v mutter >/dev/null || fail "mutter is not installed"
    start_display 1280x800 none
    LIBGL_ALWAYS_SOFTWARE=1 mutter --x11 --replace >"$E2E_TMP/mutter.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_until 30 "mutter did not start compositing: $(tail -5 "$E2E_TMP/mutter.log")" composited
    sleep 1 # the window manager that has just taken the selection may still be starting up
    # mutter follows the frame synchronisation the overlay takes part in while it changes: it
    # shows none of a change until all of it is there. Without it, 145 of 1850 grabs (7.8 %)
    # showed the new picture at the new place cut to the old size; with it none of 1181. (Not
    # among the suite's tests: on a busy machine mutter showed no frame at all for a fraction of
    # a second after the window's size or shape changed, 3-4 of 12 runs four at a time; none of
    # 12 since the picture goes out again after the shape alone changes too, not yet enough
    # runs. In one run it cut the frame in 24 of 298 grabs while the green buttons were
    # clicked, not looked into.)
    cut=2 quick=2
    ;;
*) start_display 1280x800 "$desktop" ;;
esac
start_hooked "$program"
[ "$(qm keymode)" = input ] || fail "the key is not the input shape beside the compositor"
qm design none >/dev/null

# The area grabbed holds every frame below.
area=(270 30 740 740)
grabs=$E2E_TMP/grabs

# grabbing COMMAND...: runs the command while the screen is grabbed; the grabs in $grabs.
grabbing() {
    qm settle >/dev/null
    sleep 0.3
    local run=$E2E_TMP/grabbing
    touch "$run"
    /usr/bin/python3 "$here/frame_grabs.py" "${area[@]}" "$run" >"$grabs" 2>"$E2E_TMP/grabs.log" &
    local grabber=$!
    sleep 0.3
    "$@"
    # Past the window's shrinking once the picture has rested.
    sleep 0.7
    rm -f "$run"
    wait "$grabber" || fail "the grabber failed: $(cat "$E2E_TMP/grabs.log")"
}

# toggle L T W H L T W H [rested]: the frame switched 60 times between the two bounds, at random
# pauses of 0 to 80 ms; it ends at the first bounds. Rested: 50 to 250 ms after each change the
# window takes the part it takes once the picture has rested (sooner than the rest would), and
# the next change comes 250 to 450 ms after that, once the key has rested too.
toggle() {
    local n
    for n in $(seq 60); do
        if [ $((n % 2)) = 1 ]; then qm frame "$5" "$6" "$7" "$8" >/dev/null; else qm frame "$1" "$2" "$3" "$4" >/dev/null; fi
        if [ -n "${9:-}" ]; then
            sleep "0.$(printf %02d $((RANDOM % 5 * 5 + 5)))"
            qm rest >/dev/null
            sleep "0.$((RANDOM % 5 * 5 + 25))"
        else
            sleep "0.0$((RANDOM % 9))"
        fi
    done
}

# expect_whole WHAT MIN CHANGES ODD% [BOX...]: at least MIN grabs, each with the frame; and no
# more than ODD percent of the CHANGES shown with a side of the frame missing or, where BOXes
# ("X0 Y0 X1 Y1") are given, whole but at none of them (a moment: one grab or a run of them);
# every BOX seen. Moments rather than grabs: the pauses between changes, and so the grabs a
# change gets, differ from one kind of change to the next. On a scaled screen a frame whole one
# pixel beside a BOX is counted apart and allowed (see below), and so is a grab taken while the
# compositor was writing its next frame over the last ("torn", see frame_grabs.py): each of
# its pixels is as in one of two whole frames.
expect_whole() {
    local what=$1 min=$2 changes=$3 allowed=$4
    shift 4
    local boxes= total none broken elsewhere shifted torn moments box
    [ $# = 0 ] || boxes=$(printf '%s|' "$@")
    read -r total none broken elsewhere shifted torn moments < <(awk -v boxes="$boxes" -v scaled="${QT_SCALE_FACTOR:-}" '
        BEGIN { n = split(boxes, b, "|") - 1; for (i = 1; i <= n; ++i) known[b[i]] = 1 }
        # Whether the whole frame at x0 y0 x1 y1 lies one pixel or less beside a known box.
        function beside(x0, y0, x1, y1,   i, k) {
            for (i = 1; i <= n; ++i) {
                split(b[i], k, " ")
                if (x1 - x0 == k[3] - k[1] && y1 - y0 == k[4] - k[2] &&
                    (x0 - k[1]) ^ 2 <= 1 && (y0 - k[2]) ^ 2 <= 1)
                    return 1
            }
            return 0
        }
        {
            ++total
            bad = 0
            if ($1 == "none") ++none
            else if ($6 == "broken") { ++broken; bad = 1 }
            else if ($6 == "torn") ++torn
            else if (n > 0 && !(($2 " " $3 " " $4 " " $5) in known)) {
                if (scaled != "" && beside($2, $3, $4, $5)) ++shifted
                else { ++elsewhere; bad = 1 }
            }
            if (bad && !before) ++moments
            before = bad
        }
        END { print total + 0, none + 0, broken + 0, elsewhere + 0, shifted + 0, torn + 0, moments + 0 }' "$grabs")
    for box in "$@"; do
        awk -v box="$box" '$6 == "whole" && $2 " " $3 " " $4 " " $5 == box { found = 1 }
            END { exit !found }' "$grabs" || fail "$what: the frame was never seen at $box"
    done
    echo "$what: $total grabs, $none without the frame, $broken with a side of it missing," \
        "$elsewhere elsewhere${QT_SCALE_FACTOR:+, $shifted one pixel beside}, $torn torn;" \
        "$moments moments of $changes changes cut or elsewhere"
    [ "$total" -ge "$min" ] || fail "$what: only $total grabs"
    [ "$none" = 0 ] || fail "$what: the frame was missing in $none of $total grabs"
    [ $((moments * 100)) -le $((allowed * changes)) ] ||
        fail "$what: the frame was cut or elsewhere $moments times in $changes changes:" \
            "$(grep -m3 ' broken$' "$grabs" | tr '\n' ';')" \
            "$(awk '$6 == "whole" { print $2, $3, $4, $5 }' "$grabs" | sort | uniq -c | head -4 | tr '\n' ';')"
}

# Both sizes about one middle: the overlay's window keeps its size, the shape and picture change
# (the window is fitted to the larger first).
qm frame 340 100 600 600 >/dev/null
qm frame 440 200 400 400 >/dev/null
grabbing toggle 440 200 400 400 340 100 600 600
expect_whole "two sizes in one window" 100 60 0 "440 200 839 599" "340 100 939 699"

# Sizes far apart, each change after the picture has rested: the window changes size and place
# with each change, growing at once and shrinking once the picture has rested. Here kwin_x11
# 5.27 (software OpenGL, no buffer age) writes each frame to the screen a damaged rectangle at a
# time, and 1-8 grabs a run fall between two of its copies: the new frame above a row, the old
# one below it (torn, counted apart); none of its frames was cut (ten runs, nine of them three
# at a time on a busy machine). Counted in grabs, before the window changed in one go (its
# size, place, shape and picture together) 18 in a hundred were cut or elsewhere, and before the
# shape held the old picture's lines as well, 25, with the frame missing altogether in 3.
# xcompmgr showed 30 then, and none since. On a screen Qt scales by 1.5 a window's logical place
# is not every device place: the window takes the place Qt rounds to and then, by a second
# request, its own, and a compositor may show the first for a frame, the frame one pixel beside
# where it belongs: xcompmgr did so in 14 of 60 changes, each for one grab. Counted apart, not
# judged.
qm frame 560 320 160 160 >/dev/null
grabbing toggle 560 320 160 160 280 40 720 720 rested
expect_whole "two sizes in windows of their own" 100 60 "$cut" "560 320 719 479" "280 40 999 759"

# The same sizes switched quickly, 0-80 ms apart: the window grows to the larger and keeps that
# size until the picture rests, so each change but the first is one within a window; then it
# shrinks to the smaller. kwin_x11 showed 6-11 changes of 60 cut or elsewhere when the window
# changed size with each of them (Release build, quiet machine), and 0-1 since.
grabbing toggle 560 320 160 160 280 40 720 720
expect_whole "two sizes far apart switched quickly" 100 60 "$quick" "560 320 719 479" "280 40 999 759"
read -r _ _ ww wh <<<"$(qm window)"
[ "$ww" -lt 400 ] && [ "$wh" -lt 400 ] ||
    fail "the window kept the size ${ww}x$wh once the picture had rested with the smaller frame"

# The green buttons clicked in quick succession: the frame grows step by step, and now and then
# the window with it.
# clicks NAME...: each control pressed and released 25 times, one after the other.
clicks() {
    local name i
    for name in "$@"; do
        for i in $(seq 25); do
            qm press "$name" >/dev/null
            qm release "$name" >/dev/null
        done
    done
}
qm frame 440 200 200 200 >/dev/null
grabbing clicks widerButton tallerButton
[ "$(qm bounds)" != "440 200 200 200" ] || fail "the clicks did not resize the frame"
echo "the clicked resizes end at $(qm bounds)"
expect_whole "resize buttons clicked" 30 50 "$cut"

expect_quiet_stderr
qm quit >/dev/null
wait "$QM_CHILD" || fail "program exited with status $?"
echo "PASS: under $desktop${3:+ at scale $3} the reticle is shown whole while it changes"
