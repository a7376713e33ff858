// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tells whether a compositing manager runs on a window's screen, and when one starts or stops.
// On X11 a compositor owns the selection _NET_WM_CM_S<screen>; the display server reports every
// change of its owner. Elsewhere no compositor is ever reported.

#include <QObject>

class QWindow;

namespace qm::platform {

class CompositorWatch : public QObject {
    Q_OBJECT
public:
    // Starts watching the screen that window lies on (its native window must exist).
    explicit CompositorWatch(QWindow* window, QObject* parent = nullptr);
    ~CompositorWatch() override;

    // Whether a compositor runs now.
    bool running() const { return running_; }

signals:
    // A compositor started (true) or stopped (false).
    void changed(bool running);

private:
    class Filter;
    void ownerChanged(bool owned);

    Filter* filter_ = nullptr;
    bool running_ = false;
};

} // namespace qm::platform
