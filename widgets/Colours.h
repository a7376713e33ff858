// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Conversions between the 0x00BBGGRR colours the program stores and Qt's colour types.

#include "widgets/ShapeControl.h"
#include "designs/Colour.h"

#include <QBrush>
#include <QColor>

namespace qm::widgets {

// The colour a pen or brush draws with: the low 24 bits, so colours::seeThrough draws pure white.
inline QColor toQColor(Colour c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// The 0x00BBGGRR value of a Qt colour.
inline Colour fromQColor(const QColor& c) {
    return colourFromRgb(c.red(), c.green(), c.blue());
}

// A brush of the given style; a hatch paints only its lines and leaves the gaps unpainted.
inline QBrush toBrush(Colour c, BrushStyle s) {
    switch (s) {
    case BrushStyle::Clear:
        return QBrush(Qt::NoBrush);
    case BrushStyle::Solid:
        return QBrush(toQColor(c), Qt::SolidPattern);
    case BrushStyle::DiagCross:
        return QBrush(toQColor(c), Qt::DiagCrossPattern);
    }
    return QBrush();
}

} // namespace qm::widgets
