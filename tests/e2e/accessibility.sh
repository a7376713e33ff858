#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The control panel driven over the accessibility bus (AT-SPI), as a screen reader, switch
# access or voice control drives it: every control that offers an action does what a click
# does. Toggling a radio item is choosing it ("Fast" makes the motion timer tick every
# millisecond, "50 pixels" makes a resize button change the frame by 50); Press on a move
# button moves the overlay one pixel, as the X server has it, and stops; Press on a one-pixel
# arrow changes the frame's X shape by one pixel; and a table names every actionable control
# with what its action does, so a control added without a row fails here too.
# Usage: accessibility.sh HOOKED-PROGRAM XSHAPE-CHECK   (runs itself inside its own session bus)
if [ -z "${QM_IN_SESSION_BUS:-}" ]; then
    QM_IN_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
program=$1 shapecheck=$2
atspi() { timeout 60 /usr/bin/python3 "$(dirname "$0")/atspi.py" Quellmark "$@"; }

start_display 1024x768 none
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_hooked "$program"
qm settle >/dev/null

read -r interval _ <<<"$(qm timerstate)"
[ "$interval" = 20 ] || fail "the motion timer starts at $interval ms, not Medium's 20"
states=$(atspi Toggle Fast "radio button") || fail "could not toggle Fast"
grep -qw checked <<<"$states" || fail "Fast is not checked after Toggle: $states"
read -r interval _ <<<"$(qm timerstate)"
[ "$interval" = 1 ] || fail "Fast chosen over AT-SPI, but the motion timer ticks every $interval ms"
atspi Toggle Slow "radio button" >/dev/null || fail "could not toggle Slow"
read -r interval _ <<<"$(qm timerstate)"
[ "$interval" = 500 ] || fail "Slow chosen over AT-SPI, but the motion timer ticks every $interval ms"

# The resize step: "Height larger" pressed over AT-SPI too, before and after choosing 50 pixels.
qm frame 300 200 400 300 >/dev/null
atspi Press "Height larger" >/dev/null || fail "could not press Height larger"
[ "$(qm bounds)" = "300 197 400 306" ] || fail "a 6-pixel step gave the frame $(qm bounds)"
states=$(atspi Toggle "50 pixels" "radio button") || fail "could not toggle 50 pixels"
grep -qw checked <<<"$states" || fail "50 pixels is not checked after Toggle: $states"
atspi Press "Height larger" >/dev/null || fail "could not press Height larger"
[ "$(qm bounds)" = "300 172 400 356" ] || fail "with 50 pixels chosen a step gave $(qm bounds)"
echo "PASS: Fast, Slow and 50 pixels chosen over AT-SPI take effect"

# --- Every actionable control, with its action and what the action does.
panel_client
# Without a window manager nobody gives the panel the focus; a user's desktop does.
xdotool windowfocus --sync "$panel"
overlay=$(qm winid)
# Only the frame: its X shape is then the frame's outline.
qm design none >/dev/null
qm settle >/dev/null

# What the running program offers, against the table below (role, name, actions).
expected_controls="$(cat <<'LIST'
radio button	Slow	Toggle SetFocus
radio button	Medium	Toggle SetFocus
radio button	Fast	Toggle SetFocus
push button	Move up	Press
push button	Move left	Press
push button	Move right	Press
push button	Move down	Press
radio button	1   pixel	Toggle SetFocus
radio button	6   pixels	Toggle SetFocus
radio button	10 pixels	Toggle SetFocus
radio button	50 pixels	Toggle SetFocus
push button	Height larger	Press
push button	Height smaller	Press
push button	Width smaller	Press
push button	Width larger	Press
slider	Rescale	SetFocus Increase Decrease
filler	Adjust by one pixel	SetFocus
push button	Smaller by one pixel	Press
push button	Larger by one pixel	Press
menu item	File	ShowMenu
menu item	Exit	Press
menu item	Type	ShowMenu
menu item	Default	Press
menu item	Quarters	ShowMenu
menu item	With central circle	Press
menu item	Diagonal cross	ShowMenu
menu item	With central circle	Press
menu item	Thirds	ShowMenu
menu item	Horizontal	Press
menu item	Vertical	Press
menu item	Both	Press
menu item	Golden mean	ShowMenu
menu item	Square at left	Press
menu item	Square at right	Press
menu item	Square at top	Press
menu item	Square at bottom	Press
menu item	Customise	Press
menu item	Colour	ShowMenu
menu item	Select	Press
menu item	Options	ShowMenu
menu item	Pen width	ShowMenu
menu item	Lines	ShowMenu
menu item	1 pixel	Press
menu item	2 pixels	Press
menu item	3 pixels	Press
menu item	Circles	ShowMenu
menu item	1 pixel	Press
menu item	2 pixels	Press
menu item	3 pixels	Press
menu item	Reticle visible	Press
menu item	Stay on top	Press
menu item	Night vision	Press
LIST
)"
offered=$(atspi --list) || fail "could not list the controls"
[ "$offered" = "$expected_controls" ] ||
    fail "the controls offered differ from the table: $(diff <(echo "$expected_controls") <(echo "$offered"))"

# first_of N COMMAND...: the Nth word of a command's reply (the coprocess's pipes are not open
# in a pipeline).
first_of() {
    local n=$1 words
    shift
    read -r -a words <<<"$("$@")"
    echo "${words[$((n - 1))]}"
}
# The overlay's place as the X server has it.
overlay_at() { echo "$(geometry "$overlay" 'Absolute upper-left X') $(geometry "$overlay" 'Absolute upper-left Y')"; }
frame_size() { read -r _ _ w h <<<"$(qm bounds)"; echo "$w $h"; }
shape_box() { "$shapecheck" --extents "$overlay" || fail "no bounding shape on the overlay"; }
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
menu_mark() { grep -qw checked <<<"$states" && echo checked || echo unchecked; }

# Checks, each run around one action (before it and after it): $states holds what atspi.py
# printed.
check_interval() { # MS: the motion timer's interval, and the timer off
    [ "$(qm timerstate)" = "$1 0" ] || fail "$row: the motion timer is at $(qm timerstate)"
}
check_focused() { grep -qw focused <<<"$states" || fail "$row: not focused ($states)"; }
check_moved() { # DX DY: the overlay moved by exactly that, as the X server has it, and stopped
    local x0 y0 x1 y1
    read -r x0 y0 <<<"$before"
    # At "Fast" a timer left running would add a pixel every millisecond.
    sleep 0.3
    qm settle >/dev/null
    read -r x1 y1 <<<"$(overlay_at)"
    [ "$((x1 - x0)) $((y1 - y0))" = "$1 $2" ] ||
        fail "$row: the overlay went from $x0,$y0 to $x1,$y1, not by $1,$2"
    [ "$(qm pos)" = "$x1 $y1" ] || fail "$row: the program has the overlay at $(qm pos), X at $x1,$y1"
    [ "$(first_of 2 qm timerstate)" = 0 ] || fail "$row: the motion timer still runs"
}
check_size() { # DW DH: the frame's size changed by that
    local w0 h0 w1 h1
    read -r w0 h0 <<<"$before"
    read -r w1 h1 <<<"$(frame_size)"
    [ "$((w1 - w0)) $((h1 - h0))" = "$1 $2" ] ||
        fail "$row: the frame went from ${w0}x$h0 to ${w1}x$h1, not by $1,$2"
}
check_step() { # N: the resize step is N: "Width larger" now widens the frame by N
    local w0 w1
    read -r w0 _ <<<"$(frame_size)"
    atspi Press "Width larger" >/dev/null || fail "$row: could not press Width larger"
    read -r w1 _ <<<"$(frame_size)"
    [ $((w1 - w0)) = "$1" ] || fail "$row: Width larger then widened the frame by $((w1 - w0)), not $1"
}
check_shape_height() { # DH: the overlay's X shape grew by DH rows, and the frame with it
    qm settle >/dev/null
    local x0 y0 w0 h0 x1 y1 w1 h1
    read -r x0 y0 w0 h0 <<<"$before"
    read -r x1 y1 w1 h1 <<<"$(shape_box)"
    [ $((h1 - h0)) = "$1" ] || fail "$row: the X shape went from ${w0}x$h0 to ${w1}x$h1, not $1 row"
    read -r _ _ fw fh <<<"$(qm bounds)"
    [ "$(first_of 1 qm rescale)" = "$fh" ] || fail "$row: the slider does not show the height $fh"
}
check_slider_at() { # POSITION: the slider is at it, and the frame as high
    read -r _ h <<<"$(frame_size)"
    [ "$h" = "$1" ] || fail "$row: the frame is $h high, not $1"
    [ "$(first_of 1 qm rescale)" = "$1" ] || fail "$row: the slider is at $(qm rescale)"
}
check_slider_by() { # DELTA: the slider moved by it, and the frame's height followed
    check_slider_at $((before + $1))
}
check_base() { # the slider took the focus and with it the frame as its rescale base
    check_focused
    read -r _ _ bw bh <<<"$(qm rescale)"
    [ "$bw $bh" = "$(frame_size)" ] || fail "$row: the base is ${bw}x$bh, the frame $(frame_size)"
}
check_opens() { # a menu (or window) opened; Escape closes it again
    [ "$(visible_windows)" -gt "$before" ] || fail "$row: nothing opened"
    keys Escape Escape Escape
    wait_closed
}
wait_closed() {
    local i
    for i in $(seq 50); do
        [ "$(visible_windows)" -le "$windows_at_rest" ] && return 0
        sleep 0.1
    done
    fail "$row: what opened does not close"
}
check_mark() { # checked|unchecked: the menu item's check mark
    [ "$(menu_mark)" = "$1" ] || fail "$row: the item is $(menu_mark), not $1 ($states)"
}
check_design() { # the item is checked and the overlay was repainted
    check_mark checked
    qm settle >/dev/null
    [ "$(qm paints)" -gt "$before" ] || fail "$row: the overlay was not repainted"
}
check_overlay_map() { # IsViewable|IsUnMapped: the overlay's map state as X has it
    local i
    for i in $(seq 50); do
        [ "$(geometry "$overlay" 'Map State')" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$row: the overlay is $(geometry "$overlay" 'Map State'), not $1"
}
check_modal() { # a window opened by the action (which answers once it is closed); Escape closes it
    local i
    for i in $(seq 50); do
        [ "$(visible_windows)" -gt "$before" ] && break
        sleep 0.1
    done
    [ "$(visible_windows)" -gt "$before" ] || fail "$row: no window opened"
    keys Escape
    wait_closed
    wait "$modal" || fail "$row: the action failed"
    kill -0 "$QM_CHILD" 2>/dev/null || fail "$row: the program ended"
}

# What is read before the action, for each check.
before_for() {
    case "$1" in
    check_moved) overlay_at ;;
    check_size) frame_size ;;
    check_shape_height) qm settle >/dev/null; shape_box ;;
    check_opens | check_modal) visible_windows ;;
    check_design) qm paints ;;
    check_slider_by) first_of 1 qm rescale ;;
    *) echo ;;
    esac
}

# ACTION | CONTROL ("Outer>Inner" where the name repeats) | ROLE | CHECK ARGUMENTS
table="$(cat <<'TABLE'
Toggle|Slow|radio button|check_interval 500
Toggle|Medium|radio button|check_interval 20
Toggle|Fast|radio button|check_interval 1
SetFocus|Medium|radio button|check_focused
Press|Move up|push button|check_moved 0 -1
Press|Move left|push button|check_moved -1 0
Press|Move right|push button|check_moved 1 0
Press|Move down|push button|check_moved 0 1
Toggle|1   pixel|radio button|check_step 1
Toggle|10 pixels|radio button|check_step 10
Toggle|50 pixels|radio button|check_step 50
Toggle|6   pixels|radio button|check_step 6
SetFocus|6   pixels|radio button|check_focused
Press|Height larger|push button|check_size 0 6
Press|Height smaller|push button|check_size 0 -6
Press|Width smaller|push button|check_size -6 0
Press|Width larger|push button|check_size 6 0
Press|Larger by one pixel|push button|check_shape_height 1
Press|Smaller by one pixel|push button|check_shape_height -1
SetFocus|Adjust by one pixel|filler|check_focused
SetFocus|Rescale|slider|check_base
Increase|Rescale|slider|check_slider_by 1
Decrease|Rescale|slider|check_slider_by -1
--value|Rescale|300|check_slider_at 300
ShowMenu|File|menu item|check_opens
ShowMenu|Type|menu item|check_opens
ShowMenu|Type>Quarters|menu item|check_opens
ShowMenu|Type>Diagonal cross|menu item|check_opens
ShowMenu|Type>Thirds|menu item|check_opens
ShowMenu|Type>Golden mean|menu item|check_opens
ShowMenu|Colour|menu item|check_opens
ShowMenu|Options|menu item|check_opens
ShowMenu|Options>Pen width|menu item|check_opens
ShowMenu|Options>Pen width>Lines|menu item|check_opens
ShowMenu|Options>Pen width>Circles|menu item|check_opens
Press|Horizontal|menu item|check_design
Press|Vertical|menu item|check_design
Press|Both|menu item|check_design
Press|Square at left|menu item|check_design
Press|Square at right|menu item|check_design
Press|Square at top|menu item|check_design
Press|Square at bottom|menu item|check_design
Press|Default|menu item|check_design
Press|Quarters>With central circle|menu item|check_design
Press|Quarters>With central circle|menu item|check_mark unchecked
Press|Diagonal cross>With central circle|menu item|check_design
Press|Diagonal cross>With central circle|menu item|check_mark unchecked
Press|Lines>1 pixel|menu item|check_mark checked
Press|Lines>3 pixels|menu item|check_mark checked
Press|Lines>2 pixels|menu item|check_mark checked
Press|Circles>3 pixels|menu item|check_mark checked
Press|Circles>2 pixels|menu item|check_mark checked
Press|Circles>1 pixel|menu item|check_mark checked
Press|Reticle visible|menu item|check_overlay_map IsUnMapped
Press|Reticle visible|menu item|check_overlay_map IsViewable
Press|Stay on top|menu item|check_mark checked
Press|Stay on top|menu item|check_mark unchecked
Press|Night vision|menu item|check_mark checked
Press|Night vision|menu item|check_mark unchecked
Press|Customise|menu item|check_modal
Press|Select|menu item|check_modal
Press|Exit|menu item|check_modal
TABLE
)"

qm frame 300 200 400 300 >/dev/null
qm settle >/dev/null
windows_at_rest=$(visible_windows)
covered=()
while IFS='|' read -r action control role check; do
    row="$action on $control"
    read -r check_fn check_args <<<"$check"
    if [ "$action" = ShowMenu ] && [[ $control == *'>'* ]]; then
        # A user reaches a submenu through the menus that hold it, opened one by one.
        outer=
        IFS='>' read -r -a path <<<"$control"
        for step in "${path[@]:0:${#path[@]}-1}"; do
            outer=${outer:+$outer>}$step
            atspi ShowMenu "$outer" "menu item" >/dev/null || fail "$row: could not open $outer"
        done
    fi
    before=$(before_for "$check_fn")
    if [ "$check_fn" = check_modal ]; then
        # The toolkit answers an action that opens a modal window once that window closes.
        atspi "$action" "$control" "$role" >/dev/null &
        modal=$!
    else
        states=$(atspi "$action" "$control" "$role") || fail "$row: the action failed"
    fi
    # shellcheck disable=SC2086
    "$check_fn" $check_args
    covered+=("$role	${control##*>}")
    echo "works: $row"
done <<<"$table"

# Every control of the list has at least one row.
while IFS=$'\t' read -r role name _; do
    # A here-string, not a pipe: grep -q leaves as soon as it matches, and under pipefail the
    # printf still writing (one write a line) would end on SIGPIPE and fail the check.
    grep -qxF "$role	$name" <<<"$(printf '%s\n' "${covered[@]}")" || fail "no row for the $role $name"
done <<<"$expected_controls"
expect_quiet_stderr
qm quit >/dev/null
echo "PASS: every actionable control does over AT-SPI what a click does"
