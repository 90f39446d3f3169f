/*
 * Shows every message box of the program through one modal helper that sets plain text before
 * showing, so markup in outside texts appears as its own characters.
 */
#include "app/PlainMessages.h"

#include <QMessageBox>

namespace qn {

namespace {

int ShowPlain(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    // The box is a local, so each call builds and destroys its own dialog; exec blocks until it
    // closes.
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return box.exec();
}

} // namespace

void ShowErrorMessage(QWidget* parent, const QString& title, const QString& text) {
    ShowPlain(QMessageBox::Critical, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool AskYesNo(QWidget* parent, const QString& title, const QString& question) {
    // Any answer other than Yes counts as false.
    return ShowPlain(QMessageBox::Question, parent, title, question, QMessageBox::Yes | QMessageBox::No,
                     QMessageBox::No) == QMessageBox::Yes;
}

} // namespace qn
