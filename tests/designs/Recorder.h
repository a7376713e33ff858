// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Test doubles for the painter: a canvas and shapes that record every operation in one shared
// log, so tests can check values and the order in which they were set.

#include "designs/Painter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <utility>

namespace qm::designs::testing {

// One stroke as the painter hands it over: move to (x1, y1), line to (x2, y2).
struct Stroke {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    friend bool operator==(const Stroke&, const Stroke&) = default;
};

// Readable failure messages in QCOMPARE of stroke lists (found by argument-dependent lookup).
inline char* toString(const Stroke& s) {
    return QTest::toString(
        QStringLiteral("(%1, %2)-(%3, %4)").arg(s.x1).arg(s.y1).arg(s.x2).arg(s.y2));
}

// A shape's bounds as it stores them.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

inline char* toString(const Bounds& b) {
    return QTest::toString(
        QStringLiteral("%1x%2 at %3,%4").arg(b.width).arg(b.height).arg(b.left).arg(b.top));
}

// A canvas that logs every call and collects the strokes.
class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(QStringList& log) : log_(log) {}

    void fillBackground() override { record(QStringLiteral("fillBackground()")); }
    void setBrushColour(Colour c) override { record(call("setBrushColour", hex(c))); }
    void setPenColour(Colour c) override { record(call("setPenColour", hex(c))); }
    void setPenWidth(int w) override { record(call("setPenWidth", QString::number(w))); }
    void moveTo(int x, int y) override {
        // A move that is not followed by a line is a stroke that was never drawn.
        if (pendingMove_) {
            malformed_ = true;
        }
        pendingMove_ = true;
        moveX_ = x;
        moveY_ = y;
        record(call("moveTo", point(x, y)));
    }
    void lineTo(int x, int y) override {
        // Every stroke must start with its own move; a line continuing from the last one would
        // depend on where the previous stroke ended.
        if (!pendingMove_) {
            malformed_ = true;
        }
        pendingMove_ = false;
        strokes_.append({moveX_, moveY_, x, y});
        record(call("lineTo", point(x, y)));
    }

    const QList<Stroke>& strokes() const { return strokes_; }
    // Whether every stroke was exactly one move followed by one line.
    bool wellFormed() const { return !malformed_ && !pendingMove_; }

    static QString hex(Colour c) { return QStringLiteral("0x%1").arg(c, 0, 16); }

private:
    static QString call(const char* name, const QString& args) {
        return QStringLiteral("%1(%2)").arg(QLatin1String(name), args);
    }
    static QString point(int x, int y) { return QStringLiteral("%1, %2").arg(x).arg(y); }
    void record(const QString& op) { log_.append(QStringLiteral("canvas.") + op); }

    QStringList& log_;
    QList<Stroke> strokes_;
    bool pendingMove_ = false;
    bool malformed_ = false;
    int moveX_ = 0;
    int moveY_ = 0;
};

// A shape that behaves like the overlay's shape controls (negative sizes are stored as 0) and logs
// each call, with the value it was given, in its own list and in the shared log.
class RecordingShape : public ShapeHandle {
public:
    RecordingShape(QString name, QStringList& log, Bounds start = {})
        : name_(std::move(name)), log_(log), bounds_(start) {}

    void setLeft(int v) override {
        bounds_.left = v;
        record(QStringLiteral("setLeft(%1)").arg(v));
    }
    void setTop(int v) override {
        bounds_.top = v;
        record(QStringLiteral("setTop(%1)").arg(v));
    }
    void setWidth(int v) override {
        bounds_.width = std::max(v, 0);
        record(QStringLiteral("setWidth(%1)").arg(v));
    }
    void setHeight(int v) override {
        bounds_.height = std::max(v, 0);
        record(QStringLiteral("setHeight(%1)").arg(v));
    }
    int width() const override { return bounds_.width; }
    int height() const override { return bounds_.height; }
    void show() override {
        visible_ = true;
        record(QStringLiteral("show()"));
    }
    void setPenColour(Colour c) override {
        pen_ = c;
        record(QStringLiteral("setPenColour(%1)").arg(RecordingCanvas::hex(c)));
    }

    Bounds bounds() const { return bounds_; }
    bool visible() const { return visible_; }
    Colour pen() const { return pen_; }
    // This shape's calls in order, e.g. "setWidth(125)".
    const QStringList& ops() const { return ops_; }

private:
    void record(const QString& op) {
        ops_.append(op);
        log_.append(name_ + QLatin1Char('.') + op);
    }

    QString name_;
    QStringList& log_;
    Bounds bounds_;
    QStringList ops_;
    bool visible_ = false;
    Colour pen_ = colours::red;
};

// The overlay as the painter sees it: a canvas and the five shapes, all logging to one list. The
// blank centre starts 20 by 20 like the overlay's; the others start at an odd place and size so
// that a shape the painter should leave alone visibly keeps them.
struct Scene {
    static constexpr Bounds kUntouched{-7, -9, 13, 11};

    QStringList log;
    RecordingCanvas canvas{log};
    RecordingShape blankCentre{QStringLiteral("blankCentre"), log, {0, 0, 20, 20}};
    RecordingShape outer{QStringLiteral("outer"), log, kUntouched};
    RecordingShape centre{QStringLiteral("centre"), log, kUntouched};
    RecordingShape hatch{QStringLiteral("hatch"), log, kUntouched};
    RecordingShape inner{QStringLiteral("inner"), log, kUntouched};
    Shapes shapes{blankCentre, outer, centre, hatch, inner};

    void paint(const PaintInputs& in) { paintReticle(in, canvas, shapes); }
};

// Where in a log the first and the last entry with the given prefix lie (-1 if none), for
// checking the order of steps.
inline qsizetype firstWith(const QStringList& log, const QString& prefix) {
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log.at(i).startsWith(prefix)) {
            return i;
        }
    }
    return -1;
}
inline qsizetype lastWith(const QStringList& log, const QString& prefix) {
    for (qsizetype i = log.size() - 1; i >= 0; --i) {
        if (log.at(i).startsWith(prefix)) {
            return i;
        }
    }
    return -1;
}

// Paint inputs for one design and frame, everything else at its start value.
inline PaintInputs inputs(std::string_view type, Frame frame, bool centralCircle = false) {
    PaintInputs in;
    in.design = designFromKey(type).value_or(Design::None);
    in.frame = frame;
    in.centralCircle = centralCircle;
    return in;
}

} // namespace qm::designs::testing

Q_DECLARE_METATYPE(qm::designs::Frame)
Q_DECLARE_METATYPE(qm::designs::testing::Stroke)
Q_DECLARE_METATYPE(qm::designs::testing::Bounds)
