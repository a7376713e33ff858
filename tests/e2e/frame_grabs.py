# SPDX-License-Identifier: GPL-3.0-or-later
# Grabs an area of the screen as fast as it can, until a file goes away, and writes one line per
# grab about the pure red (ff0000) rectangle outline in it: "none" when there is no red pixel,
# else "box X0 Y0 X1 Y1 whole|broken|torn" (screen pixels, the red pixels' bounds), "whole" when
# the outline is there on all four sides of those bounds. What a user would see as the reticle
# missing for a moment, or drawn with a side cut off.
# "torn": a grab that is not whole, in which every pixel is as in the whole grab before it or as
# in the whole grab after it, and which shows red of each of them that the other lacks. No frame
# of a compositor looks like that: the grab was taken while the compositor was still writing one
# frame over the last, which some do in several requests (kwin_x11 with software OpenGL that
# lacks buffer age copies each damaged rectangle on its own). A grab that mixes in anything else
# (the frame cut off over the background, say) stays "broken".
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


def red_only(a, b):
    """Whether row a holds a red pixel where row b does not."""
    i = a.find(RED)
    while i != -1:
        if i % 4 == 0 and b[i:i + 3] != RED:
            return True
        i = a.find(RED, i + 1)
    return False


def torn(data, before, after, width, height):
    """Whether data is, pixel by pixel, before or after, with red of each the other lacks."""
    stride = width * 4
    of_before = of_after = False
    for y in range(height):
        row = data[y * stride:(y + 1) * stride]
        b = before[y * stride:(y + 1) * stride]
        a = after[y * stride:(y + 1) * stride]
        if b == a:
            if row != b:
                return False
            continue
        if row == b:
            of_before = of_before or red_only(b, a)
        elif row == a:
            of_after = of_after or red_only(a, b)
        else:
            for x in range(0, stride, 4):
                pixel = row[x:x + 3]
                if pixel == b[x:x + 3]:
                    of_before = of_before or (pixel == RED and a[x:x + 3] != RED)
                elif pixel == a[x:x + 3]:
                    of_after = of_after or (pixel == RED and b[x:x + 3] != RED)
                else:
                    return False
    return of_before and of_after


def main():
    x, y, width, height = (int(v) for v in sys.argv[1:5])
    runfile = sys.argv[5]
    root = display.Display().screen().root
    # The newest whole grab, and the grabs since it that were not whole: each is judged once the
    # next whole grab has come.
    last_whole = None
    waiting = []

    def line(found, kind):
        left, top, right, bottom, _ = found
        return "box %d %d %d %d %s" % (left + x, top + y, right + x, bottom + y, kind)

    while os.path.exists(runfile):
        data = root.get_image(x, y, width, height, X.ZPixmap, 0xffffffff).data
        found = outline(data, width, height)
        if found is not None and found[4]:
            for d, f in waiting:
                if f is None:
                    print("none")
                else:
                    tear = (d is not None and last_whole is not None and
                            torn(d, last_whole, data, width, height))
                    print(line(f, "torn" if tear else "broken"))
            waiting = []
            last_whole = data
            print(line(found, "whole"), flush=True)
        elif found is None or len(waiting) >= 16:
            # A grab without red cannot be torn; nor, here, one of a long run (memory).
            waiting.append((None, found))
        else:
            waiting.append((data, found))
    for d, f in waiting:
        print("none" if f is None else line(f, "broken"))


main()
