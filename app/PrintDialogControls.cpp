#include "app/PrintDialogControls.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>

#include <map>
#include <utility>

namespace qn {
namespace {

// A control of a printer's Properties that means the same for every printer:
// the job options and pages per sheet (the rest are the paper, which is
// chosen on its own, and the printer driver's options).
bool IsPortable(const QWidget* control, const QWidget* properties) {
    for (const QWidget* at = control; at != nullptr && at != properties; at = at->parentWidget())
        if (IsPart(*at, TDialogPart::JobOptionsPage) ||
            at->objectName() == NameOf(TDialogPart::PagesPerSheet))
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

} // namespace

TControlValues ValuesOf(QDialog& properties) {
    TControlValues values;
    for (const auto& [key, control] : ValueControls(properties))
        values.push_back({key, ValueOf(control)});
    return values;
}

// In the order the controls were made, which is the order they depend on
// each other (a paper before its margins, a choice before the time it
// enables); a control the values enable only later is set then.
void Restore(QDialog& properties, const TControlValues& values, bool portableOnly) {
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

void ShowPaper(QDialog& properties, const QPageLayout& layout) {
    if (auto* papers = FindPart<QComboBox>(properties, TDialogPart::PaperList))
        for (int i = 0; i < papers->count(); ++i)
            if (papers->itemData(i).value<QPageSize>().isEquivalentTo(layout.pageSize())) {
                papers->setCurrentIndex(i);
                break;
            }
    const TDialogPart orientation =
        layout.orientation() == QPageLayout::Landscape ? TDialogPart::Landscape : TDialogPart::Portrait;
    if (auto* button = FindPart<QRadioButton>(properties, orientation); button && !button->isChecked())
        button->click();
}

// A PDF file is written by the program itself: it has no print job to take
// job options or pages per sheet, so they are not offered for it.
void HideJobOnlyControls(QDialog& properties) {
    if (auto* tabs = FindPart<QTabWidget>(properties, TDialogPart::PropertiesTabs))
        for (int i = 0; i < tabs->count(); ++i)
            if (IsPart(*tabs->widget(i), TDialogPart::JobOptionsPage))
                tabs->setTabVisible(i, false);
    if (auto* pagesPerSheet = FindPart<QWidget>(properties, TDialogPart::PagesPerSheet))
        pagesPerSheet->hide();
}

void ShowServerTextPlain(QDialog& dialog) {
    for (const TDialogPart part :
         {TDialogPart::PrinterLocation, TDialogPart::PrinterType, TDialogPart::DriverOptionsPage}) {
        auto* shows = FindPart<QWidget>(dialog, part);
        if (shows == nullptr)
            continue;
        if (auto* label = qobject_cast<QLabel*>(shows))
            label->setTextFormat(Qt::PlainText);
        for (QLabel* label : shows->findChildren<QLabel*>())
            label->setTextFormat(Qt::PlainText);
    }
}

} // namespace qn
