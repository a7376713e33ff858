// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FocusSlider.h"

#include <QFocusEvent>

namespace qm::widgets {

FocusSlider::FocusSlider(QWidget* parent) : QSlider(Qt::Vertical, parent) {
    // A vertical QSlider already puts its maximum at the top and lets Up/PageUp increase it.
    setTickPosition(QSlider::NoTicks);
}

void FocusSlider::focusInEvent(QFocusEvent* e) {
    QSlider::focusInEvent(e);
    if (focused_)
        return;
    focused_ = true;
    emit entered();
}

void FocusSlider::focusOutEvent(QFocusEvent* e) {
    QSlider::focusOutEvent(e);
    // Qt takes the focus away while a popup menu is open, while the menu bar is driven by the
    // keyboard and while the window is inactive, and gives it back afterwards; the slider stays
    // the window's focused control all that time.
    switch (e->reason()) {
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::ActiveWindowFocusReason:
        break;
    default:
        focused_ = false;
    }
}

} // namespace qm::widgets
