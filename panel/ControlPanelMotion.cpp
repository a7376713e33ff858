// SPDX-License-Identifier: GPL-3.0-or-later
// The move and resize controls of the control panel: the move buttons nudge the overlay window
// while held, the resize buttons grow or shrink the reticle frame by the Change by step, and the
// up-down arrows nudge the slider by one.

#include "panel/ControlPanel.h"

namespace qm {

// Inert until the move and resize controls land.
void TControlPanelFm::rgSpeedClick() {}

// Inert until the move and resize controls land.
void TControlPanelFm::SpeedButton1MouseDown() {}

// Inert until the move and resize controls land.
void TControlPanelFm::SpeedButton2MouseDown() {}

// Inert until the move and resize controls land.
void TControlPanelFm::SpeedButton3MouseDown() {}

// Inert until the move and resize controls land.
void TControlPanelFm::SpeedButton4MouseDown() {}

// Inert until the move and resize controls land.
void TControlPanelFm::SpeedButton1MouseUp() {}

// Inert until the move and resize controls land.
void TControlPanelFm::SpeedButton5Click() {}

// Inert until the move and resize controls land.
void TControlPanelFm::SpeedButton6MouseDown() {}

// Inert until the move and resize controls land.
void TControlPanelFm::SpeedButton7Click() {}

// Inert until the move and resize controls land.
void TControlPanelFm::SpeedButton8Click() {}

// Inert until the move and resize controls land.
void TControlPanelFm::UpDown1Click(kit::UpDownButton) {}

} // namespace qm
