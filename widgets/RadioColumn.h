// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A captioned group of radio buttons in one column with a selected index, like a classic
// radio group box: the user moves the selection, code reads or sets it by index.

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QRadioButton;

namespace qm::widgets {

class RadioColumn : public QGroupBox {
    Q_OBJECT
public:
    RadioColumn(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    // Index of the selected item, -1 when none is selected.
    int itemIndex() const;
    // Selects the item at index (-1 clears the selection); raises no click.
    void setItemIndex(int index);
    // The item texts, in order.
    QStringList items() const;
    // The radio button of item index (tests click it; accessibility names come from its text).
    QRadioButton* button(int index) const;

signals:
    // The user picked another item: by mouse, keyboard or an assistive tool (which checks the
    // item without clicking it). Picking the item already selected changes nothing and raises
    // nothing.
    void clicked();

private:
    std::vector<QRadioButton*> buttons_;
    bool settingIndex_ = false; // the program, not the user, is moving the selection
};

} // namespace qm::widgets
