// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qm::widgets {

namespace {

std::function<ConfirmAnswer(const QString&, const QString&)>& confirmHook() {
    static std::function<ConfirmAnswer(const QString&, const QString&)> hook;
    return hook;
}

// Side of the question icon, in pixels at the style's metric.
int iconSide(const QStyle* s) {
    return s->pixelMetric(QStyle::PM_MessageBoxIconSize);
}

} // namespace

void setConfirmHook(std::function<ConfirmAnswer(const QString&, const QString&)> hook) {
    confirmHook() = std::move(hook);
}

ConfirmAnswer confirm(QWidget* parent, const QString& text) {
    const QString caption = QString::fromLatin1(kConfirmationCaption);
    if (confirmHook())
        return confirmHook()(caption, text);

    // Our own box rather than QMessageBox: the platform theme would reorder Yes and No on some
    // desktops, and the order is part of the question.
    QDialog box(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
    box.setWindowTitle(caption);
    box.setModal(true);

    auto* icon = new QLabel(&box);
    const int side = iconSide(box.style());
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(side, side));
    auto* message = new QLabel(text, &box);
    message->setTextFormat(Qt::PlainText);

    auto* yes = new QPushButton(QApplication::translate("QPlatformTheme", "&Yes"), &box);
    auto* no = new QPushButton(QApplication::translate("QPlatformTheme", "&No"), &box);
    yes->setObjectName(QStringLiteral("yes"));
    no->setObjectName(QStringLiteral("no"));
    yes->setDefault(true);
    QObject::connect(yes, &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, &box, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(message, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout(&box);
    column->addLayout(top);
    column->addLayout(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
    yes->setFocus();

    // Escape and the close box reject the dialog, which is the No answer.
    return box.exec() == QDialog::Accepted ? ConfirmAnswer::Yes : ConfirmAnswer::No;
}

} // namespace qm::widgets
