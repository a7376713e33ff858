// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A look at the display before the toolkit opens it. Qt aborts with a core dump and a page about
// platform plugins when it cannot connect, and crashes in its style on an 8-bit X display; the
// program says in one line what is missing instead, before any window exists.

#include <string>

namespace qm::kit::platform {

// Whether the window system that Qt is going to take can be reached and can show the overlay as
// a see-through, click-through window. Returns an empty string when it can, otherwise one line
// (no newline) saying what is missing and what to do. argv is the program's command line, where
// Qt's -platform option may name the platform. Call before the application object exists.
std::string displayProblem(int argc, char** argv);

} // namespace qm::kit::platform
