// SPDX-License-Identifier: GPL-3.0-or-later
// The display look and the compositor watch on Windows. Every Windows desktop can show the
// overlay (a layered window needs no extension and no compositor), so the look finds nothing
// missing; Windows composes for itself and the key does not depend on it, so the watch never
// reports a change.
#include "platform/CompositorWatch.h"
#include "platform/DisplayProbe.h"
#include "platform/Platform.h"

namespace qm::platform {

DisplayProbe::DisplayProbe(int, char**) {}

DisplayProbe::~DisplayProbe() = default;

void DisplayProbe::release() {}

CompositorWatch::CompositorWatch(QWindow* window, QObject* parent) : QObject(parent) {
    running_ = compositorRuns(window);
}

CompositorWatch::~CompositorWatch() = default;

} // namespace qm::platform
