// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/MenuRules.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace qm::kit {

namespace {
// Qt reads '&' as an accelerator marker; the captions are shown exactly as written.
QString literalCaption(const QString& caption) {
    QString s = caption;
    return s.replace(QLatin1Char('&'), QLatin1String("&&"));
}
} // namespace

MenuItem::MenuItem(QObject* owner, MenuKind kind, int group, QAction* action, QMenu* menu)
    : QObject(owner), kind_(kind), group_(group), action_(action), menu_(menu) {
    if (menu_)
        connect(menu_, &QMenu::aboutToShow, this, &MenuItem::onSubmenuAboutToShow);
    else
        connect(action_, &QAction::triggered, this, &MenuItem::onTriggered);
}

QString MenuItem::caption() const {
    QString s = action_->text();
    return s.replace(QLatin1String("&&"), QLatin1String("&"));
}

bool MenuItem::checked() const {
    return action_->isChecked();
}

void MenuItem::setChecked(bool on) {
    mark_ = on;
    // Radio exclusivity comes from the item's QActionGroup reacting to this.
    action_->setChecked(on);
}

void MenuItem::onTriggered() {
    // Qt has already toggled a checkable action by now. A radio item keeps what Qt did (checked,
    // and its group updated); a check item shows only what a handler sets, so undo the toggle.
    if (kind_ == MenuKind::Check)
        action_->setChecked(mark_);
    emit clicked();
}

void MenuItem::onSubmenuAboutToShow() {
    // Opening a radio item's submenu is choosing it: check it first, as a click would.
    if (kind_ == MenuKind::Radio)
        setChecked(true);
    emit clicked();
}

MainMenu::MainMenu(QMenuBar* bar) : QObject(bar), bar_(bar) {}

QActionGroup* MainMenu::groupFor(MenuItem* parent, int group) {
    auto& g = groups_[{parent, group}];
    if (!g) {
        g = new QActionGroup(this);
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
    return g;
}

MenuItem* MainMenu::add(MenuItem* parent, const QString& caption, MenuKind kind, int group,
                        bool withSubmenu) {
    QWidget* container = parent ? static_cast<QWidget*>(parent->menu()) : bar_;
    Q_ASSERT(container);
    QAction* action = nullptr;
    QMenu* submenu = nullptr;
    if (withSubmenu) {
        submenu = new QMenu(literalCaption(caption), container);
        action = submenu->menuAction();
    } else {
        action = new QAction(literalCaption(caption), container);
    }
    // No item has a shortcut key.
    action->setShortcuts({});
    container->addAction(action);

    if (kind == MenuKind::Radio || kind == MenuKind::Check)
        action->setCheckable(true);
    if (kind == MenuKind::Radio)
        groupFor(parent, group)->addAction(action);
    return new MenuItem(container, kind, kind == MenuKind::Radio ? group : -1, action, submenu);
}

MenuItem* MainMenu::addSubmenu(MenuItem* parent, const QString& caption) {
    return add(parent, caption, MenuKind::Submenu, -1, true);
}

MenuItem* MainMenu::addCommand(MenuItem* parent, const QString& caption) {
    return add(parent, caption, MenuKind::Command, -1, false);
}

MenuItem* MainMenu::addRadio(MenuItem* parent, const QString& caption, int group) {
    return add(parent, caption, MenuKind::Radio, group, false);
}

MenuItem* MainMenu::addRadioSubmenu(MenuItem* parent, const QString& caption, int group) {
    return add(parent, caption, MenuKind::Radio, group, true);
}

MenuItem* MainMenu::addCheck(MenuItem* parent, const QString& caption) {
    return add(parent, caption, MenuKind::Check, -1, false);
}

} // namespace qm::kit
