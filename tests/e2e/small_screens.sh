#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped program on a small screen, without and with a window manager. Where centring
# would put the panel's title bar or menu bar off the screen (320 x 240), its frame goes to the
# screen's corner, title bar and all; where centring leaves room (640 x 400), it is centred.
# Usage: small_screens.sh WIDTHxHEIGHT none|openbox QUELLMARK
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen.sh"
size=$1 setup=$2 program=$3
w=${size%x*}

start_display "$size" "$setup"
"$program" >"$E2E_TMP/program.log" 2>&1 &
E2E_PIDS+=($!)
wait_until 30 "the control panel did not appear: $(cat "$E2E_TMP/program.log")" mapped_named Quellmark
panel=$(mapped_named Quellmark)
left=0 top=0 extents=none
if [ "$setup" != none ]; then
    # The manager frames the window; the program then places it again, by its frame.
    wait_until 10 "no frame extents" eval 'xprop -id "$panel" _NET_FRAME_EXTENTS | grep -q ='
    extents=$(xprop -id "$panel" _NET_FRAME_EXTENTS | sed 's/.*= //')
    IFS=', ' read -r left _ top _ <<<"$extents"
fi
# read_place: reads the panel's place and sets wrong to what is wrong with it (empty when right).
read_place() {
    cx=$(geometry "$panel" 'Absolute upper-left X') cy=$(geometry "$panel" 'Absolute upper-left Y')
    cw=$(geometry "$panel" 'Width:')
    fx=$((cx - left)) fy=$((cy - top)) wrong=""
    if [ "$fx" -lt 0 ] || [ "$fy" -lt 0 ]; then
        wrong="the title bar is off the screen (frame at $fx,$fy)"
    elif [ "$cw" -gt "$w" ]; then
        [ "$fx" -eq 0 ] && [ "$fy" -eq 0 ] || wrong="the frame is at $fx,$fy, not at the corner"
    else
        [ "$fx" -eq $((w / 2 - cw / 2)) ] || wrong="the frame is at $fx,$fy, not centred across"
    fi
}
# On a busy machine the second placing can come a while after the extents; once it is there,
# the window must stay there.
deadline=$((SECONDS + 10))
read_place
while [ -n "$wrong" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.1
    read_place
done
sleep 1
read_place
screenshot "/tmp/qm-e2e-small-$size-$setup.png"
echo "$size ($setup): frame corner $fx,$fy, client $cx,$cy, frame extents $extents"
[ -z "$wrong" ] || fail "$size: $wrong"
expect_quiet_stderr
echo "PASS small_screens ($size, $setup)"
