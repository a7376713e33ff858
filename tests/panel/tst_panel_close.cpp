// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the control panel: the question, No keeping everything as it was, Yes ending the event
// loop; and the confirmation box itself (button order, default, Escape).

#include "PanelFixture.h"

#include "widgets/MessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using qm::widgets::ConfirmAnswer;
using qmtest::Windows;

namespace {

// Filled in by the hook that answerWith installs. The test owns it as a local variable and reads
// it after each attempt to close.
struct Asked {
    int count = 0;
    QString caption;
    QString text;
};

// Answers every confirmation with answer and records what was asked.
void answerWith(ConfirmAnswer answer, Asked& asked) {
    // The hook copies answer but holds asked by reference, so asked must stay alive for as long as
    // a confirmation can still be raised.
    qm::widgets::setConfirmHook([answer, &asked](const QString& caption, const QString& text) {
        ++asked.count;
        asked.caption = caption;
        asked.text = text;
        return answer;
    });
}

// The reticle's state and the panel's own, as comparable values.
auto snapshot() {
    // The references read live objects, but std::make_tuple stores copies, so a snapshot taken
    // earlier keeps its old values. The panel pointer is dereferenced unchecked, so a panel must
    // exist.
    const qm::ReticleModel& m = qmtest::model();
    const qm::ControlPanel& p = *qmtest::current().panel;
    const qm::designs::Frame& f = m.frame();
    return std::make_tuple(qm::designs::keyOf(m.design()), m.reticleColour(), m.linePenWidth(),
                           m.centralCircle(), m.moveStep().dx, m.moveStep().dy,
                           m.nextStepMovesLeadingEdge(), m.rescaleBase(),
                           p.rescalePane->lastAppliedSliderValue, p.rescalePane->rescalingEnabled,
                           p.pos(), f.left, f.top, f.width, f.height);
}

} // namespace

// Two tests replace the confirmation box with a hook and close the panel through the close box and
// the menu; the third leaves the hook unset and drives the real box.
class PanelClose : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every data row, also after a failed one. It drops the hook, which
    // refers to a local of the finished test, and lets confirmationBox get the real box.
    void cleanup() { qm::widgets::setConfirmHook({}); }
    void noKeepsEverything_data();
    void noKeepsEverything();
    void yesEndsTheLoop_data();
    void yesEndsTheLoop();
    void confirmationBox_data();
    void confirmationBox();
};

void PanelClose::noKeepsEverything_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("close box") << false;
    QTest::newRow("File > Exit") << true;
}

void PanelClose::noKeepsEverything() {
    QFETCH(bool, byMenu);
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    Asked asked;
    answerWith(ConfirmAnswer::No, asked);
    const auto before = snapshot();
    const QRect frame = qmtest::overlay().frameShape.bounds();
    const QPoint at = p->pos();

    bool loopEnded = false;
    // Context object for the connection below. It is declared after loopEnded and so destroyed
    // first, which disconnects the lambda before the variable it writes to goes away.
    QObject guard;
    connect(qApp, &QCoreApplication::aboutToQuit, &guard, [&] { loopEnded = true; });
    for (int round = 1; round <= 2; ++round) { // closing again asks again
        if (byMenu)
            p->exitItem->action()->trigger();
        else
            QVERIFY(!p->close());
        // The count must follow the rounds exactly, 1 and then 2: a refused close neither skips
        // the next question nor asks twice.
        QCOMPARE(asked.count, round);
    }
    QCOMPARE(asked.caption, QStringLiteral("Confirmation"));
    QCOMPARE(asked.text, QStringLiteral("Confirm that you want to close Quellmark."));
    QVERIFY(p->isVisible());
    QCOMPARE(p->pos(), at);
    QVERIFY(qmtest::overlay().isVisible());
    QCOMPARE(qmtest::overlay().frameShape.bounds(), frame);
    QVERIFY(snapshot() == before);
    // Deliver whatever the two closes left queued before the final check.
    QCoreApplication::processEvents();
    QVERIFY(!loopEnded);
}

void PanelClose::yesEndsTheLoop_data() {
    // Adds the same two rows to this test's own table, so both ways of closing are covered here as
    // well.
    noKeepsEverything_data();
}

void PanelClose::yesEndsTheLoop() {
    QFETCH(bool, byMenu);
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    Asked asked;
    answerWith(ConfirmAnswer::Yes, asked);

    // Close from inside the running loop; a watchdog fails the test if the loop does not end.
    QTimer::singleShot(0, p, [p, byMenu] {
        if (byMenu)
            p->exitItem->action()->trigger();
        else
            p->close();
    });
    // Separates the two ways out of exec(): the watchdog sets this flag and exits with 1, while a
    // normal quit leaves it false and returns 0.
    bool watchdogFired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [&] {
        watchdogFired = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(10000);
    const int status = QCoreApplication::exec();
    QVERIFY(!watchdogFired);
    QCOMPARE(status, 0);
    // One question only: closing down after Yes must not ask again.
    QCOMPARE(asked.count, 1);
    QVERIFY(!p->isVisible());
}

void PanelClose::confirmationBox_data() {
    QTest::addColumn<int>("key"); // 0: close the box with its close button instead
    QTest::addColumn<bool>("closes");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("close box") << 0 << false;
}

void PanelClose::confirmationBox() {
    QFETCH(int, key);
    QFETCH(bool, closes);
    Windows w;
    qm::ControlPanel* p = w.panel.get();

    // The real box: inspect it once it is up, then answer it by key or by closing it.
    QString title;
    QString yesText, noText;
    bool yesFirst = false, yesDefault = false;
    // The timer is queued before confirmClose() blocks, so it fires inside the box's own event
    // loop. The results go to locals because the box may be gone once the call returns.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        title = box->windowTitle();
        auto* yes = box->findChild<QPushButton*>("yes");
        auto* no = box->findChild<QPushButton*>("no");
        QVERIFY(yes && no);
        // The '&' only marks the keyboard mnemonic, so it is removed before the captions are
        // compared.
        yesText = yes->text().remove('&');
        noText = no->text().remove('&');
        // Global coordinates make the two positions comparable whatever the buttons' parents are.
        yesFirst = yes->mapToGlobal(QPoint()).x() < no->mapToGlobal(QPoint()).x();
        yesDefault = yes->isDefault();
        if (key)
            QTest::keyClick(box, Qt::Key(key));
        else
            box->close();
    });
    const bool canClose = p->confirmClose();
    QCOMPARE(title, QStringLiteral("Confirmation"));
    QCOMPARE(yesText, QStringLiteral("Yes"));
    QCOMPARE(noText, QStringLiteral("No"));
    QVERIFY(yesFirst);
    QVERIFY(yesDefault);
    QCOMPARE(canClose, closes);
}

QTEST_MAIN(PanelClose)
#include "tst_panel_close.moc"
