// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Placeholder until the control panel lands: the window exists so the creation order holds.

#include <QWidget>

namespace qm {

class TControlPanelFm : public QWidget {
    Q_OBJECT
public:
    explicit TControlPanelFm(QWidget* parent = nullptr);
};

extern TControlPanelFm* ControlPanelFm;

} // namespace qm
