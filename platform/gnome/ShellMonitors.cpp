// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gnome/ShellMonitors.h"

#include "platform/gnome/ShellOverlay.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

#include <algorithm>

namespace qm::platform::gnome {

namespace {

// The shell answers in a frame or two; this bounds what a hung shell can cost.
constexpr int kCallTimeoutMs = 2000;

QDBusMessage monitorsCall() {
    return QDBusMessage::createMethodCall(QLatin1String(kShellService), QLatin1String(kShellPath),
                                          QLatin1String(kShellInterface),
                                          QStringLiteral("GetMonitors"));
}

QDBusMessage connectorsCall() {
    return QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                                          QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
                                          QStringLiteral("org.gnome.Mutter.DisplayConfig"),
                                          QStringLiteral("GetCurrentState"));
}

} // namespace

QString shellMonitorName(int index) {
    return QStringLiteral("Monitor %1").arg(index + 1);
}

// The signature is checked in full before anything is read, so the third argument surely exists
// and the fixed sequence of reads below fits it. An error reply or any other form gives an empty
// list, which makes namedByConnectors() keep the numbered names.
std::vector<ConnectorPlace> parseConnectorPlaces(const QDBusMessage& reply) {
    std::vector<ConnectorPlace> places;
    // (serial, monitors, logical monitors, properties): only the logical monitors are read.
    if (reply.type() != QDBusMessage::ReplyMessage ||
        reply.signature() !=
            QLatin1String("ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv}"))
        return places;
    // Const matters here: it selects the reading overloads of beginArray() and beginStructure();
    // the non-const ones are for writing.
    const QDBusArgument arg = reply.arguments().at(2).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        int x = 0, y = 0;
        double scale = 0;
        uint transform = 0;
        bool primary = false;
        std::vector<QString> connectors;
        arg.beginStructure();
        arg >> x >> y >> scale >> transform >> primary;
        arg.beginArray();
        while (!arg.atEnd()) {
            QString connector, vendor, product, serial;
            arg.beginStructure();
            arg >> connector >> vendor >> product >> serial;
            arg.endStructure();
            connectors.push_back(connector);
        }
        arg.endArray();
        arg.endStructure(); // its properties are not read
        places.emplace_back(QPoint(x, y), std::move(connectors));
    }
    arg.endArray();
    return places;
}

// Works in two passes so that the renaming is all or nothing. With monitors at (0,0) and (1920,0)
// but a connector known only for (0,0), the second name stays empty and both keep "Monitor 1" and
// "Monitor 2".
std::vector<Monitor> namedByConnectors(std::vector<Monitor> list,
                                       const std::vector<ConnectorPlace>& places) {
    std::vector<QString> names;
    for (const Monitor& m : list) {
        QString name;
        for (const auto& [corner, connectors] : places)
            if (corner == m.geometry.topLeft() && !connectors.empty()) {
                // The plus sign goes only between names: "DP-1" alone stays "DP-1", and a
                // following "HDMI-1" makes it "DP-1+HDMI-1".
                for (const QString& c : connectors)
                    name += (name.isEmpty() ? QString() : QStringLiteral("+")) + c;
                break;
            }
        if (name.isEmpty() || std::find(names.begin(), names.end(), name) != names.end())
            return list;
        names.push_back(name);
    }
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i].name = names[i];
    return list;
}

// The signal and the watcher are connected before the first question, so a change during the
// blocking calls still leads to a refresh() afterwards.
ShellMonitors::ShellMonitors(QObject* parent) : MonitorList(parent) {
    bus_.connect(QLatin1String(kShellService), QLatin1String(kShellPath),
                 QLatin1String(kShellInterface), QStringLiteral("MonitorsChanged"), this,
                 SLOT(refresh()));
    auto* watcher = new QDBusServiceWatcher(QLatin1String(kShellService), bus_,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    // This fires when the owner goes away too. If the question then fails, parse() gives an empty
    // list and the monitors known so far are dropped.
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &ShellMonitors::refresh);
    // Set directly and not through take(): nobody can be connected to changed() yet. Each of the
    // two calls may block for up to kCallTimeoutMs.
    list_ = parse(bus_.call(monitorsCall(), QDBus::Block, kCallTimeoutMs));
    if (!list_.empty())
        list_ = namedByConnectors(
            list_, parseConnectorPlaces(bus_.call(connectorsCall(), QDBus::Block, kCallTimeoutMs)));
}

ShellMonitors::~ShellMonitors() {
    bus_.disconnect(QLatin1String(kShellService), QLatin1String(kShellPath),
                    QLatin1String(kShellInterface), QStringLiteral("MonitorsChanged"), this,
                    SLOT(refresh()));
}

// The position in list_ is the shell's own index, because parse() keeps the order and the renaming
// moves nothing. Sorting list_ would break this.
int ShellMonitors::indexOf(const QString& name) const {
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (list_[i].name == name)
            return int(i);
    return -1;
}

void ShellMonitors::refresh() {
    // One question at a time; a change told meanwhile asks again once it is answered.
    if (pending_) {
        askAgain_ = true;
        return;
    }
    // Cleared before the question goes out, so that only a change told from now on sets it again.
    askAgain_ = false;
    pending_ = new QDBusPendingCallWatcher(bus_.asyncCall(monitorsCall(), kCallTimeoutMs), this);
    connect(pending_, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // pending_ stays set here, although its call is answered: nameAndTake() either replaces it
        // or clears it, so refresh() cannot start a second round between the two questions.
        nameAndTake(parse(w->reply()));
    });
}

// An empty list has nothing to name, so the second question is skipped and the round ends here.
void ShellMonitors::nameAndTake(std::vector<Monitor> list) {
    if (list.empty()) {
        pending_ = nullptr;
        take(std::move(list));
        if (askAgain_)
            refresh();
        return;
    }
    pending_ = new QDBusPendingCallWatcher(bus_.asyncCall(connectorsCall(), kCallTimeoutMs), this);
    connect(pending_, &QDBusPendingCallWatcher::finished, this,
            [this, list = std::move(list)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                // Must come before the refresh() below, which would otherwise only set askAgain_
                // and return, with no answer left to act on it.
                pending_ = nullptr;
                take(namedByConnectors(list, parseConnectorPlaces(w->reply())));
                if (askAgain_)
                    refresh();
            });
}

// The scale has to be read to reach the primary flag behind it, but is not kept.
std::vector<Monitor> ShellMonitors::parse(const QDBusMessage& reply) {
    std::vector<Monitor> list;
    if (reply.type() != QDBusMessage::ReplyMessage ||
        reply.signature() != QLatin1String("a(iiiiib)"))
        return list;
    const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        int x = 0, y = 0, width = 0, height = 0, scale = 0;
        bool primary = false;
        arg.beginStructure();
        arg >> x >> y >> width >> height >> scale >> primary;
        arg.endStructure();
        // Kept in the shell's order: the index is what SetMonitor takes.
        list.push_back({shellMonitorName(int(list.size())), QRect(x, y, width, height), primary});
    }
    arg.endArray();
    return list;
}

// list_ is replaced before changed() is emitted, so listeners that call monitors() or indexOf()
// see the new state. An equal list emits nothing.
void ShellMonitors::take(std::vector<Monitor> list) {
    if (list == list_)
        return;
    list_ = std::move(list);
    emit changed();
}

} // namespace qm::platform::gnome
