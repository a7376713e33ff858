// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The monitors at the end of the Options menu, behind a separator, one radio item each, named so
// that they can be told apart ("DP-1, 2560 x 1440 (primary)"); choosing one puts the reticle
// there. With one monitor there is nothing to choose and the menu shows none of it. The items
// follow the monitors as they come and go, and the mark follows the monitor the overlay covers.

#include "model/ReticleModel.h"
#include "platform/Monitors.h"
#include "widgets/MenuBuilder.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QAction;
class QMenu;

namespace qm {

class MonitorItems : public QObject {
    Q_OBJECT
public:
    // Adds the items for monitors to menu (through menus, the panel's builder) and keeps them
    // up to date; choosing one sets the model's monitor. monitors and model must outlive this.
    MonitorItems(widgets::MenuBuilder& menus, widgets::MenuEntry* menu, ReticleModel& model,
                 platform::MonitorList& monitors, QObject* parent = nullptr);
    ~MonitorItems() override;

    // The items, in the order the window system lists the monitors; none with one monitor.
    const std::vector<widgets::MenuEntry*>& items() const { return items_; }

    // A monitor's item caption: its name and size, and whether it is the primary one.
    static QString caption(const platform::Monitor& monitor);

    // The radio group of the items in the Options menu (the pen widths have 1 and 2 there).
    static constexpr int kGroup = 3;

private:
    // Makes the items anew when the monitors or their captions changed.
    void rebuild();
    void removeItems();
    // Marks the item of the monitor the model names.
    void showChoice();

    widgets::MenuBuilder& menus_;
    widgets::MenuEntry* menu_;
    // The menu holds the items: where it has gone (the panel is torn down), so have they.
    QPointer<QMenu> menuWidget_;
    ReticleModel& model_;
    platform::MonitorList& monitors_;
    QAction* separator_ = nullptr;
    std::vector<widgets::MenuEntry*> items_;
    // What the items were made from: each monitor's name and caption.
    std::vector<std::pair<QString, QString>> shown_;
};

} // namespace qm
