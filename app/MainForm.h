#pragma once

#include <QMainWindow>
#include <QPrinter>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "page/PreviewGeometry.h"
#include "page/WalletPage.h"
#include "platform/Canvas.h"
#include "qr/BarcodeComponent.h"
#include "wallet/Wallet.h"
#include "wallet/WalletGeneration.h"

class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPaintEvent;
class QPushButton;
class QRect;
class QScrollArea;
class QShowEvent;
class QSpinBox;
class QToolButton;

namespace qn {

class TPrintFlow;
class TPrinterSetup;
class TStatusLine;
class TWalletCopies;

// Shows an exception's message to the user.
using TErrorReporter = std::function<void(const QString& message)>;

// The program's one window: the tool bar (generate, print, printer setup,
// zoom, the two web-site buttons), the coin list with the wallet's three
// read-only fields and the page caption, the scrolling preview and the status
// bar. Controls carry their own names as object names.
//
// Invariants: the three wallet fields show FWallet's texts (all empty while
// there is no wallet), and the coin list shows FWallet's coin (coin 0 while
// there is none) except during the generation for a coin just picked. No
// exception leaves a slot or event handler: each runs under Guarded, which
// hands the message to the error reporter and goes on.
//
// A wallet leaves nothing to paste behind it (TWalletCopies): when a wallet is
// replaced and when the window closes, the clipboard and the primary
// selection are cleared where they hold its address or a key (other texts are
// left alone), and the texts of the wallet and of the key fields are wiped in
// place.
//
// A wallet is replaced only on purpose: by the generate button, or by a coin
// picked with a click in the coin list or a key on the focused list. The
// mouse wheel over the coin list neither picks a coin nor focuses the list.
//
// The status bar speaks of the wallet on screen: a print's outcome is shown
// there until the wallet is replaced or the next print starts. It shows each
// message whole, on more lines where the window is too narrow for it
// (TStatusLine). A print runs
// through a TPrintFlow, which tells the window what to show; a page for a
// printer is handed to the print server off the window's thread, and while it
// is on its way the status bar says so and offers to cancel it, and printing,
// Printer setup and replacing the wallet wait. Closing the window cancels it,
// without waiting for the print server.
//
// The window opens inside the screen's available area with the window
// manager's frame, smaller where the area cannot hold it as laid out. Every
// message it shows (the default error reporter's, its questions) and the
// status bar show their texts as plain text: what comes from outside is never
// read as markup.
class TMainForm : public QMainWindow {
  public:
    static constexpr const char* Caption = "Quorvex Quillnest 1.0";

    // generate makes every wallet; reportError shows a handler's failure (by
    // default the standard error message box). The constructor builds the
    // controls and generates the first wallet, for coin 0.
    explicit TMainForm(TWalletGenerator generate = GenerateFreshWallet, TErrorReporter reportError = {},
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    // The wallet on screen; absent until a generation has succeeded.
    const std::optional<TWallet>& Wallet() const { return FWallet; }
    // The printer chosen in Printer setup; each print job copies its settings.
    QPrinter& Printer();
    const TBarcodeComponent& Barcode() const { return *BarcodeComponent1; }
    // How long a hand-over may take with the print server, from the lookup of
    // the printer to its last answer, before the job is given up and
    // cancelled.
    void SetPrintServerTimeLimit(std::chrono::milliseconds limit);

    // Draws the wallet page of the wallet on screen with the caption on canvas,
    // at zoom pixels per millimetre and fonts scaled by zoom2, for a printable
    // page w by h pixels (smaller as a whole where it would not fit). Without
    // a wallet it draws the page of an empty one.
    void DrawWallet(TCanvas& canvas, double zoom, double zoom2, int w, int h);
    // The preview's page size and scales for the printer and zoom now chosen.
    TPreviewGeometry PreviewNow() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void PlaceOnScreen();
    void CreatePanel1(QWidget* panel);
    void CreatePanel2(QWidget* panel);
    void CreateScrollBox();
    void ConnectHandlers();
    QPushButton* AddButton(QWidget* panel, const char* name, const char* caption, const QRect& place);
    QLabel* AddLabel(QWidget* panel, const char* name, const char* caption, int left, int top);
    QLineEdit* AddEdit(QWidget* panel, const char* name, const QRect& place);

    // Runs one handler; an exception it raises is reported, never propagated.
    void Guarded(const std::function<void()>& handler);
    void ShowWallet(TWallet wallet);
    void ReleaseWallet();
    void ShowCoinOfWallet();
    void CreateBarcodeComponent();
    void PaintPreview(const QPaintEvent& event);
    void ReportPreviewFailure(const QString& message);
    void OpenWebSite(int coin);
    void CreatePrintFlow();
    void ShowPrintStatus(const QString& text);
    void ShowPrintState();
    void ShowPrinterLookUp();
    void LookUpMissingPrinters();
    void NotePrintPress(const QEvent& event);
    void CancelPrintBtnClick();

    void FormCreate();
    void Button1Click();
    void CoinComboChange();
    void Edit4Change();
    void ZoomEdChange();
    void PrinterSetupBtnClick();
    void PrintBtnClick();
    void PaintBox1Paint();
    void ScrollBox1MouseWheelDown();
    void ScrollBox1MouseWheelUp();
    void BitBtn2Click();
    void BitBtn3Click();

    TWalletGenerator FGenerate;
    TErrorReporter FReportError;
    std::optional<TWallet> FWallet;
    // Printer setup, and the printer it chose.
    std::unique_ptr<TPrinterSetup> PrinterSetupDialog1;
    QPrinter& FPrinter;
    // Whether the frame of the shown window is checked (FitFrameIntoScreen).
    bool FFrameChecked = false;
    // Whether the current run of failing preview paints has been reported.
    bool FPreviewFailureReported = false;
    // Every print, and the page on its way to a printer.
    std::unique_ptr<TPrintFlow> FPrintFlow;
    // What the status bar was last told about printers that could not be
    // looked up; empty when nothing.
    QString FPrinterLookUpSaid;
    // The time stamp of the last press on the print button, and whether it
    // came within the double-click interval of the one before (NotePrintPress).
    std::optional<quint64> FLastPrintPress;
    bool FPrintPressRepeated = false;

    // The QR code painter of the page, set up by CreateBarcodeComponent.
    std::unique_ptr<TBarcodeComponent> BarcodeComponent1;
    // The page's fonts 1 to 4, fixed in points so that the printed page does
    // not depend on the screen: Tahoma 14 bold, 9 bold, 12 bold and 8.
    const TFont FontDialog1{"Tahoma", 14, clBlack, true};
    const TFont FontDialog2{"Tahoma", 9, clBlack, true};
    const TFont FontDialog3{"Tahoma", 12, clBlack, true};
    const TFont FontDialog4{"Tahoma", 8, clBlack, false};

    // Owned by Qt's widget tree; the pointers only look at them.
    QPushButton* BitBtn1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* PaintBox1 = nullptr;
    QSpinBox* ZoomEd = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* PrinterSetupBtn = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* CoinCombo = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    TStatusLine* StatusLine1 = nullptr;    // what the status bar says, whole
    QToolButton* CancelPrintBtn = nullptr; // in the status bar while a page is on its way
    // The copies of the wallet's texts outside it, in the clipboard and the
    // key fields; made with the fields.
    std::unique_ptr<TWalletCopies> FWalletCopies;
};

} // namespace qn
