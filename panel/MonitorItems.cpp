// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/MonitorItems.h"

#include <QAction>
#include <QMenu>

namespace qm {

// Keeps a radio group of monitors in a menu in step with the monitor list and the model. A list
// change runs rebuild(); a click only sets the model's monitor, and the model's monitorChanged
// signal then moves the mark through showChoice(). items_ and shown_ run in parallel by index.
MonitorItems::MonitorItems(widgets::MenuBuilder& menus, widgets::MenuEntry* menu,
                           ReticleModel& model, platform::MonitorList& monitors, QObject* parent)
    : QObject(parent), menus_(menus), menu_(menu), menuWidget_(menu->menu()), model_(model),
      monitors_(monitors) {
    connect(&monitors_, &platform::MonitorList::changed, this, &MonitorItems::rebuild);
    connect(&model_, &ReticleModel::monitorChanged, this, &MonitorItems::showChoice);
    rebuild();
}

MonitorItems::~MonitorItems() {
    if (menuWidget_)
        removeItems();
}

QString MonitorItems::caption(const platform::Monitor& m) {
    QString s =
        QStringLiteral("%1, %2 x %3").arg(m.name).arg(m.geometry.width()).arg(m.geometry.height());
    if (m.primary)
        s += QStringLiteral(" (primary)");
    return s;
}

void MonitorItems::removeItems() {
    // The items' actions belong to the menu, the entries to the menu too: both go.
    for (widgets::MenuEntry* e : items_) {
        delete e->action();
        delete e;
    }
    items_.clear();
    delete separator_;
    separator_ = nullptr;
    shown_.clear();
}

void MonitorItems::rebuild() {
    const std::vector<platform::Monitor> list = monitors_.monitors();
    std::vector<std::pair<QString, QString>> wanted;
    // With one monitor or none, wanted stays empty, so neither separator nor items appear.
    if (list.size() > 1)
        for (const platform::Monitor& m : list)
            wanted.emplace_back(m.name, caption(m));
    // Captions are compared too, so a new resolution rebuilds the items even under unchanged
    // names.
    if (wanted == shown_) {
        showChoice();
        return;
    }
    removeItems();
    if (!wanted.empty())
        separator_ = menu_->menu()->addSeparator();
    for (const auto& [name, text] : wanted) {
        widgets::MenuEntry* e = menus_.addRadio(menu_, text, kGroup);
        // The lambda keeps its own copy of the name, as wanted is gone when the click comes.
        connect(e, &widgets::MenuEntry::clicked, this, [this, n = name] { model_.setMonitor(n); });
        items_.push_back(e);
    }
    // Must follow removeItems(), which clears shown_.
    shown_ = std::move(wanted);
    showChoice();
}

void MonitorItems::showChoice() {
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->setChecked(shown_[i].first == model_.monitor());
}

} // namespace qm
