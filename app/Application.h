// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace qm {

class ReticleModel;
class OverlayWindow;
class ControlPanel;
class DesignRequestNote;

// The objects the application composed, handed to afterStart.
struct Composition {
    ReticleModel& model;
    OverlayWindow& overlay;
    ControlPanel& panel;
    DesignRequestNote& note;
};

// Creates the reticle model and the three windows in their fixed order, runs the event loop
// and returns the exit status: 0, or 1 without any window when the display cannot show the
// overlay (one line on standard error says why). afterStart, if given, runs once the windows exist,
// before the loop (test builds use it to attach their hooks).
int runApplication(int argc, char** argv,
                   const std::function<void(const Composition&)>& afterStart = {});

} // namespace qm
