#pragma once

namespace qn::test {

// Keeps this process, and every process it starts (they inherit its
// environment), away from the machine's print system for the rest of its
// life, so that the machine's printers, their paper, their number and the
// person's saved options change no result:
// - CUPS_SERVER names a socket in a new private folder (mode 0700 in memory,
//   removed at exit) where nothing listens, so libcups reaches no print
//   server at all: not /run/cups/cups.sock, not localhost:631, not the one
//   a client.conf names;
// - CUPS_SERVERROOT is an empty folder there (no /etc/cups/client.conf, no
//   /etc/cups/lpoptions), and so is HOME (no ~/.cups/client.conf or
//   lpoptions, and none of the person's other settings);
// - PRINTER and LPDEST are unset (no default printer named by the session).
// A test that needs a print server starts one of its own (TPrintServer),
// which points this process's libcups at itself and its children through
// their CUPS_SERVER. Call it in main, before anything reads the print system
// (the application object, Qt's printer list). scripts/guard-printer checks
// that the suite asks the machine's print server nothing.
void KeepAwayFromThePrintSystem();

} // namespace qn::test
