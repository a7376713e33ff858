// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowStacking.h"

#include "platform/Platform.h"

#include <QWidget>
#include <QWindow>

namespace qm::platform {

// Qt's own way, QWidget::setWindowFlags, re-creates the native window, which hides it and drops
// the overlay's shape; the widget's flags are only brought up to date so that they tell the
// truth.
void setStaysOnTop(QWidget* w, bool on) {
    w->overrideWindowFlags(w->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on));
    QWindow* window = w->windowHandle();
    if (window && !platform::setStayOnTop(window, on))
        window->setFlag(Qt::WindowStaysOnTopHint, on); // where the platform has no own means
}

} // namespace qm::platform
