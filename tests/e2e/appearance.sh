#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Options menu of the shipped program, driven with the keyboard through the menu bar:
#  - Stay on top keeps the overlay and the panel above another program's window that the user
#    raises; unchecked, that window covers both again.
#  - Reticle visible off and on after the reticle was moved with a move button puts the overlay
#    back at 0,0, drawn where it was inside the overlay, its white pixels still passing clicks.
#  - Night vision paints the panel red (window, panels, groups, label backgrounds, button faces)
#    and back, and leaves the panel where the user had put it.
# Usage: appearance.sh none|openbox QUELLMARK
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
setup=$1 program=$2

start_display 1280x1024 "$setup"
readonly RED=ff0000 BLACK=000000

# Another program's window over the whole screen: black, and logging the button presses it gets.
stdbuf -oL xev -rv -geometry 1280x1024+0+0 -event button -name qmother >"$E2E_TMP/xev.log" 2>&1 &
E2E_PIDS+=($!)
other=$(xdotool search --sync --name '^qmother$' | head -n1)
# Under a window manager the program's frame is the root's child that gets restacked.
xdotool windowmove --sync "$other" 0 0

"$program" >"$E2E_TMP/program.log" 2>&1 &
qpid=$!
E2E_PIDS+=($qpid)

# The root's child that holds window $1: itself, or the frame a window manager put around it.
toplevel_of() {
    local w=$(($1)) parent root
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    while :; do
        parent=$(xwininfo -tree -id "$w" | awk '/Parent window id:/ { print $4 }')
        [ -z "$parent" ] || [ $((parent)) -eq $((root)) ] && break
        w=$((parent))
    done
    echo "$w"
}
wait_until 30 "the control panel did not appear: $(cat "$E2E_TMP/program.log")" mapped_named Quellmark
panel=$(mapped_named Quellmark)
overlay=$(xdotool search --name '^ReticleDisplay$' | head -n1)
[ -n "$overlay" ] || fail "no overlay window"

# Keys go to the active window: a window manager is asked to activate it, a bare server is given
# the input focus directly.
focus_panel() {
    if [ "$setup" = none ]; then
        timeout 20 xdotool windowfocus --sync "$panel" || fail "cannot focus the panel"
    else
        timeout 20 xdotool windowactivate --sync "$panel" || fail "cannot activate the panel"
    fi
}
# Options is the fourth menu; Pen width, Reticle visible, Stay on top, Night vision its items.
option() {
    focus_panel
    case "$1" in
    visible) keys alt Right Right Right Down Down Return ;;
    ontop) keys alt Right Right Right Down Down Down Return ;;
    night) keys alt Right Right Right Down Down Down Down Return ;;
    esac
    sleep 0.3
}
# The user brings the other program's window to the front.
raise_other() {
    if [ "$setup" = none ]; then
        xdotool windowraise "$other"
    else
        timeout 20 xdotool windowactivate --sync "$other" || fail "cannot activate the other window"
    fi
    sleep 0.5
}

# The panel to the top-left corner, clear of the reticle frame (512 x 512 at 384,256 on this
# screen, drawn with a 2-pixel pen: its top edge on rows 256-257, centre lines through 640,512).
xdotool windowmove --sync "$panel" 0 0
sleep 0.5
px=$(geometry "$panel" 'Absolute upper-left X')
py=$(geometry "$panel" 'Absolute upper-left Y')
ph=$(geometry "$panel" 'Height:')
cx=$px cy=$((py + ph - 342)) # the client area: the panel less its menu bar
# A point of the panel's own background, between its panels, and the day colour there.
gap=$((cx + 3)),$((cy + 330))
screenshot
day=$(pixel "${gap%,*}" "${gap#*,}")
[ "$day" != "$BLACK" ] || fail "the panel does not show at the start"
frame=640,257  # the frame's top edge on the vertical centre line
inside=700,400 # a see-through pixel inside the frame

# ---- Stay on top, unchecked at the start: the raised window covers both.
raise_other
expect_screen "$setup-normal-covered" $frame=$BLACK $inside=$BLACK $gap=$BLACK

# Checked: both come to the front and stay there when the other window is raised again.
option ontop
expect_screen "$setup-ontop" $frame=$RED $inside=$BLACK $gap=$day
# In place: neither window moved.
place() { echo "$(geometry "$1" 'Absolute upper-left X'),$(geometry "$1" 'Absolute upper-left Y')"; }
[ "$(place "$panel")" = "$px,$py" ] || fail "stay on top moved the panel to $(place "$panel")"
[ "$(place "$overlay")" = 0,0 ] || fail "stay on top moved the overlay to $(place "$overlay")"
raise_other
expect_screen "$setup-ontop-raised" $frame=$RED $inside=$BLACK $gap=$day
raise_other
expect_screen "$setup-ontop-raised-again" $frame=$RED $gap=$day
# Stacking as the server has it: the overlay above the other window (or its frame).
above_in_stack() {
    local order
    order=$(xwininfo -root -children | awk '/^ +0x[0-9a-f]+ / { print $1 }')
    local a b
    a=$(grep -n -x -m1 "$(printf '0x%x' "$(toplevel_of "$1")")" <<<"$order" | cut -d: -f1)
    b=$(grep -n -x -m1 "$(printf '0x%x' "$(toplevel_of "$2")")" <<<"$order" | cut -d: -f1)
    [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ] # xwininfo lists the topmost child first
}
above_in_stack "$overlay" "$other" || fail "the overlay is not stacked above the other window"
above_in_stack "$panel" "$other" || fail "the panel is not stacked above the other window"
if [ "$setup" != none ]; then
    xprop -id "$panel" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
        fail "the window manager does not keep the panel above: $(xprop -id "$panel" _NET_WM_STATE)"
fi

# The overlay kept its colour key through it all: the frame is solid, the inside see-through.
: >"$E2E_TMP/xev.log"
xdotool mousemove 700 400 click 1
wait_until 10 "a click on a see-through pixel of the overlay kept on top did not pass" \
    grep -q ButtonPress "$E2E_TMP/xev.log"

# Unchecked: the other window, raised, covers both again.
option ontop
raise_other
expect_screen "$setup-normal-again" $frame=$BLACK $gap=$BLACK
if [ "$setup" != none ]; then
    xprop -id "$panel" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE &&
        fail "the panel is still kept above"
fi

# ---- Reticle visible after a move. The panel to the front by activating it (or, without a
# window manager, raising it), the overlay by showing it again.
if [ "$setup" = none ]; then xdotool windowraise "$panel"; fi
focus_panel
right_button=$((cx + 8 + 58 + 14)),$((cy + 8 + 71 + 14))
xdotool mousemove --sync "${right_button%,*}" "${right_button#*,}" mousedown 1
sleep 0.4
xdotool mouseup 1
sleep 0.3
moved_right() { [ "$(geometry "$overlay" 'Absolute upper-left X')" -gt 0 ]; }
wait_until 10 "the move button did not move the overlay" moved_right
option visible
wait_until 10 "Reticle visible did not hide the overlay" \
    eval '[ "$(geometry "$overlay" "Map State")" != IsViewable ]'
option visible
wait_until 10 "Reticle visible did not show the overlay" \
    eval '[ "$(geometry "$overlay" "Map State")" = IsViewable ]'
[ "$(geometry "$overlay" 'Absolute upper-left X'),$(geometry "$overlay" 'Absolute upper-left Y')" = 0,0 ] ||
    fail "the overlay came back at $(geometry "$overlay" 'Absolute upper-left X'),$(geometry "$overlay" 'Absolute upper-left Y'), not 0,0"
# Drawn where it was before the move (the frame keeps its place inside the overlay), on top of
# the other window, the white pixels see-through.
expect_screen "$setup-shown-again" $frame=$RED 640,700=$RED $inside=$BLACK 1200,900=$BLACK
: >"$E2E_TMP/xev.log"
xdotool mousemove 640 257 click 1
sleep 0.5
grep -q ButtonPress "$E2E_TMP/xev.log" && fail "a click on the red frame reached the window beneath"
xdotool mousemove 1200 900 click 1
wait_until 10 "a click on a see-through pixel did not reach the window beneath" \
    grep -q ButtonPress "$E2E_TMP/xev.log"

# ---- Night vision: red where the window, its panels, groups and labels show the window's
# colour, and on the button faces; then the day look again; the panel stays where it was put.
if [ "$setup" = none ]; then xdotool windowraise "$panel"; fi
focus_panel
at() { echo $((cx + $1)),$((cy + $2)); }
spots=(
    "$gap"           # the window between the panels
    "$(at 68 146)"   # inside the move panel
    "$(at 250 158)"  # inside the rescale panel
    "$(at 10 330)"   # below the resize panel
    "$(at 19 62)"    # behind the label "Height", left of its text
    "$(at 122 288)"  # the face of the width + button, in a corner of its picture
    "$(at 92 105)"   # the face of the move right button, in a corner of its picture
)
screenshot "$E2E_TMP/day.png"
option night
checks=()
for s in "${spots[@]}"; do checks+=("$s=$RED"); done
expect_screen "$setup-night" "${checks[@]}" "$(at 104 37),88,97^$RED"
[ "$(geometry "$panel" 'Absolute upper-left X'),$(geometry "$panel" 'Absolute upper-left Y')" = "$px,$py" ] ||
    fail "night vision left the panel at $(geometry "$panel" 'Absolute upper-left X'),$(geometry "$panel" 'Absolute upper-left Y'), not $px,$py"
option night
checks=()
for s in "${spots[@]}"; do checks+=("$s=$(pixel "${s%,*}" "${s#*,}" "$E2E_TMP/day.png")"); done
expect_screen "$setup-day-again" "${checks[@]}"
[ "$(geometry "$panel" 'Absolute upper-left X'),$(geometry "$panel" 'Absolute upper-left Y')" = "$px,$py" ] ||
    fail "night vision off left the panel elsewhere"

# ---- Stay on top survives the panel's hiding and showing in night vision: a window manager
# drops the "above" state of a hidden window, so it has to be asked again.
option ontop
option night
expect_screen "$setup-ontop-night" "$gap=$RED" $frame=$RED
raise_other
expect_screen "$setup-ontop-night-raised" "$gap=$RED" $frame=$RED
if [ "$setup" != none ]; then
    xprop -id "$panel" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE ||
        fail "after night vision the panel is no longer kept above"
fi
option night
raise_other
expect_screen "$setup-ontop-day-raised" "$gap=$day" $frame=$RED

kill "$qpid"
expect_quiet_stderr
echo "PASS appearance ($setup)"
