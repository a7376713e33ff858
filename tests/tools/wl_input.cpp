// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer input for the end-to-end tests on Wayland compositors whose headless seat has no
// pointer: a virtual pointer device (wlroots' zwlr_virtual_pointer_v1 on Sway, KDE's fake input
// on KWin) driven by line commands on standard input, so a test can hold a button down while it
// does other things. Every command is answered with one line, "ok ..." once the compositor has
// processed it, or "error ...".
//
// Usage: wl_input WIDTH HEIGHT      (the output's logical size, for absolute motion)
// Commands:
//   move X Y     the pointer to X, Y in logical output pixels (fractions allowed)
//   press        the left button down
//   release      the left button up
//   click        press and release
//   quit
#include "fake-input-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr uint32_t kButtonLeft = 0x110; // BTN_LEFT in linux/input-event-codes.h

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* wlrManager = nullptr;
    org_kde_kwin_fake_input* fakeInput = nullptr;
};

void announceGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                    uint32_t version) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->seat)
        g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g->wlrManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
        g->fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3));
}

void removeGlobal(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {announceGlobal, removeGlobal};

// Milliseconds on the monotonic clock, as input devices stamp their events.
uint32_t nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// One pointer device, whichever protocol the compositor offers.
class Pointer {
public:
    Pointer(const Globals& g, uint32_t width, uint32_t height)
        : fake(g.fakeInput), width(width), height(height) {
        if (g.wlrManager)
            wlr = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.wlrManager, g.seat);
        else if (fake)
            org_kde_kwin_fake_input_authenticate(fake, "quellmark-tests", "end-to-end tests");
    }

    const char* kind() const { return wlr ? "wlr" : fake ? "kde" : nullptr; }

    // x, y in logical pixels, fractions allowed: on a scaled output a device pixel is a
    // fraction of a logical one.
    void move(double x, double y) {
        if (wlr) {
            // Absolute motion is a fraction of an extent: a finer extent carries the fraction.
            constexpr uint32_t fine = 256;
            zwlr_virtual_pointer_v1_motion_absolute(
                wlr, nowMs(), uint32_t(x * fine), uint32_t(y * fine), width * fine, height * fine);
            zwlr_virtual_pointer_v1_frame(wlr);
        } else {
            org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
        }
    }

    void button(bool down) {
        const uint32_t state =
            down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED;
        if (wlr) {
            zwlr_virtual_pointer_v1_button(wlr, nowMs(), kButtonLeft, state);
            zwlr_virtual_pointer_v1_frame(wlr);
        } else {
            org_kde_kwin_fake_input_button(fake, kButtonLeft, state);
        }
    }

private:
    zwlr_virtual_pointer_v1* wlr = nullptr;
    org_kde_kwin_fake_input* fake;
    uint32_t width;
    uint32_t height;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: wl_input WIDTH HEIGHT\n";
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::cout << "error no Wayland display" << std::endl;
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    Pointer pointer(globals, std::strtoul(argv[1], nullptr, 10),
                    std::strtoul(argv[2], nullptr, 10));
    if (!pointer.kind()) {
        std::cout << "error the compositor offers no virtual pointer" << std::endl;
        return 1;
    }
    wl_display_roundtrip(display);
    std::cout << "ok ready " << pointer.kind() << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            double x = 0, y = 0;
            if (!(words >> x >> y) || x < 0 || y < 0) {
                std::cout << "error move needs X Y" << std::endl;
                continue;
            }
            pointer.move(x, y);
        } else if (command == "press" || command == "release") {
            pointer.button(command == "press");
        } else if (command == "click") {
            pointer.button(true);
            wl_display_roundtrip(display);
            pointer.button(false);
        } else if (command == "quit") {
            break;
        } else {
            std::cout << "error unknown command " << command << std::endl;
            continue;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::cout << "error the compositor closed the connection" << std::endl;
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
