// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ShapeCover.h"

#include <algorithm>
#include <bit>

namespace qm::platform {

std::vector<QRect> shapeCover(const QImage& mask, int bandRows) {
    std::vector<QRect> cover;
    if (mask.isNull() || mask.depth() != 1 || bandRows < 1)
        return cover;
    const bool lsb = mask.format() == QImage::Format_MonoLSB;
    const int w = mask.width(), h = mask.height();
    const int bytes = (w + 7) / 8;
    // The bits of a byte past the last column are not the mask's.
    const int tailBits = w % 8;
    const uchar tailMask = tailBits == 0 ? 0xff
                           : lsb         ? uchar((1u << tailBits) - 1)
                                         : uchar(0xff << (8 - tailBits));
    // Pixel column of the lowest and highest set bit of a byte at a byte column.
    const auto firstBit = [lsb](uchar b) {
        return lsb ? std::countr_zero(unsigned(b)) : std::countl_zero(unsigned(b)) - 24;
    };
    const auto lastBit = [lsb](uchar b) {
        return lsb ? 7 - std::countl_zero(unsigned(b)) + 24 : 7 - std::countr_zero(unsigned(b));
    };
    for (int top = 0; top < h; top += bandRows) {
        const int bottom = std::min(h, top + bandRows);
        int left = w, right = -1, first = -1, last = -1;
        for (int y = top; y < bottom; ++y) {
            const uchar* line = mask.constScanLine(y);
            const auto at = [&](int i) {
                return i == bytes - 1 ? uchar(line[i] & tailMask) : line[i];
            };
            int i = 0;
            while (i < bytes && at(i) == 0)
                ++i;
            if (i == bytes)
                continue;
            int j = bytes - 1;
            while (at(j) == 0)
                --j;
            left = std::min(left, i * 8 + firstBit(at(i)));
            right = std::max(right, j * 8 + lastBit(at(j)));
            if (first < 0)
                first = y;
            last = y;
        }
        if (first >= 0)
            cover.emplace_back(QPoint(left, first), QPoint(right, last));
    }
    return cover;
}

} // namespace qm::platform
