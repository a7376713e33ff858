// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

#include "kit/PlatformChoice.h"
#include "model/Settings.h"
#include "overlay/ReticleUnit.h"
#include "panel/ControlPanel.h"
#include "panel/Customise.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QTimer>

#include <memory>

namespace qm {

int runApplication(int argc, char** argv, const std::function<void()>& afterStart) {
    kit::platform::preferXWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quellmark"));
    QApplication::setOrganizationDomain(QStringLiteral("quellmark.example.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.quellmark.Quellmark"));
    // The program ends when the loop is told to, not when the control panel hides.
    QApplication::setQuitOnLastWindowClosed(false);
    // The shipped program carries its icon as resources; builds without them show none.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        if (const QString file = QStringLiteral(":/icons/quellmark-%1.png").arg(size);
            QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    // Creation order matters: the overlay first (it becomes the main window and has the
    // screen's size when the panel's creation reads it), then the panel, then the note.
    auto overlay = std::make_unique<TReticleDisplay>();
    auto panel = std::make_unique<TControlPanelFm>();
    auto note = std::make_unique<TfmCustomise>();

    // On entering the loop the main window is shown once more and brought to the front, so the
    // overlay starts above the control panel.
    QTimer::singleShot(0, overlay.get(), [w = overlay.get()] { w->showAndRaise(); });
    if (afterStart)
        afterStart();
    app.exec();

    // Module clean-up first (the design name is released), then the windows.
    settings().ReticleType.clear();
    note.reset();
    panel.reset();
    overlay.reset();
    return 0;
}

} // namespace qm
