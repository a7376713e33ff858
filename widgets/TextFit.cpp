// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/TextFit.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

namespace qm::widgets {

namespace {

// Measures a widget's text in its own font against the room the widget leaves for it.
// showsWholeText picks the helper by widget type, after checking that the parent doesn't clip the
// widget. The answer holds for the current geometry, so the widget must have its final size before
// the call.
bool labelFits(const QLabel* l) {
    const QRect box = l->contentsRect();
    const QFontMetrics fm(l->fontMetrics());
    if (!l->wordWrap())
        return fm.horizontalAdvance(l->text()) <= box.width() && fm.height() <= box.height();
    // The same layout QLabel paints with: a word wider than the box juts out of it, and lines
    // beyond its height are cut off.
    const QRect used = fm.boundingRect(
        box, int(l->alignment()) | Qt::TextWordWrap | Qt::TextShowMnemonic, l->text());
    // The measured rectangle is placed inside box by the alignment, so text that is too wide or
    // too tall sticks out at an edge.
    return box.contains(used);
}

bool radioFits(const QRadioButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    // The style leaves out the indicator and its gap, so only the space for the text counts.
    const QRect room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    const QFontMetrics fm(b->fontMetrics());
    return fm.horizontalAdvance(b->text()) <= room.width() && fm.height() <= room.height();
}

bool titleFits(const QGroupBox* g) {
    if (g->title().isEmpty())
        return true;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label =
        g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    // The label must lie inside the group and also be wide enough for the title, as a style may
    // shorten it to fit.
    return g->rect().contains(label) &&
           g->fontMetrics().horizontalAdvance(g->title()) <= label.width();
}

} // namespace

bool showsWholeText(const QWidget* w) {
    const auto withinParent = [w] {
        // geometry() is in the parent's coordinates, like contentsRect(). A window isn't clipped
        // by its parent, so it passes.
        const QWidget* parent = w->parentWidget();
        return !parent || w->isWindow() || parent->contentsRect().contains(w->geometry());
    };
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return withinParent() && labelFits(l);
    if (const auto* b = qobject_cast<const QRadioButton*>(w))
        return withinParent() && radioFits(b);
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return withinParent() && titleFits(g);
    // A null w ends here too, since each cast gives null.
    return true;
}

} // namespace qm::widgets
