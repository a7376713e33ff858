// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DisplayProbe.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace qm::platform {

namespace {

constexpr int kMinimumDepth = 15;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The platforms Qt tries, in order: the names given to -platform or in QT_QPA_PLATFORM
// (options after ':' dropped), or else Wayland when a Wayland display is named, then X11.
std::vector<std::string> candidates(int argc, char** argv) {
    std::vector<std::string> out;
    std::string asked = env("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            asked = argv[i + 1];
    if (asked.empty()) {
        if (!env("WAYLAND_DISPLAY").empty())
            out.emplace_back("wayland");
        out.emplace_back("xcb");
        return out;
    }
    std::size_t from = 0;
    while (from <= asked.size()) {
        std::size_t to = asked.find(';', from);
        if (to == std::string::npos)
            to = asked.size();
        std::string name = asked.substr(from, to - from);
        name = name.substr(0, name.find(':'));
        if (!name.empty())
            out.push_back(name);
        from = to + 1;
    }
    return out;
}

// Whether a Wayland compositor accepts connections on the socket WAYLAND_DISPLAY names.
std::string waylandProblem() {
    std::string name = env("WAYLAND_DISPLAY");
    if (name.empty())
        name = "wayland-0";
    std::string path = name;
    if (name.front() != '/') {
        const std::string dir = env("XDG_RUNTIME_DIR");
        if (dir.empty())
            return "quellmark: cannot reach the Wayland display \"" + name +
                   "\": XDG_RUNTIME_DIR is not set; start Quellmark from the desktop session";
        path = dir + "/" + name;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool reached = false;
    if (fd >= 0 && path.size() < sizeof addr.sun_path) {
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    }
    if (fd >= 0)
        ::close(fd);
    if (reached)
        return {};
    return "quellmark: cannot reach the Wayland display \"" + name +
           "\" (nothing answers there); check WAYLAND_DISPLAY or start the compositor first";
}

// Whether the X display DISPLAY names can be opened, and whether its default screen can show a
// colour-keyed overlay: enough colour for Qt's style, and the SHAPE extension, without
// which no pixel of a window can be see-through or pass the mouse on (an ARGB window under a
// compositor hides pixels, but its clicks pass only through an input shape, which is SHAPE too).
std::string x11Problem(xcb_connection_t*& held) {
    const std::string name = env("DISPLAY");
    if (name.empty())
        return std::string("quellmark: no display: DISPLAY is not set") +
               (env("WAYLAND_DISPLAY").empty() ? " (nor WAYLAND_DISPLAY)" : "") +
               "; start Quellmark from a desktop session or set DISPLAY to a running X server";
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    std::string problem;
    if (const int error = xcb_connection_has_error(c)) {
        if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
            problem = "quellmark: the X display \"" + name +
                      "\" has no such screen; set DISPLAY to one of its screens";
        else if (error == XCB_CONN_CLOSED_PARSE_ERR)
            problem = "quellmark: DISPLAY=\"" + name +
                      "\" is not a display name; set DISPLAY to a running X server, such as :0";
        else
            problem = "quellmark: cannot open the X display \"" + name +
                      "\" (nothing answers there, or it refused the connection); check DISPLAY "
                      "and start the X server first";
        xcb_disconnect(c);
        return problem;
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && roots.rem > 0; ++i)
        xcb_screen_next(&roots);
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (roots.rem <= 0) {
        problem = "quellmark: the X display \"" + name +
                  "\" has no such screen; set DISPLAY to one of its screens";
    } else if (roots.data->root_depth < kMinimumDepth) {
        problem = "quellmark: the X display \"" + name + "\" has " +
                  std::to_string(roots.data->root_depth) +
                  "-bit colour, Quellmark needs at least 15-bit; run the X server at depth 16 "
                  "or 24";
    } else if (!shape || !shape->present) {
        problem = "quellmark: the X display \"" + name +
                  "\" lacks the SHAPE extension, without which the overlay can be neither "
                  "see-through nor click-through; use an X server with SHAPE (Xorg, Xwayland, "
                  "Xvfb) or a Wayland session";
    }
    if (problem.empty())
        held = c;
    else
        xcb_disconnect(c);
    return problem;
}

} // namespace

DisplayProbe::DisplayProbe(int argc, char** argv) {
    std::string first;
    for (const std::string& platform : candidates(argc, argv)) {
        std::string problem;
        if (platform == "xcb") {
            xcb_connection_t* c = nullptr;
            problem = x11Problem(c);
            held_ = c;
        } else if (platform.rfind("wayland", 0) == 0) {
            problem = waylandProblem();
        }
        // Any other platform (offscreen, vnc, ...) is Qt's to open.
        if (problem.empty())
            return;
        if (first.empty())
            first = problem;
    }
    problem_ = first;
}

DisplayProbe::~DisplayProbe() {
    release();
}

void DisplayProbe::release() {
    if (held_)
        xcb_disconnect(static_cast<xcb_connection_t*>(held_));
    held_ = nullptr;
}

} // namespace qm::platform
