#include "print/PrinterHandOver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <exception>
#include <optional>
#include <utility>

namespace qn {

struct TPrinterHandOver::TWork {
    TWork(std::unique_ptr<TPrintJob> printJob, std::chrono::milliseconds timeLimit)
        : job(std::move(printJob)), control(timeLimit) {}
    std::unique_ptr<TPrintJob> job;
    THandOverControl control;
    THandOverOutcome outcome;
};

namespace {

// When the waits for the hand-overs' threads end at the application's end:
// set once, when it begins to end.
std::optional<QDeadlineTimer> TheEnd;

// On the hand-over's thread: it touches only the job's hand-over and the
// control.
THandOverOutcome OutcomeOfHandOver(TPrintJob& job, THandOverControl& control) {
    THandOverOutcome outcome;
    try {
        outcome.result = job.HandToPrinter(control);
    } catch (const std::exception& error) {
        outcome.failure = QString::fromUtf8(error.what());
    } catch (...) {
        outcome.failure = "The wallet was not printed: an unknown error occurred.";
    }
    return outcome;
}

} // namespace

TPrinterHandOver* TPrinterHandOver::Start(std::unique_ptr<TPrintJob> job,
                                          std::chrono::milliseconds timeLimit) {
    return new TPrinterHandOver(std::move(job), timeLimit);
}

TPrinterHandOver::TPrinterHandOver(std::unique_ptr<TPrintJob> job, std::chrono::milliseconds timeLimit)
    : QObject(QCoreApplication::instance()), FPrinter(job->PrinterName()) {
    FWork = std::make_unique<TWork>(std::move(job), timeLimit);
    FThread = QThread::create(
        [work = FWork.get()] { work->outcome = OutcomeOfHandOver(*work->job, work->control); });
    FThread->setObjectName("print-hand-over");
    FThread->setParent(this);
    // finished comes from the ending thread: queued to this object's thread.
    connect(FThread, &QThread::finished, this, &TPrinterHandOver::ThreadEnded);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [] { EndAll(); });
    FThread->start();
}

TPrinterHandOver::~TPrinterHandOver() {
    FWork->control.Cancel();
    if (!FThread->wait(TheEnd.value_or(QDeadlineTimer(EndWait)))) {
        // The thread is still on its way: it keeps what it uses.
        FThread->setParent(nullptr);
        (void)FWork.release();
    }
}

void TPrinterHandOver::Cancel() {
    FWork->control.Cancel();
}

bool TPrinterHandOver::Cancelling() const {
    return FWork->control.Cancelled();
}

// finished is emitted just before the thread ends: waiting for its end takes
// no time.
void TPrinterHandOver::ThreadEnded() {
    FThread->wait();
    emit Ended(FWork->outcome);
    deleteLater();
}

bool TPrinterHandOver::EndAll(std::chrono::milliseconds bound) {
    const QList<TPrinterHandOver*> left =
        QCoreApplication::instance()->findChildren<TPrinterHandOver*>(Qt::FindDirectChildrenOnly);
    for (TPrinterHandOver* handOver : left)
        handOver->Cancel();
    if (!TheEnd)
        TheEnd = QDeadlineTimer(bound);
    bool allEnded = true;
    for (TPrinterHandOver* handOver : left) {
        if (handOver->FThread->wait(*TheEnd))
            delete handOver;
        else
            allEnded = false;
    }
    // Once none is left, a later end waits anew (a test's application ends
    // more than once).
    if (allEnded)
        TheEnd.reset();
    return allEnded;
}

} // namespace qn
