// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The monitors GNOME Shell has, as Quellmark's shell extension tells them, for the overlay the
// shell draws, in the shell's order (the order the extension's SetMonitor counts in). The shell
// tells its extensions no connector names, but mutter's display configuration on the session bus
// does, for the monitor at each corner of the desktop: the monitors are named by their
// connectors ("DP-1", "HDMI-1") where it answers for every one of them, else by their place in
// the shell's order ("Monitor 1", "Monitor 2", ...).

#include "platform/Monitors.h"

#include <QDBusConnection>
#include <QPoint>
#include <QString>

#include <utility>
#include <vector>

class QDBusMessage;
class QDBusPendingCallWatcher;

namespace qm::platform::gnome {

class ShellMonitors final : public MonitorList {
    Q_OBJECT
public:
    // Asks the extension once and waits for its answer (a couple of seconds at most); follows
    // its MonitorsChanged signal from then on without waiting.
    explicit ShellMonitors(QObject* parent = nullptr);
    ~ShellMonitors() override;

    std::vector<Monitor> monitors() const override { return list_; }
    // The index the extension knows the monitor of that name by, or -1.
    int indexOf(const QString& name) const;

private slots:
    // The shell's monitors changed, or the extension came (back): asks again.
    void refresh();

private:
    // The monitors of a GetMonitors answer; empty where it is an error (an extension too old to
    // know the method, say).
    static std::vector<Monitor> parse(const QDBusMessage& reply);
    // Asks mutter for the connectors of the monitors list holds, then takes the list.
    void nameAndTake(std::vector<Monitor> list);
    void take(std::vector<Monitor> list);

    QDBusConnection bus_ = QDBusConnection::sessionBus();
    std::vector<Monitor> list_;
    QDBusPendingCallWatcher* pending_ = nullptr;
    bool askAgain_ = false;
};

// The name a monitor of the shell's is offered by where its connector is not known: its place in
// the shell's order, from 1.
QString shellMonitorName(int index);

// A monitor's corner on the desktop and the connector names of what shows there (more than one
// where monitors mirror each other), as mutter's display configuration tells them.
using ConnectorPlace = std::pair<QPoint, std::vector<QString>>;

// The connector places of a GetCurrentState answer of mutter's DisplayConfig; empty where it is
// an error or of another form.
std::vector<ConnectorPlace> parseConnectorPlaces(const QDBusMessage& reply);

// The shell's monitors renamed after the connectors at their corners ("DP-1", mirrored ones
// "DP-1+HDMI-1"); left as they are unless every monitor has connectors there and the names come
// out unique, so that a name always means one monitor.
std::vector<Monitor> namedByConnectors(std::vector<Monitor> list,
                                       const std::vector<ConnectorPlace>& places);

} // namespace qm::platform::gnome
