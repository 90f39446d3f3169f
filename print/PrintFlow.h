#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Canvas.h"
#include "print/CupsPrinter.h"

class QPrinter;

namespace qn {

class TPrinterHandOver;
class TPrintJob;
struct THandOverOutcome;
struct TPdfTarget;
struct TPrintResult;

// One print of the wallet page at a time, from the press of Print to what the
// person is told: the question before a PDF file is replaced, the job on the
// chosen printer or file, the page drawn into it, the hand-over of a printer's
// page to the print server off the window's thread (a TPrinterHandOver, owned
// here while it is on its way), the person's cancel, and the texts of the
// outcome. It tells the window by signals: StatusChanged for the status bar,
// MessageForPerson for what must be shown besides, StateChanged for the
// controls that wait while a page is on its way.
//
// Looks at the chosen printer, which outlives this object; the page is drawn
// by the window (drawPage) and the person is asked by the window (mayReplace).
class TPrintFlow : public QObject {
    Q_OBJECT

  public:
    enum class TState {
        Idle,       // no page on its way: a print may start
        OnItsWay,   // a page is on its way to the print server; the person may cancel it
        Cancelling, // the person cancelled it, and its hand-over is ending
    };

    // Draws the wallet page on canvas, whose device has dotsPerInch, for a
    // printable page width by height pixels. Raises what the drawing raises.
    using TDrawPage = std::function<void(TCanvas& canvas, int dotsPerInch, int width, int height)>;
    // Asks the person the question, which offers to replace a file; true for yes.
    using TMayReplace = std::function<bool(const QString& question)>;

    TPrintFlow(const QPrinter& printer, TDrawPage drawPage, TMayReplace mayReplace);
    // A page still on its way is cancelled, and its hand-over ends on its own.
    ~TPrintFlow() override;
    TPrintFlow(const TPrintFlow&) = delete;
    TPrintFlow& operator=(const TPrintFlow&) = delete;

    // How long a hand-over may take in all, from Print to its outcome, the
    // cancel of a job given up included (THandOverControl).
    void SetTimeLimit(std::chrono::milliseconds limit) { FTimeLimit = limit; }
    TState State() const { return FState; }

    // Prints one page of the wallet whose address is given, while Idle: to a
    // PDF file at once, or onto its way to a printer. A job that cannot
    // start, fails while drawing or ends in an error at once raises
    // qn::Exception, after saying it in the status bar; a file the person
    // keeps ends the print with nothing printed.
    void Print(const QString& address);
    // The person's cancel of the page on its way: its hand-over ends as soon
    // as it can, and its outcome still comes.
    void Cancel();
    // Cancels a page on its way and tells nothing more of it (the window
    // closes): the flow is Idle at once, and the hand-over ends on its own.
    void LetGo();

  signals:
    void StateChanged(qn::TPrintFlow::TState state);
    // What the status bar says of the print; empty clears it.
    void StatusChanged(const QString& text);
    // What the person must know besides the status bar: the print's failure
    // after its page went on its way, or what a finished print leaves to do.
    void MessageForPerson(const QString& message);

  private:
    bool MayWriteChosenFile(std::optional<TPdfTarget>& file);
    void DrawPrintPage(TPrintJob& job);
    void StartHandOver(std::unique_ptr<TPrintJob> job, const QString& address);
    void EndHandOver(const THandOverOutcome& outcome, const QString& address);
    void ShowPrintResult(const TPrintResult& result, const QString& address);
    void SetState(TState state);

    const QPrinter& FPrinter;
    TDrawPage FDrawPage;
    TMayReplace FMayReplace;
    std::chrono::milliseconds FTimeLimit = TPrintBounds::Job;
    TState FState = TState::Idle;
    // The page on its way to a printer; null while none is. The hand-over
    // deletes itself once it has told its outcome.
    QPointer<TPrinterHandOver> FHandOver;
};

} // namespace qn
