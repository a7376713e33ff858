// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PlatformChoice.h"

#include <QByteArray>
#include <QtGlobal>

namespace qm::platform {

void preferXWayland() {
    // Qt treats an empty QT_QPA_PLATFORM as unset, and so does this.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // Qt tries the plugins in this order and takes the first that connects.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
}

} // namespace qm::platform
