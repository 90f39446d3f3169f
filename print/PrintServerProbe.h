#pragma once

#include <chrono>
#include <string>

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
    // For the person, when it did not: "the print server 127.0.0.1:631 did not
    // answer within 3 s", "the print server on this computer
    // (/run/cups/cups.sock) cannot be reached".
    std::string failure;
};

// Asks the print server that this thread's libcups is set to use
// ($CUPS_SERVER, the person's client.conf, or the system's) one small question
// (which printer is the default) on a connection of its own, and waits for the
// start of its answer at most bound. Any answer counts, a refusal or a demand
// for a password included: no password is asked for and nothing is prompted.
//
// The question goes on a bounded link (TServerLink), so that nothing on the
// way (a name lookup, the connect, a read) holds the calling thread past the
// bound by more than a tenth of a second; a name lookup still running then is
// left to a thread of its own.
TPrintServerAnswer AskPrintServer(std::chrono::milliseconds bound = PrintServerAnswerBound);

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
