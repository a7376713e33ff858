// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A look at the display before Qt opens it. Qt aborts with a core dump and a page about
// platform plugins when it cannot connect, and crashes in its style on an 8-bit X display; the
// program says in one line what is missing instead, before any window exists.

#include <string>

namespace qm::platform {

// Whether the window system that Qt is going to take can be reached and can show the overlay as
// a see-through, click-through window. Made before the application object exists; argv is the
// program's command line, where Qt's -platform option may name the platform.
//
// An X server resets itself when its last client goes: when this program is the only one (a
// kiosk session, a fresh virtual display), closing the look's connection before Qt has
// opened its own would make Qt wait for that reset (about 50 ms here). The connection
// is therefore held until release(), called once the application object exists.
class DisplayProbe {
public:
    DisplayProbe(int argc, char** argv);
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    // Empty when the display can show the overlay, otherwise one line (no newline) saying what
    // is missing and what to do.
    const std::string& problem() const { return problem_; }

    // Closes the look's connection to the X server, if it holds one.
    void release();

private:
    std::string problem_;
    void* held_ = nullptr; // the X connection kept open until release()
};

} // namespace qm::platform
