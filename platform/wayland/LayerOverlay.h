// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The overlay as a layer surface (wlr-layer-shell) on the compositor's overlay layer.

#include "platform/OverlaySurface.h"

#include <memory>

namespace qm::platform::wayland {

// A layer surface covering the output the compositor chooses, on the open WaylandDisplay; null
// when the compositor does not give it a size within a few seconds.
std::unique_ptr<OverlaySurface> createLayerOverlay(QObject* parent);

} // namespace qm::platform::wayland
