// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/Placement.h"

#include "overlay/designs/Arithmetic.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace qm::kit {

namespace {

// Where the window's frame goes if its corner is to be wanted: there, or the screen's corner.
QPoint reachable(const QWidget& window, const QPoint& wanted) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    // The strip from the frame's top edge to the menu bar's foot. Before a window manager has
    // framed the window once its frame is not known: the strip then starts at the client area.
    const QRect frame = window.frameGeometry();
    int band = window.geometry().y() - frame.y();
    if (const auto* main = qobject_cast<const QMainWindow*>(&window); main && main->menuWidget())
        band += std::max(main->menuWidget()->geometry().bottom() + 1,
                         main->menuWidget()->sizeHint().height());
    QRegion areas;
    for (const QScreen* s : screen->virtualSiblings())
        areas += s->availableGeometry();
    return reachableCorner(wanted, frame.width(), band, areas, screen->availableGeometry());
}

} // namespace

void centreOnDesktop(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desk = screen->virtualGeometry();
    window.move(reachable(window, {desk.x() + arith::centred(desk.width(), window.width()),
                                   desk.y() + arith::centred(desk.height(), window.height())}));
}

void keepReachable(QWidget& window) {
    if (!window.isVisible())
        return; // placed when it is shown
    const QPoint corner = window.frameGeometry().topLeft();
    if (const QPoint to = reachable(window, corner); to != corner)
        window.move(to);
}

QPoint reachableCorner(const QPoint& wanted, int width, int band, const QRegion& reachable,
                       const QRect& fallback) {
    const QRect strip(wanted, QSize(std::max(width, 1), std::max(band, 1)));
    return (QRegion(strip) - reachable).isEmpty() ? wanted : fallback.topLeft();
}

} // namespace qm::kit
