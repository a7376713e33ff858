// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the control panel's three panes share: a raised frame without a caption at a fixed place
// in the panel, picture buttons and labels at fixed places in it, and the letters of its labels,
// which the panel sets for all panes at once while it fits the text.

#include "designs/Colour.h"
#include "widgets/ArrowPictures.h"

#include <QFrame>
#include <QPoint>
#include <QRect>

#include <vector>

class QLabel;

namespace qm {

class ReticleModel;

namespace widgets {
class PictureButton;
}

namespace panelLayout {
constexpr int kFontPx = 13;     // the window's character height
constexpr int kSignFontPx = 19; // the "+" and "_" signs beside the arrows
constexpr int kPaneBevel = 1;
constexpr QSize kButtonSize(28, 28);
} // namespace panelLayout

// One label of a pane.
struct LabelSpec {
    enum class Face { Plain, Bold, Italic };
    const char* name;
    QRect fixed; // word-wrapped at this place and size; null for a label that sizes itself
    QPoint at;   // place of a self-sizing label
    const char* text;
    Face face;
    int pixelSize;
};

// A label of pane class P and the member that holds it.
template <class P> struct PaneLabel {
    QLabel* P::*member;
    LabelSpec spec;
};

// One picture button of a pane.
struct ButtonSpec {
    const char* name;
    QPoint at;
    widgets::ArrowStyle style;
    widgets::ArrowDirection direction;
    const char* accessibleName;
};

class Pane : public QFrame {
    Q_OBJECT
public:
    // A pane at geometry in parent, announced to screen readers by accessibleName.
    Pane(QWidget* parent, const char* name, const char* accessibleName, const QRect& geometry);

    // Gives the labels their letters: f at each label's own pixel size less shrinkPx, in its
    // face; a self-sizing label fits itself to its text again.
    void setLabelFont(const QFont& f, int shrinkPx);
    // The face colour of the pane's picture buttons.
    void setButtonColour(Colour c);

protected:
    widgets::PictureButton* addButton(const ButtonSpec& spec);
    QLabel* addLabel(const LabelSpec& spec);

private:
    std::vector<std::pair<QLabel*, const LabelSpec*>> labels_;
    std::vector<widgets::PictureButton*> buttons_;
};

} // namespace qm
