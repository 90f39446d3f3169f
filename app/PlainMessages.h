#pragma once

#include <QString>

class QWidget;

namespace qn {

// The program's message boxes. Their texts often hold what came from outside
// (a print server's refusal, a file name, an error of the system), so each box
// shows its text as plain text, exactly as it stands: markup in it shows as
// the characters it is made of, never as a heading, a link or a picture.
//
// Both wait for the person; parent may be null (no window yet).
void ShowErrorMessage(QWidget* parent, const QString& title, const QString& text);
// Asks a question with Yes and No, No being the default; true on Yes.
bool AskYesNo(QWidget* parent, const QString& title, const QString& question);

} // namespace qn
