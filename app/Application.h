// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace qm {

// Creates the three windows in their fixed order, runs the event loop and returns the exit
// status (always 0). afterStart, if given, runs once the windows exist, before the loop
// (test builds use it to attach their hooks).
int runApplication(int argc, char** argv, const std::function<void()>& afterStart = {});

} // namespace qm
