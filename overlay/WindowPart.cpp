// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/WindowPart.h"

namespace qm {

namespace {
// Rounded towards minus infinity, to the grid: drawn extents may start left of the scene.
int gridBelow(int v) {
    const int q = v / kWindowPartGrid;
    return (q * kWindowPartGrid > v ? q - 1 : q) * kWindowPartGrid;
}
int gridAbove(int v) {
    return -gridBelow(-v);
}
// The rectangle from the grid line at or before r's first pixel to the one after its last.
QRect onGrid(const QRect& r) {
    const int left = gridBelow(r.left()), top = gridBelow(r.top());
    return {left, top, gridAbove(r.right() + 1) - left, gridAbove(r.bottom() + 1) - top};
}
qint64 areaOf(const QRect& r) {
    return qint64(r.width()) * r.height();
}
} // namespace

QRect windowPart(const QRect& drawn, const QSize& area, const QRect& current, PartFit fit) {
    const QRect scene(QPoint(0, 0), area);
    if (scene.isEmpty())
        return {};
    const bool held = !current.isEmpty() && scene.contains(current);
    const QRect shown = drawn & scene;
    if (shown.isEmpty()) {
        // Nothing to show: any part will do, so the one held stays.
        if (held)
            return current;
        return QRect(0, 0, kWindowPartGrid, kWindowPartGrid) & scene;
    }
    const int m = kWindowPartMargin;
    const QRect needed = onGrid(shown.adjusted(-m, -m, m, m)) & scene;
    const int s = kWindowPartSlack;
    const QRect roomy = onGrid(needed.adjusted(-s, -s, s, s)) & scene;
    if (held && current.contains(needed)) {
        // Measured against the part a change would make, so a part made for a frame is kept
        // while that frame shrinks to half its area.
        if (fit == PartFit::Changing || areaOf(current) <= 2 * areaOf(roomy))
            return current;
    }
    if (fit == PartFit::Changing && held)
        return roomy | current;
    return roomy;
}

} // namespace qm
