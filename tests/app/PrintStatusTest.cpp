/*
 * Checks that the status bar's report of a print never outlives the wallet it described. Each step
 * first prints the wallet on screen to a new PDF in a temporary folder, then generates, picks a
 * coin, or prints into a missing folder, and checks that the earlier report is gone. The generator
 * and the error callback given to the form are the test's only view of wallets and errors.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "tests/app/WindowControls.h"
#include "tests/wallet/ExampleWallets.h"

// The status bar speaks of the wallet on screen: what it said of a print is
// gone once that wallet is, and a failed print shows as a failure.

namespace qn {
namespace {

using test::Control;

TEST(PrintStatusTest, AnEarlierSuccessIsNeverShownForAnotherWalletOrAfterAFailure) {
    QTemporaryDir folder;
    std::vector<QString> errors;
    int generations = 0; // each wallet its own address
    TMainForm form(
        [&generations](int coin) {
            TWallet wallet = test::ExampleWallets[coin];
            // Appending the running count keeps addresses apart (the first wallet ends in "1", the
            // next in "2"), so an earlier wallet's address is caught even if the same coin comes
            // again.
            wallet.address += std::to_string(++generations);
            return wallet;
        },
        [&errors](const QString& message) { errors.push_back(message); });
    auto status = [&form] { return test::StatusText(form); };
    auto print = [&form](const QString& file) {
        form.Printer().setOutputFormat(QPrinter::PdfFormat);
        form.Printer().setOutputFileName(file);
        QTest::mouseClick(Control<QPushButton>(form, "PrintBtn"), Qt::LeftButton);
    };
    const struct {
        const char* what;
        std::function<void()> act;
        bool fails; // the status then shows the failure
    } steps[] = {
        {"Generate", [&form] { QTest::mouseClick(Control<QPushButton>(form, "BitBtn1"), Qt::LeftButton); },
         false},
        {"a coin pick", [&form] { Control<QComboBox>(form, "CoinCombo")->setCurrentIndex(2); }, false},
        {"a failed print", [&] { print(folder.filePath("missing/wallet.pdf")); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        errors.clear();
        const QString file = folder.filePath(QString(step.what) + ".pdf"); // a new file: no question asked
        print(file);
        // errors.front() is read only when the assertion fails, that is, when the list is not
        // empty.
        ASSERT_TRUE(errors.empty()) << errors.front().toStdString();
        const QString printed = QString::fromStdString(form.Wallet()->address);
        EXPECT_EQ(status(), QString("The wallet page was written to %1 (%2 bytes); its address is %3.")
                                .arg(file)
                                .arg(QFileInfo(file).size())
                                .arg(printed));
        // The act follows a successful print, so the checks below prove that report was cleared,
        // not that none was set.
        step.act();
        EXPECT_FALSE(status().contains("was written")) << status().toStdString();
        EXPECT_FALSE(status().contains(printed)) << status().toStdString();
        if (step.fails) {
            // The failed print must give exactly one error, and the status shows that same text
            // rather than going blank.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(status(), errors[0]);
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_NE(QString::fromStdString(form.Wallet()->address), printed) << "a new wallet is on screen";
        }
    }
}

} // namespace
} // namespace qn
