#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace qn {

// How long the window lets the print server take to answer before it stops
// waiting: at start-up, when Printer setup opens and when Print has no printer
// yet. Its printers are looked up (by the toolkit, on the window's thread, with
// libcups' own long waits) only once it has answered within this bound.
constexpr std::chrono::milliseconds PrintServerAnswerBound{3000};

// The print server as the person would look for it: "on this computer
// (/run/cups/cups.sock)" for a local socket, else "host:port".
std::string PrintServerPlace(const std::string& host, int port);
// A time for a message: "30 s", "0.5 s".
std::string SecondsText(std::chrono::milliseconds time);

// Whether the print server answered, and why not.
struct TPrintServerAnswer {
    bool answered = false;
    // It did not answer within the bound, as opposed to being out of reach at
    // once (nothing listens there, no such socket, no such host).
    bool late = false;
    // It asked for a password before it would answer.
    bool password = false;
    // For the person, when it did not: "the print server 127.0.0.1:631 did not
    // answer within 3 s", "the print server 127.0.0.1:631 answered too slowly
    // (not all of its answers came within 3 s)", "the print server on this
    // computer (/run/cups/cups.sock) cannot be reached", "the print server
    // 127.0.0.1:631 asks for a password for the user "ann"" (TServerLink's
    // failures). Short enough for a status bar.
    std::string failure;
    // What the person can do about a failure that has a remedy of its own (a
    // password asked for), as a sentence; empty for the others.
    std::string advice;

    // Whether the toolkit may ask the server now: it answered, or cannot be
    // reached at all (which the toolkit learns as quickly). A server that was
    // late or asked for a password would hold the toolkit on the window's
    // thread, or have it prompt for the password there.
    bool ToolkitMayAsk() const { return answered || !(late || password); }
};

// Asks the print server that this thread's libcups is set to use
// ($CUPS_SERVER, the person's client.conf, or the system's) what the toolkit
// asks it when it lists the printers and looks one up: the default printer
// (CUPS-Get-Default), the printers (CUPS-Get-Printers, with the attributes the
// toolkit requests), and for the default printer and each one of printers its
// attributes (Get-Printer-Attributes) and its PPD. It counts as answered only
// when every answer came whole within bound: a server that answers a small
// question at once and then trickles or stalls a long answer holds the
// toolkit just as one that never answers. A refusal counts as an answer; a
// demand for a password does not, and no password is asked for, nothing
// prompted.
//
// The questions go on a bounded link of their own (TServerLink), so that
// nothing on the way (a name lookup, the connect, a read) holds the calling
// thread past the bound by more than a tenth of a second; a name lookup still
// running then is left to a thread of its own.
TPrintServerAnswer AskPrintServer(std::chrono::milliseconds bound = PrintServerAnswerBound,
                                  const std::vector<std::string>& printers = {});

// What the window says of this thread's print server that asked for a
// password for this thread's user (and got none).
TPrintServerAnswer PasswordAsked();

// While it lives, this thread's libcups is pointed at a print server that
// cannot exist, so that whatever asks it (the toolkit making a printer) learns
// at once that there is none instead of waiting on a server that does not
// answer; the settings are put back as they were when it goes.
class TNoPrintServer {
  public:
    TNoPrintServer();
    ~TNoPrintServer();
    TNoPrintServer(const TNoPrintServer&) = delete;
    TNoPrintServer& operator=(const TNoPrintServer&) = delete;

  private:
    std::string FServer;
    int FPort = 0;
};

} // namespace qn
