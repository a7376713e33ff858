// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The design request note (Type > Customise): a fixed text telling the user that further reticle
// designs can be made on request and where to ask for one. Created hidden, shown modally from Type
// > Customise.

#include <QDialog>

class QLabel;

namespace qm {

// The project's contact page, quoted on the note's third line.
inline constexpr const char* kContactPageAddress = "https://quellmark.example.org/contact";

class DesignRequestNote : public QDialog {
    Q_OBJECT
public:
    // Builds the note; it stays hidden until shown.
    explicit DesignRequestNote(QWidget* parent = nullptr);
    ~DesignRequestNote() override;

    // The note's text; a click on it does nothing.
    QLabel* text = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace qm
