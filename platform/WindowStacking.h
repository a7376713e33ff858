// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeping a top-level window above all others.

class QWidget;

namespace qm::platform {

// The "always on top" state of a top-level window, changed in place: the native window is
// not re-created, so it is neither hidden nor loses its shape.
void setStaysOnTop(QWidget* w, bool on);

// Has the top-level window w open in front of every other window: once the window manager
// first shows it (call right after w->show()), w is stacked above the others without taking the
// keyboard focus. A program started without a startup notice or activation token (from a script,
// from a terminal on another monitor) otherwise opens beneath the active window on a desktop whose
// focus stealing prevention holds back new windows (KWin), and its user sees nothing of it.
void openInFront(QWidget* w);

} // namespace qm::platform
