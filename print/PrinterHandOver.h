#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "print/CupsPrinter.h"
#include "print/PrintJob.h"

namespace qn {

// What became of a page handed to a printer: where it went, or why it was
// not printed (the message for the person).
struct THandOverOutcome {
    std::optional<TPrintResult> result;
    QString failure;
};

// A printer job's page on its way to the print server, handed over on a thread
// of its own so that the window keeps repainting and answering however long
// the server takes. The outcome comes back as a queued call on receiver's
// thread (the window's), unless this object is destroyed first.
//
// Owns the job, whose page must be confirmed (TPrintJob::ConfirmPage); the
// thread only hands the page over and deletes the job's folder, and the job
// itself is destroyed on the thread that made it. Cancel stops the thread's
// wait on the server at once, at any step, and the thread cancels the job on
// the server (within a clean-up bound of its own); the outcome still comes,
// as a failure. The destructor cancels and waits for the thread.
class TPrinterHandOver {
  public:
    using TDone = std::function<void(const THandOverOutcome&)>;

    // done is called on receiver's thread; receiver outlives this object.
    TPrinterHandOver(std::unique_ptr<TPrintJob> job, QObject* receiver, TDone done,
                     std::chrono::milliseconds timeLimit = THandOverControl::DefaultTimeLimit);
    ~TPrinterHandOver();
    TPrinterHandOver(const TPrinterHandOver&) = delete;
    TPrinterHandOver& operator=(const TPrinterHandOver&) = delete;

    void Cancel() { FControl.Cancel(); }
    bool Cancelling() const { return FControl.Cancelled(); }
    const QString& Printer() const { return FPrinter; }

  private:
    void Run(QObject* receiver, TDone done);

    std::unique_ptr<TPrintJob> FJob;
    QString FPrinter;
    THandOverControl FControl;
    // Alive while this object is: the queued outcome runs only then.
    std::shared_ptr<int> FAlive = std::make_shared<int>();
    std::thread FThread; // last: it starts once everything it uses is made
};

} // namespace qn
