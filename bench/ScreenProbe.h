// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Counts the visible steps of a moving overlay as a viewer would: on a connection of its own, a
// thread reads one row of the screen (the root window, which holds what every window and any
// compositor put there) every couple of milliseconds and counts how often it changed.

#include <atomic>
#include <thread>

namespace qm::bench {

class ScreenProbe {
public:
    // Watches row y of the screen, from x0 to x1 (exclusive).
    ScreenProbe(int y, int x0, int x1);
    ~ScreenProbe();

    // Starts and stops counting; changes() is the count between the two.
    void start();
    void stop();
    long changes() const { return changes_; }
    // How many times the row was read.
    long samples() const { return samples_; }
    // Processor seconds the probe's thread used (to leave out of the program's own).
    double cpuSeconds() const { return cpu_; }

private:
    void run();

    int y_, x0_, x1_;
    std::atomic<bool> running_{false};
    std::atomic<long> changes_{0};
    std::atomic<long> samples_{0};
    std::atomic<double> cpu_{0};
    std::thread thread_;
};

} // namespace qm::bench
