// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The process-wide reticle settings shared by the overlay and the control panel. There is one
// instance for the whole run; nothing is saved or loaded, so every run starts from these values.

#include "overlay/designs/Colour.h"

#include <string>

namespace qm {

struct ReticleSettings {
    std::string ReticleType;   // design name, exact case-sensitive match
    Colour ReticleColour = 0;  // painted lines and the central circle
    int LineWidth = 0;         // pen width of the painted lines, equal to the frame's pen width
    bool CentralCircle = false;
    int MoveDirection = 0; // 0 none, 1 up, 2 left, 3 right, 4 down
    bool HalfPixelToggle = false;
    int BaseHeight = 0;
    int BaseWidth = 0;
    int LastScalePosition = 0;
    bool ScalingEnabled = false;
    int SavedPanelLeft = 0;
    int SavedPanelTop = 0;
};

// The one settings instance of the run.
ReticleSettings& settings();

// Puts every setting back to its zero value, as before any window exists (used by tests).
void resetSettings();

} // namespace qm
