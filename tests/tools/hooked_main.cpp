// SPDX-License-Identifier: GPL-3.0-or-later
// The real program with a line-based command channel on standard input, for end-to-end tests
// that need to set a design or frame exactly, or read back what the overlay holds. The shipped
// program has no such channel.
//
// Commands (one per line), each answered by one line starting with "ok" or "error":
//   winid                      the overlay's native window id
//   design NAME                hide the designs' shapes, set the design, repaint
//   circle 0|1                 switch the central circle
//   frame L T W H              set the reticle frame's bounds
//   pen N                      frame and line pen width
//   direction N                set the move direction
//   tick                       one motion step
//   timer 0|1                  disable or enable the motion timer
//   pos                        the overlay's left and top
//   size                       the overlay's width and height
//   bounds                     the reticle frame's left, top, width and height
//   rescale                    the slider's position, lastAppliedSliderValue, BaseWidth, BaseHeight
//   timerstate                 the motion timer's interval and whether it is enabled
//   settle                     wait until painting has come to rest and the key is applied
//   rest                       the overlay's window takes the part it takes once the picture
//                              has rested, at once (the key left to its own timing)
//   dump PATH                  write the current scene as PNG
//   interval MS                the motion timer's interval
//   paints                     how many times the design has been rendered
//   press NAME, release NAME   the left mouse button pressed or released on the middle of the
//                              control panel's control of that object name
//   centre NAME                the middle of that control on the screen (X, Y), for the desktop's
//                              own pointer to press
//   hold NAME MS               pressed there, held for MS milliseconds while the loop runs, and
//                              released; answers the seconds it was held
//   platform                   the Qt platform plugin the program runs on
//   ticks                      how many motion timer ticks came since start-up
//   keymode                    "bounding" or "input": which X shape carries the colour key
//   ontop                      Options > Stay on top, as the menu item does; answers the new mark
//   pid                        the program's process id
//   visible 0|1                hide or show the reticle, as Options > Reticle visible does
//   moves                      how many moves the overlay has sent to the window system (each
//                              one waits until the one before has been shown)
//   inflight                   how many of them the window system has taken, and the time
//                              they were in flight, summed, in ns
//   parts                      on an overlay surface, the parts of the output the compositor is
//                              given a buffer for, "X Y W H" each in logical pixels; none else
//   item CAPTION               chooses the panel's one menu item of that caption as a click on
//                              it does (e.g. "item Reticle visible"); answers its mark, 0 or 1
//   colour RRGGBB              Colour > Select, the colour dialog accepting that colour
//   monitor                    the name of the monitor the overlay covers
//   place CAPTION              the screen position (device pixels) of the middle of the menu
//                              bar's or an open menu's one item of that caption, for a real
//                              click there; "error" while its menu is not open
//   monitoritems               the Options menu's monitor items, "; " between them, each
//                              caption followed by " *" where it is marked
//   where NAME                 the middle of the panel's control of that object name on the
//                              screen, device pixels (for a real pointer to press it)
//   panel                      the control panel's native window id, the top-left corner of its
//                              client area on the screen as the program has it (device pixels),
//                              and 1 while the program is still placing it by the window
//                              manager's frame (it may yet move), else 0
//   quit                       end the loop
#include "app/Application.h"
#include "model/ReticleModel.h"
#include "overlay/OverlayWindow.h"
#include "panel/ControlPanel.h"
#include "platform/Placement.h"
#include "widgets/ColourPicker.h"
#include "widgets/MenuBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScreen>
#include <QtMath>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <string>
#ifdef Q_OS_WIN
#include <cstdlib>
#include <iostream>
#include <thread>
#else
#include <unistd.h>
#endif

namespace {

// What the application composed; set once the windows exist.
qm::ReticleModel* model = nullptr;
qm::OverlayWindow* overlay = nullptr;
qm::ControlPanel* panel = nullptr;

void reply(const QString& s) {
    std::printf("%s\n", s.toUtf8().constData());
    std::fflush(stdout);
}

void settle() {
    // Let every posted paint run, then wait for the display server to hold the newest key.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        overlay->renderIfStale();
    }
    // The window's part as it rests, without waiting for the rest.
    overlay->fitRestingPart();
    overlay->colourKey().flush();
    overlay->mover().flush();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

long ticks = 0;

void handle(const QString& line) {
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return;
    const QString& cmd = w[0];
    if (cmd == QLatin1String("winid")) {
        reply(QStringLiteral("ok %1").arg(overlay->winId()));
    } else if (cmd == QLatin1String("design") && w.size() == 2) {
        // A key no design has draws no design.
        model->chooseDesign(
            qm::designs::designFromKey(w[1].toStdString()).value_or(qm::Design::None));
        reply(QStringLiteral("ok"));
    } else if (cmd == QLatin1String("circle") && w.size() == 2) {
        model->setCentralCircle(w[1] == QLatin1String("1"));
        overlay->centralCircleShape.hide();
        reply(QStringLiteral("ok"));
    } else if (cmd == QLatin1String("frame") && w.size() == 5) {
        model->setFrameBounds(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt());
        reply(QStringLiteral("ok"));
    } else if (cmd == QLatin1String("pen") && w.size() == 2) {
        model->setLinePenWidth(w[1].toInt());
        reply(QStringLiteral("ok"));
    } else if (cmd == QLatin1String("direction") && w.size() == 2) {
        // 1 up, 2 left, 3 right, 4 down; anything else moves nothing.
        const qm::MoveStep steps[] = {qm::moves::none, qm::moves::up, qm::moves::left,
                                      qm::moves::right, qm::moves::down};
        const int n = w[1].toInt();
        model->setMoveStep(n >= 1 && n <= 4 ? steps[n] : qm::moves::none);
        reply(QStringLiteral("ok"));
    } else if (cmd == QLatin1String("timer") && w.size() == 2) {
        model->motionTimer()->setEnabled(w[1] == QLatin1String("1"));
        reply(QStringLiteral("ok"));
    } else if (cmd == QLatin1String("tick")) {
        model->step();
        reply(QStringLiteral("ok"));
    } else if (cmd == QLatin1String("pos")) {
        reply(QStringLiteral("ok %1 %2").arg(overlay->left()).arg(overlay->top()));
    } else if (cmd == QLatin1String("window")) {
        // Where the native window lies: the scene's place, or the part of it the window holds.
        const QRect a = overlay->windowArea();
        reply(
            QStringLiteral("ok %1 %2 %3 %4").arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height()));
    } else if (cmd == QLatin1String("size")) {
        reply(QStringLiteral("ok %1 %2").arg(overlay->deviceWidth()).arg(overlay->deviceHeight()));
    } else if (cmd == QLatin1String("bounds")) {
        const qm::widgets::ShapeControl& f = overlay->frameShape;
        reply(QStringLiteral("ok %1 %2 %3 %4")
                  .arg(f.left())
                  .arg(f.top())
                  .arg(f.width())
                  .arg(f.height()));
    } else if (cmd == QLatin1String("rescale")) {
        reply(QStringLiteral("ok %1 %2 %3 %4")
                  .arg(panel->rescalePane->rescaleSlider->value())
                  .arg(panel->rescalePane->lastAppliedSliderValue)
                  .arg(model->rescaleBase().width())
                  .arg(model->rescaleBase().height()));
    } else if (cmd == QLatin1String("timerstate")) {
        const qm::MotionTimer* t = model->motionTimer();
        reply(QStringLiteral("ok %1 %2").arg(t->interval()).arg(t->enabled() ? 1 : 0));
    } else if (cmd == QLatin1String("settle")) {
        settle();
        reply(QStringLiteral("ok"));
    } else if (cmd == QLatin1String("rest")) {
        overlay->renderIfStale();
        overlay->fitRestingPart();
        reply(QStringLiteral("ok"));
    } else if (cmd == QLatin1String("dump") && w.size() == 2) {
        settle();
        const bool saved = overlay->scene().save(w[1], "PNG");
        reply(saved ? QStringLiteral("ok") : QStringLiteral("error cannot write"));
    } else if (cmd == QLatin1String("interval") && w.size() == 2) {
        model->motionTimer()->setInterval(w[1].toInt());
        reply(QStringLiteral("ok"));
    } else if (cmd == QLatin1String("paints")) {
        reply(QStringLiteral("ok %1").arg(overlay->paintCount()));
    } else if ((cmd == QLatin1String("press") || cmd == QLatin1String("release") ||
                cmd == QLatin1String("hold")) &&
               w.size() == (cmd == QLatin1String("hold") ? 3 : 2)) {
        QWidget* target = panel->findChild<QWidget*>(w[1]);
        if (!target) {
            reply(QStringLiteral("error no control ") + w[1]);
            return;
        }
        const auto button = [target](bool press) {
            const QPointF local = QRectF(target->rect()).center();
            QMouseEvent e(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local,
                          target->mapToGlobal(local), Qt::LeftButton,
                          press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier,
                          QPointingDevice::primaryPointingDevice());
            QCoreApplication::sendEvent(target, &e);
        };
        if (cmd == QLatin1String("hold")) {
            QElapsedTimer held;
            button(true);
            held.start();
            while (held.elapsed() < w[2].toInt())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            button(false);
            reply(QStringLiteral("ok %1").arg(held.nsecsElapsed() / 1e9, 0, 'f', 4));
        } else {
            button(cmd == QLatin1String("press"));
            reply(QStringLiteral("ok"));
        }
    } else if (cmd == QLatin1String("centre") && w.size() == 2) {
        QWidget* target = panel->findChild<QWidget*>(w[1]);
        if (!target) {
            reply(QStringLiteral("error no control ") + w[1]);
            return;
        }
        const QPoint c = target->mapToGlobal(target->rect().center());
        reply(QStringLiteral("ok %1 %2").arg(c.x()).arg(c.y()));
    } else if (cmd == QLatin1String("platform")) {
        reply(QStringLiteral("ok ") + QGuiApplication::platformName());
    } else if (cmd == QLatin1String("ticks")) {
        reply(QStringLiteral("ok %1").arg(ticks));
    } else if (cmd == QLatin1String("keymode")) {
        reply(overlay->colourKey().inputOnly() ? QStringLiteral("ok input")
                                               : QStringLiteral("ok bounding"));
    } else if (cmd == QLatin1String("ontop")) {
        panel->toggleStayOnTop();
        reply(QStringLiteral("ok %1").arg(panel->stayOnTopItem->checked() ? 1 : 0));
    } else if (cmd == QLatin1String("pid")) {
        reply(QStringLiteral("ok %1").arg(QCoreApplication::applicationPid()));
    } else if (cmd == QLatin1String("visible") && w.size() == 2) {
        model->setVisible(w[1] == QLatin1String("1"));
        reply(QStringLiteral("ok"));
    } else if (cmd == QLatin1String("parts")) {
        // The parts of the output an overlay surface gives the compositor, "x y w h" each.
        QString parts;
        if (const qm::platform::OverlaySurface* surface = overlay->surface())
            for (const QRect& r : surface->shownParts())
                parts += QStringLiteral(" %1 %2 %3 %4")
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height());
        reply(QStringLiteral("ok") + parts);
    } else if (cmd == QLatin1String("moves")) {
        reply(QStringLiteral("ok %1").arg(overlay->mover().sentCount()));
    } else if (cmd == QLatin1String("inflight")) {
        // Moves the server has taken and their time in flight in ns, summed.
        reply(QStringLiteral("ok %1 %2")
                  .arg(overlay->mover().takenCount())
                  .arg(overlay->mover().inFlightTotal()));
    } else if ((cmd == QLatin1String("item") || cmd == QLatin1String("place")) && w.size() >= 2) {
        const QString caption = QStringList(w.mid(1)).join(QLatin1Char(' '));
        QList<qm::widgets::MenuEntry*> found;
        for (qm::widgets::MenuEntry* e : panel->findChildren<qm::widgets::MenuEntry*>())
            if (e->caption() == caption)
                found.append(e);
        if (found.size() != 1) {
            reply(QStringLiteral("error %1 menu items named ").arg(found.size()) + caption);
            return;
        }
        QAction* action = found.front()->action();
        if (cmd == QLatin1String("place")) {
            // The entry belongs to the menu (or menu bar) that shows its action.
            auto* container = qobject_cast<QWidget*>(found.front()->parent());
            QRect r;
            if (auto* bar = qobject_cast<QMenuBar*>(container))
                r = bar->actionGeometry(action);
            else if (auto* menu = qobject_cast<QMenu*>(container); menu && menu->isVisible())
                r = menu->actionGeometry(action);
            if (r.isEmpty()) {
                reply(QStringLiteral("error not shown: ") + caption);
                return;
            }
            const qreal ratio = container->devicePixelRatioF();
            const QPoint c = container->mapToGlobal(r.center());
            reply(QStringLiteral("ok %1 %2").arg(qRound(c.x() * ratio)).arg(qRound(c.y() * ratio)));
            return;
        }
        action->trigger();
        reply(QStringLiteral("ok %1").arg(found.front()->checked() ? 1 : 0));
    } else if (cmd == QLatin1String("colour") && w.size() == 2) {
        bool ok = false;
        const uint rgb = w[1].toUInt(&ok, 16);
        if (!ok || rgb > 0xFFFFFFu) {
            reply(QStringLiteral("error not a colour: ") + w[1]);
            return;
        }
        // The program's colours are 0x00BBGGRR.
        const qm::Colour chosen = ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | (rgb >> 16);
        qm::widgets::ColourPicker::setChooseHook(
            [chosen](qm::Colour, const std::vector<qm::Colour>&) { return chosen; });
        panel->selectColourItem->action()->trigger();
        qm::widgets::ColourPicker::setChooseHook({});
        reply(QStringLiteral("ok"));
    } else if (cmd == QLatin1String("monitor")) {
        reply(QStringLiteral("ok ") + model->monitor());
    } else if (cmd == QLatin1String("monitoritems")) {
        QStringList items;
        if (panel->monitorItems)
            for (const qm::widgets::MenuEntry* e : panel->monitorItems->items())
                items.append(e->caption() + (e->checked() ? QStringLiteral(" *") : QString()));
        reply(QStringLiteral("ok ") + items.join(QStringLiteral("; ")));
    } else if (cmd == QLatin1String("where") && w.size() == 2) {
        const QWidget* target = panel->findChild<QWidget*>(w[1]);
        if (!target) {
            reply(QStringLiteral("error no control ") + w[1]);
            return;
        }
        // Qt scales positions around each screen's corner.
        const QScreen* s = target->screen();
        const QPointF corner = s->geometry().topLeft();
        const QPointF global = target->mapToGlobal(QRectF(target->rect()).center());
        const QPointF device = (global - corner) * s->devicePixelRatio() + corner;
        reply(QStringLiteral("ok %1 %2").arg(qFloor(device.x())).arg(qFloor(device.y())));
    } else if (cmd == QLatin1String("panel")) {
        const QPoint corner = panel->mapToGlobal(QPoint(0, 0));
        const qreal ratio = panel->devicePixelRatioF();
        reply(QStringLiteral("ok %1 %2 %3 %4")
                  .arg(panel->winId())
                  .arg(qRound(corner.x() * ratio))
                  .arg(qRound(corner.y() * ratio))
                  .arg(qm::platform::placementPending(*panel) ? 1 : 0));
    } else if (cmd == QLatin1String("quit")) {
        reply(QStringLiteral("ok"));
        QCoreApplication::exit(0);
    } else {
        reply(QStringLiteral("error unknown command: ") + line);
    }
}

} // namespace

#ifdef Q_OS_WIN
// Windows cannot watch a pipe with a socket notifier: a thread reads the lines and hands each to
// the loop, which runs the command as the notifier's slot does elsewhere.
int main(int argc, char** argv) {
    const int status = qm::runApplication(argc, argv, [](const qm::Composition& c) {
        model = &c.model;
        overlay = &c.overlay;
        panel = &c.panel;
        QObject::connect(model->motionTimer(), &qm::MotionTimer::timeout, [] { ++ticks; });
        std::thread([] {
            std::string line;
            while (std::getline(std::cin, line)) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                QMetaObject::invokeMethod(
                    qApp, [l = QString::fromStdString(line)] { handle(l); }, Qt::QueuedConnection);
            }
        }).detach();
        reply(QStringLiteral("ok ready"));
    });
    // The reader thread may still wait on standard input; it dies with the process.
    std::fflush(stdout);
    std::_Exit(status);
}
#else
int main(int argc, char** argv) {
    QSocketNotifier* notifier = nullptr;
    const int status = qm::runApplication(argc, argv, [&notifier](const qm::Composition& c) {
        model = &c.model;
        overlay = &c.overlay;
        panel = &c.panel;
        QObject::connect(model->motionTimer(), &qm::MotionTimer::timeout, [] { ++ticks; });
        notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, [notifier] {
            std::string buf;
            char c;
            ssize_t got = 0;
            // Read one whole line; the tests write whole lines.
            while ((got = ::read(STDIN_FILENO, &c, 1)) == 1) {
                if (c == '\n')
                    break;
                buf.push_back(c);
            }
            if (got <= 0 && buf.empty()) {
                notifier->setEnabled(false);
                return;
            }
            handle(QString::fromStdString(buf));
        });
        reply(QStringLiteral("ok ready"));
    });
    return status;
}
#endif
