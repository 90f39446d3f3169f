#include "app/PrinterSetup.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/PrintDialogControls.h"
#include "app/PrinterSetupDialog.h"
#include "print/JobOptions.h"
#include "print/PasswordAnswer.h"

namespace qn {
namespace {

// The entry of the printer list that stands for the printer or PDF file.
QString EntryOf(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName()
                                                            : NameOf(TDialogPart::PdfFileEntry);
}

// The paper in the form the printer itself lists it: the print dialog shows a
// printer's paper only when it is one of the printer's own entries, and would
// otherwise put another paper in its place. A PDF file takes the standard
// sizes.
// The paper as the printer of info lists it.
QPageSize ListedPaper(const QPrinterInfo& info, const QPageSize& paper) {
    const QList<QPageSize> listed = info.supportedPageSizes();
    if (listed.contains(paper))
        return paper;
    for (const QPageSize& same : listed)
        if (same.isEquivalentTo(paper))
            return same;
    return paper;
}

QPageSize PaperOf(const QPrinter& printer, const QPageSize& paper) {
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return paper.id() == QPageSize::Custom ? paper : QPageSize(paper.id());
    return ListedPaper(QPrinterInfo(printer), paper);
}

// Gives to the choice that from holds: the printer or PDF file, paper,
// orientation, margins, resolution, copies, duplex, colour, page order and
// the options picked in the printer's Properties.
void CopyPrinterChoice(const QPrinter& from, QPrinter& to) {
    if (from.outputFormat() == QPrinter::NativeFormat) {
        to.setOutputFileName(QString());
        to.setOutputFormat(QPrinter::NativeFormat);
        to.setPrinterName(from.printerName());
    } else {
        to.setOutputFormat(QPrinter::PdfFormat);
        to.setOutputFileName(from.outputFileName());
    }
    to.setResolution(from.resolution());
    to.setFullPage(from.fullPage());
    QPageLayout layout = from.pageLayout();
    layout.setPageSize(PaperOf(to, layout.pageSize()), layout.margins());
    to.setPageLayout(layout);
    to.setCopyCount(from.copyCount());
    to.setCollateCopies(from.collateCopies());
    to.setDuplex(from.duplex());
    to.setColorMode(from.colorMode());
    to.setPageOrder(from.pageOrder());
    SetCupsOptions(to, CupsOptionsOf(from));
}

// Selects the entry of the print dialog's printer list that stands for the
// printer or PDF file of choice; false when the list has none (a printer that
// has gone away).
bool SelectEntryOf(QComboBox& printers, const QPrinter& choice) {
    const int entry = printers.findText(EntryOf(choice));
    if (entry < 0)
        return false;
    printers.setCurrentIndex(entry);
    return true;
}

// The choice copied into a new printer, and the page layout it came with.
QPageLayout CopiedChoice(const QPrinter& from, QPrinter& to) {
    CopyPrinterChoice(from, to);
    return to.pageLayout();
}

// A file name that begins with "~/" (or is "~" alone) is in the person's home
// folder, as in a shell and in file dialogs; the toolkit's dialog would put it
// into a folder named "~" there. Only the start of the name counts: "~" further
// on is a folder's name like any other.
void PutFileNameInHome(QDialog& dialog) {
    auto* name = FindPart<QLineEdit>(dialog, TDialogPart::FileName);
    if (name == nullptr)
        return;
    const QString typed = name->text();
    if (typed == "~" || typed.startsWith("~/"))
        name->setText(QDir::homePath() + typed.mid(1));
}

// The print server's queue of a printer of the list: an instance
// ("queue/instance") is one of the queue's.
std::string QueueOf(const QString& printer) {
    return printer.section('/', 0, 0).toStdString();
}

} // namespace

TPrinterSetup::TPrinterSetup(QWidget* parent) : FParent(parent) {
    const unsigned asked = PasswordsRefusedOnThisThread();
    SetPrinterPaper(FPrinter);
    PasswordAskedSince(asked, FPrinter);
}

// Where the server answered, the toolkit makes the printer as it does, on its
// default printer (else its first); where it did not, the toolkit asks
// nothing and the printer stands for a PDF file without a name, as where
// there is no printer at all. The window's libcups gives no password from
// here on, whoever asks.
std::unique_ptr<QPrinter> TPrinterSetup::MakeFirstPrinter() {
    AskNoPasswordsOnThisThread();
    if (FServerAtStart.answered) {
        const unsigned asked = PasswordsRefusedOnThisThread();
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        PasswordAskedSince(asked, *printer);
        return printer;
    }
    const TNoPrintServer nowhere;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    return printer;
}

// A server that answered the program's questions may still ask for a
// password when the toolkit asks it the same on this thread: it gets none.
// The printers then count as not looked up, for that reason, and printer
// stands for a PDF file without a name again, as where they could not be
// looked up at all.
bool TPrinterSetup::PasswordAskedSince(unsigned asked, QPrinter& printer) {
    if (PasswordsRefusedOnThisThread() == asked)
        return false;
    NoteLookUpFailure(PasswordAsked());
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::PdfFormat);
    return true;
}

bool TPrinterSetup::NeedsLookUp() const {
    return !FLookUpFailure.isEmpty() && FPrinter.outputFormat() == QPrinter::PdfFormat &&
           FPrinter.outputFileName().isEmpty();
}

bool TPrinterSetup::LookUpPrinters() {
    if (!NeedsLookUp())
        return true;
    const TPrintServerAnswer server = AskPrintServer();
    if (!server.answered) {
        NoteLookUpFailure(server);
        return false;
    }
    return AdoptLookedUpPrinter();
}

void TPrinterSetup::NoteLookUpFailure(const TPrintServerAnswer& server) {
    FLookUpFailure = QString::fromStdString(server.failure);
    FLookUpAdvice = QString::fromStdString(server.advice);
}

// The printers are looked up: a printer not chosen yet becomes the one the
// toolkit would have made at start-up, its default printer (else its first),
// on its own paper. One that the person chose meanwhile (a PDF file) stays.
// False where the server asked the toolkit for a password meanwhile.
bool TPrinterSetup::AdoptLookedUpPrinter() {
    const bool chosen = !NeedsLookUp();
    FLookUpFailure.clear();
    FLookUpAdvice.clear();
    if (chosen)
        return true;
    const unsigned asked = PasswordsRefusedOnThisThread();
    FPrinter.setOutputFormat(QPrinter::NativeFormat);
    if (FPrinter.outputFormat() == QPrinter::NativeFormat)
        SetPrinterPaper(FPrinter);
    return !PasswordAskedSince(asked, FPrinter);
}

// Asks the print server what the toolkit's dialog asks it on the window's
// thread as it opens (the printers, the default one and the one of the
// choice). Nothing when the dialog may open: the server answered, or cannot be
// reached at all (the toolkit then learns that as quickly and offers the PDF
// file alone). Where it did not answer within the bound, or asks for a
// password, the person may try again, choose a PDF file (true) or cancel
// (false).
std::optional<bool> TPrinterSetup::AskTheServerFirst() {
    for (;;) {
        TPrintServerAnswer server = AskPrintServer(PrintServerAnswerBound, PrinterOfChoice());
        if (server.answered && !FLookUpFailure.isEmpty() && !AdoptLookedUpPrinter())
            server = PasswordAsked();
        if (server.answered)
            return std::nullopt;
        if (!FLookUpFailure.isEmpty())
            NoteLookUpFailure(server);
        if (server.ToolkitMayAsk())
            return std::nullopt;
        const std::string advice = server.late ? "Check that the print service is running and that this "
                                                 "computer can reach it, then try again. "
                                               : server.advice + " ";
        QMessageBox box(QMessageBox::Warning, FParent ? FParent->window()->windowTitle() : "Printer setup",
                        QString::fromStdString("The printers cannot be offered now: " + server.failure +
                                               ".\n\n" + advice +
                                               "You can also write the wallet to a PDF file and print that "
                                               "from a computer with a printer."),
                        QMessageBox::NoButton, FParent);
        box.setTextFormat(Qt::PlainText);
        QPushButton* again = box.addButton("Try again", QMessageBox::AcceptRole);
        QPushButton* file = box.addButton("Print to File (PDF)...", QMessageBox::ActionRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(again);
        box.exec();
        if (box.clickedButton() == file)
            return ChoosePdfFileOnly();
        if (box.clickedButton() != again)
            return false;
    }
}

// The printer of the choice, which the dialog looks up as it opens on it.
std::vector<std::string> TPrinterSetup::PrinterOfChoice() const {
    if (FPrinter.outputFormat() != QPrinter::NativeFormat || FPrinter.printerName().isEmpty())
        return {};
    return {QueueOf(FPrinter.printerName())};
}

// Without the toolkit's dialog, which would list the printers: the name of the
// PDF file alone, through Qt's own file chooser, which keeps no history; it
// offers the file chosen last, and the file chosen is kept as one chosen in
// the dialog. The paper and orientation stay as they are. Whether the file
// exists is looked at when printing, as after Printer setup.
bool TPrinterSetup::ChoosePdfFileOnly() {
    QFileDialog chooser(FParent, "Print to File (PDF)");
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    if (const QString offered = FileToOffer(); !offered.isEmpty())
        chooser.selectFile(offered);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return false;
    FPrinter.setOutputFormat(QPrinter::PdfFormat);
    FPrinter.setOutputFileName(chooser.selectedFiles().front());
    KeepChosenFile();
    return true;
}

// The file of the choice, where it is a PDF file with a name; else the one
// the person chose last.
QString TPrinterSetup::FileToOffer() const {
    return FPrinter.outputFormat() == QPrinter::PdfFormat && !FPrinter.outputFileName().isEmpty()
               ? FPrinter.outputFileName()
               : FChosenFile;
}

// A PDF file chosen, in Printer setup or through the message, is offered
// again whenever "Print to File (PDF)" is picked, also after a printer.
void TPrinterSetup::KeepChosenFile() {
    if (FPrinter.outputFormat() == QPrinter::PdfFormat && !FPrinter.outputFileName().isEmpty())
        FChosenFile = FPrinter.outputFileName();
}

// A printer prints on its own default paper until the person picks one; the
// paper picked stays when the printer changes, in the form that printer lists
// it.
// The toolkit asks the print server about the printer anew for each
// QPrinterInfo, on the window's thread: one is made here.
void TPrinterSetup::SetPrinterPaper(QPrinter& printer) const {
    QPageSize paper = printer.pageLayout().pageSize();
    if (printer.outputFormat() != QPrinter::NativeFormat) {
        printer.setPageSize(PaperOf(printer, paper));
        return;
    }
    const QPrinterInfo info(printer);
    if (!FPaperChosen && info.defaultPageSize().isValid())
        paper = info.defaultPageSize();
    printer.setPageSize(ListedPaper(info, paper));
}

// One Printer setup, from the dialog's opening to its close; Execute makes one
// for each dialog. The dialog works on a copy of the choice (FChoice), which
// becomes the choice on OK. Qt's Properties would show, and on OK apply, the
// printer's defaults: each one is set to the choice before it shows, and set
// back to what it showed when the person cancels it. Unless the person
// pressed OK in the printer's Properties, the choice's paper and options stay
// whatever Qt applied.
class TPrinterSetup::TSession {
  public:
    explicit TSession(TPrinterSetup& owner);
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // Shows the dialog and waits for the person; true when they pressed OK,
    // and the owner's printer holds the choice made.
    bool Run();

  private:
    void PrepareDialog();
    void Accept();
    void Shown();
    void AskBeforeLookUps(QComboBox& printers);
    void PrinterPicked(QComboBox& printers, int entry);
    bool ServerAnswersFor(const QString& printer, const char* retry);
    void OfferPrinterPaper();
    void OfferChosenFile();
    void PropertiesShow(QDialog& properties);
    void PrepareProperties(QDialog& properties);
    void PropertiesClosed(QDialog& properties, int result);
    void AdoptChoice();

    TPrinterSetup& FOwner; // outlives the session
    QPrinter FChoice{QPrinter::HighResolution};
    // The paper and orientation as last set here for the printer shown.
    QPageLayout FOffered;
    // Whether the person has pressed OK in the Properties of the printer shown.
    bool FPropertiesAccepted = false;
    // What the Properties open now held as they showed.
    TControlValues FShownWith;
    // The toolkit's page that looks a printer picked in the list up, once its
    // handler runs only after the server answered (AskBeforeLookUps); and the
    // entry it shows.
    QObject* FLooksUp = nullptr;
    int FLookedUpEntry = -1;
    // Works on FChoice, and its handlers on the members above: it is made
    // after them and goes before them.
    TPrinterSetupDialog FDialog;
};

TPrinterSetup::TSession::TSession(TPrinterSetup& owner)
    : FOwner(owner), FOffered(CopiedChoice(owner.FPrinter, FChoice)), FDialog(&FChoice, owner.FParent) {
    PrepareDialog();
}

void TPrinterSetup::TSession::PrepareDialog() {
    FDialog.setWindowTitle("Printer setup");
    FDialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                       QAbstractPrintDialog::PrintShowPageSize);
    if (auto* buttons = FDialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* accept = buttons->button(QDialogButtonBox::Ok))
            accept->setText("OK");
        // Qt's own check on OK opens the named file for appending (it blocks on
        // a FIFO) and asks before a replace that setting up does not do: the
        // program checks the file, and asks, when it prints.
        QObject::disconnect(buttons, &QDialogButtonBox::accepted, &FDialog, nullptr);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &FDialog, [this] { Accept(); });
    }
    // Completion inline, without the list that took the first click on OK.
    if (auto* name = FindPart<QLineEdit>(FDialog, TDialogPart::FileName);
        name != nullptr && name->completer() != nullptr)
        name->completer()->setCompletionMode(QCompleter::InlineCompletion);
    FDialog.WhenShown([this] { Shown(); });
    FDialog.WhenPropertiesShow([this](QDialog& properties) { PropertiesShow(properties); });
}

bool TPrinterSetup::TSession::Run() {
    if (FDialog.exec() != QDialog::Accepted)
        return false;
    AdoptChoice();
    return true;
}

// The toolkit looks the printer chosen up again as it becomes the choice: the
// server is asked first, and where it does not answer the dialog stays open.
void TPrinterSetup::TSession::Accept() {
    if (FChoice.outputFormat() == QPrinter::NativeFormat &&
        !ServerAnswersFor(FChoice.printerName(), "press OK again"))
        return;
    PutFileNameInHome(FDialog);
    FDialog.accept();
}

// The dialog opens on the choice: its printer or PDF file, where the list
// still has it, and the rest of the choice with it; otherwise on the dialog's
// default printer, on that printer's paper.
void TPrinterSetup::TSession::Shown() {
    auto* printers = FindPart<QComboBox>(FDialog, TDialogPart::PrinterList);
    if (printers != nullptr && SelectEntryOf(*printers, FOwner.FPrinter)) {
        // Selecting the entry pointed the copy at it again; the rest of the
        // choice follows.
        CopyPrinterChoice(FOwner.FPrinter, FChoice);
        FOffered = FChoice.pageLayout();
    } else {
        OfferPrinterPaper();
    }
    if (printers != nullptr)
        AskBeforeLookUps(*printers);
    OfferChosenFile();
}

// The toolkit looks a printer picked in the list up at once, on the window's
// thread: its handler is taken from the list and run by PrinterPicked once the
// server has answered. Where the toolkit's names are not found, it runs as it
// did, first.
void TPrinterSetup::TSession::AskBeforeLookUps(QComboBox& printers) {
    QObject* page = FindPartOfClass(FDialog, TDialogPart::PrintWidget);
    // The slot as SLOT() names it.
    const QByteArray slot = QByteArray("1") + NameOf(TDialogPart::PrinterPicked);
    if (page != nullptr &&
        QObject::disconnect(&printers, SIGNAL(currentIndexChanged(int)), page, slot.constData())) {
        FLooksUp = page;
        FLookedUpEntry = printers.currentIndex();
    }
    QObject::connect(&printers, &QComboBox::currentIndexChanged, &FDialog,
                     [this, &printers](int entry) { PrinterPicked(printers, entry); });
    // A printer's Properties look it up as they are made: the server is asked
    // as the button goes down, and where it does not answer the button comes
    // back up without a click.
    if (auto* properties = FindPart<QPushButton>(FDialog, TDialogPart::PropertiesButton))
        QObject::connect(properties, &QAbstractButton::pressed, &FDialog, [this, properties, &printers] {
            const QString printer = printers.currentText();
            if (printer != NameOf(TDialogPart::PdfFileEntry) &&
                !ServerAnswersFor(printer, "press Properties again"))
                properties->setDown(false);
        });
}

// A printer picked is looked up by the toolkit only once the server has
// answered what it will ask; otherwise a message says why, and the list goes
// back to the entry it showed.
void TPrinterSetup::TSession::PrinterPicked(QComboBox& printers, int entry) {
    if (FLooksUp != nullptr) {
        const QString printer = printers.itemText(entry);
        if (printer != NameOf(TDialogPart::PdfFileEntry) && !ServerAnswersFor(printer, "pick it again")) {
            const QSignalBlocker blocker(printers);
            printers.setCurrentIndex(FLookedUpEntry);
            return;
        }
        const QByteArray slot = NameOf(TDialogPart::PrinterPicked);
        QMetaObject::invokeMethod(FLooksUp, slot.left(slot.indexOf('(')).constData(), Qt::DirectConnection,
                                  Q_ARG(int, entry));
        FLookedUpEntry = entry;
    }
    OfferPrinterPaper();
}

// Whether the print server answers, within the bound, what the toolkit asks
// about the printer; where not, the person is told why, and to retry (what to
// do again) once it answers.
bool TPrinterSetup::TSession::ServerAnswersFor(const QString& printer, const char* retry) {
    const TPrintServerAnswer server = AskPrintServer(PrintServerAnswerBound, {QueueOf(printer)});
    if (server.ToolkitMayAsk())
        return true;
    const std::string advice = server.late
                                   ? std::string("\n\nCheck that the print service is running and that "
                                                 "this computer can reach it, then ") +
                                         retry + "."
                               : server.advice.empty() ? std::string()
                                                       : "\n\n" + server.advice;
    QMessageBox box(QMessageBox::Warning, FDialog.windowTitle(),
                    "The printer " + printer +
                        " cannot be offered now: " + QString::fromStdString(server.failure + "." + advice),
                    QMessageBox::Ok, &FDialog);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return false;
}

// A printer picked in the dialog comes on its paper (its own, until the person
// picks one), with Properties not yet accepted.
void TPrinterSetup::TSession::OfferPrinterPaper() {
    FOwner.SetPrinterPaper(FChoice);
    FOffered = FChoice.pageLayout();
    FPropertiesAccepted = false;
}

// The field shows the file of the choice, or else the file the person chose
// last: the toolkit's dialog would offer a file of its own in the home folder
// where the choice is a printer. (Within one dialog the field keeps what it
// holds while a printer is picked.)
void TPrinterSetup::TSession::OfferChosenFile() {
    auto* name = FindPart<QLineEdit>(FDialog, TDialogPart::FileName);
    const QString chosen = FOwner.FileToOffer();
    if (name != nullptr && !chosen.isEmpty())
        name->setText(chosen);
}

// Each Properties is prepared once, when it first shows, and remembered as it
// shows each time, for its Cancel.
void TPrinterSetup::TSession::PropertiesShow(QDialog& properties) {
    if (!properties.property("qnPrepared").toBool()) {
        properties.setProperty("qnPrepared", true);
        PrepareProperties(properties);
        QObject::connect(&properties, &QDialog::finished, &properties,
                         [this, &properties](int result) { PropertiesClosed(properties, result); });
    }
    FShownWith = ValuesOf(properties);
}

// Puts the choice into a new Properties: the controls as last accepted for
// this printer (for another printer, only those that mean the same there),
// then the paper and orientation that will print.
void TPrinterSetup::TSession::PrepareProperties(QDialog& properties) {
    if (!FOwner.FProperties.empty())
        Restore(properties, FOwner.FProperties, FOwner.FPropertiesOf != EntryOf(FChoice));
    ShowPaper(properties, FChoice.pageLayout());
    if (FChoice.outputFormat() != QPrinter::NativeFormat)
        HideJobOnlyControls(properties);
}

// OK keeps what the Properties hold; Cancel sets them back to what they showed.
void TPrinterSetup::TSession::PropertiesClosed(QDialog& properties, int result) {
    if (result == QDialog::Accepted)
        FPropertiesAccepted = true;
    else
        Restore(properties, FShownWith, false);
}

// The choice made becomes the owner's. Properties accepted for the printer
// shown give their paper (a paper the person picked from then on) and are
// what its next Properties open with; otherwise the paper is the one offered,
// and the options stay those of the choice (for another printer, only the
// job's own).
void TPrinterSetup::TSession::AdoptChoice() {
    QPrinter& chosen = FOwner.FPrinter;
    QDialog* properties = FDialog.Properties();
    if (FPropertiesAccepted && properties != nullptr) {
        if (!FChoice.pageLayout().pageSize().isEquivalentTo(FOffered.pageSize()))
            FOwner.FPaperChosen = true;
        FOwner.FProperties = ValuesOf(*properties);
        FOwner.FPropertiesOf = EntryOf(FChoice);
    } else {
        FChoice.setPageLayout(FOffered);
        const QStringList options = CupsOptionsOf(chosen);
        SetCupsOptions(FChoice, EntryOf(FChoice) == EntryOf(chosen) ? options : JobOptionsOnly(options));
    }
    CopyPrinterChoice(FChoice, chosen);
    FOwner.KeepChosenFile();
}

bool TPrinterSetup::Execute() {
    if (const std::optional<bool> chosen = AskTheServerFirst())
        return *chosen;
    TSession session(*this);
    return session.Run();
}

} // namespace qn
