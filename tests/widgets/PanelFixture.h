// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The three windows created as the program creates them (overlay, panel, note), from fresh
// settings, for one test function; destroyed again in reverse order.

#include "model/Settings.h"
#include "overlay/ReticleUnit.h"
#include "panel/ControlPanel.h"
#include "panel/Customise.h"

#include <QMenu>
#include <QMenuBar>

#include <memory>

namespace qmtest {

struct Windows {
    Windows() {
        qm::resetSettings();
        overlay = std::make_unique<qm::TReticleDisplay>();
        panel = std::make_unique<qm::TControlPanelFm>();
        note = std::make_unique<qm::TfmCustomise>();
    }
    ~Windows() {
        note.reset();
        panel.reset();
        overlay.reset();
    }
    std::unique_ptr<qm::TReticleDisplay> overlay;
    std::unique_ptr<qm::TControlPanelFm> panel;
    std::unique_ptr<qm::TfmCustomise> note;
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

} // namespace qmtest
