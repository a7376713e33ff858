// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the interface of every global the Wayland compositor announces (WAYLAND_DISPLAY), one
// a line with its version, so a test can ask whether the desktop offers a protocol before it
// checks behaviour that depends on it. Exits 1 without a compositor.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>

namespace {

void announceGlobal(void*, wl_registry*, uint32_t, const char* interface, uint32_t version) {
    std::printf("%s %u\n", interface, version);
}

void removeGlobal(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {announceGlobal, removeGlobal};

} // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wl_globals: no Wayland compositor to connect to\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    // One round trip: every global is announced before the compositor answers it.
    const int status = wl_display_roundtrip(display) < 0 ? 1 : 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}
