// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ColourPicker.h"

#include "widgets/Colours.h"

#include <QColorDialog>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>

namespace qm::widgets {

namespace {

ColourPicker::Hook& executeHook() {
    static ColourPicker::Hook hook;
    return hook;
}

// "ColorX=BBGGRR" -> 0x00BBGGRR; an entry that does not parse leaves the slot black.
Colour parseEntry(const QString& entry) {
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    bool ok = false;
    const uint v = entry.mid(eq + 1).toUInt(&ok, 16);
    return ok ? Colour(v & 0xFFFFFFu) : colours::black;
}

// Points the settings of Qt's own dialogs at a place where no file can exist, and back
// again when it goes out of scope. Qt's colour dialog loads its custom colours from the user's
// settings when it first needs them and saves them whenever a dialog closes, but this program
// keeps nothing between runs. Below /dev/null no directory can ever be made, so nothing is read
// or written there.
class NoSettingsFiles {
public:
    NoSettingsFiles() {
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(QSettings::NativeFormat, scope, QStringLiteral("/dev/null/none"));
    }
    ~NoSettingsFiles() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           QLibraryInfo::path(QLibraryInfo::SettingsPath));
    }
    NoSettingsFiles(const NoSettingsFiles&) = delete;
    NoSettingsFiles& operator=(const NoSettingsFiles&) = delete;
};

} // namespace

ColourPicker::ColourPicker(QWidget* parent) : QObject(parent), parent_(parent) {}

std::vector<Colour> ColourPicker::customSlots() const {
    std::vector<Colour> out;
    const int n = std::min<int>(QColorDialog::customCount(), int(customColours.size()));
    for (int i = 0; i < n; ++i)
        out.push_back(parseEntry(customColours[i]));
    return out;
}

void ColourPicker::setChooseHook(Hook hook) {
    executeHook() = std::move(hook);
}

bool ColourPicker::choose() {
    const std::vector<Colour> palette = customSlots();
    if (executeHook()) {
        const std::optional<Colour> chosen = executeHook()(colour, palette);
        if (chosen)
            colour = *chosen;
        return chosen.has_value();
    }
    const NoSettingsFiles noFiles; // outlives the dialog, which saves when it is destroyed
    for (std::size_t i = 0; i < palette.size(); ++i)
        QColorDialog::setCustomColor(int(i), toQColor(palette[i]));
    QColorDialog dialog(toQColor(colour), parent_);
    // Qt's own dialog: a desktop's native one may not show the custom colours.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    colour = fromQColor(dialog.selectedColor());
    return true;
}

} // namespace qm::widgets
