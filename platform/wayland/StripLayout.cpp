// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/StripLayout.h"

#include <algorithm>
#include <numeric>

namespace qm::platform::wayland {

int floorDiv(qint64 a, qint64 b) {
    return int(a / b - ((a % b != 0) && ((a < 0) != (b < 0))));
}

int ceilDiv(qint64 a, qint64 b) {
    return -floorDiv(-a, b);
}

StripLayout StripLayout::make(const QSize& scene, int scale120, bool viewports, int stripRows) {
    StripLayout l;
    l.scene = scene;
    l.viewports = viewports;
    l.scale120 =
        viewports ? std::max(1, scale120) : std::max(1, ceilDiv(scale120, kScaleUnit)) * kScaleUnit;
    const int g = std::gcd(l.scale120, kScaleUnit);
    l.step = kScaleUnit / g;
    l.grid = l.scale120 / g;
    l.margin = l.grid - 1;
    l.stripRows = std::max(l.grid, stripRows - stripRows % l.grid);
    // With the largest rest the scene's last rows and columns are the margin further on.
    l.stripCount = ceilDiv(scene.height() + l.margin, l.stripRows);
    // A strip's buffer is a whole row of the frame wide, its stride: KWin 5.27 reads a buffer
    // of another width as rows of its width when it updates a surface it shows already. Starting
    // rest pixels before the scene's column, each buffer row ends in the next row's margin,
    // which is transparent.
    l.stripWidth = ceilDiv(scene.width() + l.margin, l.grid) * l.grid;
    l.frameWidth = l.stripWidth;
    l.frameRows = l.margin + l.stripCount * l.stripRows + 1;
    return l;
}

QPoint StripLayout::gridPoint(const QPoint& place) const {
    return {floorDiv(place.x(), grid), floorDiv(place.y(), grid)};
}

QPoint StripLayout::rest(const QPoint& place) const {
    return place - gridPoint(place) * grid;
}

QPoint StripLayout::stripPosition(int strip, const QPoint& place) const {
    const QPoint g = gridPoint(place);
    return {g.x() * step, (g.y() + strip * stripRows / grid) * step};
}

qint64 StripLayout::bufferOffset(int strip, const QPoint& r) const {
    return qint64(margin + strip * stripRows - r.y()) * frameWidth * 4 + (margin - r.x()) * 4;
}

QRect StripLayout::clickArea(int strip, int left, int right, int top, int bottom,
                             const QPoint& rest) const {
    const int stripTop = strip * stripRows - rest.y();
    const int t = std::max(0, logicalFloor(top - stripTop));
    const int b = std::min(logical(stripRows), logicalCeil(bottom - stripTop));
    const int l = logicalFloor(left + rest.x()), r = logicalCeil(right + rest.x());
    if (b <= t || r <= l)
        return {};
    return QRect(l, t, r - l, b - t);
}

std::pair<int, int> StripLayout::reachedRows(int strip) const {
    // At rest r a strip shows the scene's rows from strip * stripRows - r on; r is at most the
    // margin.
    const int first = std::max(0, strip * stripRows - margin);
    const int last = std::min(scene.height(), (strip + 1) * stripRows);
    return {first, std::max(first, last)};
}

std::vector<bool> StripLayout::drawnStrips(const std::vector<bool>& rowDrawn) const {
    std::vector<bool> drawn(size_t(std::max(0, stripCount)), false);
    for (int i = 0; i < stripCount; ++i) {
        const auto [first, last] = reachedRows(i);
        for (int y = first; y < last && y < int(rowDrawn.size()) && !drawn[size_t(i)]; ++y)
            drawn[size_t(i)] = rowDrawn[size_t(y)];
    }
    return drawn;
}

std::vector<StripPiece> StripLayout::pieces(std::vector<std::pair<int, int>> runs, int gap,
                                            int most) const {
    // A column drawn at x shows in the strip's buffer at x + rest, the rest up to the margin;
    // the pieces' edges are whole logical pixels.
    for (auto& [x0, x1] : runs) {
        x0 = std::clamp(floorDiv(x0, grid) * grid, 0, stripWidth);
        x1 = std::clamp(ceilDiv(qint64(x1) + margin, grid) * grid, 0, stripWidth);
    }
    std::sort(runs.begin(), runs.end());
    std::vector<StripPiece> out;
    for (const auto& [x0, x1] : runs) {
        if (x1 <= x0)
            continue;
        if (!out.empty() && x0 <= out.back().left + out.back().width + gap)
            out.back().width = std::max(out.back().width, x1 - out.back().left);
        else
            out.push_back({x0, x1 - x0});
    }
    while (most > 0 && int(out.size()) > most) {
        size_t closest = 0;
        int least = -1;
        for (size_t i = 0; i + 1 < out.size(); ++i) {
            const int apart = out[i + 1].left - (out[i].left + out[i].width);
            if (least < 0 || apart < least) {
                least = apart;
                closest = i;
            }
        }
        out[closest].width = out[closest + 1].left + out[closest + 1].width - out[closest].left;
        out.erase(out.begin() + std::ptrdiff_t(closest) + 1);
    }
    return out;
}

} // namespace qm::platform::wayland
