// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/TrackBar.h"

namespace qm::kit {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Vertical, parent) {
    // A vertical QSlider already puts its maximum at the top and lets Up/PageUp increase it.
    setTickPosition(QSlider::NoTicks);
}

void TrackBar::focusInEvent(QFocusEvent* e) {
    QSlider::focusInEvent(e);
    emit entered();
}

} // namespace qm::kit
