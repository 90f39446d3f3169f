#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "app/PrintDialogControls.h"
#include "print/JobOptions.h"
#include "tests/app/PrintingWindow.h"
#include "tests/app/WindowControls.h"

// Printer setup finds parts of Qt's print dialog and of a printer's
// Properties by names that are the toolkit's own, not its public API
// (ToolkitNames). Where a new Qt renames one, the code finds nothing and
// quietly does less; this test finds each name of the table in the real
// dialogs, opened as the person opens them, and names any that is missing.

namespace qn {
namespace {

using test::AcceptButton;
using test::ChoosePrinter;
using test::Visible;

// What is missing of the toolkit's name of row in the dialog it belongs to;
// empty when it is there.
std::string Missing(const TToolkitName& row, QDialog& home) {
    const std::string where = row.home == TPartHome::PrintDialog ? "the print dialog" : "the Properties";
    switch (row.kind) {
    case TNameKind::ObjectName: {
        const QObject* part = home.findChild<QObject*>(row.name);
        if (part == nullptr)
            return where + " has no object named \"" + row.name + "\"";
        if (!part->inherits(row.className))
            return std::string("\"") + row.name + "\" in " + where + " is a " +
                   part->metaObject()->className() + ", not a " + row.className;
        return {};
    }
    case TNameKind::ClassName:
        if (home.inherits(row.name))
            return {};
        for (const QObject* part : home.findChildren<QObject*>())
            if (part->inherits(row.name))
                return {};
        return where + " has no object of class " + row.name;
    case TNameKind::Slot:
        for (const QObject* part : home.findChildren<QObject*>())
            if (part->inherits(row.className))
                return part->metaObject()->indexOfSlot(row.name) >= 0
                           ? std::string()
                           : std::string(row.className) + " in " + where + " has no slot " + row.name;
        return where + " has no object of class " + row.className;
    case TNameKind::PrinterListEntry: {
        const auto* list = FindPart<QComboBox>(home, TDialogPart::PrinterList);
        if (list == nullptr || list->findText(row.name) < 0)
            return std::string("the printer list of ") + where + " has no entry \"" + row.name + "\"";
        return {};
    }
    }
    return "a name of an unknown kind";
}

// Calls act with the next modal dialog that opens over owner.
void WhenDialogOpensOver(QDialog& owner, std::function<void(QDialog&)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &owner, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog == &owner)
            return;
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start(10);
}

class PrinterSetupToolkitNamesTest : public test::PrintingWindowTest {};

// Printer setup on a printer of the test's print server, whose Properties
// have job options, and a page per sheet picked there: every name is found in
// the dialog it belongs to, and Qt keeps the options picked in Properties on
// the printer, where the program reads them for the job.
TEST_F(PrinterSetupToolkitNamesTest, EveryNameTheDialogCodeLooksUpIsInQtsDialogs) {
    ASSERT_NO_FATAL_FAILURE(StartPrintServer());
    if (IsSkipped())
        return;
    auto form = MakeForm();
    int checked = 0;
    PrinterSetupAndOk(*form, [&](QDialog& dialog) {
        ChoosePrinter(dialog, "QuillnestLetter");
        auto* properties = Visible<QPushButton>(dialog, "properties");
        ASSERT_NE(properties, nullptr);
        WhenDialogOpensOver(dialog, [&](QDialog& sheet) {
            for (const TToolkitName& row : ToolkitNames) {
                EXPECT_EQ(Missing(row, row.home == TPartHome::PrintDialog ? dialog : sheet), "");
                ++checked;
            }
            auto* perSheet = sheet.findChild<QComboBox*>("pagesPerSheetCombo");
            ASSERT_NE(perSheet, nullptr);
            perSheet->setCurrentIndex(perSheet->findText("2 (2x1)"));
            QTest::mouseClick(AcceptButton(sheet), Qt::LeftButton);
        });
        QTest::mouseClick(properties, Qt::LeftButton);
    });
    EXPECT_EQ(checked, int(ToolkitNames.size())) << "the Properties did not open";
    EXPECT_TRUE(CupsOptionsOf(form->Printer()).contains("number-up"))
        << "Qt keeps the options picked in Properties elsewhere than under its print engine's key: "
        << CupsOptionsOf(form->Printer()).join(" ").toStdString();
}

} // namespace
} // namespace qn
