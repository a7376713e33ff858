// SPDX-License-Identifier: GPL-3.0-or-later
// The customise note: its window and text, shown modally from the Type menu, centred on the
// desktop each time, and indifferent to clicks on its text.

#include "PanelFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

using qmtest::Windows;

// Checks the customise note in three tests, each building its own Windows. The first two read the
// note without opening it: its fixed size, title-bar buttons, label geometry and exact wording.
// The third opens it through the panel's menu action; because that call blocks while the note is
// modal, a zero timer queued beforehand inspects, clicks, moves and closes the note from inside
// its event loop.
class Customise : public QObject {
    Q_OBJECT

private slots:
    void window();
    void text();
    void shownModallyAndCentred();
};

void Customise::window() {
    Windows w;
    qm::DesignRequestNote* n = w.note.get();
    QVERIFY(!n->isVisible());
    QCOMPARE(n->windowTitle(), QStringLiteral("Customised Quellmark"));
    QCOMPARE(n->size(), QSize(367, 158));
    // Equal limits mean the user cannot resize the note.
    QCOMPARE(n->minimumSize(), n->maximumSize());
    const Qt::WindowFlags f = n->windowFlags();
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(f & Qt::WindowContextHelpButtonHint));
    QCOMPARE(n->text->geometry(), QRect(8, 8, 350, 144));
    QVERIFY(n->text->wordWrap());
    QVERIFY(!n->text->autoFillBackground());
}

void Customise::text() {
    Windows w;
    const QStringList lines = w.note->text->text().split('\n');
    // Checked first, so that the indexing below stays in range when the text has fewer lines.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral(
                           "If the supplied reticle designs do not meet your immediate requirement "
                           "I will be happy to consider adding a new one to your specification. I "
                           "suggest that you use the Contact form at :"));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], QString(27, ' ') + QLatin1String(qm::kContactPageAddress));
    QVERIFY(QString(qm::kContactPageAddress).startsWith("https://"));
    QCOMPARE(lines[3], QString());
    QCOMPARE(lines[4], QStringLiteral("to initiate an email conversation. You will then be able to "
                                      "provide more specific details and maybe attach a drawing "
                                      "illustrating your proposed design layout."));
    // Shown as typed: the run of spaces is not collapsed as markup would.
    QCOMPARE(w.note->text->textFormat(), Qt::PlainText);
}

void Customise::shownModallyAndCentred() {
    Windows w;
    qm::ControlPanel* p = w.panel.get();
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    // Integer halves: 367 / 2 is 183 and 158 / 2 is 79, so a 1920 x 1080 desktop gives (777, 461).
    const QPoint centred(desk.width() / 2 - 367 / 2, desk.height() / 2 - 158 / 2);

    for (int round = 0; round < 2; ++round) {
        QWidget* modal = nullptr;
        QPoint at;
        bool stillOpenAfterClick = false;
        // Must be queued before the trigger below, which returns only once the note has closed.
        // The results go into locals and are compared afterwards, since a failing QCOMPARE in here
        // would return from the lambda before close() and leave the note open.
        QTimer::singleShot(0, [&] {
            modal = QApplication::activeModalWidget();
            at = w.note.get()->pos();
            // A click on the text does nothing.
            QTest::mouseClick(w.note.get()->text, Qt::LeftButton);
            stillOpenAfterClick = w.note.get()->isVisible();
            // Left somewhere else; the next showing is centred again.
            w.note.get()->move(5, 6);
            w.note.get()->close();
        });
        p->customiseItem->action()->trigger();
        // Still null if the note was not modal or the timer never ran during the trigger.
        QCOMPARE(modal, w.note.get());
        QCOMPARE(at, centred);
        QVERIFY(stillOpenAfterClick);
        QVERIFY(!w.note.get()->isVisible());
    }
}

QTEST_MAIN(Customise)
#include "tst_design_request_note.moc"
