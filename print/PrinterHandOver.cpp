#include "print/PrinterHandOver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <exception>
#include <utility>

namespace qn {

struct TPrinterHandOver::TWork {
    std::unique_ptr<TPrintJob> job;
    THandOverControl control;
    THandOverOutcome outcome;
};

namespace {

// On the hand-over's thread: it touches only the job's hand-over and the
// control.
THandOverOutcome HandOver(TPrintJob& job, THandOverControl& control) {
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
    : QObject(QCoreApplication::instance()), FWork(std::make_unique<TWork>()), FPrinter(job->PrinterName()) {
    FWork->job = std::move(job);
    FWork->control.timeLimit = timeLimit;
    FThread = QThread::create([work = FWork.get()] { work->outcome = HandOver(*work->job, work->control); });
    FThread->setParent(this);
    // finished comes from the ending thread: queued to this object's thread.
    connect(FThread, &QThread::finished, this, &TPrinterHandOver::ThreadEnded);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [] { EndAll(); });
    FThread->start();
}

TPrinterHandOver::~TPrinterHandOver() {
    FWork->control.Cancel();
    if (!FThread->wait(QDeadlineTimer(EndWait))) {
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
    const QDeadlineTimer deadline(bound);
    bool allEnded = true;
    for (TPrinterHandOver* handOver : left) {
        if (handOver->FThread->wait(deadline))
            delete handOver;
        else
            allEnded = false;
    }
    return allEnded;
}

} // namespace qn
