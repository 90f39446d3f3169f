#include "print/PrintFlow.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <exception>
#include <string>
#include <utility>

#include "platform/Exceptions.h"
#include "platform/qt/QtCanvas.h"
#include "print/PdfFile.h"
#include "print/PrintJob.h"
#include "print/PrinterHandOver.h"

namespace qn {

TPrintFlow::TPrintFlow(const QPrinter& printer, TDrawPage drawPage, TMayReplace mayReplace)
    : FPrinter(printer), FDrawPage(std::move(drawPage)), FMayReplace(std::move(mayReplace)) {}

TPrintFlow::~TPrintFlow() {
    if (FHandOver)
        FHandOver->Cancel();
}

// One job of one page on the chosen printer, drawn at the printer's own
// resolution. Each job draws on a PDF writer of its own, so a failed job
// never keeps the chosen printer busy; a job for a printer spools through a
// private folder in memory, never through the disk, and is handed to the
// print server off the window's thread (StartHandOver).
void TPrintFlow::Print(const QString& address) {
    if (FState != TState::Idle)
        return;
    std::optional<TPdfTarget> file; // what the question named: the page goes there or nowhere
    if (!MayWriteChosenFile(file))
        return;
    try {
        auto job = std::make_unique<TPrintJob>(FPrinter, "Paper wallet", std::move(file));
        DrawPrintPage(*job);
        if (!job->ForPrinter()) {
            ShowPrintResult(job->Finish(), address);
            return;
        }
        job->ConfirmPage();
        StartHandOver(std::move(job), address);
    } catch (const std::exception& error) {
        emit StatusChanged(QString::fromUtf8(error.what()));
        throw;
    }
}

// Printing to a PDF file that exists replaces it only when the person agrees,
// asked before every such print. The question names the file that will be
// replaced: where links lead the chosen name elsewhere, the file they lead
// to, which is where the page goes, and says how (a link at the name, or a
// linked folder on the way). A name that cannot take the page (a link to
// nothing or not followed, a FIFO, a device, a folder) is refused here,
// before anything is drawn. The name is resolved once, here: file takes what the question
// named, and the job writes there or nowhere.
bool TPrintFlow::MayWriteChosenFile(std::optional<TPdfTarget>& file) {
    if (FPrinter.outputFormat() != QPrinter::PdfFormat || FPrinter.outputFileName().isEmpty())
        return true;
    const QString chosen = QFileInfo(FPrinter.outputFileName()).absoluteFilePath();
    TPdfTarget target;
    try {
        target = ResolvePdfTarget(chosen);
    } catch (const EPdfFileError& error) {
        const std::string message = error.Kind() != EPdfFileError::TKind::Refused
                                        ? TPrintJob::FileNotStarted(chosen, error)
                                        : "Nothing was printed: \"" + chosen.toStdString() +
                                              "\" cannot take the page (" + error.Message() + "). " +
                                              error.Advice();
        emit StatusChanged(QString::fromStdString(message));
        throw Exception(message);
    }
    const bool exists = target.exists;
    const QString question =
        target.nameIsLink ? QString("\"%1\" is a link to the file \"%2\", which already exists.\nDo you want "
                                    "to replace that file with this wallet's page?")
                                .arg(chosen, target.file)
        : target.viaLink ? QString("The file \"%1\" already exists (\"%2\" leads there through a linked "
                                   "folder).\nDo you want to replace it with this wallet's page?")
                               .arg(target.file, chosen)
                         : QString("The file \"%1\" already exists.\nDo you want to replace it with this "
                                   "wallet's page?")
                               .arg(target.file);
    const QString asked = target.file;
    file = std::move(target);
    if (!exists || FMayReplace(question))
        return true;
    file.reset();
    emit StatusChanged(QString("Nothing was printed: %1 was kept.").arg(asked));
    return false;
}

// Draws the page on the job's device and ends the painter; a job that fails
// here is ended with nothing printed.
void TPrintFlow::DrawPrintPage(TPrintJob& job) {
    QPagedPaintDevice& device = job.Device();
    QPainter painter;
    if (!painter.begin(&device))
        throw Exception(job.NotStartedMessage());
    try {
        TQtCanvas canvas(painter);
        FDrawPage(canvas, device.logicalDpiX(), device.width(), device.height());
    } catch (const std::exception& error) {
        painter.end();
        const std::string left = job.Abort();
        throw Exception(std::string("Printing was aborted: ") + error.what() + left);
    }
    if (!painter.end()) {
        const std::string left = job.Abort();
        throw Exception("The wallet page could not be completed: nothing was printed or written." + left);
    }
}

void TPrintFlow::StartHandOver(std::unique_ptr<TPrintJob> job, const QString& address) {
    FHandOver = TPrinterHandOver::Start(std::move(job), FTimeLimit);
    connect(FHandOver, &TPrinterHandOver::Ended, this,
            [this, address](const THandOverOutcome& outcome) { EndHandOver(outcome, address); });
    SetState(TState::OnItsWay);
    emit StatusChanged(QString("Sending the wallet page to the printer %1…").arg(FHandOver->Printer()));
}

// The hand-over's thread has ended: the flow takes the outcome.
void TPrintFlow::EndHandOver(const THandOverOutcome& outcome, const QString& address) {
    FHandOver.clear();
    SetState(TState::Idle);
    if (outcome.result) {
        ShowPrintResult(*outcome.result, address);
        return;
    }
    emit StatusChanged(outcome.failure);
    emit MessageForPerson(outcome.failure);
}

void TPrintFlow::Cancel() {
    if (FState != TState::OnItsWay || !FHandOver)
        return;
    FHandOver->Cancel();
    SetState(TState::Cancelling);
    emit StatusChanged(QString("Cancelling the print job on the printer %1…").arg(FHandOver->Printer()));
}

void TPrintFlow::LetGo() {
    if (FHandOver) {
        FHandOver->disconnect(this);
        FHandOver->Cancel();
        FHandOver.clear();
    }
    SetState(TState::Idle);
}

void TPrintFlow::SetState(TState state) {
    FState = state;
    emit StateChanged(state);
}

// Says in the status bar where the page of the wallet with this address went,
// the place first (a long address may run past the bar's end); it stays until
// the wallet is replaced or the next print starts. For a printer it says what
// the print server said of the job: held until someone releases it, waiting
// behind a paused printer and why, or printed although it was to be cancelled.
// What the person must know besides (keys readable by others, a file not yet
// safe on its medium, a page that waits at a paused printer or was printed
// after all) is also shown in a message, too long and too important for the
// status bar alone. The server's texts are joined as they are, never read as
// markup or as place markers.
void TPrintFlow::ShowPrintResult(const TPrintResult& result, const QString& address) {
    using TNews = TJobNews::TState;
    QString where;
    QString message;
    if (result.toFile) {
        where = QString("The wallet page was written to %1 (%2 bytes)")
                    .arg(result.destination, QString::number(result.bytes));
        if (!result.warning.isEmpty())
            message =
                QString("The wallet page was written to %1. %2").arg(result.destination, result.warning);
    } else {
        const QString job = QString::number(result.jobId);
        const QString sent =
            result.jobId > 0
                ? QString("The wallet page was sent to the printer %1 as job %2").arg(result.destination, job)
                : QString("The wallet page was sent to the printer %1").arg(result.destination);
        const TJobNews& news = result.news;
        const QString reason = QString::fromStdString(news.printerReason);
        const QString paused = reason.isEmpty() ? QString("the printer is paused")
                                                : "the printer is paused (\"" + reason + "\")";
        const QString printed =
            QString("The wallet page was printed on the printer %1 as job %2").arg(result.destination, job) +
            (news.cancelReason.empty()
                 ? QString(": the print server had printed it before your cancel reached it")
                 : ", although " + QString::fromStdString(news.cancelReason) +
                       ": the print server had printed it before it could be cancelled");
        switch (news.state) {
        case TNews::OnItsWay:
            where = sent;
            break;
        case TNews::Held:
            where = sent + " and is held on the print server until someone releases it";
            if (!news.holdUntil.empty() && news.holdUntil != "indefinite")
                where += " or its hold time (" + QString::fromStdString(news.holdUntil) + ") comes";
            break;
        case TNews::BehindPausedPrinter:
            where = sent + " and waits on the print server: " + paused;
            message =
                sent + ", but " + paused +
                ": the page waits on the print server and prints once the printer is resumed. Cancel the "
                "job there if the page must not print while no one is at the printer.";
            break;
        case TNews::PrintedBeforeCancel:
            where = printed;
            message = printed + ". Take the page from the printer.";
            break;
        }
    }
    emit StatusChanged(where + "; its address is " + address + "." +
                       (result.warning.isEmpty() ? QString() : " " + result.warning));
    if (!message.isEmpty())
        emit MessageForPerson(message);
}

} // namespace qn
