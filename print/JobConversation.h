#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "print/CupsPrinter.h"
#include "print/ServerLink.h"

namespace qn {

// The conversation of one print job with the print server: what
// TCupsPrinter::PrintPdf does on its thread, step by step.
//
// Steps (Print), each looked at the person's cancel and the time limit before
// and after:
//   1. the printer: the server is asked whether it has the queue;
//      EPrinterGone when not;
//   2. the options: the person's saved options for the destination, as CUPS
//      resolves it, beneath the options given (EPrinterGone for an instance
//      the person no longer has), and the job's own identity (a new
//      job-uuid) over them;
//   3. the job: made on the server (Create-Job); where the answer to it is
//      lost, the job that carries this conversation's identity, and no
//      other, is looked for and cancelled;
//   4. the page: read from the descriptor and sent as the job's one document,
//      and the server's answer to it read;
//   5. where that answer was lost, the server is asked whether it holds the
//      whole page; once it holds it, what it says of the job and its printer
//      (held, behind a paused printer) is returned with the job, and a job
//      it has ended unprinted meanwhile raises;
//   6. a job not confirmed whole, or cancelled by the person, is cancelled on
//      the server; where the server refuses that or no longer knows the job,
//      it is asked what became of it (printed: returned as such; unsure:
//      EPrintUncertain).
//
// Bounds: every connection draws on the control's deadlines. The
// conversation's own connection (a TServerLink), and the one that asks for
// the job's news after a lost answer, end by the control's answer deadline,
// and at once on the person's cancel. Each clean-up (asking whether the
// server holds the page, looking for a job, cancelling it) goes on a
// connection of its own, which ends by the control's end of all (the rest of
// the job's time, or a second after the person's cancel) and is not stopped
// by the cancel itself: it is what the cancel needs done.
//
// Ownership: the server, the printer's names, the control and the password
// flag are looked at, never owned; they outlive the conversation (the
// printer's, the caller's, and the flag that libcups' password callback of
// this thread sets). The conversation owns its connection and every
// clean-up connection, each for the time of its step. It lives on one
// thread, whose libcups is set up for the server before it is made, for one
// job.
class TJobConversation {
  public:
    using TServer = TCupsPrinter::TServer;

    // The conversation's connection is made here. Raises qn::Exception when
    // the server cannot be reached, with what to check unless the person
    // cancelled.
    TJobConversation(const TServer& server, const std::string& name, const std::string& queue,
                     const std::string& instance, THandOverControl& control, const bool& passwordAsked);

    // The steps above, for the PDF document read from fd (from its current
    // offset to its end) as one job titled title; as TCupsPrinter::PrintPdf
    // returns and raises.
    TPrintedJob Print(const std::string& title, int fd, const std::vector<TJobOption>& options);

  private:
    class TCupsOptions;
    struct TSent;

    void Check() const;
    void Check(int job);
    void LookUpPrinter();
    void AddSavedOptions(TCupsOptions& options);
    void Identify(TCupsOptions& options) const;
    int CreateJob(const std::string& title, const TCupsOptions& options);
    TSent SendDocument(int job, const std::string& title, int fd, long long& sent);
    bool ServerHolds(int job, long long sent);
    TJobNews News(int job, bool onTheHandOversLink);
    TPrintedJob Cancel(int job, const std::string& reason, bool pageMayBeThere, long long sent);
    std::string CancelUnconfirmed();
    std::string NoJobId(int job);
    std::string QueueRefuses();
    [[noreturn]] void FailUnanswered(const std::string& otherwise) const;
    TSent Answer();
    std::string Gone() const;
    // The control's deadlines, for a link: the answers', and the end of all;
    // and how a link's failure states each.
    TServerLink::TDeadline AnswerDeadline() const;
    TServerLink::TDeadline EndOfAll() const;
    TServerLink::TBoundText AnswerBound() const;
    TServerLink::TBoundText CleanUpBound() const;

    const TServer& FServer;
    const std::string& FName;
    const std::string& FQueue;
    const std::string& FInstance;
    THandOverControl& FControl;
    TServerLink FLink;
    const std::string FIdentity;
};

} // namespace qn
