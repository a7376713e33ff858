// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/KeyedImage.h"

namespace qm {

QImage keyedImage(const QImage& scene) {
    QImage out = scene.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    keyInPlace(out);
    return out;
}

void keyInPlace(QImage& image) {
    if (!image.hasAlphaChannel() || image.depth() != 32)
        return;
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Only the key colour itself goes; 0xFEFFFF and the like stay visible. Alpha is
            // forced because a scene may carry stray alpha from the painter.
            row[x] = (row[x] & 0xFFFFFFu) == 0xFFFFFFu ? 0u : (row[x] | 0xFF000000u);
        }
    }
}

QImage sceneOf(const QImage& keyed, const QRect& area) {
    QImage out = keyed.copy(area).convertToFormat(QImage::Format_RGB32);
    if (!keyed.hasAlphaChannel())
        return out;
    for (int y = 0; y < out.height(); ++y) {
        const QRgb* in =
            reinterpret_cast<const QRgb*>(keyed.constScanLine(area.y() + y)) + area.x();
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (qAlpha(in[x]) == 0)
                row[x] = 0xFFFFFFFFu;
    }
    return out;
}

} // namespace qm
