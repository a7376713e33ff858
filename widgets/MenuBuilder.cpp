// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/MenuBuilder.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace qm::widgets {

namespace {
// Qt reads '&' as an accelerator marker; the captions are shown exactly as written.
QString literalCaption(const QString& caption) {
    QString s = caption;
    return s.replace(QLatin1Char('&'), QLatin1String("&&"));
}
} // namespace

MenuEntry::MenuEntry(QObject* owner, EntryKind kind, int group, QAction* action, QMenu* menu)
    : QObject(owner), kind_(kind), group_(group), action_(action), menu_(menu) {
    if (menu_)
        connect(menu_, &QMenu::aboutToShow, this, &MenuEntry::onSubmenuAboutToShow);
    else
        connect(action_, &QAction::triggered, this, &MenuEntry::onTriggered);
}

QString MenuEntry::caption() const {
    QString s = action_->text();
    return s.replace(QLatin1String("&&"), QLatin1String("&"));
}

bool MenuEntry::checked() const {
    return action_->isChecked();
}

void MenuEntry::setChecked(bool on) {
    mark_ = on;
    // Radio exclusivity comes from the item's QActionGroup reacting to this.
    action_->setChecked(on);
}

void MenuEntry::onTriggered() {
    // Qt has already toggled a checkable action by now. A radio item keeps what Qt did (checked,
    // and its group updated); a check item shows only what the program sets, so undo the toggle.
    if (kind_ == EntryKind::Check)
        action_->setChecked(mark_);
    emit clicked();
}

void MenuEntry::onSubmenuAboutToShow() {
    // Opening a radio item's submenu is choosing it: check it first, as a click would.
    if (kind_ == EntryKind::Radio)
        setChecked(true);
    emit clicked();
}

MenuBuilder::MenuBuilder(QMenuBar* bar) : QObject(bar), bar_(bar) {}

QActionGroup* MenuBuilder::groupFor(MenuEntry* parent, int group) {
    auto& g = groups_[{parent, group}];
    if (!g) {
        g = new QActionGroup(this);
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
    return g;
}

MenuEntry* MenuBuilder::add(MenuEntry* parent, const QString& caption, EntryKind kind, int group,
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

    if (kind == EntryKind::Radio || kind == EntryKind::Check)
        action->setCheckable(true);
    if (kind == EntryKind::Radio)
        groupFor(parent, group)->addAction(action);
    return new MenuEntry(container, kind, kind == EntryKind::Radio ? group : -1, action, submenu);
}

MenuEntry* MenuBuilder::addSubmenu(MenuEntry* parent, const QString& caption) {
    return add(parent, caption, EntryKind::Submenu, -1, true);
}

MenuEntry* MenuBuilder::addCommand(MenuEntry* parent, const QString& caption) {
    return add(parent, caption, EntryKind::Command, -1, false);
}

MenuEntry* MenuBuilder::addRadio(MenuEntry* parent, const QString& caption, int group) {
    return add(parent, caption, EntryKind::Radio, group, false);
}

MenuEntry* MenuBuilder::addRadioSubmenu(MenuEntry* parent, const QString& caption, int group) {
    return add(parent, caption, EntryKind::Radio, group, true);
}

MenuEntry* MenuBuilder::addCheck(MenuEntry* parent, const QString& caption) {
    return add(parent, caption, EntryKind::Check, -1, false);
}

} // namespace qm::widgets
