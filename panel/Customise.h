// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The customise note: a fixed text telling the user that further reticle designs can be made on
// request and where to ask for one. Created hidden, shown modally from Type > Customise.

#include <QDialog>

class QLabel;

namespace qm {

// The project's contact page, quoted on the note's third line.
inline constexpr const char* kContactPageAddress = "https://quellmark.example.org/contact";

class TfmCustomise : public QDialog {
    Q_OBJECT
public:
    // Builds the note; it stays hidden until shown.
    explicit TfmCustomise(QWidget* parent = nullptr);
    ~TfmCustomise() override;

    // A click on the note's text: does nothing.
    void Label1Click();

    QLabel* Label1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

} // namespace qm
