// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers for tests of the painter: the scene for one design and frame, and readable failure
// messages for its values.

#include "designs/Painter.h"

#include <QList>
#include <QString>
#include <QTest>

#include <string_view>

namespace qm::designs {

// How a test names a stroke or a placement in a failure message.
inline QString describe(const Stroke& s) {
    return QStringLiteral("(%1, %2)-(%3, %4)").arg(s.x1).arg(s.y1).arg(s.x2).arg(s.y2);
}
inline QString describe(const Bounds& b) {
    return QStringLiteral("%1x%2 at %3,%4").arg(b.width).arg(b.height).arg(b.left).arg(b.top);
}
inline QString describe(const ShapePlacement& p) {
    return QStringLiteral("shape %1: %2%3%4")
        .arg(int(p.shape))
        .arg(describe(p.bounds))
        .arg(p.show ? QStringLiteral(", shown") : QString())
        .arg(p.penColour ? QStringLiteral(", pen 0x%1").arg(*p.penColour, 0, 16) : QString());
}

// Readable failure messages in QCOMPARE (found by argument-dependent lookup).
inline char* toString(const Stroke& s) {
    return QTest::toString(describe(s));
}
inline char* toString(const Bounds& b) {
    return QTest::toString(describe(b));
}
inline char* toString(const ShapePlacement& p) {
    return QTest::toString(describe(p));
}

} // namespace qm::designs

namespace qm::designs::testing {

// Paint inputs for one design and frame, everything else at its start value.
inline PaintInputs inputs(std::string_view type, Frame frame, bool centralCircle = false) {
    PaintInputs in;
    in.design = designFromKey(type).value_or(Design::None);
    in.frame = frame;
    in.centralCircle = centralCircle;
    return in;
}

// The scene's strokes as a list QCOMPARE can show.
inline QList<Stroke> strokesOf(const Scene& scene) {
    return {scene.strokes.begin(), scene.strokes.end()};
}

// Every shape a scene can place, with the name a test row uses for it.
struct NamedShape {
    ShapeRole role;
    const char* name;
};
inline constexpr NamedShape kShapes[] = {{ShapeRole::BlankCentre, "blankCentre"},
                                         {ShapeRole::OuterCircle, "outer"},
                                         {ShapeRole::CentralCircle, "centre"},
                                         {ShapeRole::Hatch, "hatch"},
                                         {ShapeRole::InnerCircle, "inner"}};

// The names of the shapes the scene shows and of those it places at all, each sorted.
inline QStringList shownShapes(const Scene& scene) {
    QStringList out;
    for (const NamedShape& s : kShapes)
        if (const ShapePlacement* p = scene.placementOf(s.role); p && p->show)
            out << QString::fromLatin1(s.name);
    out.sort();
    return out;
}
inline QStringList placedShapes(const Scene& scene) {
    QStringList out;
    for (const NamedShape& s : kShapes)
        if (scene.placementOf(s.role))
            out << QString::fromLatin1(s.name);
    out.sort();
    return out;
}

// Whether no shape has more than one placement: a second would leave it to the order in which
// the overlay applies them.
inline bool eachShapeOnce(const Scene& scene) {
    for (const NamedShape& s : kShapes) {
        int n = 0;
        for (const ShapePlacement& p : scene.placements)
            n += p.shape == s.role;
        if (n > 1)
            return false;
    }
    return true;
}

} // namespace qm::designs::testing

Q_DECLARE_METATYPE(qm::designs::Stroke)
Q_DECLARE_METATYPE(qm::designs::Bounds)
Q_DECLARE_METATYPE(qm::designs::Size)
