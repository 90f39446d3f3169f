#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"
#include "print/PrintBounds.h"

namespace qn {

// A job option of the print system, as name and value ("media", "A4").
using TJobOption = std::pair<std::string, std::string>;

// A connection to the print server that another thread may stop: its wait in
// progress (a connect, a read, a write) ends at once.
class IServerStop {
  public:
    virtual void Stop() = 0;

  protected:
    ~IServerStop() = default;
};

// Bounds one hand-over of a page to the print server, and carries the
// person's cancel to it. Everything of the job, from the lookup of the printer
// to the clean-up after a failure, ends by Deadline(): the limit from the
// control's making, however the server answers (silent, late, or a few bytes
// at a time). The server's answers are awaited until AnswerDeadline(), which
// leaves the rest of the limit for the clean-up (TPrintBounds::CleanUpShare).
// The person may cancel from another thread (Cancel), at any step: the
// hand-over's connection is shut down at once (IServerStop), and the clean-up
// that the cancel needs (the cancel of the job on the server) ends within
// TPrintBounds::Cancel.
class THandOverControl {
  public:
    using Clock = std::chrono::steady_clock;

    explicit THandOverControl(std::chrono::milliseconds limit = TPrintBounds::Job);

    // Any thread: ends the hand-over as soon as possible; the connection it
    // waits on is shut down now.
    void Cancel();
    bool Cancelled() const { return FCancelledAt.load() != NotCancelled; }

    // For the hand-over's thread: the connection that Cancel stops (nullptr
    // for none). One watched after Cancel is stopped at once.
    void Watch(IServerStop* connection);

    Clock::time_point Start() const { return FStart; }
    // How long the server is given to answer, from the start.
    std::chrono::milliseconds AnswerTime() const { return FLimit - TPrintBounds::CleanUpShare(FLimit); }
    Clock::time_point AnswerDeadline() const { return FStart + AnswerTime(); }
    // The end of everything: the start plus the limit, or the cancel plus
    // TPrintBounds::Cancel, whichever comes first. Any thread.
    Clock::time_point Deadline() const;
    // Whether that end is the cancel's.
    bool EndsByCancel() const;

  private:
    static constexpr Clock::rep NotCancelled = Clock::duration::max().count();

    const Clock::time_point FStart;
    const std::chrono::milliseconds FLimit;
    std::atomic<Clock::rep> FCancelledAt{NotCancelled}; // since the clock's epoch
    std::mutex FLock;                                   // guards FWatched
    IServerStop* FWatched = nullptr;
};

// The printer chosen is not on the print server (any more): its message is the
// whole story for the person, naming the printer and what to do.
class EPrinterGone : public Exception {
  public:
    using Exception::Exception;
};

// A job that was to be cancelled (the person's cancel, or a hand-over that
// failed) could not be, and the print server does not say that it ended
// unprinted: it may still print (the server holds it yet), or may have
// printed (the server no longer knows it, or did not say). The message says
// which, and what to do; it never says that the page was not printed.
class EPrintUncertain : public Exception {
  public:
    EPrintUncertain(std::string message, bool mayStillPrint)
        : Exception(std::move(message)), FMayStillPrint(mayStillPrint) {}
    bool MayStillPrint() const { return FMayStillPrint; }

  private:
    bool FMayStillPrint;
};

// What the print server said of a job once it held the job's whole page,
// where that is more than that the job is on its way to the printer.
struct TJobNews {
    enum class TState {
        OnItsWay,            // pending, printing or printed, as a job goes
        Held,                // held on the server until released (or until its hold time)
        BehindPausedPrinter, // waits for a printer that is paused (stopped)
        PrintedBeforeCancel, // printed already when a cancel reached the server
    };
    TState state = TState::OnItsWay;
    std::string holdUntil;     // Held: the job's job-hold-until, as the server has it ("indefinite")
    std::string printerReason; // BehindPausedPrinter: the printer's state message; may be empty
    // PrintedBeforeCancel: why the job was to be cancelled; empty for the
    // person's cancel.
    std::string cancelReason;
};

// A job the print server holds the whole page of.
struct TPrintedJob {
    int id = 0;
    long long bytes = 0; // the page's size
    TJobNews news;
};

// A destination of the print server (CUPS) that the program hands its jobs to
// directly, through libcups: a queue, or an instance of one ("queue/instance",
// which the person made with lpoptions). The server is the one this thread's
// libcups is set to use when the printer is made ($CUPS_SERVER, the person's
// client.conf, or the system's); the printer talks to it only in PrintPdf, so
// it may be made on the window's thread and print on another.
//
// The job gets the options the person saved for the destination (lpoptions:
// ~/.cups/lpoptions over /etc/cups/lpoptions, as CUPS resolves the
// destination), with the options given to PrintPdf (the person's choice in
// Printer setup) on top, as lp does.
class TCupsPrinter {
  public:
    // Raises EPrinterGone when the name is empty: without one libcups would
    // pick the default printer, never right for a job chosen for another.
    explicit TCupsPrinter(std::string name);

    const std::string& Name() const { return FName; }

    // Hands the PDF document read from fd (from its current offset to its
    // end) to the destination as one job titled title, with options; returns
    // the print system's job id and the document's size in bytes, once the
    // server has said it holds the whole document (where the connection broke
    // before it said so, the server is asked again about the job), with what
    // the server then says of the job and its printer (held, or waiting for
    // a paused printer). Blocks the calling thread, within control's bounds;
    // any thread may call it. The job runs on that thread, whose libcups it
    // sets for the job and puts back as it was when it returns (the password
    // callback to libcups' own).
    //
    // Each job carries an identity of its own (a job-uuid made here, which
    // CUPS keeps and lists): the clean-up after a lost answer to the request
    // that makes the job cancels that job only, never another of the same
    // user and title.
    //
    // Raises EPrinterGone when the server has no such destination, and
    // qn::Exception with the cause otherwise (the server cannot be reached,
    // refused the job, did not answer within the time limit, asks for a
    // password, the connection broke, the person cancelled). A job begun and
    // not confirmed whole, or cancelled by the person, is cancelled on the
    // server, so that no truncated page prints and no job waits there for a
    // page that never comes. Where the server refuses that cancel or no
    // longer knows the job, it is asked what became of the job: a job it
    // printed is returned as printed (TJobNews::PrintedBeforeCancel), and one
    // that may still print or may have printed raises EPrintUncertain.
    TPrintedJob PrintPdf(const std::string& title, int fd, const std::vector<TJobOption>& options,
                         THandOverControl& control) const;

    // Where the print server is, as libcups was set to reach it.
    struct TServer {
        std::string host; // a host name, or the path of a local socket
        int port = 0;
        int encryption = 0; // http_encryption_t
        std::string user;
    };

  private:
    std::string FName;
    std::string FQueue;
    std::string FInstance; // empty for the queue itself
    TServer FServer;
};

} // namespace qn
