// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Menu entries with the behaviour the panel relies on, built over QMenu/QAction:
//  1. radio items with the same group index under the same parent form one exclusive group;
//     checking one unchecks the others without emitting their clicks;
//  2. choosing a radio item first checks it (a checked one stays checked), then emits its click;
//  3. an item with a submenu counts as chosen whenever its submenu opens, by mouse or keyboard;
//  4. a check item's mark changes only when the program sets it (Qt would toggle it on trigger);
//  5. marks are shown as Qt's check or radio indicators.
// Items are owned by their QMenu/QMenuBar; MenuBuilder owns nothing it did not create.

#include <QObject>
#include <QString>

#include <map>
#include <utility>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

namespace qm::widgets {

enum class EntryKind {
    Submenu, // opens a submenu; no mark
    Command, // emits its click when chosen; no mark
    Radio,   // member of a radio group (rule 1 and 2); may also have a submenu (rule 3)
    Check,   // mark set only by the program (rule 4)
};

class MenuEntry : public QObject {
    Q_OBJECT
public:
    // The QAction that stands for the item in its parent menu (or in the menu bar).
    QAction* action() const { return action_; }
    // The item's submenu, or nullptr. Tests open it by emitting aboutToShow or by popping it up.
    QMenu* menu() const { return menu_; }
    EntryKind kind() const { return kind_; }
    // The radio group index, or -1 for items that are not radio items.
    int groupIndex() const { return group_; }
    QString caption() const;

    // The item's mark.
    bool checked() const;
    // Sets the mark, as the program does. Checking a radio item unchecks the
    // rest of its group; no click is emitted.
    void setChecked(bool on);

signals:
    // The item was chosen (or, for an item with a submenu, its submenu opened).
    void clicked();

private:
    friend class MenuBuilder;
    MenuEntry(QObject* owner, EntryKind kind, int group, QAction* action, QMenu* menu);
    void onTriggered();
    void onSubmenuAboutToShow();

    EntryKind kind_;
    int group_;
    QAction* action_;
    QMenu* menu_;
    // The mark a check item shows; Qt's own toggle on trigger is undone against it.
    bool mark_ = false;
};

// Builds a menu bar's tree of MenuEntries and keeps the radio groups per (parent, group index).
class MenuBuilder : public QObject {
    Q_OBJECT
public:
    explicit MenuBuilder(QMenuBar* bar);

    QMenuBar* bar() const { return bar_; }

    // Each adds an item at the end of parent's submenu, or of the menu bar when parent is null.
    // Captions are used as given: an '&' is shown, not taken as an accelerator marker.
    MenuEntry* addSubmenu(MenuEntry* parent, const QString& caption);
    MenuEntry* addCommand(MenuEntry* parent, const QString& caption);
    MenuEntry* addRadio(MenuEntry* parent, const QString& caption, int group);
    MenuEntry* addRadioSubmenu(MenuEntry* parent, const QString& caption, int group);
    MenuEntry* addCheck(MenuEntry* parent, const QString& caption);

private:
    MenuEntry* add(MenuEntry* parent, const QString& caption, EntryKind kind, int group,
                   bool withSubmenu);
    QActionGroup* groupFor(MenuEntry* parent, int group);

    QMenuBar* bar_;
    std::map<std::pair<const MenuEntry*, int>, QActionGroup*> groups_;
};

} // namespace qm::widgets
