// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

#include "platform/Monitors.h"
#include "platform/OverlaySurface.h"
#include "platform/Placement.h"
#include "platform/PlatformChoice.h"
#include "model/ReticleModel.h"
#include "platform/DisplayProbe.h"
#include "overlay/OverlayWindow.h"
#include "panel/ControlPanel.h"
#include "panel/DesignRequestNote.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

#include <memory>

namespace qm {

int runApplication(int argc, char** argv,
                   const std::function<void(const Composition&)>& afterStart) {
    // The overlay's window system first: preferring XWayland below is no choice of the user's.
    platform::chooseOverlay(argc, argv);
    platform::preferXWayland();
    // Qt aborts when it cannot open the display: say what is wrong before it tries.
    platform::DisplayProbe display(argc, argv);
    if (!display.problem().empty()) {
        std::fprintf(stderr, "%s\n", display.problem().c_str());
        return 1;
    }
    QApplication app(argc, argv);
    display.release();
    QApplication::setApplicationName(QStringLiteral("Quellmark"));
    QApplication::setOrganizationDomain(QStringLiteral("quellmark.example.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.quellmark.Quellmark"));
    // The program ends when the loop is told to, not when the control panel hides.
    QApplication::setQuitOnLastWindowClosed(false);
    // The shipped program carries its icon as resources; builds without them show none.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        if (const QString file = QStringLiteral(":/icons/quellmark-%1.png").arg(size);
            QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    // The overlay's own surface where the window system offers one (a Wayland layer surface),
    // then the model with the start values for the screen it covers, which the windows read. The
    // overlay is created first, so that it is the main window.
    auto surface = platform::createOverlaySurface();
    // The monitors the reticle can be put on (the surface's own where it has them): the overlay
    // follows the choice, the panel's Options menu offers it.
    auto monitors = platform::createMonitorList(surface.get());
    auto model = std::make_unique<ReticleModel>(OverlayWindow::screenDeviceSize(surface.get()));
    auto overlay = std::make_unique<OverlayWindow>(*model, std::move(surface));
    auto panel = std::make_unique<ControlPanel>(*model);
    auto note = std::make_unique<DesignRequestNote>();
    panel->setDesignRequestNote(note.get());
    overlay->setMonitors(monitors.get());
    panel->setMonitors(monitors.get());

    // Where the desktop could let clicks through if the user turned something on, the user is
    // told so beside the panel, without being stopped.
    std::unique_ptr<QMessageBox> advice;
    if (const QString text = platform::clickThroughAdvice(); !text.isEmpty()) {
        std::fprintf(stderr, "quellmark: %s\n", qPrintable(text));
        advice = std::make_unique<QMessageBox>(QMessageBox::Information,
                                               QStringLiteral("Quellmark: click-through"), text,
                                               QMessageBox::Close);
        advice->setWindowModality(Qt::NonModal);
        QTimer::singleShot(0, advice.get(), [box = advice.get(), p = panel.get()] {
            platform::placeBeside(*box, *p);
            box->show();
        });
    }

    // On entering the loop the main window is shown once more and brought to the front, so the
    // overlay starts above the control panel.
    QTimer::singleShot(0, overlay.get(), [w = overlay.get()] { w->showAndRaise(); });
    if (afterStart)
        afterStart(Composition{*model, *overlay, *panel, *note});
    app.exec();

    // The windows first, then the monitors and the model they follow.
    advice.reset();
    note.reset();
    panel.reset();
    overlay.reset();
    monitors.reset();
    model.reset();
    return 0;
}

} // namespace qm
