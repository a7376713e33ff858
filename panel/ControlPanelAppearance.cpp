// SPDX-License-Identifier: GPL-3.0-or-later
// The appearance options of the control panel: the reticle's colour, the pen widths of lines and
// circles, showing or hiding the reticle, keeping both windows on top, and night vision.

#include "panel/ControlPanel.h"

namespace qm {

// Inert until the appearance options land.
void TControlPanelFm::MenuItem2Click() {}

// Inert until the appearance options land.
void TControlPanelFm::miLine1PixelClick() {}

// Inert until the appearance options land.
void TControlPanelFm::miLine2PixelsClick() {}

// Inert until the appearance options land.
void TControlPanelFm::miLine3PixelsClick() {}

// Inert until the appearance options land.
void TControlPanelFm::miCircles1PixelClick() {}

// Inert until the appearance options land.
void TControlPanelFm::miCircles2PixelsClick() {}

// Inert until the appearance options land.
void TControlPanelFm::miCircles3PixelsClick() {}

// Inert until the appearance options land.
void TControlPanelFm::miReticleVisibleClick() {}

// Inert until the appearance options land.
void TControlPanelFm::miStayOnTopClick() {}

// Inert until the appearance options land.
void TControlPanelFm::miNightVisionClick() {}

} // namespace qm
