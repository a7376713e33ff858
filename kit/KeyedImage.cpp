// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/KeyedImage.h"

namespace qm::kit {

QImage keyedImage(const QImage& scene) {
    QImage out = scene.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Only the key colour itself goes; 0xFEFFFF and the like stay visible. Alpha is
            // forced because a scene may carry stray alpha from the painter.
            row[x] = (row[x] & 0xFFFFFFu) == 0xFFFFFFu ? 0u : (row[x] | 0xFF000000u);
        }
    }
    return out;
}

} // namespace qm::kit
