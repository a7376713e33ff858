// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The confirmation message box: a question with Yes and No, in that order, Yes the default;
// Escape or closing the box answers No. Tests substitute the answer so no modal box is shown.

#include <QString>

#include <functional>

class QWidget;

namespace qm::widgets {

enum class ConfirmAnswer { Yes, No };

// The caption the box shows.
inline constexpr const char* kConfirmationCaption = "Confirmation";

// Asks text modally over parent and returns the answer.
ConfirmAnswer confirm(QWidget* parent, const QString& text);

// Replaces the box by hook (which gets the caption and the text); an empty hook restores it.
void setConfirmHook(std::function<ConfirmAnswer(const QString& caption, const QString& text)> hook);

} // namespace qm::widgets
