// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Wayland compositor's outputs as the monitors a layer-shell overlay can cover.

#include "platform/Monitors.h"

#include <memory>

namespace qm::platform::wayland {

// The outputs of the open WaylandDisplay, or null when none is open.
std::unique_ptr<MonitorList> createOutputMonitors(QObject* parent);

} // namespace qm::platform::wayland
