// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ShapeCover.h"

#include <algorithm>
#include <utility>

namespace qm::platform {

// Turns a 1-bit mask into a short list of rectangles that contain every shown pixel, and adapts
// such a list to a window whose picture is changing. shapeCover() works band by band: it ors the
// rows into one row of columns, finds the runs there and merges them down to maxSpans.
// changingCover() then grows and clips rectangles in window pixels and adds others shifted from
// mask pixels.
std::vector<QRect> shapeCover(const QImage& mask, int bandRows, int gapColumns, int maxSpans) {
    std::vector<QRect> cover;
    if (mask.isNull() || mask.depth() != 1 || bandRows < 1 || maxSpans < 1)
        return cover;
    const bool lsb = mask.format() == QImage::Format_MonoLSB;
    const int w = mask.width(), h = mask.height();
    const int bytes = (w + 7) / 8;
    // The bits of a byte past the last column are not the mask's.
    const int tailBits = w % 8;
    // With w = 10 two bits of the last byte count: 0x03 when the lowest bit is leftmost, 0xc0
    // otherwise.
    const uchar tailMask = tailBits == 0 ? 0xff
                           : lsb         ? uchar((1u << tailBits) - 1)
                                         : uchar(0xff << (8 - tailBits));
    const auto shown = [lsb](const std::vector<uchar>& row, int x) {
        const uchar b = row[size_t(x / 8)];
        return ((lsb ? b >> (x % 8) : b >> (7 - x % 8)) & 1) != 0;
    };
    // The shown columns of a band: the bitwise or of its rows.
    std::vector<uchar> columns(size_t(bytes), uchar(0));
    std::vector<std::pair<int, int>> spans; // first and last column
    for (int top = 0; top < h; top += bandRows) {
        const int bottom = std::min(h, top + bandRows);
        std::fill(columns.begin(), columns.end(), uchar(0));
        int first = -1, last = -1;
        for (int y = top; y < bottom; ++y) {
            const uchar* line = mask.constScanLine(y);
            uchar any = 0;
            for (int i = 0; i < bytes - 1; ++i) {
                columns[size_t(i)] |= line[i];
                any |= line[i];
            }
            const uchar tail = line[bytes - 1] & tailMask;
            columns[size_t(bytes - 1)] |= tail;
            any |= tail;
            if (any == 0)
                continue;
            if (first < 0)
                first = y;
            last = y;
        }
        if (first < 0)
            continue;
        // Runs of shown columns, joined across gaps narrower than gapColumns.
        spans.clear();
        for (int x = 0; x < w;) {
            // An empty byte is skipped whole: from x = 3 the scan goes on at 8.
            if (columns[size_t(x / 8)] == 0) {
                x = (x / 8 + 1) * 8;
                continue;
            }
            if (!shown(columns, x)) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < w && shown(columns, end + 1))
                ++end;
            // Runs ending at 4 and starting at 8 have a gap of 3, so they join only when
            // gapColumns is at least 4.
            if (!spans.empty() && x - spans.back().second - 1 < gapColumns)
                spans.back().second = end;
            else
                spans.emplace_back(x, end);
            x = end + 1;
        }
        // Too many: the narrowest gaps closed until few enough are left.
        while (int(spans.size()) > maxSpans) {
            // More than maxSpans, itself at least 1, means two spans or more, so narrowest + 1
            // exists. Equal gaps close from the left.
            size_t narrowest = 0;
            for (size_t i = 1; i + 1 < spans.size(); ++i)
                if (spans[i + 1].first - spans[i].second <
                    spans[narrowest + 1].first - spans[narrowest].second)
                    narrowest = i;
            spans[narrowest].second = spans[narrowest + 1].second;
            spans.erase(spans.begin() + std::ptrdiff_t(narrowest) + 1);
        }
        // Both corners are inclusive, and first and last trim the band's blank rows at top and
        // bottom.
        for (const auto& [left, right] : spans)
            cover.emplace_back(QPoint(left, first), QPoint(right, last));
    }
    return cover;
}

std::vector<QRect> changingCover(const std::vector<QRect>& own, int grow,
                                 const std::vector<QRect>& alsoCover, const QRect& part,
                                 const QRect& partBefore) {
    const QRect window(QPoint(0, 0), part.size());
    const bool moved = !partBefore.isEmpty() && partBefore != part;
    std::vector<QRect> shown;
    shown.reserve(own.size() + alsoCover.size() * (moved ? 2 : 1));
    const auto add = [&shown](const QRect& r) {
        if (!r.isEmpty())
            shown.push_back(r);
    };
    // These are already in window pixels, unlike alsoCover, which is shifted by the part's corner:
    // with part at (100, 50), a rectangle at (120, 60) lands at (20, 10).
    for (const QRect& r : own)
        add(r.adjusted(-grow, -grow, grow, grow) & window);
    for (const QRect& r : alsoCover)
        add(r.translated(-part.topLeft()) & window);
    // The same rectangles again at their former offset, clipped to the former size, which may
    // reach beyond the present window.
    if (moved) {
        const QRect before(QPoint(0, 0), partBefore.size());
        for (const QRect& r : alsoCover)
            add(r.translated(-partBefore.topLeft()) & before);
    }
    return shown;
}

} // namespace qm::platform
