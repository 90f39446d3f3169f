#include "app/PrinterSetupDialog.h"

#include <QChildEvent>
#include <QLayout>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>

#include <utility>

#include "app/PrintDialogControls.h"
#include "app/ScreenFit.h"

namespace qn {
namespace {

// The content of a printer's Properties (their pages, above OK and Cancel) in
// an area that scrolls where the screen cannot hold it whole, at a large scale
// factor: OK and Cancel stay in view. Where the screen holds it, the area asks
// for the content's own size and shows it whole, without scroll bars.
class TScrollingContent : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

void LetContentScroll(QDialog& properties) {
    auto* content = FindPart<QWidget>(properties, TDialogPart::PropertiesContent);
    if (content == nullptr || properties.layout() == nullptr)
        return;
    auto* scrolling = new TScrollingContent(&properties);
    scrolling->setFrameShape(QFrame::NoFrame);
    scrolling->setWidgetResizable(true);
    // The layout hands over its item of the content.
    QLayoutItem* replaced = properties.layout()->replaceWidget(content, scrolling);
    if (replaced == nullptr) {
        delete scrolling;
        return;
    }
    delete replaced;
    scrolling->setWidget(content);
}

} // namespace

TPrinterSetupDialog::TPrinterSetupDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {
    ShowServerTextPlain(*this);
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
    else if (watched != this && event->type() == QEvent::Show && IsPart(*watched, TDialogPart::Properties))
        PropertiesShow(*static_cast<QDialog*>(watched));
    return QPrintDialog::eventFilter(watched, event);
}

// Each Properties is made ready once, as it first shows; each time it shows,
// the choice is put into it, and then it is fitted into the screen.
void TPrinterSetupDialog::PropertiesShow(QDialog& properties) {
    if (!properties.property("qnReady").toBool()) {
        properties.setProperty("qnReady", true);
        ShowServerTextPlain(properties);
        LetContentScroll(properties);
    }
    if (FPropertiesShow)
        FPropertiesShow(properties);
    // Where they do not fit, their pages scroll up and down: they get the
    // width of the scroll bar besides, so as not to scroll across too.
    const int scrollBar = properties.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &properties);
    KeepInsideScreen(properties, properties.size() + QSize(scrollBar, 0), properties.minimumSizeHint());
}

} // namespace qn
