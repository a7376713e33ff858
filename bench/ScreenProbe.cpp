// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/ScreenProbe.h"

#include <xcb/xcb.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qm::bench {

// Compares successive readings of one screen row on a thread of its own. start() clears the
// counters and launches run(); stop() ends the loop and joins. The processor time is stored as the
// loop ends, so read it after stop().
ScreenProbe::ScreenProbe(int y, int x0, int x1) : y_(y), x0_(x0), x1_(x1) {}

ScreenProbe::~ScreenProbe() {
    // Destroying a thread that is still joinable would terminate the program.
    stop();
}

void ScreenProbe::start() {
    // Joins any earlier run, since assigning to a joinable thread terminates too.
    stop();
    changes_ = 0;
    samples_ = 0;
    cpu_ = 0;
    // Set before the thread exists, or its loop could end at once.
    running_ = true;
    thread_ = std::thread(&ScreenProbe::run, this);
}

void ScreenProbe::stop() {
    running_ = false;
    if (thread_.joinable())
        thread_.join();
}

void ScreenProbe::run() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // Without a connection both counts stay 0.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::vector<uint8_t> last;
    while (running_) {
        const auto t0 = std::chrono::steady_clock::now();
        auto* r =
            xcb_get_image_reply(c,
                                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x0_),
                                              int16_t(y_), uint16_t(x1_ - x0_), 1, ~0u),
                                nullptr);
        if (r) {
            const uint8_t* data = xcb_get_image_data(r);
            const int n = xcb_get_image_data_length(r);
            // The first reading is only a reference: rows A, A, B give 3 samples and 1 change.
            if (!last.empty() &&
                (int(last.size()) != n || std::memcmp(last.data(), data, std::size_t(n)) != 0))
                ++changes_;
            last.assign(data, data + n);
            ++samples_;
            free(r);
        }
        // About 500 looks a second: finer than any step worth seeing, and cheap for the server.
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(2000));
    }
    xcb_disconnect(c);
    rusage u{};
    // Covers the calling thread alone, so it has to be called here.
    getrusage(RUSAGE_THREAD, &u);
    cpu_ = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace qm::bench
