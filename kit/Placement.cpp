// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/Placement.h"

#include "overlay/designs/Arithmetic.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qm::kit {

void centreOnDesktop(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desk = screen->virtualGeometry();
    window.move(desk.x() + arith::centred(desk.width(), window.width()),
                desk.y() + arith::centred(desk.height(), window.height()));
}

} // namespace qm::kit
