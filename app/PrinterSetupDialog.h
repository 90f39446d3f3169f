#pragma once

#include <QPrintDialog>

#include <functional>

class QDialog;
class QEvent;
class QPrinter;
class QShowEvent;
class QWidget;

namespace qn {

// Qt's print dialog as Printer setup opens it. Qt's dialog points its printer
// at the system's default printer when it is made, and lists "Print to File
// (PDF)" only once it shows: the choice it should open with is selected when
// it shows (WhenShown). Qt builds a printer's Properties anew for each printer
// picked, from the printer's defaults rather than from the choice, and
// applies what its controls hold when the dialog is accepted, whether or not
// the person opened them: the choice is put into each one as it is about to
// show (WhenPropertiesShow).
//
// What the print server says (a printer's location, its make and model, the
// names of its driver's options) shows as plain text. A Properties opens
// inside the screen's available area: where the screen cannot hold it whole
// (at a large scale factor), it is made smaller and its pages scroll above OK
// and Cancel.
class TPrinterSetupDialog : public QPrintDialog {
  public:
    // printer: the printer the dialog works on (looked at, not owned; it
    // outlives the dialog).
    TPrinterSetupDialog(QPrinter* printer, QWidget* parent);

    // Runs shown once, as the dialog first shows and before the person sees it.
    void WhenShown(std::function<void()> shown);
    // Runs shows each time a Properties is about to show.
    void WhenPropertiesShow(std::function<void(QDialog&)> shows);
    // The Properties that Qt applied on OK; none when it never made one.
    QDialog* Properties();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PropertiesShow(QDialog& properties);

    std::function<void()> FShown;
    std::function<void(QDialog&)> FPropertiesShow;
};

} // namespace qn
