// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The stacking keeper's decisions over plain data: who lies above whom, which of the program's
// windows to raise or lower after the windows of the display were restacked, and when to give
// way to another program that restacks against us. The keeper (StackingKeeper.cpp) only gathers
// the data from the X server and carries the decisions out.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm::platform::stacking {

using WindowId = std::uint32_t;

// A window of the root's stacking order that can hide another one.
struct Child {
    WindowId id = 0;
    bool covering = false;         // mapped (viewable) and drawn (InputOutput)
    bool overrideRedirect = false; // stacked by its own program, not by a window manager
};

// What one of the program's top-level windows wants.
struct Wish {
    WindowId id = 0;
    bool above = false;   // stay on top; otherwise stack like any other window
    bool managed = false; // a window manager manages it: the manager is asked, not the server
    bool visible = false; // the program shows it
    bool askedWhileMapped = false; // managed and above: the manager was asked since the last map
};

// The root's stacking order now and at the previous look, bottom first, and what makes a window
// the program's own.
struct Snapshot {
    std::vector<Child> lastOrder;
    std::vector<Child> order;
    // The root's children that hold one of the program's shown windows inside a manager's frame.
    std::vector<WindowId> ownFrames;
    // Every window the program's connection creates carries this id base (under the mask).
    WindowId resourceBase = 0;
    WindowId resourceMask = 0;
    // Windows the keeper itself restacked since the previous look.
    std::vector<WindowId> movedByUs;
    // Children of the root the server reported moved, resized or restacked since the previous
    // look: the window that was restacked, never the ones it went past. A window manager that
    // lowers one frame beneath another has not raised the other.
    std::vector<WindowId> restacked;
};

// How often the keeper has restacked lately: a count of restacks since startMs.
struct Throttle {
    int count = 0;
    std::int64_t startMs = 0;
};

enum class Step {
    Raise,        // raise window to the top
    LowerBelow,   // put window just below sibling
    ConfirmAbove, // a managed window shown again: ask the manager for "above" once it is mapped
};

struct Action {
    Step step = Step::Raise;
    WindowId window = 0;
    WindowId sibling = 0; // LowerBelow only
    std::size_t wish = 0; // index into the wishes handed to decide()
    friend bool operator==(const Action&, const Action&) = default;
};

struct Decision {
    std::vector<Action> actions; // in the order they are to be carried out
    std::vector<Wish> wishes;    // the wishes with askedWhileMapped brought up to date
    Throttle throttle;
};

// Restacks allowed within a second before the keeper gives way, and for how long it then does.
inline constexpr int kMaxRestacksPerSecond = 40;
inline constexpr std::int64_t kGiveWayMs = 10000;

// Other programs' covering windows of order, bottom first.
std::vector<Child> foreignOrder(const Snapshot& s);

// Windows of other programs that were raised or mapped since the previous look: shown now but
// not then, or restacked themselves and now above a shown window that was above them then. A
// window is compared with every shown window, the program's own too, except those the keeper
// itself restacked; a window that only others went beneath was not raised.
std::vector<WindowId> risen(const Snapshot& s, const std::vector<Child>& foreign);

// Whether the keeper gives way now: after kMaxRestacksPerSecond restacks within a second it
// does nothing for kGiveWayMs. Starts a new counting period when the old one is over.
bool giveWay(Throttle& t, std::int64_t nowMs);

// What to do after the windows of the display were restacked, mapped or unmapped. A window that
// stays on top is raised as soon as another program's ordinary window lies above it; a window
// that stacks normally goes below another program's window that was raised or mapped above it.
// Windows are handled lowest first, so that raising several keeps their order among themselves.
Decision decide(const Snapshot& s, std::vector<Wish> wishes, Throttle throttle, std::int64_t nowMs);

} // namespace qm::platform::stacking
