#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the scalable icon to the bitmaps the program carries as its window icon (Qt reads SVG
# only through an extra plugin, which the program does not otherwise need).
set -euo pipefail
cd "$(dirname "$0")/.."
for s in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$s" -h "$s" data/org.quellmark.Quellmark.svg -o "data/icons/quellmark-$s.png"
done
