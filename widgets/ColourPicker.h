// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The colour dialog of the panel: opens with its current colour preselected and its sixteen
// custom colours filled in; the current colour becomes the one last accepted.

#include "designs/Colour.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace qm::widgets {

class ColourPicker : public QObject {
    Q_OBJECT
public:
    explicit ColourPicker(QWidget* parent);

    // The preselected colour, 0x00BBGGRR; after an accepted choose, the chosen one.
    Colour colour = colours::black;
    // Entries "ColorA=BBGGRR" ... ; the first sixteen fill the custom-colour slots.
    QStringList customColours;

    // The custom-colour slots as the dialog fills them from customColours.
    std::vector<Colour> customSlots() const;

    // Runs the dialog modally; true when the user accepted (colour then holds the choice).
    bool choose();

    // Replaces the dialog by hook: it gets the preselected colour and the custom slots and
    // returns the accepted colour, or nothing for cancel. An empty hook restores the dialog.
    using Hook =
        std::function<std::optional<Colour>(Colour current, const std::vector<Colour>& palette)>;
    static void setChooseHook(Hook hook);

private:
    QWidget* parent_;
};

} // namespace qm::widgets
