// SPDX-License-Identifier: GPL-3.0-or-later
// The control panel's captions and items show whole, with the face the panel chose, whatever
// faces the machine offers. Each run sees only the font files of one set-up (a private fontconfig
// configuration): QM_TEST_FONTS lists the families it offers, QM_TEST_PANEL_FACE the family the
// panel must take and QM_TEST_NARROW whether that face has the narrow metrics the layout was
// made for (1) or must be narrowed to fit (0).

#include "PanelFixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <algorithm>

using qmtest::Windows;

class PanelText : public QObject {
    Q_OBJECT

private slots:
    void onlyTheSetUpsFaces();
    void panelFace();
    void everyTextShowsWhole();
};

namespace {

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// A family without the foundry Qt appends where two foundries offer it ("Nimbus Sans [URW ]").
QString familyOf(const QFont& f) {
    return QFontInfo(f).family().section(QStringLiteral(" ["), 0, 0);
}

QString describe(const QWidget* w, const QString& what) {
    return QStringLiteral("%1 (%2, %3x%4, font %5 %6px stretch %7): %8")
        .arg(w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName())
        .arg(familyOf(w->font()))
        .arg(w->width())
        .arg(w->height())
        .arg(QFontInfo(w->font()).styleName())
        .arg(w->font().pixelSize())
        .arg(w->font().stretch())
        .arg(what);
}

} // namespace

// The set-up truly restricts the faces: no family beyond the listed ones (Qt's generic names
// aside), so a run cannot pass on a face the machine happens to have besides.
void PanelText::onlyTheSetUpsFaces() {
    QStringList offered;
    for (const QString& f : QFontDatabase::families())
        offered << f.section(QStringLiteral(" ["), 0, 0);
    offered.removeDuplicates();
    offered.removeIf([](const QString& f) {
        return f == QLatin1String("Sans Serif") || f == QLatin1String("Serif") ||
               f == QLatin1String("Monospace");
    });
    offered.sort();
    QStringList expected = env("QM_TEST_FONTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    expected.sort();
    QVERIFY2(!expected.isEmpty(), "QM_TEST_FONTS is not set");
    QVERIFY2(offered == expected, qPrintable(offered.join(QLatin1Char(','))));
}

void PanelText::panelFace() {
    Windows w;
    const bool narrow = env("QM_TEST_NARROW") == QLatin1String("1");
    for (const QLabel* l : w.panel->client()->findChildren<QLabel*>()) {
        QCOMPARE(familyOf(l->font()), env("QM_TEST_PANEL_FACE"));
        // A narrow face is taken as it is; a wide one keeps its letters' height and is narrowed.
        QCOMPARE(QFontInfo(l->font()).pixelSize(), l->text().size() == 1 ? 19 : 13);
        if (narrow)
            QVERIFY2(l->font().stretch() == QFont::AnyStretch || l->font().stretch() == 100,
                     qPrintable(describe(l, QStringLiteral("narrowed"))));
        else
            QVERIFY2(l->font().stretch() < 100 && l->font().stretch() >= 75,
                     qPrintable(describe(l, QStringLiteral("not narrowed, or too far"))));
    }
    // The menu bar has room enough: it keeps the face as it is.
    QCOMPARE(familyOf(w.panel->menuBar()->font()), env("QM_TEST_PANEL_FACE"));
    QCOMPARE(w.panel->menuBar()->font().pixelSize(), 13);
}

// Measured as each control lays out and paints its text: every word of a word-wrapped caption
// fits the width of its box and all its lines the height; a one-line caption fits its box; a
// radio item with its indicator fits its button; a group's title and items fit the group; and
// every control lies within its panel, which would cut it off otherwise.
void PanelText::everyTextShowsWhole() {
    Windows w;
    QStringList cut;
    int measured = 0;
    const auto insideParent = [&](const QWidget* c) {
        if (!c->parentWidget()->contentsRect().contains(c->geometry()))
            cut << describe(
                c, QStringLiteral("sticks out of %1").arg(c->parentWidget()->objectName()));
    };
    for (const QLabel* l : w.panel->client()->findChildren<QLabel*>()) {
        ++measured;
        insideParent(l);
        const QFontMetrics fm(l->font());
        const QRect box = l->contentsRect();
        if (l->wordWrap()) {
            for (const QString& word : l->text().split(QLatin1Char(' ')))
                if (fm.horizontalAdvance(word) > box.width())
                    cut << describe(l, QStringLiteral("the word \"%1\" is wider").arg(word));
            const QRect lines = fm.boundingRect(QRect(0, 0, box.width(), 1000),
                                                Qt::TextWordWrap | Qt::AlignLeft, l->text());
            if (lines.height() > box.height())
                cut << describe(l, QStringLiteral("its lines need %1 pixels").arg(lines.height()));
        } else if (fm.horizontalAdvance(l->text()) > box.width()) {
            cut << describe(
                l, QStringLiteral("one line needs %1 pixels").arg(fm.horizontalAdvance(l->text())));
        }
    }
    for (const QRadioButton* b : w.panel->client()->findChildren<QRadioButton*>()) {
        ++measured;
        insideParent(b);
        // The style paints the indicator, a gap, then the text, clipped by the button only.
        const QFontMetrics fm(b->font());
        const int needed = b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                           b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b) +
                           fm.horizontalAdvance(b->text());
        if (needed > b->width() || fm.height() > b->height())
            cut << describe(b, QStringLiteral("\"%1\" needs %2 pixels").arg(b->text()).arg(needed));
    }
    for (const QGroupBox* g : w.panel->client()->findChildren<QGroupBox*>()) {
        ++measured;
        insideParent(g);
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title =
            g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        if (!g->rect().contains(title))
            cut << describe(g, QStringLiteral("its title \"%1\" sticks out").arg(g->title()));
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    QCOMPARE(measured, 14 + 7 + 2); // labels, radio items, groups
}

QTEST_MAIN(PanelText)
#include "tst_panel_text.moc"
