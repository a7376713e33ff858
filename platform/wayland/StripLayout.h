// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The arithmetic of the layer-shell overlay's strips on a scaled output, apart from the Wayland
// calls so that it can be checked for every scale: which logical place and which part of the
// frame's memory show the scene's device pixels at a device place, and which logical pixels
// take the clicks of its drawn pixels.
//
// The frame's memory holds the scene margin device pixels in from its top-left corner, with
// transparent pixels around it. Strips of stripRows device rows each stand on the coarsest
// logical grid whose points are whole device pixels (step logical pixels, grid device pixels
// apart); the rest of a place, less than grid, is where each strip's buffer starts in the memory.
//
// A strip is shown only where it draws: by pieces, spans of its buffer's columns that hold every
// column it draws at any rest, each a surface of its own with memory of its own, cut from the
// frame's memory (its rows as long as its stride, which KWin 5.27 needs: it reads a buffer of
// another width than its stride as rows of its width when it updates a surface it shows already).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace qm::platform::wayland {

// Scales are counted in 120ths, as the fractional-scale protocol sends them.
constexpr int kScaleUnit = 120;

// Quotients of integers rounded towards minus infinity and towards plus infinity.
int floorDiv(qint64 a, qint64 b);
int ceilDiv(qint64 a, qint64 b);

// Device columns [left, left + width) of a strip's buffer, both multiples of the grid.
struct StripPiece {
    int left = 0;
    int width = 0;
    bool operator==(const StripPiece&) const = default;
};

struct StripLayout {
    QSize scene; // device pixels
    int scale120 = kScaleUnit;
    bool viewports = false;
    int step = 1;
    int grid = 1;
    int margin = 0;
    int stripRows = 0; // device rows, a multiple of grid
    int stripCount = 0;
    int stripWidth = 0; // device columns of each strip's buffer, a multiple of grid
    int frameWidth = 0; // device columns of a frame's row: stripWidth
    int frameRows = 0;  // margin + the strips, and a row for the last strip's widest rest

    // The layout of a scene at a scale; without viewports a buffer can only be scaled by a
    // whole factor, so the scale is rounded up to one.
    static StripLayout make(const QSize& scene, int scale120, bool viewports, int stripRows);

    // Device pixels in logical ones: exact for multiples of grid.
    int logical(int device) const { return device / grid * step; }
    // The logical pixel that holds a device pixel, and the first one past a device edge.
    int logicalFloor(int device) const { return floorDiv(qint64(device) * step, grid); }
    int logicalCeil(int device) const { return ceilDiv(qint64(device) * step, grid); }

    // The grid point at or before a device place (in grid steps), and the rest of the way.
    QPoint gridPoint(const QPoint& place) const;
    QPoint rest(const QPoint& place) const;
    // Where strip i stands (logical pixels from the output's corner) for the scene at place.
    QPoint stripPosition(int strip, const QPoint& place) const;
    // Where in the frame's memory (bytes) strip i's buffer starts for a rest; it is stripWidth
    // by stripRows pixels of frameWidth * 4 bytes a row (its rows start rest columns before
    // the frame's, not at them).
    qint64 bufferOffset(int strip, const QPoint& rest) const;
    qint64 frameBytes() const { return qint64(frameWidth) * 4 * frameRows; }
    // The logical pixels of strip i that take clicks on the scene's device pixels in rows
    // [top, bottom) and columns [left, right) when a rest puts them: every logical pixel they
    // reach (rounded outward to the logical grid), clipped to the strip, and empty where the
    // rows do not reach it.
    QRect clickArea(int strip, int left, int right, int top, int bottom, const QPoint& rest) const;
    // The scene's device rows [first, last) that strip i's buffer shows at one rest or another
    // (its own rows and the margin rows above them), within the scene.
    std::pair<int, int> reachedRows(int strip) const;
    // Which strips show a drawn pixel at some rest, given which of the scene's rows hold one:
    // the others show nothing at any rest and need no buffer.
    std::vector<bool> drawnStrips(const std::vector<bool>& rowDrawn) const;

    // The pieces that show a strip's scene columns drawn in runs [x0, x1) (from any of its reached
    // rows, in any order): each drawn column lies at every rest in one of them, in order and
    // apart; pieces less than gap columns apart are one, and of more than most the closest are
    // joined. None where nothing is drawn.
    std::vector<StripPiece> pieces(std::vector<std::pair<int, int>> runs, int gap, int most) const;
    // A piece's memory: the frame's memory from column piece.left of strip i's first row on,
    // pieceRows() rows of piece.width pixels (the row after the strip's own for the last row's
    // rest, where there is a rest), but for the first margin columns of each row, which are
    // transparent. (The frame's are transparent by its margin; a piece's, cut from the frame,
    // may hold the scene's pixels of rows other strips show, and a row of a buffer that starts
    // in them at one rest runs on into them at another.)
    int pieceRows() const { return margin + stripRows + (margin > 0 ? 1 : 0); }
    QPoint pieceCorner(int strip, const StripPiece& piece) const {
        return {piece.left, strip * stripRows};
    }
    static qint64 pieceBytes(const StripPiece& piece, int rows) {
        return qint64(piece.width) * 4 * rows;
    }
    // Where in a piece's memory (bytes) its buffer starts for a rest: piece.width by stripRows
    // pixels of piece.width * 4 bytes a row, starting rest pixels before the piece's column as
    // strips do in the frame.
    qint64 pieceOffset(const StripPiece& piece, const QPoint& rest) const {
        return qint64(margin - rest.y()) * piece.width * 4 + qint64(margin - rest.x()) * 4;
    }
    // Where the piece stands (logical pixels from the output's corner) for the scene at place.
    QPoint piecePosition(int strip, const StripPiece& piece, const QPoint& place) const {
        return stripPosition(strip, place) + QPoint(logical(piece.left), 0);
    }

    bool operator==(const StripLayout&) const = default;
};

} // namespace qm::platform::wayland
