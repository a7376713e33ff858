// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vertical slider of the rescale panel: largest value at the top, and a signal when it
// receives the keyboard focus. QSlider already has the position semantics the handlers rely on:
// setValue clamps to the range, does nothing when the value is unchanged and emits valueChanged
// before it returns.

#include <QSlider>

namespace qm::kit {

class TrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TrackBar(QWidget* parent = nullptr);

signals:
    // The slider received the keyboard focus.
    void entered();

protected:
    void focusInEvent(QFocusEvent* e) override;
};

} // namespace qm::kit
