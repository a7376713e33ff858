// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The process-wide reticle settings shared by the overlay and the control panel. There is one
// instance for the whole run; nothing is saved or loaded, so every run starts from these values.

#include "overlay/designs/Colour.h"

#include <string>

namespace qm {

// The values MoveDirection holds; any other value moves nothing.
namespace move {
enum Direction : int { None = 0, Up = 1, Left = 2, Right = 3, Down = 4 };
} // namespace move

struct ReticleSettings {
    std::string ReticleType;  // design name, exact case-sensitive match
    Colour ReticleColour = 0; // painted lines and the central circle
    int LineWidth = 0;        // pen width of the painted lines, equal to the frame's pen width
    bool CentralCircle = false;
    int MoveDirection = move::None; // a move::Direction, or any other value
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
