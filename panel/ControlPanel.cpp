// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/ControlPanel.h"

namespace qm {

TControlPanelFm* ControlPanelFm = nullptr;

TControlPanelFm::TControlPanelFm(QWidget* parent) : QWidget(parent) {
    ControlPanelFm = this;
}

} // namespace qm
