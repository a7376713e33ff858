// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A timer with an enabled flag: enabling a running timer does not restart its period, and a
// tick never arrives after it was disabled.

#include <QTimer>

namespace qm::kit {

class Timer : public QTimer {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr) : QTimer(parent) { setTimerType(Qt::PreciseTimer); }

    // Starts the ticks, unless they are already running.
    void setEnabled(bool on) {
        if (on && !isActive())
            start();
        else if (!on)
            stop();
    }
    bool enabled() const { return isActive(); }
};

} // namespace qm::kit
