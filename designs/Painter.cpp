// SPDX-License-Identifier: GPL-3.0-or-later
#include "designs/Painter.h"

#include "designs/DesignSteps.h"

namespace qm::designs {

namespace {

// The table's drawing functions: every design draws from the same inputs, whatever it needs of
// them.
void drawThirdsHorizontal(const PaintInputs& in, Scene& scene) {
    // Lines spread horizontally are vertical lines: this design divides the width, so it calls the
    // vertical group despite the opposite word in its name.
    detail::drawVerticalThirds(in.frame, scene);
}
// The counterpart divides the height, so its full-width lines come from the horizontal group.
void drawThirdsVertical(const PaintInputs& in, Scene& scene) {
    detail::drawHorizontalThirds(in.frame, scene);
}
// Both groups, the vertical lines first.
void drawThirdsBoth(const PaintInputs& in, Scene& scene) {
    detail::drawVerticalThirds(in.frame, scene);
    detail::drawHorizontalThirds(in.frame, scene);
}
// The golden-mean steps take only the frame, so these wrappers give them the signature that
// DesignRow::draw requires.
void drawGoldenLeft(const PaintInputs& in, Scene& scene) {
    detail::drawGoldenMeanLeft(in.frame, scene);
}
void drawGoldenRight(const PaintInputs& in, Scene& scene) {
    detail::drawGoldenMeanRight(in.frame, scene);
}
void drawGoldenTop(const PaintInputs& in, Scene& scene) {
    detail::drawGoldenMeanTop(in.frame, scene);
}
void drawGoldenBottom(const PaintInputs& in, Scene& scene) {
    detail::drawGoldenMeanBottom(in.frame, scene);
}

// Every design, and no design at all, puts the blank centre on the frame centre, keeping its
// size; only the designs that show it show it.
void placeBlankCentre(const PaintInputs& in, Scene& scene) {
    // Negative sizes become 0 before halving, so the offset is measured from the size that is
    // placed. With a frame at left 0 and width 101, the centre is 50; a blank centre 20 wide gets
    // left 50 - 10 = 40.
    const Size size{detail::held(in.blankCentre.width), detail::held(in.blankCentre.height)};
    const Bounds bounds{detail::centreX(in.frame) - detail::halfRounded(size.width),
                        detail::centreY(in.frame) - detail::halfRounded(size.height), size.width,
                        size.height};
    for (ShapePlacement& p : scene.placements)
        if (p.shape == ShapeRole::BlankCentre) {
            // Only the bounds are replaced, so the show flag set by showBlankCentre survives.
            p.bounds = bounds;
            return;
        }
    // No design step asked for the blank centre, so it is positioned with show false, which leaves
    // its visibility as it was.
    scene.placements.push_back({ShapeRole::BlankCentre, bounds, false, std::nullopt});
}

constexpr const char* kThirds = "Thirds";
constexpr const char* kGoldenMean = "Golden mean";

} // namespace

// The array size must match the number of rows. A missing row would still compile, but leave a
// zeroed entry whose design equals Design::None and whose draw is null, and reticleScene would
// call it.
const std::array<DesignRow, 10> kDesigns = {{
    {Design::Default, "Default", "Default", MenuPlace::Item, nullptr, detail::drawDefault},
    {Design::Quarters, "SimpleCross", "Quarters", MenuPlace::ItemWithCircle, nullptr,
     detail::drawSimpleCross},
    {Design::DiagonalCross, "DiagonalCross", "Diagonal cross", MenuPlace::ItemWithCircle, nullptr,
     detail::drawDiagonalCross},
    {Design::ThirdsHorizontal, "ThirdsHorizontal", "Horizontal", MenuPlace::SubmenuItem, kThirds,
     drawThirdsHorizontal},
    {Design::ThirdsVertical, "ThirdsVertical", "Vertical", MenuPlace::SubmenuItem, kThirds,
     drawThirdsVertical},
    {Design::ThirdsBoth, "ThirdsBoth", "Both", MenuPlace::SubmenuItem, kThirds, drawThirdsBoth},
    {Design::GoldenLeft, "GoldenMeanLeft", "Square at left", MenuPlace::SubmenuItem, kGoldenMean,
     drawGoldenLeft},
    {Design::GoldenRight, "GoldenMeanRight", "Square at right", MenuPlace::SubmenuItem, kGoldenMean,
     drawGoldenRight},
    {Design::GoldenTop, "GoldenMeanTop", "Square at top", MenuPlace::SubmenuItem, kGoldenMean,
     drawGoldenTop},
    {Design::GoldenBottom, "GoldenMeanBottom", "Square at bottom", MenuPlace::SubmenuItem,
     kGoldenMean, drawGoldenBottom},
}};

// The pointer refers to the static table, so callers never free it.
const DesignRow* rowOf(Design design) {
    for (const DesignRow& row : kDesigns)
        if (row.design == design)
            return &row;
    return nullptr;
}

std::string_view keyOf(Design design) {
    const DesignRow* row = rowOf(design);
    return row ? row->key : std::string_view();
}

// Matches the key exactly, not the caption: "SimpleCross" finds Design::Quarters, while "Quarters"
// finds nothing.
std::optional<Design> designFromKey(std::string_view key) {
    for (const DesignRow& row : kDesigns)
        if (row.key == key)
            return row.design;
    return std::nullopt;
}

namespace detail {

void showBlankCentre(Scene& scene) {
    // The bounds stay empty here because only the scene is at hand; placeBlankCentre fills them in
    // later.
    scene.placements.push_back({ShapeRole::BlankCentre, {}, true, std::nullopt});
}

} // namespace detail

Scene reticleScene(const PaintInputs& in) {
    Scene scene;
    scene.background = in.background;
    scene.penColour = in.reticleColour;
    scene.penWidth = in.lineWidth;
    // Design::None has no row, so its scene gets no strokes.
    if (const DesignRow* row = rowOf(in.design))
        row->draw(in, scene);
    // Has to follow the draw call: run earlier, it would find no placement and add one with show
    // false, which placementOf would then return ahead of the design's own.
    placeBlankCentre(in, scene);
    return scene;
}

} // namespace qm::designs
