// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The 27x27 pictures of the panel's picture buttons, drawn in code: a white arrow on a rounded
// square, black for the move buttons, green shading to yellow-green at the foot for the resize
// buttons.

#include <QImage>

namespace qm::widgets {

enum class ArrowDirection { Up, Down, Left, Right };
enum class ArrowStyle { Move, Resize };

// Side of every picture, pixels.
inline constexpr int kArrowPictureSide = 27;

// The picture for a button of the given style pointing in direction.
QImage arrowPicture(ArrowStyle style, ArrowDirection direction);

} // namespace qm::widgets
