#include "print/PrintJob.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "print/JobOptions.h"

namespace qn {
namespace {

// The page's name in a printer job's private folder.
constexpr const char* SpooledPage = "wallet.pdf";

// What the person can do about a file that could not be written.
std::string AdviceOf(const Exception& error) {
    if (const auto* cause = dynamic_cast<const EPdfFileError*>(&error))
        return cause->Advice();
    return "Choose another file in Printer setup, then print again.";
}

// A sentence (with a leading space) naming a file made for the page that
// could not be removed; empty when none was left.
std::string LeftOf(const Exception& error) {
    const auto* cause = dynamic_cast<const EPdfFileError*>(&error);
    return cause != nullptr && !cause->Left().empty() ? " " + cause->Left() : std::string();
}

// What the person can do about a page that could not be written to the
// private folder in memory. The shared memory folder may have been filled by
// another user, whom freeing one's own memory does not help.
std::string SpoolAdviceOf(const Exception& error) {
    const auto* cause = dynamic_cast<const EPdfFileError*>(&error);
    const int code = cause != nullptr ? cause->Error() : 0;
    if (code == ENOSPC || code == EDQUOT || code == EFBIG)
        return "The folder in memory is full, perhaps filled by another program or user: choose \"Print to "
               "File (PDF)\" in Printer setup, or print again once there is room.";
    return "Choose \"Print to File (PDF)\" in Printer setup, then print again.";
}

} // namespace

TPrintJob::TPrintJob(const QPrinter& chosen, const QString& title, std::optional<TPdfTarget> file)
    : FTitle(title), FJobTitle(title.toStdString()) {
    if (chosen.outputFormat() == QPrinter::NativeFormat) {
        FPrinter.emplace(chosen.printerName().toStdString());
        FOptions = ChosenJobOptions(chosen);
        FSpool.emplace();
        FTarget = FSpool->Path() + "/" + QString::fromLatin1(SpooledPage);
    } else {
        if (chosen.outputFileName().isEmpty())
            throw Exception(
                "The print job could not be started: no printer is available. Choose \"Print to File (PDF)\" "
                "in Printer setup to write the wallet to a PDF file.");
        FTarget = QFileInfo(chosen.outputFileName()).absoluteFilePath();
    }
    try {
        if (FSpool) {
            FFile = std::make_unique<TPdfFile>(FSpool->Fd(), SpooledPage);
        } else {
            TPdfTarget target = file ? std::move(*file) : ResolvePdfTarget(FTarget);
            FTarget = target.file; // where the page goes: a link's target
            FFile = std::make_unique<TPdfFile>(std::move(target));
        }
    } catch (const Exception& error) {
        if (FPrinter)
            throw Exception("The print job could not be started on the printer \"" + FPrinter->Name() +
                            "\": its page cannot be written to the private print folder (" + error.Message() +
                            ").");
        throw Exception(FileNotStarted(FTarget, error));
    }
    FWriter = std::make_unique<QPdfWriter>(FFile.get());
    FWriter->setTitle(title);
    FWriter->setResolution(chosen.resolution());
    FWriter->setPageLayout(chosen.pageLayout());
}

std::string TPrintJob::FileNotStarted(const QString& file, const Exception& error) {
    const auto* cause = dynamic_cast<const EPdfFileError*>(&error);
    const std::string failed =
        cause != nullptr && !cause->File().empty() ? cause->File() : file.toStdString();
    return "The print job could not be started: the file \"" + failed + "\" cannot be written (" +
           error.Message() + ")." + LeftOf(error) + " " + AdviceOf(error);
}

QPagedPaintDevice& TPrintJob::Device() {
    return *FWriter;
}

std::string TPrintJob::NotStartedMessage() const {
    if (FPrinter)
        return "The print job could not be started on the printer \"" + FPrinter->Name() + "\".";
    return "The print job could not be started: the file \"" + FTarget.toStdString() +
           "\" cannot be written.";
}

std::string TPrintJob::Abort() {
    FWriter.reset();
    const std::string left = FFile ? FFile->Abandon() : std::string();
    FFile.reset();
    FSpool.reset();
    return left.empty() ? left : " " + left;
}

TPrintResult TPrintJob::Finish() {
    const qint64 bytes = ConfirmPage();
    if (FPrinter) {
        THandOverControl control;
        return HandToPrinter(control);
    }
    TPrintResult result;
    result.toFile = true;
    result.destination = FTarget;
    result.bytes = bytes;
    result.warning = QString::fromStdString(FFile->Warnings());
    return result;
}

QString TPrintJob::PrinterName() const {
    return FPrinter ? QString::fromStdString(FPrinter->Name()) : QString();
}

// A printer job keeps only its folder with the page once the page is
// confirmed: the writer and the file are Qt's objects of this thread.
qint64 TPrintJob::ConfirmPage() {
    if (!FFile)
        throw Exception("The print job has already ended.");
    qint64 bytes = 0;
    try {
        bytes = FFile->Commit();
    } catch (const Exception& error) {
        const std::string left = LeftOf(error) + Abort();
        if (FPrinter)
            throw Exception("The wallet was not printed: its page could not be written to the private print "
                            "folder in memory (" +
                            error.Message() + "), and nothing was sent to the printer \"" + FPrinter->Name() +
                            "\". " + SpoolAdviceOf(error));
        if (!left.empty())
            throw Exception("The wallet was not written to \"" + FTarget.toStdString() + "\" (" +
                            error.Message() + ")." + left + " " + AdviceOf(error));
        throw Exception("The wallet was not written to \"" + FTarget.toStdString() + "\" (" +
                        error.Message() + "), and no partial file was left. " + AdviceOf(error));
    }
    if (FPrinter) {
        FWriter.reset();
        FFile.reset();
    }
    return bytes;
}

int TPrintJob::OpenWrittenPage() const {
    if (!FSpool) {
        errno = EBADF;
        return -1;
    }
    return openat(FSpool->Fd(), SpooledPage, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

// Reads the checked page back from the job's folder into the print system.
// The folder is deleted as soon as the page is open, and the program's last
// copy goes with the descriptor when the job is handed over or has failed.
TPrintResult TPrintJob::HandToPrinter(THandOverControl& control) {
    if (!FSpool || FFile)
        throw Exception("The print job has already ended, or its page is not confirmed.");
    TPrintResult result;
    result.destination = QString::fromStdString(FPrinter->Name());
    const int fd = OpenWrittenPage();
    const int openError = errno;
    // The open descriptor keeps the page for the print system: the folder and
    // its name for the page go at once, not after the hand-over, which may
    // wait long on a silent server (a program ended meanwhile would leave
    // them behind).
    FSpool.reset();
    try {
        if (fd < 0)
            throw Exception(std::string("the page could not be read back from the print folder: ") +
                            std::strerror(openError));
        const TPrintedJob printed = FPrinter->PrintPdf(FJobTitle, fd, FOptions, control);
        result.jobId = printed.id;
        result.bytes = printed.bytes;
        result.news = printed.news;
    } catch (const EPrinterGone&) {
        if (fd >= 0)
            close(fd);
        throw;
    } catch (const Exception& error) {
        if (fd >= 0)
            close(fd);
        std::string reason = error.Message();
        if (reason.empty() || reason.back() != '.')
            reason += '.';
        const auto* uncertain = dynamic_cast<const EPrintUncertain*>(&error);
        if (uncertain != nullptr && uncertain->MayStillPrint())
            throw Exception("The wallet may still print on the printer \"" + FPrinter->Name() +
                            "\": " + reason);
        if (uncertain != nullptr)
            throw Exception("Whether the wallet was printed on the printer \"" + FPrinter->Name() +
                            "\" is not known: " + reason);
        throw Exception("The wallet was not printed on the printer \"" + FPrinter->Name() + "\": " + reason);
    }
    close(fd); // the job is the print system's now: the program's copy goes
    return result;
}

} // namespace qn
