// SPDX-License-Identifier: GPL-3.0-or-later
// GNOME Shell's monitors named after the connectors mutter tells for each corner of the desktop:
// every monitor gets its connector, or, where one cannot be told apart, all keep the names of
// their places in the shell's order, so that a kept choice of monitor never means another one.
#include "platform/gnome/ShellMonitors.h"

#include <QTest>

using namespace qm::platform;
using namespace qm::platform::gnome;

namespace {

// Two monitors side by side, as the extension lists them.
std::vector<Monitor> shellPair() {
    return {{shellMonitorName(0), QRect(0, 0, 1920, 1080), true},
            {shellMonitorName(1), QRect(1920, 0, 1280, 1024), false}};
}

QStringList namesOf(const std::vector<Monitor>& list) {
    QStringList names;
    for (const Monitor& m : list)
        names << m.name;
    return names;
}

} // namespace

class ShellMonitorsTest : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
};

void ShellMonitorsTest::names_data() {
    QTest::addColumn<std::vector<ConnectorPlace>>("places");
    QTest::addColumn<QStringList>("expected");
    const QStringList byPlace{QStringLiteral("Monitor 1"), QStringLiteral("Monitor 2")};
    QTest::newRow("each corner its connector")
        << std::vector<ConnectorPlace>{{QPoint(0, 0), {"eDP-1"}}, {QPoint(1920, 0), {"DP-1"}}}
        << QStringList{"eDP-1", "DP-1"};
    QTest::newRow("told in another order")
        << std::vector<ConnectorPlace>{{QPoint(1920, 0), {"DP-1"}}, {QPoint(0, 0), {"eDP-1"}}}
        << QStringList{"eDP-1", "DP-1"};
    QTest::newRow("mirrored connectors joined")
        << std::vector<ConnectorPlace>{{QPoint(0, 0), {"eDP-1", "HDMI-1"}},
                                       {QPoint(1920, 0), {"DP-1"}}}
        << QStringList{"eDP-1+HDMI-1", "DP-1"};
    QTest::newRow("one corner not told")
        << std::vector<ConnectorPlace>{{QPoint(0, 0), {"eDP-1"}}} << byPlace;
    QTest::newRow("a corner without connectors")
        << std::vector<ConnectorPlace>{{QPoint(0, 0), {"eDP-1"}}, {QPoint(1920, 0), {}}} << byPlace;
    QTest::newRow("the same name twice")
        << std::vector<ConnectorPlace>{{QPoint(0, 0), {"DP-1"}}, {QPoint(1920, 0), {"DP-1"}}}
        << byPlace;
    QTest::newRow("mutter did not answer") << std::vector<ConnectorPlace>{} << byPlace;
}

void ShellMonitorsTest::names() {
    QFETCH(std::vector<ConnectorPlace>, places);
    QFETCH(QStringList, expected);
    const std::vector<Monitor> named = namedByConnectors(shellPair(), places);
    QCOMPARE(namesOf(named), expected);
    // Only the names change: places, sizes and the primary mark stay the shell's.
    for (std::size_t i = 0; i < named.size(); ++i) {
        QCOMPARE(named[i].geometry, shellPair()[i].geometry);
        QCOMPARE(named[i].primary, shellPair()[i].primary);
    }
}

QTEST_GUILESS_MAIN(ShellMonitorsTest)
#include "tst_shell_monitors.moc"
