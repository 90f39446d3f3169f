#include "app/PrinterSetup.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

#include <functional>
#include <map>
#include <utility>

#include "print/JobOptions.h"

namespace qn {
namespace {

// The entry of the print dialog's printer list that writes a PDF file.
const QString PdfFileEntry = "Print to File (PDF)";

// The entry of the printer list that stands for the printer or PDF file.
QString EntryOf(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : PdfFileEntry;
}

// The paper in the form the printer itself lists it: the print dialog shows a
// printer's paper only when it is one of the printer's own entries, and would
// otherwise put another paper in its place. A PDF file takes the standard
// sizes.
QPageSize PaperOf(const QPrinter& printer, const QPageSize& paper) {
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return paper.id() == QPageSize::Custom ? paper : QPageSize(paper.id());
    const QList<QPageSize> listed = QPrinterInfo(printer).supportedPageSizes();
    if (listed.contains(paper))
        return paper;
    for (const QPageSize& same : listed)
        if (same.isEquivalentTo(paper))
            return same;
    return paper;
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

// Qt's dialog builds a printer's Properties (QPrintPropertiesDialog) anew for
// each printer picked, from the printer's defaults rather than from the
// choice, and applies what its controls hold when the dialog is accepted,
// whether or not the person opened them.
bool IsProperties(const QObject* object) {
    return object->inherits("QPrintPropertiesDialog");
}

// The print dialog as Printer setup opens it. Qt's dialog points its printer at
// the system's default printer when it is made, and lists "Print to File (PDF)"
// only once it shows: the choice it should open with is selected when it shows.
// Each time a printer's Properties is about to show, the person's choice is
// first put into it.
class TPrinterSetupDialog : public QPrintDialog {
  public:
    TPrinterSetupDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {
        installEventFilter(this);
    }
    // Runs shown once, as the dialog first shows and before the person sees it.
    void WhenShown(std::function<void()> shown) { FShown = std::move(shown); }
    // Runs shows each time a Properties is about to show.
    void WhenPropertiesShow(std::function<void(QDialog&)> shows) { FPropertiesShow = std::move(shows); }
    // The Properties that Qt applied on OK; none when it never made one.
    QDialog* Properties() {
        for (QDialog* child : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
            if (IsProperties(child))
                return child;
        return nullptr;
    }

  protected:
    void showEvent(QShowEvent* event) override {
        QPrintDialog::showEvent(event);
        if (!event->spontaneous() && FShown)
            std::exchange(FShown, nullptr)();
    }
    // A Properties is made as a child of the dialog; it is watched from then
    // on, and known for what it is once made, when it shows.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == this && event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        else if (watched != this && event->type() == QEvent::Show && IsProperties(watched) && FPropertiesShow)
            FPropertiesShow(*static_cast<QDialog*>(watched));
        return QPrintDialog::eventFilter(watched, event);
    }

  private:
    std::function<void()> FShown;
    std::function<void(QDialog&)> FPropertiesShow;
};

// A control of a printer's Properties that means the same for every printer:
// the job options and pages per sheet (the rest are the paper, which is
// chosen on its own, and the printer driver's options).
bool IsPortable(const QWidget* control, const QWidget* properties) {
    for (const QWidget* at = control; at != nullptr && at != properties; at = at->parentWidget())
        if (at->inherits("QCupsJobWidget") || at->objectName() == "pagesPerSheetButtonGroup")
            return true;
    return false;
}

// The controls of the Properties whose values make up the choice, each with
// a key that finds it again in another Properties of the same printer.
std::vector<std::pair<QString, QWidget*>> ValueControls(QDialog& properties) {
    std::vector<std::pair<QString, QWidget*>> controls;
    std::map<QString, int> seen;
    for (QWidget* control : properties.findChildren<QWidget*>()) {
        const bool holdsValue =
            qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control) ||
            qobject_cast<QRadioButton*>(control) ||
            (qobject_cast<QLineEdit*>(control) && !control->parentWidget()->inherits("QAbstractSpinBox"));
        if (!holdsValue)
            continue;
        const QString name = QString(control->metaObject()->className()) + "/" + control->objectName();
        controls.emplace_back(name + "#" + QString::number(seen[name]++), control);
    }
    return controls;
}

QVariant ValueOf(const QWidget* control) {
    if (auto* list = qobject_cast<const QComboBox*>(control))
        return list->currentIndex();
    if (auto* time = qobject_cast<const QTimeEdit*>(control))
        return time->time();
    if (auto* number = qobject_cast<const QDoubleSpinBox*>(control))
        return number->value();
    if (auto* number = qobject_cast<const QSpinBox*>(control))
        return number->value();
    if (auto* radio = qobject_cast<const QRadioButton*>(control))
        return radio->isChecked();
    return qobject_cast<const QLineEdit*>(control)->text();
}

// Sets the control as the person would, so that the dialog's own handlers run;
// a radio button is set by clicking the one that was on.
void SetValue(QWidget* control, const QVariant& value) {
    if (auto* list = qobject_cast<QComboBox*>(control))
        list->setCurrentIndex(value.toInt());
    else if (auto* time = qobject_cast<QTimeEdit*>(control))
        time->setTime(value.toTime());
    else if (auto* number = qobject_cast<QDoubleSpinBox*>(control))
        number->setValue(value.toDouble());
    else if (auto* number = qobject_cast<QSpinBox*>(control))
        number->setValue(value.toInt());
    else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        if (value.toBool() && !radio->isChecked())
            radio->click();
    } else if (auto* text = qobject_cast<QLineEdit*>(control))
        text->setText(value.toString());
}

// Shows the paper and orientation of layout in the Properties, as the person
// would pick them; a paper the printer does not list is left as shown.
void ShowPaper(QDialog& properties, const QPageLayout& layout) {
    if (auto* papers = properties.findChild<QComboBox*>("pageSizeCombo"))
        for (int i = 0; i < papers->count(); ++i)
            if (papers->itemData(i).value<QPageSize>().isEquivalentTo(layout.pageSize())) {
                papers->setCurrentIndex(i);
                break;
            }
    const char* orientation = layout.orientation() == QPageLayout::Landscape ? "landscape" : "portrait";
    if (auto* button = properties.findChild<QRadioButton*>(orientation); button && !button->isChecked())
        button->click();
}

// A PDF file is written by the program itself: it has no print job to take
// job options or pages per sheet, so they are not offered for it.
void HideJobOnlyControls(QDialog& properties) {
    if (auto* tabs = properties.findChild<QTabWidget*>("tabs"))
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->inherits("QCupsJobWidget"))
                tabs->setTabVisible(i, false);
    if (auto* pagesPerSheet = properties.findChild<QWidget*>("pagesPerSheetButtonGroup"))
        pagesPerSheet->hide();
}

} // namespace

TPrinterSetup::TPrinterSetup(QWidget* parent) : FParent(parent) {
    SetPrinterPaper(FPrinter);
}

// Where the server answered, the toolkit makes the printer as it does, on its
// default printer (else its first); where it did not, the toolkit asks
// nothing and the printer stands for a PDF file without a name, as where
// there is no printer at all.
std::unique_ptr<QPrinter> TPrinterSetup::MakeFirstPrinter(const TPrintServerAnswer& server) {
    if (server.answered)
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
    const TNoPrintServer nowhere;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    return printer;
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
        FLookUpFailure = QString::fromStdString(server.failure);
        return false;
    }
    AdoptLookedUpPrinter();
    return true;
}

// The printers are looked up: a printer not chosen yet becomes the one the
// toolkit would have made at start-up, its default printer (else its first),
// on its own paper. One that the person chose meanwhile (a PDF file) stays.
void TPrinterSetup::AdoptLookedUpPrinter() {
    const bool chosen = !NeedsLookUp();
    FLookUpFailure.clear();
    if (chosen)
        return;
    FPrinter.setOutputFormat(QPrinter::NativeFormat);
    if (FPrinter.outputFormat() == QPrinter::NativeFormat)
        SetPrinterPaper(FPrinter);
}

// Asks the print server before the toolkit's dialog asks it for its printers
// on the window's thread. Nothing when the dialog may open: the server
// answered, or cannot be reached at all (the toolkit then learns that as
// quickly and offers the PDF file alone). Where it did not answer within the
// bound, the person may try again, choose a PDF file (true) or cancel (false).
std::optional<bool> TPrinterSetup::AskTheServerFirst() {
    for (;;) {
        const TPrintServerAnswer server = AskPrintServer();
        if (server.answered) {
            if (!FLookUpFailure.isEmpty())
                AdoptLookedUpPrinter();
            return std::nullopt;
        }
        if (!FLookUpFailure.isEmpty())
            FLookUpFailure = QString::fromStdString(server.failure);
        if (!server.late)
            return std::nullopt;
        QMessageBox box(
            QMessageBox::Warning, FParent ? FParent->window()->windowTitle() : "Printer setup",
            QString::fromStdString("The printers cannot be offered now: " + server.failure +
                                   ".\n\nCheck that the print service is running and that this "
                                   "computer can reach it, then try again. You can also write the "
                                   "wallet to a PDF file and print that from a computer with a "
                                   "printer."),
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

// Without the toolkit's dialog, which would list the printers: the name of the
// PDF file alone, through Qt's own file chooser, which keeps no history. The
// paper and orientation stay as they are. Whether the file exists is looked
// at when printing, as after Printer setup.
bool TPrinterSetup::ChoosePdfFileOnly() {
    QFileDialog chooser(FParent, "Print to File (PDF)");
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    if (!FPrinter.outputFileName().isEmpty())
        chooser.selectFile(FPrinter.outputFileName());
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return false;
    FPrinter.setOutputFormat(QPrinter::PdfFormat);
    FPrinter.setOutputFileName(chooser.selectedFiles().front());
    return true;
}

// The dialog works on a copy of the choice. Qt's Properties would show, and
// on OK apply, the printer's defaults: each one is set to the choice before it
// shows, and set back to what it showed when the person cancels it. Unless the
// person pressed OK in the printer's Properties, the choice's paper and
// options stay whatever Qt applied.
bool TPrinterSetup::Execute() {
    if (const std::optional<bool> chosen = AskTheServerFirst())
        return *chosen;
    QPrinter setup(QPrinter::HighResolution);
    CopyPrinterChoice(FPrinter, setup);
    // The paper and orientation as last set here for the printer shown,
    // whether the person has pressed OK in its Properties since, and the
    // Properties open now as it opened; they outlive the dialog, whose
    // handlers look at them.
    QPageLayout offered = setup.pageLayout();
    bool propertiesAccepted = false;
    TControlValues shownWith;
    TPrinterSetupDialog dialog(&setup, FParent);
    dialog.setWindowTitle("Printer setup");
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* accept = buttons->button(QDialogButtonBox::Ok))
            accept->setText("OK");
        // Qt's own check on OK opens the named file for appending (it blocks on
        // a FIFO) and asks before a replace that setting up does not do: the
        // program checks the file, and asks, when it prints.
        QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog] {
            PutFileNameInHome(dialog);
            dialog.accept();
        });
    }
    // Completion inline, without the list that took the first click on OK.
    if (auto* name = dialog.findChild<QLineEdit*>("filename");
        name != nullptr && name->completer() != nullptr)
        name->completer()->setCompletionMode(QCompleter::InlineCompletion);
    auto offerPaper = [this, &setup, &offered, &propertiesAccepted] {
        SetPrinterPaper(setup);
        offered = setup.pageLayout();
        propertiesAccepted = false;
    };
    dialog.WhenShown([this, &dialog, &setup, &offered, offerPaper] {
        auto* printers = dialog.findChild<QComboBox*>("printers");
        if (printers != nullptr && SelectEntryOf(*printers, FPrinter)) {
            // Selecting the entry pointed the copy at it again; the rest of
            // the choice follows.
            CopyPrinterChoice(FPrinter, setup);
            offered = setup.pageLayout();
        } else {
            offerPaper(); // the dialog shows its default printer
        }
        if (printers != nullptr)
            QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, offerPaper);
        OfferChosenFile(dialog);
    });
    dialog.WhenPropertiesShow([this, &setup, &shownWith, &propertiesAccepted](QDialog& properties) {
        if (!properties.property("qnPrepared").toBool()) {
            properties.setProperty("qnPrepared", true);
            PrepareProperties(properties, setup);
            QObject::connect(&properties, &QDialog::finished, &properties,
                             [&properties, &shownWith, &propertiesAccepted](int result) {
                                 if (result == QDialog::Accepted)
                                     propertiesAccepted = true;
                                 else
                                     Restore(properties, shownWith, false);
                             });
        }
        shownWith = ValuesOf(properties);
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QDialog* properties = dialog.Properties();
    if (propertiesAccepted && properties != nullptr) {
        if (!setup.pageLayout().pageSize().isEquivalentTo(offered.pageSize()))
            FPaperChosen = true;
        FProperties = ValuesOf(*properties);
        FPropertiesOf = EntryOf(setup);
    } else {
        setup.setPageLayout(offered);
        const QStringList options = CupsOptionsOf(FPrinter);
        SetCupsOptions(setup, EntryOf(setup) == EntryOf(FPrinter) ? options : JobOptionsOnly(options));
    }
    CopyPrinterChoice(setup, FPrinter);
    if (FPrinter.outputFormat() == QPrinter::PdfFormat && !FPrinter.outputFileName().isEmpty())
        FChosenFile = FPrinter.outputFileName();
    return true;
}

// The field shows the file of the choice, or else the file the person chose
// last: the toolkit's dialog would offer a file of its own in the home folder
// where the choice is a printer. (Within one dialog the field keeps what it
// holds while a printer is picked.)
void TPrinterSetup::OfferChosenFile(QDialog& dialog) const {
    auto* name = dialog.findChild<QLineEdit*>("filename");
    const QString chosen =
        FPrinter.outputFormat() == QPrinter::PdfFormat && !FPrinter.outputFileName().isEmpty()
            ? FPrinter.outputFileName()
            : FChosenFile;
    if (name != nullptr && !chosen.isEmpty())
        name->setText(chosen);
}

// A file name that begins with "~/" (or is "~" alone) is in the person's home
// folder, as in a shell and in file dialogs; the toolkit's dialog would put it
// into a folder named "~" there. Only the start of the name counts: "~" further
// on is a folder's name like any other.
void TPrinterSetup::PutFileNameInHome(QDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>("filename");
    if (name == nullptr)
        return;
    const QString typed = name->text();
    if (typed == "~" || typed.startsWith("~/"))
        name->setText(QDir::homePath() + typed.mid(1));
}

// A printer prints on its own default paper until the person picks one; the
// paper picked stays when the printer changes, in the form that printer lists
// it.
void TPrinterSetup::SetPrinterPaper(QPrinter& printer) const {
    QPageSize paper = printer.pageLayout().pageSize();
    if (!FPaperChosen && printer.outputFormat() == QPrinter::NativeFormat) {
        const QPageSize own = QPrinterInfo(printer).defaultPageSize();
        if (own.isValid())
            paper = own;
    }
    printer.setPageSize(PaperOf(printer, paper));
}

// Puts the choice into a new Properties: the controls as last accepted for
// this printer (for another printer, only those that mean the same there),
// then the paper and orientation that will print.
void TPrinterSetup::PrepareProperties(QDialog& properties, QPrinter& setup) const {
    if (!FProperties.empty())
        Restore(properties, FProperties, FPropertiesOf != EntryOf(setup));
    ShowPaper(properties, setup.pageLayout());
    if (setup.outputFormat() != QPrinter::NativeFormat)
        HideJobOnlyControls(properties);
}

TPrinterSetup::TControlValues TPrinterSetup::ValuesOf(QDialog& properties) {
    TControlValues values;
    for (const auto& [key, control] : ValueControls(properties))
        values.push_back({key, ValueOf(control)});
    return values;
}

// In the order the controls were made, which is the order they depend on
// each other (a paper before its margins, a choice before the time it
// enables); a control the values enable only later is set then.
void TPrinterSetup::Restore(QDialog& properties, const TControlValues& values, bool portableOnly) {
    std::map<QString, QVariant> byKey;
    for (const TControlValue& value : values)
        byKey.emplace(value.key, value.value);
    for (const auto& [key, control] : ValueControls(properties)) {
        const auto value = byKey.find(key);
        if (value == byKey.end() || !control->isEnabled() ||
            (portableOnly && !IsPortable(control, &properties)))
            continue;
        SetValue(control, value->second);
    }
}

} // namespace qn
