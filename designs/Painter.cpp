// SPDX-License-Identifier: GPL-3.0-or-later
#include "designs/Painter.h"

#include "designs/DesignSteps.h"

namespace qm::designs {

namespace {

// Keeps the blank centre's size and visibility; only its position follows the frame.
void recentreBlankCentre(const Frame& f, ShapeHandle& blank) {
    blank.setLeft(detail::centreX(f) - detail::halfRounded(blank.width()));
    blank.setTop(detail::centreY(f) - detail::halfRounded(blank.height()));
}

// The table's drawing functions: every design draws from the same inputs, whatever it needs of
// them.
void drawDefault(const PaintInputs& in, Canvas& canvas, Shapes& shapes) {
    detail::drawDefault(in.frame, canvas, shapes);
}
void drawThirdsHorizontal(const PaintInputs& in, Canvas& canvas, Shapes&) {
    detail::drawVerticalThirds(in.frame, canvas);
}
void drawThirdsVertical(const PaintInputs& in, Canvas& canvas, Shapes&) {
    detail::drawHorizontalThirds(in.frame, canvas);
}
// Both groups, the vertical lines first.
void drawThirdsBoth(const PaintInputs& in, Canvas& canvas, Shapes&) {
    detail::drawVerticalThirds(in.frame, canvas);
    detail::drawHorizontalThirds(in.frame, canvas);
}
void drawGoldenLeft(const PaintInputs& in, Canvas& canvas, Shapes& shapes) {
    detail::drawGoldenMeanLeft(in.frame, canvas, shapes.hatch);
}
void drawGoldenRight(const PaintInputs& in, Canvas& canvas, Shapes& shapes) {
    detail::drawGoldenMeanRight(in.frame, canvas, shapes.hatch);
}
void drawGoldenTop(const PaintInputs& in, Canvas& canvas, Shapes& shapes) {
    detail::drawGoldenMeanTop(in.frame, canvas, shapes.hatch);
}
void drawGoldenBottom(const PaintInputs& in, Canvas& canvas, Shapes& shapes) {
    detail::drawGoldenMeanBottom(in.frame, canvas, shapes.hatch);
}

constexpr const char* kThirds = "Thirds";
constexpr const char* kGoldenMean = "Golden mean";

} // namespace

const std::array<DesignRow, 10> kDesigns = {{
    {Design::Default, "Default", "Default", MenuPlace::Item, nullptr, drawDefault},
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

std::optional<Design> designFromKey(std::string_view key) {
    for (const DesignRow& row : kDesigns)
        if (row.key == key)
            return row.design;
    return std::nullopt;
}

void paintReticle(const PaintInputs& in, Canvas& canvas, Shapes& shapes) {
    // The brush is set before the clear so that it does not depend on how the canvas was handed
    // over.
    canvas.setBrushColour(in.background);
    canvas.fillBackground();
    canvas.setBrushColour(in.background);
    canvas.setPenColour(in.reticleColour);
    canvas.setPenWidth(in.lineWidth);

    if (const DesignRow* row = rowOf(in.design))
        row->draw(in, canvas, shapes);

    // Every design, and no design at all, leaves the blank centre on the frame centre.
    recentreBlankCentre(in.frame, shapes.blankCentre);
}

} // namespace qm::designs
