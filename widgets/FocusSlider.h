// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vertical slider of the rescale panel: largest value at the top, and a signal when it
// receives the keyboard focus. QSlider already has the position semantics the panel relies on:
// setValue clamps to the range, does nothing when the value is unchanged and emits valueChanged
// before it returns.

#include <QSlider>

namespace qm::widgets {

class FocusSlider : public QSlider {
    Q_OBJECT
public:
    explicit FocusSlider(QWidget* parent = nullptr);

signals:
    // The slider became its window's focused control. The window losing and regaining the
    // activation, or a menu opening and closing over it, leaves it focused and does not count.
    void entered();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool focused_ = false;
};

} // namespace qm::widgets
