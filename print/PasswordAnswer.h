#pragma once

namespace qn {

// The program's answer to a print server that asks for a password: none.
// The program never asks the person for one, in a window or on a terminal:
// a password typed for a server that may be spoofed, sent as plain text
// (Basic over http), is a password given away.
//
// libcups keeps one password callback per thread, and anyone may replace it:
// the toolkit's print support sets a prompt of its own (a dialog with the
// user's name filled in) when it loads, and libcups' own, which a null
// callback puts back, prompts on the terminal. So the program provides
// libcups' setters itself (PasswordAnswer.cpp): a callback of the program's
// own code is set as it is, and any other, or none, becomes this answer.

// From now on, this thread's libcups gives no password where a print server
// asks for one, and counts each time it was asked.
void AskNoPasswordsOnThisThread();

// How often a print server asked this thread's libcups for a password and got
// none from the program's answer.
unsigned PasswordsRefusedOnThisThread();

} // namespace qn
