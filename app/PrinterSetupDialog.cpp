#include "app/PrinterSetupDialog.h"

#include <QChildEvent>
#include <QShowEvent>

#include <utility>

#include "app/PrintDialogControls.h"

namespace qn {

TPrinterSetupDialog::TPrinterSetupDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {
    installEventFilter(this);
}

void TPrinterSetupDialog::WhenShown(std::function<void()> shown) {
    FShown = std::move(shown);
}

void TPrinterSetupDialog::WhenPropertiesShow(std::function<void(QDialog&)> shows) {
    FPropertiesShow = std::move(shows);
}

QDialog* TPrinterSetupDialog::Properties() {
    for (QDialog* child : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (IsPart(*child, TDialogPart::Properties))
            return child;
    return nullptr;
}

void TPrinterSetupDialog::showEvent(QShowEvent* event) {
    QPrintDialog::showEvent(event);
    if (!event->spontaneous() && FShown)
        std::exchange(FShown, nullptr)();
}

// A Properties is made as a child of the dialog; it is watched from then on,
// and known for what it is once made, when it shows.
bool TPrinterSetupDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::ChildAdded)
        static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
    else if (watched != this && event->type() == QEvent::Show && IsPart(*watched, TDialogPart::Properties) &&
             FPropertiesShow)
        FPropertiesShow(*static_cast<QDialog*>(watched));
    return QPrintDialog::eventFilter(watched, event);
}

} // namespace qn
