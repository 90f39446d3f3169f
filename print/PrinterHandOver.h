#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

#include "print/CupsPrinter.h"
#include "print/PrintJob.h"

class QThread;

namespace qn {

// What became of a page handed to a printer: where it went, or why it was
// not printed (the message for the person).
struct THandOverOutcome {
    std::optional<TPrintResult> result;
    QString failure;
};

// A printer job's page on its way to the print server, handed over on a
// thread of its own (a QThread) so that the window keeps repainting and
// answering however long the server takes. Ended brings the outcome on the
// thread that started the hand-over (the window's), once the hand-over's
// thread has ended.
//
// Owns the job, whose page must be confirmed (TPrintJob::ConfirmPage); the
// thread only hands the page over and deletes the job's folder, and the job
// itself is destroyed on the thread that made it, with this object. Cancel
// stops the thread's wait on the server at once, at any step, and the thread
// cancels the job on the server (within a clean-up bound of its own); the
// outcome still comes, as a failure.
//
// No one waits for the thread. The object belongs to the application (its
// parent) and deletes itself once Ended has been emitted; whoever started it
// looks at it through a QPointer and, when going away first (a window
// closed), cancels it and is no longer told. At the application's end, the
// hand-overs still on their way are cancelled and their threads waited for
// within a bound (EndAll, on the application's aboutToQuit), after the
// window's event handling; a thread that outlasts even that keeps what it
// uses, never freed under it.
class TPrinterHandOver : public QObject {
    Q_OBJECT

  public:
    // How long the application's end waits for the threads of cancelled
    // hand-overs, all together: what is left of TPrintBounds::Quit once the
    // window has closed, less a second for the rest of the program's end.
    // Their clean-up with the server ends within TPrintBounds::Cancel of the
    // cancel.
    static constexpr std::chrono::milliseconds EndWait = TPrintBounds::Quit - std::chrono::seconds(1);

    // Starts handing job's page over, within timeLimit. On the application's
    // thread; the returned object is the application's.
    static TPrinterHandOver* Start(std::unique_ptr<TPrintJob> job,
                                   std::chrono::milliseconds timeLimit = TPrintBounds::Job);
    // Any hand-over still on its way is cancelled, then its thread waited
    // for within EndWait, or, at the application's end, until the end of
    // EndAll's wait.
    ~TPrinterHandOver() override;

    void Cancel();
    bool Cancelling() const;
    const QString& Printer() const { return FPrinter; }

    // Cancels every hand-over still on its way, waits for their threads
    // within bound in all, and destroys those that ended, their jobs with
    // them, without telling anyone their outcome. True when none is left.
    // On the application's thread. The first call fixes the end of the wait
    // for every later one and for the destructors of hand-overs left.
    static bool EndAll(std::chrono::milliseconds bound = EndWait);

  signals:
    void Ended(const qn::THandOverOutcome& outcome);

  private:
    struct TWork;

    TPrinterHandOver(std::unique_ptr<TPrintJob> job, std::chrono::milliseconds timeLimit);
    void ThreadEnded();

    // What the thread uses: the job, the control and the outcome it writes
    // (read here only once the thread has ended).
    std::unique_ptr<TWork> FWork;
    QString FPrinter;
    QThread* FThread = nullptr; // a child of this object
};

} // namespace qn
