// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/RadioColumn.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace qm::widgets {

RadioColumn::RadioColumn(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
    // The items share the group's height evenly, as a classic radio group box spaces them.
    auto* column = new QVBoxLayout(this);
    // The group's fixed width was measured for items that start close to its border; the
    // style's default margins would cut off the items' texts.
    column->setContentsMargins(5, 0, 1, 1);
    column->setSpacing(0);
    auto* exclusive = new QButtonGroup(this);
    for (const QString& text : items) {
        auto* b = new QRadioButton(text, this);
        exclusive->addButton(b, int(buttons_.size()));
        column->addWidget(b, 1);
        buttons_.push_back(b);
        // The item becoming checked is the pick, however it came about: a mouse click or an
        // arrow key checks it and then clicks it, an accessibility tool's Toggle only checks it.
        // Acting on the check alone acts once for each.
        connect(b, &QAbstractButton::toggled, this, [this](bool on) {
            if (on && !settingIndex_)
                emit clicked();
        });
    }
}

int RadioColumn::itemIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked())
            return int(i);
    return -1;
}

void RadioColumn::setItemIndex(int index) {
    const QScopedValueRollback guard(settingIndex_, true);
    if (index >= 0 && index < int(buttons_.size())) {
        buttons_[std::size_t(index)]->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its last checked button; lift that for a moment.
    if (const int current = itemIndex(); current >= 0) {
        QButtonGroup* g = buttons_[std::size_t(current)]->group();
        g->setExclusive(false);
        buttons_[std::size_t(current)]->setChecked(false);
        g->setExclusive(true);
    }
}

QStringList RadioColumn::items() const {
    QStringList out;
    for (const QRadioButton* b : buttons_)
        out << b->text();
    return out;
}

QRadioButton* RadioColumn::button(int index) const {
    return buttons_.at(std::size_t(index));
}

} // namespace qm::widgets
