// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reticle designs and the one table that describes them: the Type menu builds its items and
// check marks from it, the painter draws through it, and the test hooks name designs by its keys.
// A new design is a row here and a drawing function.

#include <array>
#include <optional>
#include <string_view>

namespace qm::designs {

struct PaintInputs;
struct Scene;

enum class Design {
    None, // draws only the frame (before a design is chosen)
    Default,
    Quarters,
    DiagonalCross,
    ThirdsHorizontal,
    ThirdsVertical,
    ThirdsBoth,
    GoldenLeft,
    GoldenRight,
    GoldenTop,
    GoldenBottom,
};

// How a design appears in the Type menu.
enum class MenuPlace {
    Item,           // a radio item of the Type menu
    ItemWithCircle, // a radio item whose submenu offers "With central circle"
    SubmenuItem,    // a check item in the submenu named by DesignRow::submenu
};

struct DesignRow {
    Design design;
    std::string_view key; // a stable name for scripts and tests
    const char* caption;  // the menu item's text
    MenuPlace place;
    const char* submenu; // the Type submenu holding the item (SubmenuItem only)
    // Adds the design's strokes and shape placements to the scene.
    void (*draw)(const PaintInputs& in, Scene& scene);
};

// Every design in the order of the Type menu.
extern const std::array<DesignRow, 10> kDesigns;

// The row of a design; nullptr for Design::None.
const DesignRow* rowOf(Design design);

// The key of a design; empty for Design::None.
std::string_view keyOf(Design design);

// The design a key names, if any.
std::optional<Design> designFromKey(std::string_view key);

} // namespace qm::designs
