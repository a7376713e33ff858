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

namespace qm::kit {

class ColorDialog : public QObject {
    Q_OBJECT
public:
    explicit ColorDialog(QWidget* parent);

    // The preselected colour, 0x00BBGGRR; after an accepted Execute, the chosen one.
    Colour Color = clBlack;
    // Entries "ColorA=BBGGRR" ... ; the first sixteen fill the custom-colour slots.
    QStringList CustomColors;

    // The custom-colour slots as the dialog fills them from CustomColors.
    std::vector<Colour> customSlots() const;

    // Runs the dialog modally; true when the user accepted (Color then holds the choice).
    bool Execute();

    // Replaces the dialog by hook: it gets the preselected colour and the custom slots and
    // returns the accepted colour, or nothing for cancel. An empty hook restores the dialog.
    using Hook =
        std::function<std::optional<Colour>(Colour current, const std::vector<Colour>& palette)>;
    static void setExecuteHook(Hook hook);

private:
    QWidget* parent_;
};

} // namespace qm::kit
