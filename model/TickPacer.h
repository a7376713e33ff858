// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Counts the whole intervals that have passed since a period began, by a clock rather than by
// wake-ups: a timer that wakes late (or less often than asked) still delivers one tick per
// interval, so a rate stays a rate. Pure arithmetic on nanosecond time stamps, so it can be
// driven by a fake clock.

#include <QtGlobal>

namespace qm {

class TickPacer {
public:
    // Begins a period at now with the given interval (at least 1 ms); nothing is due yet.
    void start(qint64 nowNs, int intervalMs) {
        startNs_ = nowNs;
        intervalNs_ = qint64(intervalMs < 1 ? 1 : intervalMs) * 1000000;
        counted_ = 0;
    }

    // How many intervals have ended since the last call (or the start): the ticks to deliver.
    qint64 due(qint64 nowNs) {
        if (nowNs <= startNs_)
            return 0;
        const qint64 total = (nowNs - startNs_) / intervalNs_;
        const qint64 n = total - counted_;
        if (n <= 0)
            return 0;
        counted_ = total;
        return n;
    }

    // Nanoseconds from now until the next interval ends (0 when one is already due).
    qint64 untilNext(qint64 nowNs) const {
        const qint64 next = startNs_ + (counted_ + 1) * intervalNs_;
        return next > nowNs ? next - nowNs : 0;
    }

private:
    qint64 startNs_ = 0;
    qint64 intervalNs_ = 1000000;
    qint64 counted_ = 0;
};

} // namespace qm
