// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace qm::widgets {

// Whether w shows the whole of its text as it paints it with its current font and size: a
// label's text (word-wrapped within its box, or on one line), a radio button's text beside its
// indicator, a group box's title. w must also lie within its parent's contents, which would clip
// it otherwise. Widgets of other kinds count as showing their text whole.
bool showsWholeText(const QWidget* w);

} // namespace qm::widgets
