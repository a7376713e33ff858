// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tells when the primary screen changes: another monitor becomes primary (one was plugged in or
// out), or the primary one changes its size, place or available area (xrandr, a panel of the
// desktop).

#include <QObject>
#include <QPointer>

class QScreen;

namespace qm::platform {

class PrimaryScreenWatch : public QObject {
    Q_OBJECT
public:
    // Starts watching at once; the watch ends with parent.
    explicit PrimaryScreenWatch(QObject* parent);

signals:
    // The primary screen, or its geometry or available geometry, is not what it was.
    void changed();

private:
    void follow(QScreen* screen);

    QPointer<QScreen> screen_;
};

} // namespace qm::platform
