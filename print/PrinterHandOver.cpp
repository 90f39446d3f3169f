#include "print/PrinterHandOver.h"

#include <QMetaObject>

#include <exception>
#include <utility>

namespace qn {

TPrinterHandOver::TPrinterHandOver(std::unique_ptr<TPrintJob> job, QObject* receiver, TDone done,
                                   std::chrono::milliseconds timeLimit)
    : FJob(std::move(job)), FPrinter(FJob->PrinterName()) {
    FControl.timeLimit = timeLimit;
    FThread = std::thread(&TPrinterHandOver::Run, this, receiver, std::move(done));
}

TPrinterHandOver::~TPrinterHandOver() {
    FControl.Cancel();
    if (FThread.joinable())
        FThread.join();
}

// On the hand-over's thread: it touches only the job's hand-over and the
// control, and posts the outcome; the alive token, copied here while this
// object surely lives, is looked at on receiver's thread only.
void TPrinterHandOver::Run(QObject* receiver, TDone done) {
    THandOverOutcome outcome;
    try {
        outcome.result = FJob->HandToPrinter(FControl);
    } catch (const std::exception& error) {
        outcome.failure = QString::fromUtf8(error.what());
    } catch (...) {
        outcome.failure = "The wallet was not printed: an unknown error occurred.";
    }
    std::weak_ptr<int> alive = FAlive;
    QMetaObject::invokeMethod(
        receiver,
        [alive = std::move(alive), done = std::move(done), outcome = std::move(outcome)] {
            if (!alive.expired())
                done(outcome);
        },
        Qt::QueuedConnection);
}

} // namespace qn
