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

} // namespace

void paintReticle(const PaintInputs& in, Canvas& canvas, Shapes& shapes) {
    // The toolkit hands over the canvas with its brush already in the paint box's colour; we set
    // it ourselves so the clear does not depend on that.
    canvas.setBrushColour(in.background);
    canvas.fillBackground();
    canvas.setBrushColour(in.background);
    canvas.setPenColour(in.reticleColour);
    canvas.setPenWidth(in.lineWidth);

    // Separate tests rather than an else-if chain: "ThirdsBoth" has to match two of them, the
    // vertical group first.
    const std::string_view type = in.reticleType;
    const Frame& f = in.frame;
    if (type == design::Default) {
        detail::drawDefault(f, canvas, shapes);
    }
    if (type == design::SimpleCross) {
        detail::drawSimpleCross(in, canvas, shapes);
    }
    if (type == design::DiagonalCross) {
        detail::drawDiagonalCross(in, canvas, shapes);
    }
    if (type == design::ThirdsHorizontal || type == design::ThirdsBoth) {
        detail::drawVerticalThirds(f, canvas);
    }
    if (type == design::ThirdsVertical || type == design::ThirdsBoth) {
        detail::drawHorizontalThirds(f, canvas);
    }
    if (type == design::GoldenMeanLeft) {
        detail::drawGoldenMeanLeft(f, canvas, shapes.hatch);
    }
    if (type == design::GoldenMeanRight) {
        detail::drawGoldenMeanRight(f, canvas, shapes.hatch);
    }
    if (type == design::GoldenMeanTop) {
        detail::drawGoldenMeanTop(f, canvas, shapes.hatch);
    }
    if (type == design::GoldenMeanBottom) {
        detail::drawGoldenMeanBottom(f, canvas, shapes.hatch);
    }

    // Every design, and no design at all, leaves the blank centre on the frame centre.
    recentreBlankCentre(f, shapes.blankCentre);
}

} // namespace qm::designs
