// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/DesignRequestNote.h"

#include "platform/Placement.h"

#include <QEvent>
#include <QLabel>
#include <QShowEvent>
#include <QStringList>

namespace qm {

namespace {

namespace layout {
constexpr QSize kClient(367, 158);
constexpr QRect kText(8, 8, 350, 144);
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
    return lines.join(QLatin1Char('\n'));
}

} // namespace

DesignRequestNote::DesignRequestNote(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("designRequestNote"));
    setWindowTitle(QStringLiteral("Customised Quellmark"));
    setFixedSize(layout::kClient);

    text = new QLabel(noteText(), this);
    text->setObjectName(QStringLiteral("text"));
    // Plain text keeps the run of spaces before the address.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(layout::kText);
}

DesignRequestNote::~DesignRequestNote() = default;

void DesignRequestNote::showEvent(QShowEvent* e) {
    // Centred on the desktop every time it is shown, wherever it was left before.
    if (!e->spontaneous()) {
        platform::centreOnDesktop(*this);
    }
    QDialog::showEvent(e);
}

} // namespace qm
