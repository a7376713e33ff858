# SPDX-License-Identifier: GPL-3.0-or-later
# Grabs an area of the screen as fast as it can, until a file goes away, and writes one line per
# grab about the pure red (ff0000) rectangle outline in it: "none" when there is no red pixel,
# else "box X0 Y0 X1 Y1 whole|broken" (screen pixels, the red pixels' bounds), "whole" when the
# outline is there on all four sides of those bounds. What a user would see as the reticle
# missing for a moment, or drawn with a side cut off.
# Usage: frame_grabs.py X Y WIDTH HEIGHT RUNFILE
import os
import sys

from Xlib import X, display

RED = b"\x00\x00\xff"  # ZPixmap on a little-endian server: blue, green, red, pad


def red_at(data, width, x, y):
    i = (y * width + x) * 4
    return data[i:i + 3] == RED


def first_red(row, reverse=False):
    find = row.rfind if reverse else row.find
    i = find(RED)
    while i != -1 and i % 4 != 0:  # a match across two pixels
        i = row.rfind(RED, 0, i) if reverse else row.find(RED, i + 1)
    return -1 if i == -1 else i // 4


def outline(data, width, height):
    top = bottom = left = right = -1
    for y in range(height):
        row = data[y * width * 4:(y + 1) * width * 4]
        x0 = first_red(row)
        if x0 == -1:
            continue
        x1 = first_red(row, reverse=True)
        top = y if top == -1 else top
        bottom = y
        left = x0 if left == -1 else min(left, x0)
        right = max(right, x1)
    if top == -1:
        return None
    xs = (left, (left + right) // 2, right)
    ys = (top, (top + bottom) // 2, bottom)
    whole = (all(red_at(data, width, x, top) and red_at(data, width, x, bottom) for x in xs) and
             all(red_at(data, width, left, y) and red_at(data, width, right, y) for y in ys))
    return left, top, right, bottom, whole


def main():
    x, y, width, height = (int(v) for v in sys.argv[1:5])
    runfile = sys.argv[5]
    root = display.Display().screen().root
    while os.path.exists(runfile):
        data = root.get_image(x, y, width, height, X.ZPixmap, 0xffffffff).data
        found = outline(data, width, height)
        if found is None:
            print("none", flush=True)
        else:
            left, top, right, bottom, whole = found
            print("box %d %d %d %d %s" % (left + x, top + y, right + x, bottom + y,
                                          "whole" if whole else "broken"), flush=True)


main()
