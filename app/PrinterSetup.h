#pragma once

#include <QPrinter>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PrintDialogControls.h"
#include "print/PrintServerProbe.h"

class QWidget;

namespace qn {

// Printer setup: chooses the printer or PDF file, the paper, its orientation
// and the printer's job options for the next print, through Qt's print dialog
// titled "Printer setup"; it prints nothing, so its accept button says "OK".
//
// The dialog opens showing the current choice and works on a copy of it,
// which becomes the choice only on OK: Cancel leaves printer, file, paper,
// orientation and options as they were. Its Properties open showing what will
// print (paper, orientation, pages per sheet, the job options and the
// driver's options) and their Cancel changes nothing. A printer prints on its
// own default paper until the person picks a paper in Properties; a paper
// picked stays when the printer changes, in the form that printer lists it.
// Properties of "Print to File (PDF)" offer no job options and no pages per
// sheet: a file has no print job to give them to. "Print to File (PDF)"
// offers the file the person chose last (in this dialog, an earlier one or
// the file chooser of the message below), and a file name that begins with
// "~/" is in the person's home folder.
//
// The window waits on the print server only within PrintServerAnswerBound: the
// toolkit, which asks it for its printers on the window's thread with libcups'
// long waits, asks only once the server has answered the same questions of
// ours whole within the bound (AskPrintServer): at start-up, when Printer setup
// opens and when a printer is picked in it. Where it has not (or asked for a
// password), at start-up, the printer is a PDF file without a name and
// LookUpFailure says why; Printer setup and LookUpPrinters ask again. The
// window's libcups gives no password to a server that asks for one later on
// (PasswordAnswer.h), and the toolkit's prompt for one never shows; where the
// server asks the toolkit for one as it makes the printer, the printers count
// as not looked up, for that reason.
class TPrinterSetup {
  public:
    // parent: the window the dialog belongs to (looked at, not owned). The
    // printer starts as Qt's default printer on its own paper, where the print
    // server answers within the bound.
    explicit TPrinterSetup(QWidget* parent);

    QPrinter& Printer() { return FPrinter; }
    const QPrinter& Printer() const { return FPrinter; }

    // Why the printers could not be looked up ("the print server 127.0.0.1:631
    // did not answer within 3 s"); empty once they were.
    const QString& LookUpFailure() const { return FLookUpFailure; }
    // What the person can do about it where the server said (it asks for a
    // password), as a sentence; empty otherwise.
    const QString& LookUpAdvice() const { return FLookUpAdvice; }
    // Whether a print would find no printer because the printers could not be
    // looked up: nothing has been chosen since.
    bool NeedsLookUp() const;
    // Asks the print server again (within the bound) where NeedsLookUp: when
    // it answers, the printer becomes Qt's default printer on its own paper,
    // as at a start-up where it answered. False when it still cannot be
    // looked up (LookUpFailure says why).
    bool LookUpPrinters();

    // Opens the dialog and waits for the person; true when they pressed OK.
    // The print server is asked first: where it does not answer within the
    // bound, a message says so instead and offers to try again or to choose
    // a PDF file (true when one was chosen), which is kept as one chosen in
    // the dialog is.
    bool Execute();

  private:
    // One dialog's session: the copy of the choice it works on and what the
    // dialog's handlers keep while it is open (PrinterSetup.cpp).
    class TSession;

    std::unique_ptr<QPrinter> MakeFirstPrinter();
    bool PasswordAskedSince(unsigned asked, QPrinter& printer);
    void NoteLookUpFailure(const TPrintServerAnswer& server);
    bool AdoptLookedUpPrinter();
    std::optional<bool> AskTheServerFirst();
    bool ChoosePdfFileOnly();
    std::vector<std::string> PrinterOfChoice() const;
    QString FileToOffer() const;
    void KeepChosenFile();
    void SetPrinterPaper(QPrinter& printer) const;

    QWidget* FParent;
    // The print server's answer at start-up, asked before the printer is made.
    TPrintServerAnswer FServerAtStart = AskPrintServer();
    QString FLookUpFailure = QString::fromStdString(FServerAtStart.failure);
    QString FLookUpAdvice = QString::fromStdString(FServerAtStart.advice);
    std::unique_ptr<QPrinter> FFirstPrinter = MakeFirstPrinter();
    QPrinter& FPrinter = *FFirstPrinter;
    // Whether the person has picked a paper in Properties; until then each
    // printer prints on its own default paper.
    bool FPaperChosen = false;
    // The Properties as last accepted with OK, and for which printer (or the
    // PDF file entry): what a new Properties of that printer opens with.
    TControlValues FProperties;
    QString FPropertiesOf;
    // The PDF file the person chose last, with OK in the dialog (whole, "~/"
    // put in the home folder) or in the file chooser of the message that the
    // server did not answer; empty until they choose one. Offered again
    // whenever they pick "Print to File (PDF)", also after a printer was
    // chosen in between (FileToOffer, KeepChosenFile).
    QString FChosenFile;
};

} // namespace qn
