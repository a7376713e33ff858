#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/screenshot.png: Quellmark over a stand-in for a live sky image, on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
make -s build BUILD="$build" >/dev/null

source tests/e2e/lib.sh
tmp=$E2E_TMP

size=1280x800
# A dark, grainy field with a few bright stars stands in for a camera image.
convert -size "$size" xc:gray50 -seed 7 +noise Random -colorspace Gray -threshold 99.9% \
    -blur 0x0.5 -level 0,40% \( -size "$size" xc:'#0d1426' \) -compose Lighten -composite "$tmp/sky.png"
convert "$tmp/sky.png" -fill '#fff6d8' -draw 'circle 655,395 661,395' -blur 0x1.2 "$tmp/sky.png"

start_display "$size" none
# display sets the root background and then reports failure when it has no window to show.
display -window root "$tmp/sky.png" || true
"$build/app/quellmark" >/dev/null 2>&1 &
E2E_PIDS+=($!)
timeout 30 xdotool search --sync --name '^Quellmark$' >/dev/null
panel=$(xdotool search --onlyvisible --name '^Quellmark$' | head -n1)
sleep 1
# Out of the reticle's way, to the lower left.
xdotool windowmove "$panel" 40 420
sleep 1.5
import -window root docs/screenshot.png
echo "docs/screenshot.png"
