#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <array>
#include <cstddef>
#include <vector>

class QDialog;
class QPageLayout;

namespace qn {

// The parts of Qt's print dialog and of a printer's Properties that Printer
// setup finds by the toolkit's own names: object names, class names and the
// text of a list entry. None of them is Qt's public API, so a new Qt may
// rename any of them. Each part has one row in ToolkitNames, and the code
// finds every part through that table, so that a test can look for each name
// in the real dialogs and fail, naming the part, where one went missing.
enum class TDialogPart {
    PrinterList,       // the print dialog's list of printers
    PdfFileEntry,      // its entry that writes a PDF file
    FileName,          // the field of the PDF file's name
    PrinterLocation,   // the label of the printer's location, as the print server says it
    PrinterType,       // the label of the printer's make and model, as the print server says it
    Properties,        // the class of a printer's Properties, made by the print dialog
    PaperList,         // in the Properties: the list of papers
    Portrait,          // the button of upright pages
    Landscape,         // the button of pages across
    PropertiesTabs,    // the pages of the Properties
    JobOptionsPage,    // the class of the Job Options page, one of those tabs
    DriverOptionsPage, // the Advanced page: the driver's options, named as the print server says
    PagesPerSheet,     // the group of pages per sheet
    PropertiesContent, // everything of the Properties above their OK and Cancel
    PrintWidget,       // the class of the print dialog's page that the printer list is on
    PrinterPicked,     // its handler of a printer picked in the list, which looks the printer up
    PropertiesButton,  // the print dialog's button that opens a printer's Properties
    Count,             // the number of parts
};

// How the toolkit names a part.
enum class TNameKind {
    ObjectName,       // the object's name, within the dialog the part is in
    ClassName,        // the name of the part's class (QObject::inherits)
    PrinterListEntry, // the text of an entry of the printer list
    Slot,             // the signature of a slot of the object of class className
};

// Which dialog a part is found in.
enum class TPartHome { PrintDialog, Properties };

struct TToolkitName {
    TDialogPart part;
    TPartHome home;
    TNameKind kind;
    const char* name;
    // For an object name: the class the object is or inherits, which the code
    // casts it to; for a slot, the class of the object that has it.
    const char* className;
};

// One row per part, in the order of TDialogPart.
inline constexpr std::array<TToolkitName, std::size_t(TDialogPart::Count)> ToolkitNames{{
    {TDialogPart::PrinterList, TPartHome::PrintDialog, TNameKind::ObjectName, "printers", "QComboBox"},
    {TDialogPart::PdfFileEntry, TPartHome::PrintDialog, TNameKind::PrinterListEntry, "Print to File (PDF)",
     ""},
    {TDialogPart::FileName, TPartHome::PrintDialog, TNameKind::ObjectName, "filename", "QLineEdit"},
    {TDialogPart::PrinterLocation, TPartHome::PrintDialog, TNameKind::ObjectName, "location", "QLabel"},
    {TDialogPart::PrinterType, TPartHome::PrintDialog, TNameKind::ObjectName, "type", "QLabel"},
    {TDialogPart::Properties, TPartHome::PrintDialog, TNameKind::ClassName, "QPrintPropertiesDialog", ""},
    {TDialogPart::PaperList, TPartHome::Properties, TNameKind::ObjectName, "pageSizeCombo", "QComboBox"},
    {TDialogPart::Portrait, TPartHome::Properties, TNameKind::ObjectName, "portrait", "QRadioButton"},
    {TDialogPart::Landscape, TPartHome::Properties, TNameKind::ObjectName, "landscape", "QRadioButton"},
    {TDialogPart::PropertiesTabs, TPartHome::Properties, TNameKind::ObjectName, "tabs", "QTabWidget"},
    {TDialogPart::JobOptionsPage, TPartHome::Properties, TNameKind::ClassName, "QCupsJobWidget", ""},
    {TDialogPart::DriverOptionsPage, TPartHome::Properties, TNameKind::ObjectName, "cupsPropertiesPage",
     "QWidget"},
    {TDialogPart::PagesPerSheet, TPartHome::Properties, TNameKind::ObjectName, "pagesPerSheetButtonGroup",
     "QWidget"},
    {TDialogPart::PropertiesContent, TPartHome::Properties, TNameKind::ObjectName, "QPrintPropertiesWidget",
     "QWidget"},
    {TDialogPart::PrintWidget, TPartHome::PrintDialog, TNameKind::ClassName, "QUnixPrintWidget", ""},
    {TDialogPart::PrinterPicked, TPartHome::PrintDialog, TNameKind::Slot, "_q_printerChanged(int)",
     "QUnixPrintWidget"},
    {TDialogPart::PropertiesButton, TPartHome::PrintDialog, TNameKind::ObjectName, "properties",
     "QPushButton"},
}};

constexpr bool RowsInPartOrder() {
    for (std::size_t i = 0; i < ToolkitNames.size(); ++i)
        if (std::size_t(ToolkitNames[i].part) != i)
            return false;
    return true;
}
static_assert(RowsInPartOrder(), "ToolkitNames has one row per TDialogPart, in its order");

// The toolkit's name of part.
constexpr const char* NameOf(TDialogPart part) {
    return ToolkitNames[std::size_t(part)].name;
}

// The part inside dialog (an object name), as a T; null when there is none.
template <typename T> T* FindPart(const QObject& dialog, TDialogPart part) {
    return dialog.findChild<T*>(NameOf(part));
}

// The first object inside dialog of the part's class (a class name); null
// when there is none.
inline QObject* FindPartOfClass(const QObject& dialog, TDialogPart part) {
    for (QObject* child : dialog.findChildren<QObject*>())
        if (child->inherits(NameOf(part)))
            return child;
    return nullptr;
}

// Whether object is of the part's class (a class name).
inline bool IsPart(const QObject& object, TDialogPart part) {
    return object.inherits(NameOf(part));
}

// The value of one control of a printer's Properties, found again by its
// class, its object name and its place among controls of that name.
struct TControlValue {
    QString key;
    QVariant value;
};
using TControlValues = std::vector<TControlValue>;

// What the controls of the Properties hold: every list, number, time, radio
// button and text field.
TControlValues ValuesOf(QDialog& properties);

// Sets the controls of the Properties to values as the person would, so that
// the dialog's own handlers run; with portableOnly only those that mean the
// same for every printer (the job options and pages per sheet). A control
// that is disabled, or has no value, keeps what it holds.
void Restore(QDialog& properties, const TControlValues& values, bool portableOnly);

// Shows the paper and orientation of layout in the Properties, as the person
// would pick them; a paper the printer does not list is left as shown.
void ShowPaper(QDialog& properties, const QPageLayout& layout);

// Hides the job options and pages per sheet from the Properties.
void HideJobOnlyControls(QDialog& properties);

// Shows what the print server says in dialog (the print dialog, or a
// printer's Properties) as plain text: the printer's location and its make
// and model, and the names of the driver's options. The toolkit's labels
// would read markup in them as a heading, a link or a picture.
void ShowServerTextPlain(QDialog& dialog);

} // namespace qn
