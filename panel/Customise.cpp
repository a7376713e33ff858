// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/Customise.h"

#include "platform/Placement.h"

#include <QEvent>
#include <QLabel>
#include <QShowEvent>
#include <QStringList>

namespace qm {

namespace {

namespace layout {
// Builds a fixed-size dialog around one word-wrapped label and centres it on the desktop when the
// program shows it. The constructor takes the label's text from noteText() and makes the dialog
// the label's event filter, so a mouse release on the text reaches Label1Click() before the label
// itself handles it.
constexpr QSize kClient(367, 158);
// Leaves margins of 8 pixels at the left and top, 9 at the right (367 - 8 - 350) and 6 below (158
// - 8 - 144).
constexpr QRect kLabel1(8, 8, 350, 144);
constexpr int kAddressIndent = 27; // spaces before the address, lining it up under the text
} // namespace layout

QString noteText() {
    const QStringList lines{
        QStringLiteral("If the supplied reticle designs do not meet your immediate requirement I "
                       "will be happy to consider adding a new one to your specification. I "
                       "suggest that you use the Contact form at :"),
        QString(),
        QString(layout::kAddressIndent, QLatin1Char(' ')) + QLatin1String(kContactPageAddress),
        QString(),
        QStringLiteral("to initiate an email conversation. You will then be able to provide more "
                       "specific details and maybe attach a drawing illustrating your proposed "
                       "design layout."),
    };
    // The two empty entries become the blank lines around the address; longer paragraphs are left
    // to the label's word wrap.
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TfmCustomise::TfmCustomise(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("fmCustomise"));
    setWindowTitle(QStringLiteral("Customised Quellmark"));
    setFixedSize(layout::kClient);

    Label1 = new QLabel(noteText(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Plain text keeps the run of spaces before the address.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(layout::kLabel1);
    Label1->installEventFilter(this);
}

TfmCustomise::~TfmCustomise() = default;

void TfmCustomise::Label1Click() {}

bool TfmCustomise::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Label1 && e->type() == QEvent::MouseButtonRelease)
        Label1Click();
    // The base class decides whether the event is consumed, so a click noticed here is not
    // swallowed.
    return QDialog::eventFilter(watched, e);
}

void TfmCustomise::showEvent(QShowEvent* e) {
    // Centred on the desktop every time it is shown, wherever it was left before.
    if (!e->spontaneous()) {
        // Spontaneous show events come from the window system, such as a restore after minimising,
        // and must not move the note.
        kit::centreOnDesktop(*this);
    }
    QDialog::showEvent(e);
}

} // namespace qm
