// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeping a top-level window above all others.

class QWidget;

namespace qm::platform {

// The "always on top" state of a top-level window, changed in place: the native window is
// not re-created, so it is neither hidden nor loses its shape.
void setStaysOnTop(QWidget* w, bool on);

} // namespace qm::platform
