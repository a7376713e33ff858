// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the scale of KWin's first output, or switches one of its outputs off or on, as the display
// settings do, for the end-to-end tests of a scale that changes under the running program and of
// a monitor that goes away: through KDE's output-management protocol, which kwin_wayland offers
// (started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1) and which no headless command line tool here
// can drive.
//
// Usage: wl_output_scale SCALE      prints "ok applied", or "error ..." and exits with 1
//        wl_output_scale off|on N   the same for switching the Nth output (from 0) off or on
#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

namespace {

struct Globals {
    kde_output_management_v2* management = nullptr;
    // Every output device, in the order the compositor announces them.
    std::vector<kde_output_device_v2*> devices;
    // The device's modes, each an object the compositor makes: to be let go of at the end.
    std::vector<kde_output_device_mode_v2*> modes;
};

void keepMode(void* data, kde_output_device_v2*, kde_output_device_mode_v2* mode) {
    static_cast<Globals*>(data)->modes.push_back(mode);
}
// Of the device only its modes matter here. Its version 1 sends the events up to its
// capabilities; the rest of the table, empty, stays for the events of later versions, which
// newer protocol files list and which the version bound never receives.
const kde_output_device_v2_listener kDeviceListener = [] {
    kde_output_device_v2_listener l{};
    l.geometry = [](void*, kde_output_device_v2*, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t) {};
    l.current_mode = [](void*, kde_output_device_v2*, kde_output_device_mode_v2*) {};
    l.mode = keepMode;
    l.done = [](void*, kde_output_device_v2*) {};
    l.scale = [](void*, kde_output_device_v2*, wl_fixed_t) {};
    l.edid = [](void*, kde_output_device_v2*, const char*) {};
    l.enabled = [](void*, kde_output_device_v2*, int32_t) {};
    l.uuid = [](void*, kde_output_device_v2*, const char*) {};
    l.serial_number = [](void*, kde_output_device_v2*, const char*) {};
    l.eisa_id = [](void*, kde_output_device_v2*, const char*) {};
    l.capabilities = [](void*, kde_output_device_v2*, uint32_t) {};
    l.overscan = [](void*, kde_output_device_v2*, uint32_t) {};
    l.vrr_policy = [](void*, kde_output_device_v2*, uint32_t) {};
    l.rgb_range = [](void*, kde_output_device_v2*, uint32_t) {};
    l.name = [](void*, kde_output_device_v2*, const char*) {};
    return l;
}();

void announceGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                    uint32_t version) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, kde_output_management_v2_interface.name) == 0 && !g->management)
        g->management = static_cast<kde_output_management_v2*>(
            wl_registry_bind(registry, name, &kde_output_management_v2_interface, 1));
    else if (std::strcmp(interface, kde_output_device_v2_interface.name) == 0) {
        g->devices.push_back(static_cast<kde_output_device_v2*>(wl_registry_bind(
            registry, name, &kde_output_device_v2_interface, std::min<uint32_t>(version, 1))));
        kde_output_device_v2_add_listener(g->devices.back(), &kDeviceListener, g);
    }
}
void removeGlobal(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {announceGlobal, removeGlobal};

// 1 applied, -1 failed, 0 not yet answered.
int outcome = 0;
void applied(void*, kde_output_configuration_v2*) {
    outcome = 1;
}
void failed(void*, kde_output_configuration_v2*) {
    outcome = -1;
}
const kde_output_configuration_v2_listener kConfigurationListener = [] {
    kde_output_configuration_v2_listener l{}; // failure_reason: of a later version
    l.applied = applied;
    l.failed = failed;
    return l;
}();

} // namespace

int main(int argc, char** argv) {
    const bool switching =
        argc == 3 && (std::strcmp(argv[1], "off") == 0 || std::strcmp(argv[1], "on") == 0);
    if (!switching && (argc != 2 || std::strtod(argv[1], nullptr) <= 0)) {
        std::cerr << "usage: wl_output_scale SCALE | off|on N\n";
        return 2;
    }
    const size_t index = switching ? size_t(std::strtoul(argv[2], nullptr, 10)) : 0;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::cout << "error no Wayland display" << std::endl;
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.management || globals.devices.size() <= index) {
        std::cout << "error the compositor offers no output management for that output"
                  << std::endl;
        return 1;
    }
    kde_output_configuration_v2* config =
        kde_output_management_v2_create_configuration(globals.management);
    kde_output_configuration_v2_add_listener(config, &kConfigurationListener, nullptr);
    if (switching)
        kde_output_configuration_v2_enable(config, globals.devices[index],
                                           std::strcmp(argv[1], "on") == 0 ? 1 : 0);
    else
        kde_output_configuration_v2_scale(config, globals.devices[index],
                                          wl_fixed_from_double(std::strtod(argv[1], nullptr)));
    kde_output_configuration_v2_apply(config);
    while (outcome == 0)
        if (wl_display_dispatch(display) < 0) {
            std::cout << "error the compositor closed the connection" << std::endl;
            return 1;
        }
    std::cout << (outcome > 0 ? "ok applied" : "error the compositor refused the change")
              << std::endl;
    kde_output_configuration_v2_destroy(config);
    for (kde_output_device_mode_v2* mode : globals.modes)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(mode));
    for (kde_output_device_v2* device : globals.devices)
        kde_output_device_v2_destroy(device);
    kde_output_management_v2_destroy(globals.management);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return outcome > 0 ? 0 : 1;
}
