// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace qm::kit {

// The scene as a window without a shape shows it: every pure-white (0xFFFFFF) pixel fully
// transparent, every other pixel opaque in its own colour. Window systems that cannot cut a
// window's shape (Wayland) show the colour key this way, through the compositor.
QImage keyedImage(const QImage& scene);

} // namespace qm::kit
