// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace qm {

// The scene as a window without a shape shows it: every pure-white (0xFFFFFF) pixel fully
// transparent, every other pixel opaque in its own colour. A compositor (and a window system that
// cannot cut a window's shape, such as Wayland) shows the colour key this way.
QImage keyedImage(const QImage& scene);

// The same in place, on an image with an alpha channel (32 bits per pixel); an image without
// one is left as it is, its white pixels being keyed by the window's shape alone.
void keyInPlace(QImage& image);

// The opposite: the part `area` of a keyed image as an opaque RGB32 scene, transparent pixels
// white again.
QImage sceneOf(const QImage& keyed, const QRect& area);

} // namespace qm
