// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/Pane.h"

#include "widgets/PictureButton.h"

#include <QLabel>

namespace qm {

Pane::Pane(QWidget* parent, const char* name, const char* accessibleName, const QRect& geometry)
    : QFrame(parent) {
    setObjectName(QLatin1String(name));
    setAccessibleName(QLatin1String(accessibleName));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(panelLayout::kPaneBevel);
    setGeometry(geometry);
}

// The pane is the button's Qt parent and deletes it; buttons_ only borrows the pointer so that
// setButtonColour() can reach it later.
widgets::PictureButton* Pane::addButton(const ButtonSpec& spec) {
    auto* button = new widgets::PictureButton(this);
    button->setObjectName(QLatin1String(spec.name));
    button->setAccessibleName(QLatin1String(spec.accessibleName));
    button->setGeometry(QRect(spec.at, panelLayout::kButtonSize));
    button->setGlyph(QPixmap::fromImage(widgets::arrowPicture(spec.style, spec.direction)));
    buttons_.push_back(button);
    return button;
}

// Stores the address of spec, not a copy, so spec must outlive the pane: callers pass entries of
// static tables, and a temporary would dangle by the next setLabelFont().
QLabel* Pane::addLabel(const LabelSpec& spec) {
    auto* label = new QLabel(QString::fromLatin1(spec.text), this);
    label->setObjectName(QLatin1String(spec.name));
    label->setTextFormat(Qt::PlainText);
    if (spec.fixed.isNull()) {
        label->move(spec.at);
    } else {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(spec.fixed);
    }
    labels_.emplace_back(label, &spec);
    return label;
}

void Pane::setLabelFont(const QFont& f, int shrinkPx) {
    for (const auto& [label, spec] : labels_) {
        QFont lf = f;
        // Counted from the spec, not the current font, so repeated calls don't add up: 19 less 2
        // gives 17 each time. shrinkPx must stay below the smallest pixelSize, as Qt needs a size
        // above 0.
        lf.setPixelSize(spec->pixelSize - shrinkPx);
        lf.setBold(spec->face == LabelSpec::Face::Bold);
        lf.setItalic(spec->face == LabelSpec::Face::Italic);
        label->setFont(lf);
        if (spec->fixed.isNull())
            label->adjustSize();
    }
}

void Pane::setButtonColour(Colour c) {
    // Empty for the rescale pane, which adds no buttons through addButton().
    for (widgets::PictureButton* b : buttons_)
        b->setColor(c);
}

} // namespace qm
