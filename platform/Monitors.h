// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The monitors the overlay can cover, as the window system describes them: the X server's RandR
// monitors (virtual ones set with xrandr --setmonitor included), or a Wayland compositor's
// outputs where the overlay is a layer surface, or GNOME Shell's monitors where the shell's
// extension draws it. One list per run, chosen with the overlay's window system.

#include <QObject>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

namespace qm::platform {

class OverlaySurface;

// One monitor.
struct Monitor {
    // The window system's name of it ("DP-1", "HDMI-A-1", a name given to xrandr --setmonitor):
    // unique among the monitors of the moment, and what a choice of monitor is kept as.
    QString name;
    // Where it lies on the desktop and its size, device pixels. A layer surface counts from its
    // output's own corner, so there only the size says anything.
    QRect geometry;
    // The desktop's primary monitor (X11, GNOME Shell); layer-shell knows none.
    bool primary = false;

    bool operator==(const Monitor&) const = default;
};

class MonitorList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MonitorList() override = default;

    // The monitors as they are now, in the window system's order.
    virtual std::vector<Monitor> monitors() const = 0;

signals:
    // A monitor came or went, or one changed its size, place or primary mark. Told once the
    // event loop is back, never from inside the window system's own dispatch.
    void changed();
};

// The monitor of that name in list, or null.
const Monitor* findMonitor(const std::vector<Monitor>& list, const QString& name);

// The monitors of the window system the overlay runs on (chooseOverlay()): a Wayland
// compositor's outputs under a layer-shell overlay, GNOME Shell's monitors where the shell draws
// the overlay, else the toolkit's screens; made by the window system's own
// choice (PlatformChoice). Call once the application object exists and the overlay surface
// (createOverlaySurface(), null for none) does: where the surface has the list already (GNOME
// Shell's), it is that one, and must outlive the surface. One list per run.
std::unique_ptr<MonitorList> createMonitorList(OverlaySurface* surface, QObject* parent = nullptr);

// The toolkit's screens as monitors (X11's RandR monitors, Windows' display monitors).
std::unique_ptr<MonitorList> createScreenMonitors(QObject* parent = nullptr);

} // namespace qm::platform
