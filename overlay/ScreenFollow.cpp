// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/ScreenFollow.h"

#include "designs/Arithmetic.h"

#include <algorithm>

namespace qm {

namespace {

int follow(int start, int extent, int from, int to) {
    // A 500-pixel frame at 760 on a 1920-pixel axis is 50 past the centred 710; at 1280 it moves
    // to 390 + 50 = 440.
    const int offset = start - arith::centred(from, extent);
    const int moved = arith::centred(to, extent) + offset;
    const int room = to - extent; // negative when the frame is larger than the screen
    // std::clamp needs low <= high, so min and max order the bounds: room -100 allows -100 to 0.
    return std::clamp(moved, std::min(0, room), std::max(0, room));
}

} // namespace

QPoint frameAfterScreenChange(const QRect& frame, const QSize& from, const QSize& to) {
    return {follow(frame.x(), frame.width(), from.width(), to.width()),
            follow(frame.y(), frame.height(), from.height(), to.height())};
}

QPoint frameAfterMonitorChange(const QRect& frame, const QRect& from, const QRect& to) {
    // Centring counts from 0, so the old monitor's desktop corner is taken off first.
    return frameAfterScreenChange(frame.translated(-from.topLeft()), from.size(), to.size());
}

} // namespace qm
