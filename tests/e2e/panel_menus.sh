#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped program driven as a user drives it, with the keyboard through the control panel's
# menu bar: opening the Quarters submenu alone draws the simple cross; Golden mean > Square at
# left draws the golden rectangle and the hatch; Type > Customise shows the note, which closes
# again; File > Exit asks first, and No keeps everything running; asked again (by File > Exit, or
# by the close box under a window manager), Yes ends the program with status 0.
# Usage: panel_menus.sh none|openbox QUELLMARK
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
setup=$1 program=$2

start_display 1280x1024 "$setup"
readonly RED=ff0000 BENEATH=2060c0 SILVER=c0c0c0 BLACK=000000

"$program" >"$E2E_TMP/program.log" 2>&1 &
qpid=$!
E2E_PIDS+=("$qpid")

# Running and not yet a zombie waiting to be reaped.
running() { [ -e "/proc/$qpid/stat" ] && [ "$(awk '{print $3}' "/proc/$qpid/stat")" != Z ]; }
visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
gone() { ! visible "$1"; }

wait_until 30 "the control panel did not appear" visible Quellmark
panel=$(xdotool search --onlyvisible --name '^Quellmark$' | head -n1)
overlay=$(xdotool search --name '^ReticleDisplay$' | head -n1)
[ -n "$overlay" ] || fail "no overlay window"
set_root_colour $BENEATH

# The panel's client area on the screen: sets px, py and its width pw.
panel_place() {
    local info
    info=$(xwininfo -id "$panel")
    px=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    py=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    pw=$(awk '/Width:/ {print $2}' <<<"$info")
}
# The panel opens in the middle of the screen; take it to the top-left corner (its title bar, if
# any, still on the screen), clear of the reticle frame, so that the frame's see-through pixels
# show the root window only.
near_corner() {
    panel_place
    [ "$px" -eq 20 ] && [ "$py" -eq 40 ]
}
xdotool windowmove "$panel" 20 40
wait_until 20 "the control panel did not move to the corner" near_corner

# Keys go to the active window: a window manager is asked to activate it, a bare server is given
# the input focus directly.
focus_window() {
    local id how=windowactivate deadline=$((SECONDS + 20))
    [ "$setup" = none ] && how=windowfocus
    id=$(xdotool search --onlyvisible --name "^$1\$" | head -n1)
    [ -n "$id" ] || fail "no window $1 to focus"
    until timeout 5 xdotool "$how" --sync "$id" 2>"$E2E_TMP/focus.log"; do
        [ "$SECONDS" -ge "$deadline" ] &&
            fail "$how $1: $(cat "$E2E_TMP/focus.log"); $(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1)"
        sleep 0.2
    done
}
focus_panel() { focus_window Quellmark; }

# On this 1280 by 1024 screen the frame starts 512 by 512 at 384, 256 (half the screen height,
# centred), drawn with the 2-pixel pen: centre (640, 512). The default design's outer circle is
# 461 wide (R(460.8)), its left outer tick on column 640 - 173 (R(172.875)).
expect_screen start-Default \
    640,300=$RED 450,512=$RED 640,512=$BENEATH \
    467,505=$RED 472,344,12,12^$RED 600,300=$BENEATH

# Type > Quarters: opening its submenu is choosing it; the cross shows while the menu is open.
focus_panel
keys alt Right Down Down Right
expect_screen "$setup-Quarters" \
    640,300=$RED 640,700=$RED 450,512=$RED 850,512=$RED \
    640,512=$BENEATH 600,300=$BENEATH \
    467,505=$BENEATH 472,344,12,12~$BENEATH
keys Escape Escape Escape

# Type > Golden mean > Square at left. The square frame is narrower than 512 x phi, so the
# golden rectangle spans the width and is S1 = R(512 / phi) = 316 high, S2 = 195, S3 = 121:
# strokes on column 700 (rows 256..572), row 572, row 451 (700..895) and column 775; the hatch
# from row 573 down, inside the frame's side edges.
focus_panel
keys alt Right Down Down Down Down Down Right Return
expect_screen "$setup-GoldenLeft" \
    700,400=$RED 500,572=$RED 800,451=$RED 775,500=$RED \
    600,400=$BENEATH 800,400=$BENEATH 640,512=$BENEATH \
    500,573=$BLACK 420,620,32,32~$SILVER+$BENEATH

# Type > Customise shows the note; the close keystroke hides it again and leaves the drawing.
focus_panel
keys alt Right Down Down Down Down Down Down Return
wait_until 20 "Type > Customise did not show the note" visible "Customised Quellmark"
focus_window "Customised Quellmark"
keys Escape
wait_until 20 "the note did not close" gone "Customised Quellmark"
running || fail "the program ended with the note"
expect_screen "$setup-AfterNote" 700,400=$RED 420,620,32,32~$SILVER+$BENEATH

# File > Exit asks; No (moving to the No button and pressing it) keeps everything.
close_panel() {
    focus_panel
    keys alt Down Return
    wait_until 20 "File > Exit asked nothing" visible Confirmation
    focus_window Confirmation
}
close_panel
keys Tab space
wait_until 20 "the question stayed open after No" gone Confirmation
running || fail "the program ended on No"
visible Quellmark || fail "the control panel went away on No"
xwininfo -id "$overlay" | grep -q 'IsViewable' || fail "the overlay went away on No"
expect_screen "$setup-AfterNo" 700,400=$RED 500,572=$RED 420,620,32,32~$SILVER+$BENEATH

# Asked again, here by the window manager's close box where there is one, and Enter answers with
# the default button, Yes: the program ends with status 0. The close box is the last button of
# the title bar, just above the panel's top-right corner.
if [ "$setup" = none ]; then
    close_panel
else
    panel_place
    xdotool mousemove $((px + pw - 10)) $((py - 10)) click 1
    wait_until 20 "the close box asked nothing" visible Confirmation
    focus_window Confirmation
fi
keys Return
wait_until 30 "the program still runs after Yes" eval '! running'
status=0
wait "$qpid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Yes: $(tail -n 20 "$E2E_TMP/program.log")"
expect_quiet_stderr
echo "PASS panel_menus ($setup)"
