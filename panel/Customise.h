// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace qm {

// Placeholder until the customise note lands.
class TfmCustomise : public QDialog {
    Q_OBJECT
public:
    explicit TfmCustomise(QWidget* parent = nullptr) : QDialog(parent) {}
};

} // namespace qm
