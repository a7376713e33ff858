// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Settings.h"

namespace qm {

namespace {
ReticleSettings gSettings;
}

ReticleSettings& settings() {
    return gSettings;
}

void resetSettings() {
    // Assigns in place, so references already handed out by settings() stay valid and see the
    // defaults.
    gSettings = ReticleSettings{};
}

} // namespace qm
