// SPDX-License-Identifier: GPL-3.0-or-later
// The part of the compositor watch that is the same on every window system: each one's own
// file reports what its display server says, and this turns that into changes.
#include "platform/CompositorWatch.h"

namespace qm::platform {

void CompositorWatch::ownerChanged(bool owned) {
    if (owned == running_)
        return;
    running_ = owned;
    emit changed(running_);
}

} // namespace qm::platform
