// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The monitors GNOME Shell has, as Quellmark's shell extension tells them, for the overlay the
// shell draws. The shell tells no monitor's connector name in a way an extension can ask for
// on every version it supports, so the monitors are named by their place in the shell's order
// ("Monitor 1", "Monitor 2", ...), the order the extension's SetMonitor counts in.

#include "platform/Monitors.h"

#include <QDBusConnection>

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
    void take(std::vector<Monitor> list);

    QDBusConnection bus_ = QDBusConnection::sessionBus();
    std::vector<Monitor> list_;
    QDBusPendingCallWatcher* pending_ = nullptr;
    bool askAgain_ = false;
};

// The name a monitor of the shell's is offered by: its place in the shell's order, from 1.
QString shellMonitorName(int index);

} // namespace qm::platform::gnome
