#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures of the control panel anew: docs/panel-day.png (the default look)
# and docs/panel-night.png (after Options > Night vision), each cropped from a screenshot of the
# real program on a virtual display under openbox, so the window carries its title bar.
# Usage: scripts/screenshots.sh [QUELLMARK-BINARY]   (default: build/app/quellmark)
# Needs: Xvfb, openbox, xdotool, x11-utils, imagemagick (scripts/install-deps.sh).
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/app/quellmark}
[ -x "$program" ] || {
    echo "no program at $program; build it first (make, or cmake --build build)" >&2
    exit 1
}
source "$root/tests/e2e/lib.sh"
source "$root/tests/e2e/screen.sh"

start_display 1280x1024 openbox
"$program" >"$E2E_TMP/program.log" 2>&1 &
E2E_PIDS+=($!)

wait_until 30 "the control panel did not appear: $(cat "$E2E_TMP/program.log")" mapped_named Quellmark
panel=$(mapped_named Quellmark)
set_root_colour 4a6a8a

# The window manager's frame around the panel: the root's child that holds it.
frame_of() {
    local w=$(($1)) parent root
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    while :; do
        parent=$(xwininfo -tree -id "$w" | awk '/Parent window id:/ { print $4 }')
        { [ -z "$parent" ] || [ $((parent)) -eq $((root)) ]; } && break
        w=$((parent))
    done
    echo "$w"
}

# Clear of the reticle, which sits in the middle of the screen.
xdotool windowmove --sync "$panel" 24 24
timeout 20 xdotool windowactivate --sync "$panel"
sleep 1
frame=$(frame_of "$panel")
crop="$(geometry "$frame" 'Width:')x$(geometry "$frame" 'Height:')+$(geometry "$frame" 'Absolute upper-left X')+$(geometry "$frame" 'Absolute upper-left Y')"

mkdir -p "$root/docs"
shoot() {
    screenshot "$E2E_TMP/full.png"
    convert "$E2E_TMP/full.png" -crop "$crop" +repage "$root/docs/$1"
    echo "wrote docs/$1 ($crop)"
}
shoot panel-day.png

# Options > Night vision through the menu bar, as a user does it with the keyboard.
xdotool key --delay 150 alt Right Right Right Down Down Down Down Return
sleep 1.5
shoot panel-night.png
