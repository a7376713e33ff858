// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reticle model and the three windows, created as the program composes them (model,
// overlay, panel, note) for one test function, and destroyed again in reverse order.

#include "model/ReticleModel.h"
#include "overlay/OverlayWindow.h"
#include "panel/ControlPanel.h"
#include "panel/DesignRequestNote.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

namespace qmtest {

// The objects of the composition a test works with (one at a time), for helpers that are not
// handed them.
struct Current {
    qm::ReticleModel* model = nullptr;
    qm::OverlayWindow* overlay = nullptr;
    qm::ControlPanel* panel = nullptr;
    qm::DesignRequestNote* note = nullptr;
};
inline Current& current() {
    static Current c;
    return c;
}
inline qm::ReticleModel& model() {
    return *current().model;
}
inline qm::OverlayWindow& overlay() {
    return *current().overlay;
}

struct Windows {
    Windows() {
        model = std::make_unique<qm::ReticleModel>(qm::OverlayWindow::screenDeviceSize());
        overlay = std::make_unique<qm::OverlayWindow>(*model);
        panel = std::make_unique<qm::ControlPanel>(*model);
        note = std::make_unique<qm::DesignRequestNote>();
        panel->setDesignRequestNote(note.get());
        current() = {model.get(), overlay.get(), panel.get(), note.get()};
    }
    ~Windows() {
        note.reset();
        panel.reset();
        overlay.reset();
        model.reset();
        current() = {};
    }
    std::unique_ptr<qm::ReticleModel> model;
    std::unique_ptr<qm::OverlayWindow> overlay;
    std::unique_ptr<qm::ControlPanel> panel;
    std::unique_ptr<qm::DesignRequestNote> note;
};

// The action reached from the menu bar by following captions, e.g. {"Type", "Quarters"}.
inline QAction* menuAction(QMenuBar* bar, const QStringList& path) {
    QList<QAction*> level = bar->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        found = nullptr;
        for (QAction* a : level)
            if (a->text() == caption)
                found = a;
        if (!found)
            return nullptr;
        level = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

// Clicks an item of an open menu as a hand does: the pointer comes to rest on it over several
// motions, then presses and lets go. Qt 6.8's menus take a release only once the pointer has moved
// since they opened (a press on the menu bar let go where the menu appeared chooses nothing), and
// a bare click of Qt Test's brings no motion at all.
inline void clickMenuItem(QMenu* menu, QAction* item) {
    const QPoint target = menu->actionGeometry(item).center();
    // Ten motions, each one within the item (seven were measured not to be enough on Qt 6.8).
    for (int step = 9; step >= 0; --step)
        QTest::mouseMove(menu, target + QPoint(step, 0));
    QTest::mouseClick(menu, Qt::LeftButton, {}, target);
}

} // namespace qmtest
