// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where top-level windows go when they are shown.

class QWidget;

namespace qm::kit {

// Moves the window so that it lies centred on the desktop (all monitors together); used each
// time a window that is placed that way goes from hidden to shown.
void centreOnDesktop(QWidget& window);

} // namespace qm::kit
