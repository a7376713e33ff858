#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every design drawn by the running program, read back from the screen: stroke pixels in the
# reticle colour on the columns and rows the geometry puts them, see-through pixels showing the
# coloured root window beneath, and what sets each design apart (the ticks and the blank-centre
# hole of the default design, the central circle, the thirds ticks, the golden-mean hatch with
# its outline covering the strokes beneath it). All expected points are worked out by hand from
# the frames set here, with a one-pixel pen, not taken from the program.
# Beside a compositor the overlay's window holds only the part of the screen around the
# reticle, so there the same points also say that no part of a design is cut off.
# Usage: designs.sh HOOKED-PROGRAM [none|openbox+xcompmgr]
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
program=$1 setup=${2:-none}

start_display 1280x800 "$setup"

readonly RED=ff0000 BENEATH=2060c0 SILVER=c0c0c0 BLACK=000000

start_hooked "$program"
set_root_colour $BENEATH "$(dirname "$program")"
# The control panel opens in the middle of the screen beneath the overlay; move it to a corner
# that no frame below reaches, so that see-through pixels show the root window only.
visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
wait_until 30 "the control panel did not appear" visible Quellmark
panel=$(xdotool search --onlyvisible --name '^Quellmark$' | head -n1)
xdotool windowmove "$panel" 0 430
# A window manager puts its frame there, the panel a border and a title bar further in.
panel_moved() {
    local x y
    IFS=, read -r x y < <(xdotool getwindowgeometry "$panel" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p')
    [ "$x" -lt 10 ] && [ "$y" -ge 430 ] && [ "$y" -lt 470 ]
}
wait_until 20 "the control panel did not move" panel_moved
expect_screen root 5,5=$BENEATH 1270,10=$BENEATH

qm pen 1 >/dev/null
show() {
    qm frame $2 >/dev/null
    qm circle "${3:-0}" >/dev/null
    qm design "$1" >/dev/null
    qm settle >/dev/null
}

# A square frame 500 by 500 at 710, 290: centre (960, 540); the outer circle 450 wide, so the
# inner ticks sit 56 and the outer ones 169 from the centre; the blank centre covers 950..969.
# Thirds: columns 876 and 1043, rows 456 and 623.
square="710 290 500 500"

show Default "$square"
expect_screen Default \
    960,400=$RED 940,540=$RED \
    850,400=$BENEATH \
    960,540=$BENEATH 951,540=$BENEATH \
    955,371=$RED 955,484=$RED 1016,545=$RED 1129,545=$RED

# The simple cross: the centre lines without ticks; the blank centre punches the crossing out.
# The central circle (125 wide at 898, 478) shows only while switched on: around its 45 degree
# point near (1004, 496), off both lines.
show SimpleCross "$square"
expect_screen SimpleCross \
    960,400=$RED 1100,540=$RED 940,540=$RED \
    850,400=$BENEATH \
    960,540=$BENEATH 955,371=$BENEATH 1000,492,8,8~$BENEATH
show SimpleCross "$square" 1
expect_screen SimpleCrossWithCircle \
    960,400=$RED 1100,540=$RED \
    850,400=$BENEATH 960,540=$BENEATH \
    1000,492,8,8^$RED

# Corner to corner: (710, 290)-(1209, 789) and (1209, 290)-(710, 789); they cross at the
# centre, which the blank centre punches out.
show DiagonalCross "$square"
expect_screen DiagonalCross \
    810,390=$RED 1109,390=$RED 940,520=$RED \
    960,400=$BENEATH \
    960,540=$BENEATH 959,540=$BENEATH

show ThirdsHorizontal "$square"
expect_screen ThirdsHorizontal \
    876,350=$RED 1043,350=$RED \
    960,400=$BENEATH 1000,456=$BENEATH 960,540=$BENEATH \
    870,456=$RED 1050,623=$RED

show ThirdsVertical "$square"
expect_screen ThirdsVertical \
    800,456=$RED 800,623=$RED \
    876,350=$BENEATH 960,540=$BENEATH \
    876,450=$RED 1043,630=$RED

show ThirdsBoth "$square"
expect_screen ThirdsBoth \
    876,350=$RED 800,456=$RED 1100,623=$RED 1043,700=$RED \
    800,400=$BENEATH 960,540=$BENEATH \
    876,456=$RED 1043,623=$RED

# A frame 400 by 200 at 100, 50: wider than 200 x phi, so the left and right designs take the
# wide case (G = 324, S2 = 124, S3 = 77) and the top and bottom designs the short case
# (S1 = 124, S2 = 77, S3 = 48). The hatched rectangle has a black one-pixel outline along its
# bounds and silver hatch lines with see-through gaps; it lies above the strokes and the frame.
wide="100 50 400 200"

# Strokes on columns 300, 424, 347 and row 174; hatch 425..499 by 51..248, its right edge
# covering the frame's right edge.
show GoldenMeanLeft "$wide"
expect_screen GoldenMeanLeft \
    300,100=$RED 424,100=$RED 350,174=$RED 347,200=$RED 450,50=$RED \
    200,100=$BENEATH \
    425,150=$BLACK 499,150=$BLACK 440,100,16,16~$SILVER+$BENEATH

# Strokes on columns 300, 176, 253 and on row 173 (not 174); hatch 101..175 by 51..248, the
# frame's left edge still showing.
show GoldenMeanRight "$wide"
expect_screen GoldenMeanRight \
    300,100=$RED 176,100=$RED 250,173=$RED 253,200=$RED 100,150=$RED \
    400,100=$BENEATH 250,174=$BENEATH \
    101,150=$BLACK 175,150=$BLACK 120,100,16,16~$SILVER+$BENEATH

# Strokes on row 174, column 177 and row 202; hatch 224..498 by 51..248, its left edge lying
# on stroke 1 (column 224) and covering it.
show GoldenMeanTop "$wide"
expect_screen GoldenMeanTop \
    150,174=$RED 177,220=$RED 200,202=$RED 499,150=$RED \
    150,100=$BENEATH \
    224,150=$BLACK 498,150=$BLACK 300,100,16,16~$SILVER+$BENEATH

# Strokes on row 126, column 177 (rows 50..126) and row 98; hatch as for the top design.
show GoldenMeanBottom "$wide"
expect_screen GoldenMeanBottom \
    150,126=$RED 177,80=$RED 200,98=$RED \
    140,200=$BENEATH 177,140=$BENEATH \
    224,150=$BLACK 300,100,16,16~$SILVER+$BENEATH

# Choosing another design takes the hatch away again; the cross is centred on (300, 150).
show SimpleCross "$wide"
expect_screen SimpleCrossAfterGolden \
    300,100=$RED 450,150=$RED 300,150=$BENEATH \
    440,100,16,16~$BENEATH 425,120=$BENEATH

qm quit >/dev/null
wait "$QM_CHILD" || fail "program exited with status $?"
echo "PASS designs"
