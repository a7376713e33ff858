#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A user's session with the Windows build under Wine, with the real pointer on the panel's
# buttons: a held move button moves the overlay's window by exactly one device pixel per step
# (the press's own step and one per timer tick) and the drawn line with it; Stay on top keeps the
# overlay above a Windows program that raises itself, and without it that program covers the
# overlay; Options > Reticle visible hides and shows it; File > Exit asks, and Yes ends the
# program with status 0 and takes both windows away.
# Usage: session.sh PERCENT HOOKED.exe BENEATH.exe
source "$(dirname "$0")/wine_lib.sh"
percent=$1 program=$2 beneath=$3

start_wine_session "$percent" "$program" "$beneath"

# Only the frame, away from the panel in the middle: its left edge is one device column.
qm design none >/dev/null
qm pen 1 >/dev/null
qm frame 40 40 300 300 >/dev/null
qm settle >/dev/null
red_at() { screenshot; [ "$(pixel "$1" "$2")" = $RED ]; }
wait_until 10 "the frame's left edge is not on the screen" red_at 40 100

# The move button pressed with the pointer, at the "Medium" speed the panel starts with: the
# press moves one device pixel, each tick of the motion timer one more.
read -r bx by <<<"$(qm where moveRightButton)"
read -r x0 y0 <<<"$(qm pos)"
t0=$(qm ticks)
xdotool mousemove "$bx" "$by" mousedown 1
sleep 1.7
xdotool mouseup 1
sleep 0.8
read -r x1 y1 <<<"$(qm pos)"
t1=$(qm ticks)
steps=$((t1 - t0 + 1))
[ $((t1 - t0)) -ge 2 ] || fail "the held button gave only $((t1 - t0)) ticks"
[ "$x1 $y1" = "$((x0 + steps)) $y0" ] ||
    fail "held for $((t1 - t0)) ticks the overlay went from $x0,$y0 to $x1,$y1, not $((x0 + steps)),$y0 ($percent %)"
read -r ox oy _ <<<"$(box "$overlay")"
[ "$ox $oy" = "$x1 $y1" ] || fail "the program has the overlay at $x1,$y1, Wine's window is at $ox,$oy"
qm settle >/dev/null
wait_until 10 "the frame's left edge did not move to column $((40 + x1))" red_at $((40 + x1)) 100
screenshot
[ "$(pixel $((39 + x1)) 100)" = $BENEATH ] || fail "column $((39 + x1)) left of the moved edge is not see-through"

# Single steps land on every device column, also those that a scaled screen's logical pixels
# cannot name (at 150 % two of every three).
qm timer 0 >/dev/null
qm direction 3 >/dev/null
for i in 1 2 3; do
    qm tick >/dev/null
    qm settle >/dev/null
    read -r ox _ <<<"$(box "$overlay")"
    [ "$ox" = $((x1 + i)) ] || fail "step $i put Wine's window at column $ox, not $((x1 + i)) ($percent %)"
done
qm direction 0 >/dev/null
qm timer 1 >/dev/null
x1=$((x1 + 3))

# Stay on top off (the start): a Windows program that raises itself covers the overlay.
edge_x=$((40 + x1))
echo raise >&$BELOW_IN
wait_until 10 "the raised program beneath does not cover the overlay" \
    eval '! red_at $edge_x 100'
# Options > Stay on top, then the other program raises itself again: the overlay stays above.
[ "$(qm item Stay on top)" = 1 ] || fail "Stay on top did not get its mark"
wait_until 10 "Stay on top did not bring the overlay above" red_at $edge_x 100
echo raise >&$BELOW_IN
sleep 1
red_at $edge_x 100 || fail "a program that raised itself covered the overlay kept on top"
# A click on white still reaches it.
before=$(grep -c press "$E2E_TMP/beneath.log" || true)
xdotool mousemove $((edge_x + 5)) 100 click 1
wait_until 10 "a click on white beside the overlay kept on top did not pass" \
    eval '[ "$(grep -c press "$E2E_TMP/beneath.log")" -gt "$before" ]'

# Hidden and shown again by Options > Reticle visible.
[ "$(qm item Reticle visible)" = 0 ] || fail "Reticle visible kept its mark"
wait_until 10 "the hidden overlay is still on the screen" eval '[ -z "$(shown ReticleDisplay)" ]'
red_at $edge_x 100 && fail "the hidden overlay still shows its frame"
[ "$(qm item Reticle visible)" = 1 ] || fail "Reticle visible did not get its mark back"
wait_until 10 "the overlay did not come back" shown ReticleDisplay
# Showing places it by its rule again (any move undone), still on top.
wait_until 10 "the shown overlay's frame is not on the screen" red_at 40 100

# File > Exit asks (its reply comes once the question is answered); Yes (Enter, the default
# button) ends the program.
echo "item Exit" >&"${QM[1]}"
wait_until 20 "File > Exit asked nothing" shown Confirmation
question=$(shown Confirmation)
read -r qx qy qw qh <<<"$(box "$question")"
xdotool mousemove $((qx + qw / 2)) $((qy + 10)) click 1
xdotool key Return
wait_until 30 "the program still runs after Yes" eval '! kill -0 $QM_CHILD 2>/dev/null'
status=0
wait "$QM_CHILD" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Yes: $(tail -n 20 "$E2E_TMP/program.log")"
[ -z "$(shown Quellmark)" ] && [ -z "$(shown ReticleDisplay)" ] || fail "a window stayed after the program ended"
echo "PASS windows session ($percent %)"
