#include "app/MainForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleHints>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <exception>
#include <utility>

#include "app/PlainMessages.h"
#include "app/PrinterSetup.h"
#include "app/ScreenFit.h"
#include "app/StatusLine.h"
#include "app/WalletCopies.h"
#include "platform/Exceptions.h"
#include "platform/qt/PageImage.h"
#include "platform/qt/QtCanvas.h"
#include "print/PrintFlow.h"
#include "wallet/CoinTable.h"

namespace qn {

namespace {

// Window geometry in pixels, laid out for a screen of 96 pixels per inch.
constexpr int ClientWidth = 768;
constexpr int ClientHeight = 533;
constexpr int Panel1Height = 73;
constexpr int Panel2Height = 120;
constexpr int StatusBarHeight = 19;
// The smallest window keeps every control whole: as wide as laid out (the
// fields reach to 761, with the margin beside them), and as high as the tool
// bar, the fields and the status bar with a strip of the preview and its
// scroll bars between them.
constexpr int MinimumPreviewHeight = 100;
constexpr int MinimumClientHeight = Panel1Height + Panel2Height + MinimumPreviewHeight + StatusBarHeight;
constexpr QSize MinimumClientSize(ClientWidth, MinimumClientHeight);
constexpr int InitialPaintBoxSide = 105;
constexpr int WheelStep = 10;
// The bare border around the page in the preview, where the scroll box shows.
constexpr int PreviewMargin = 10;
// The coins whose web sites the two web-site buttons open.
constexpr int BitBtn2Coin = 0;
constexpr int BitBtn3Coin = 1;

// The caption field's pale yellow (red 255, green 255, blue 191), and the
// black of its text, which reads on it in every theme.
const QColor CaptionFieldColour(255, 255, 191);
const QColor CaptionTextColour(0, 0, 0);

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback, const QStyle* style) {
    return QIcon::fromTheme(QString::fromLatin1(name), style->standardIcon(fallback));
}

} // namespace

TMainForm::TMainForm(TWalletGenerator generate, TErrorReporter reportError, QWidget* parent)
    : QMainWindow(parent), FGenerate(std::move(generate)), FReportError(std::move(reportError)),
      PrinterSetupDialog1(std::make_unique<TPrinterSetup>(this)), FPrinter(PrinterSetupDialog1->Printer()) {
    if (!FReportError)
        FReportError = [this](const QString& message) { ShowErrorMessage(this, windowTitle(), message); };
    setObjectName("MainForm");
    setWindowTitle(Caption);
    // Tahoma, the face of the page's texts (see RegisterTahomaFaces); where it
    // is missing the font system substitutes. The fields show every character
    // of a key as itself.
    setFont(WithoutShaping(QFont("Tahoma", 8)));

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* panel1 = new QWidget(client);
    panel1->setObjectName("Panel1");
    panel1->setFixedHeight(Panel1Height);
    auto* panel2 = new QWidget(client);
    panel2->setObjectName("Panel2");
    panel2->setFixedHeight(Panel2Height);
    CreatePanel1(panel1);
    CreatePanel2(panel2);
    CreateScrollBox();
    layout->addWidget(panel1);
    layout->addWidget(panel2);
    layout->addWidget(ScrollBox1, 1);
    setCentralWidget(client);
    statusBar()->setObjectName("StatusBar1");
    StatusLine1 = new TStatusLine(*statusBar(), StatusBarHeight);
    CancelPrintBtn = new QToolButton;
    CancelPrintBtn->setObjectName("CancelPrintBtn");
    CancelPrintBtn->setText("Cancel printing");
    statusBar()->addPermanentWidget(CancelPrintBtn);
    CancelPrintBtn->hide();
    FWalletCopies = std::make_unique<TWalletCopies>(Edit2, Edit3);

    PlaceOnScreen();
    CreateBarcodeComponent();
    CreatePrintFlow();
    ConnectHandlers();
    Guarded([this] { FormCreate(); });
    ShowPrinterLookUp();
}

// The window as laid out where the screen's available area holds it with a
// frame, smaller where it does not (down to a minimum that fits as well), and
// centred in that area; at a scale factor the area holds fewer of the window's
// pixels. The frame is checked once the window is shown.
void TMainForm::PlaceOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        setMinimumSize(MinimumClientSize);
        resize(ClientWidth, ClientHeight);
        return;
    }
    FitInto(*this, screen->availableGeometry(), FrameRoom(*screen), QSize(ClientWidth, ClientHeight),
            MinimumClientSize);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Once on the screen, framed: the frame is known.
    if (!FFrameChecked && windowHandle() != nullptr) {
        FFrameChecked = true;
        WhenFirstExposed(*this,
                         [this] { Guarded([this] { FitFrameIntoScreen(*this, MinimumClientSize); }); });
    }
}

QPushButton* TMainForm::AddButton(QWidget* panel, const char* name, const char* caption, const QRect& place) {
    auto* button = new QPushButton(QString::fromUtf8(caption), panel);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

QLabel* TMainForm::AddLabel(QWidget* panel, const char* name, const char* caption, int left, int top) {
    auto* label = new QLabel(QString::fromUtf8(caption), panel);
    label->setObjectName(name);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLineEdit* TMainForm::AddEdit(QWidget* panel, const char* name, const QRect& place) {
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(name);
    edit->setGeometry(place);
    return edit;
}

// The tool bar: the three action buttons, the zoom and the web-site buttons.
void TMainForm::CreatePanel1(QWidget* panel) {
    BitBtn1 = AddButton(panel, "BitBtn1", "Generate new wallet...", QRect(8, 8, 169, 25));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    PrintBtn = AddButton(panel, "PrintBtn", "Print paper wallet", QRect(184, 8, 161, 25));
    PrintBtn->setIcon(ThemeIcon("document-print", QStyle::SP_FileIcon, style()));
    PrinterSetupBtn = AddButton(panel, "PrinterSetupBtn", "Printer setup...", QRect(352, 8, 161, 25));
    PrinterSetupBtn->setIcon(ThemeIcon("document-properties", QStyle::SP_FileDialogDetailedView, style()));
    Label4 = AddLabel(panel, "Label4", "Zoom in %:", 536, 8);
    ZoomEd = new QSpinBox(panel);
    ZoomEd->setObjectName("ZoomEd");
    ZoomEd->setGeometry(600, 8, 81, 21);
    ZoomEd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZoomEd->setRange(10, 1000);
    ZoomEd->setSingleStep(10);
    ZoomEd->setValue(100);
    Label4->setBuddy(ZoomEd);
    BitBtn2 = AddButton(panel, "BitBtn2", Coin(BitBtn2Coin).webSiteCaption, QRect(8, 40, 225, 25));
    BitBtn3 = AddButton(panel, "BitBtn3", Coin(BitBtn3Coin).webSiteCaption, QRect(240, 40, 225, 25));
}

// The coin list, the wallet's read-only fields and the page caption.
void TMainForm::CreatePanel2(QWidget* panel) {
    Label6 = AddLabel(panel, "Label6", "Coin:", 8, 8);
    CoinCombo = new QComboBox(panel);
    CoinCombo->setObjectName("CoinCombo");
    CoinCombo->setGeometry(240, 0, 521, 21);
    for (int coin = 0; coin < CoinCount; ++coin)
        CoinCombo->addItem(QString::fromUtf8(Coin(coin).listName));
    // Every coin picked makes a new wallet in place of the one on screen, so
    // only a click or the keyboard picks one: the wheel is kept from the list
    // (see eventFilter), and it does not give the list the focus, where the
    // arrow keys would pick.
    CoinCombo->setFocusPolicy(Qt::StrongFocus);
    CoinCombo->installEventFilter(this);
    Label1 = AddLabel(panel, "Label1", "Public address (to receive coins):", 8, 24);
    Edit1 = AddEdit(panel, "Edit1", QRect(240, 24, 521, 21));
    Label2 = AddLabel(panel, "Label2", "Private key 1 (to spend coins):", 8, 48);
    Edit2 = AddEdit(panel, "Edit2", QRect(240, 48, 521, 21));
    Label3 = AddLabel(panel, "Label3", "Private key 2 (to decrypt the hollowmark):", 8, 72);
    Edit3 = AddEdit(panel, "Edit3", QRect(240, 72, 521, 21));
    // Read-only, yet the user can still select and copy the texts.
    for (QLineEdit* field : {Edit1, Edit2, Edit3})
        field->setReadOnly(true);
    Label5 = AddLabel(panel, "Label5", "Caption:", 8, 96);
    Edit4 = AddEdit(panel, "Edit4", QRect(240, 96, 521, 21));
    // Each field is known by the label beside it, to screen readers too.
    for (const auto& [label, field] : {std::pair<QLabel*, QWidget*>{Label6, CoinCombo},
                                       {Label1, Edit1},
                                       {Label2, Edit2},
                                       {Label3, Edit3},
                                       {Label5, Edit4}})
        label->setBuddy(field);
    // The field's own background takes its own text colour: the theme's
    // text colour is made for the theme's background (white in a dark theme).
    QPalette palette = Edit4->palette();
    palette.setColor(QPalette::Base, CaptionFieldColour);
    palette.setColor(QPalette::Text, CaptionTextColour);
    Edit4->setPalette(palette);
    Edit4->setText("Paper wallet");
}

// The scrolling area of the preview with the preview surface in it.
void TMainForm::CreateScrollBox() {
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    PaintBox1 = new QWidget;
    PaintBox1->setObjectName("PaintBox1");
    PaintBox1->resize(InitialPaintBoxSide, InitialPaintBoxSide);
    ScrollBox1->setWidget(PaintBox1);
    // The wheel over the preview or the bare area around it scrolls the box.
    ScrollBox1->viewport()->installEventFilter(this);
    PaintBox1->installEventFilter(this);
}

// The QR code painter as the page needs it: QR codes at level M in the mode
// and the smallest version that hold each text, mask 0, black on white, and an
// error box in place of a symbol that cannot be made. Set through its setters
// so that their checks and notifications run. The text is a placeholder that
// the page replaces before every symbol.
void TMainForm::CreateBarcodeComponent() {
    BarcodeComponent1 = std::make_unique<TBarcodeComponent>();
    TBarcodeComponent& barcode = *BarcodeComponent1;
    barcode.SetBarcodeSymbology(TBarcodeSymbology::bcQRCode);
    barcode.SetBackgroundColor(clWhite);
    barcode.SetLinesColor(clBlack);
    barcode.ErrorInfo().SetMode(TEBarcodeExceptionMode::emDrawErrorString);
    TQRParams& qr = barcode.Params().QRCode();
    qr.SetEccLevel(TQrEccLevel::QrEccLevelM);
    qr.SetMode(TQrMode::QrAutomatic);
    qr.SetMicroQR(false);
    qr.SetVersion(0);
    qr.SetMask(0);
    barcode.Params().GS1().SetFNC1Type(TFNC1Type::fnc1None);
    using enum TBarcodeOption;
    barcode.SetOptions({boSecurity, boStartStopLines, boAddOnUp, boEnableEditor, boAutoSize, boAutoHint,
                        boAutoCheckDigit, boEditorAfterCreate});
    barcode.SetBarCode(u"Quillnest");
}

void TMainForm::ConnectHandlers() {
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(PrintBtn, &QPushButton::clicked, this, [this] { Guarded([this] { PrintBtnClick(); }); });
    PrintBtn->installEventFilter(this); // its presses, for the double-click (NotePrintPress)
    connect(PrinterSetupBtn, &QPushButton::clicked, this,
            [this] { Guarded([this] { PrinterSetupBtnClick(); }); });
    connect(ZoomEd, &QSpinBox::valueChanged, this, [this] { Guarded([this] { ZoomEdChange(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn2Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn3Click(); }); });
    connect(CoinCombo, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { CoinComboChange(); }); });
    connect(Edit4, &QLineEdit::textChanged, this, [this] { Guarded([this] { Edit4Change(); }); });
    connect(CancelPrintBtn, &QToolButton::clicked, this,
            [this] { Guarded([this] { CancelPrintBtnClick(); }); });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PrintBtn)
        NotePrintPress(*event);
    if (watched == PaintBox1 && event->type() == QEvent::Paint) {
        PaintPreview(*static_cast<QPaintEvent*>(event));
        return true;
    }
    // The wheel over the coin list goes by it to the panel, which does nothing
    // with it, as with the fields beside the list: the preview scrolls only
    // under the pointer, where the person sees it move.
    if (watched == CoinCombo && event->type() == QEvent::Wheel) {
        event->ignore();
        return true;
    }
    if ((watched != ScrollBox1->viewport() && watched != PaintBox1) || event->type() != QEvent::Wheel)
        return QMainWindow::eventFilter(watched, event);
    const int turn = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (turn == 0)
        return QMainWindow::eventFilter(watched, event);
    if (turn < 0)
        Guarded([this] { ScrollBox1MouseWheelDown(); });
    else
        Guarded([this] { ScrollBox1MouseWheelUp(); });
    return true;
}

void TMainForm::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const EAbort&) {
        // The silent abort: the action ends without a message.
    } catch (const std::exception& error) {
        FReportError(QString::fromUtf8(error.what()));
    } catch (...) {
        FReportError("An unknown error occurred.");
    }
}

// The texts are shown from their first character: an address is longer than
// its field, and its start is what a user compares. What the status bar said
// of the wallet replaced goes with it.
void TMainForm::ShowWallet(TWallet wallet) {
    ReleaseWallet();
    StatusLine1->Show(QString());
    for (auto [field, text] :
         {std::pair{Edit1, &wallet.address}, {Edit2, &wallet.key1}, {Edit3, &wallet.key2}}) {
        field->setText(QString::fromStdString(*text));
        field->setCursorPosition(0);
    }
    FWallet = std::move(wallet);
    ShowCoinOfWallet();
}

// Lets go of the wallet on screen: no copy of its texts is left behind.
void TMainForm::ReleaseWallet() {
    if (FWallet)
        FWalletCopies->Release(*FWallet);
}

// Sets the coin list to the wallet on screen without firing its change event.
void TMainForm::ShowCoinOfWallet() {
    const QSignalBlocker blocker(CoinCombo);
    CoinCombo->setCurrentIndex(FWallet ? FWallet->coin : 0);
}

// A page still on its way to a printer is cancelled at once, whatever step it
// is at; its hand-over ends on its own, cancelling the job on the print
// server, and the window does not wait for it.
void TMainForm::closeEvent(QCloseEvent* event) {
    FPrintFlow->LetGo();
    if (FWallet)
        FWalletCopies->ClearClipboard(*FWallet);
    QMainWindow::closeEvent(event);
}

TMainForm::~TMainForm() {
    FPrintFlow.reset();
    ReleaseWallet();
}

QPrinter& TMainForm::Printer() {
    return FPrinter;
}

void TMainForm::SetPrintServerTimeLimit(std::chrono::milliseconds limit) {
    FPrintFlow->SetTimeLimit(limit);
}

// Where the desktop can open no browser, the person is told, with the
// address to open themselves.
void TMainForm::OpenWebSite(int coin) {
    const char* const address = Coin(coin).webSite;
    if (!QDesktopServices::openUrl(QUrl(QString::fromUtf8(address))))
        throw Exception(std::string("No web browser could be opened for the web site. Open its address in "
                                    "a web browser yourself:\n\n") +
                        address);
}

void TMainForm::FormCreate() {
    ShowCoinOfWallet();
    Button1Click();
}

// A failed generation changes nothing: the fields keep the previous wallet and
// the coin list goes back to that wallet's coin before the error is reported.
void TMainForm::Button1Click() {
    const int coin = CoinCombo->currentIndex();
    try {
        ShowWallet(FGenerate(coin));
    } catch (...) {
        ShowCoinOfWallet();
        throw;
    }
    PaintBox1Paint();
}

void TMainForm::CoinComboChange() {
    Button1Click();
}

void TMainForm::Edit4Change() {
    PaintBox1Paint();
}

void TMainForm::ZoomEdChange() {
    PaintBox1Paint();
}

// Printer setup chooses; the preview follows the page now chosen, whether
// the person pressed OK or Cancel. It waits, as printing does, while a page is
// on its way (the button is disabled meanwhile).
void TMainForm::PrinterSetupBtnClick() {
    if (FPrintFlow->State() != TPrintFlow::TState::Idle)
        return;
    PrinterSetupDialog1->Execute();
    ShowPrinterLookUp();
    PaintBox1Paint();
}

// Says in the status bar that the printers could not be looked up, while a
// print would need them; once they are looked up (or a PDF file is chosen),
// what it said goes.
void TMainForm::ShowPrinterLookUp() {
    const QString said =
        PrinterSetupDialog1->NeedsLookUp()
            ? QString("The printers could not be looked up: %1. Printer setup and Print ask it again.")
                  .arg(PrinterSetupDialog1->LookUpFailure())
            : QString();
    if (!said.isEmpty())
        StatusLine1->Show(said);
    else if (!FPrinterLookUpSaid.isEmpty() && StatusLine1->text() == FPrinterLookUpSaid)
        StatusLine1->Show(QString());
    FPrinterLookUpSaid = said;
}

// A print that would find no printer because the printers could not be looked
// up asks the print server again, within its bound. Where it answers now, the
// page goes to its default printer, as after a start-up where it answered, and
// the preview follows that printer's paper; where it does not, nothing is
// printed and the person is told why.
void TMainForm::LookUpMissingPrinters() {
    if (!PrinterSetupDialog1->NeedsLookUp())
        return;
    if (!PrinterSetupDialog1->LookUpPrinters()) {
        const QString& advice = PrinterSetupDialog1->LookUpAdvice();
        const QString retry = advice.isEmpty() ? "Check that the print service is running and that this "
                                                 "computer can reach it, then print again"
                                               : advice + " Then print again";
        const QString message =
            QString("Nothing was printed: the printers could not be looked up (%1). %2, or "
                    "choose \"Print to File (PDF)\" in Printer setup.")
                .arg(PrinterSetupDialog1->LookUpFailure(), retry);
        FPrinterLookUpSaid.clear();
        StatusLine1->Show(message);
        throw Exception(message.toStdString());
    }
    ShowPrinterLookUp();
    PaintBox1Paint();
}

// Notes each press on the print button by the window system's clock (the
// event's time stamp, not the time it is handled: a print may keep the window
// busy while the next press waits). A press that follows the one before it
// within the desktop's double-click interval is the second half of a
// double-click: its click prints nothing (PrintBtnClick).
void TMainForm::NotePrintPress(const QEvent& event) {
    bool press = false;
    if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick)
        press = static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
    else if (event.type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(event);
        press = !key.isAutoRepeat() && (key.key() == Qt::Key_Space || key.key() == Qt::Key_Select);
    }
    if (!press)
        return;
    const quint64 at = static_cast<const QInputEvent&>(event).timestamp();
    if (at == 0) { // a press without a time: not known to be a double-click
        FPrintPressRepeated = false;
        FLastPrintPress.reset();
        return;
    }
    if (FLastPrintPress && at == *FLastPrintPress)
        return; // the double-click event of the press just noted
    const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    FPrintPressRepeated = FLastPrintPress && at > *FLastPrintPress && at - *FLastPrintPress < interval;
    FLastPrintPress = at;
}

// One job of one page on the chosen printer, drawn at the printer's own
// resolution with unscaled fonts (TPrintFlow). Nothing is printed without a
// wallet, and a job that cannot start, fails while drawing or ends in an error
// is reported, in the status bar too.
void TMainForm::PrintBtnClick() {
    if (std::exchange(FPrintPressRepeated, false))
        return; // the second press of a double-click: one print
    if (FPrintFlow->State() != TPrintFlow::TState::Idle)
        return; // the button is disabled meanwhile
    // What the bar said of an earlier print is no longer true once this one
    // starts, whether or not this one is refused.
    StatusLine1->Show(QString());
    if (!FWallet)
        throw Exception("There is no wallet to print: no wallet has been generated.");
    LookUpMissingPrinters();
    FPrintFlow->Print(QString::fromStdString(FWallet->address));
}

// The print flow draws the page of the wallet on screen and asks the person
// before a file is replaced; what it says goes to the status bar and the
// error reporter, and the controls follow its state.
void TMainForm::CreatePrintFlow() {
    FPrintFlow = std::make_unique<TPrintFlow>(
        FPrinter,
        [this](TCanvas& canvas, int dotsPerInch, int width, int height) {
            const long double pixelsPerMm = dotsPerInch / static_cast<long double>(MillimetresPerInch);
            DrawWallet(canvas, double(pixelsPerMm), 1.0, width, height);
        },
        [this](const QString& question) { return AskYesNo(this, windowTitle(), question); });
    connect(FPrintFlow.get(), &TPrintFlow::StatusChanged, this, &TMainForm::ShowPrintStatus);
    connect(FPrintFlow.get(), &TPrintFlow::MessageForPerson, this,
            [this](const QString& message) { Guarded([this, &message] { FReportError(message); }); });
    connect(FPrintFlow.get(), &TPrintFlow::StateChanged, this, &TMainForm::ShowPrintState);
}

void TMainForm::ShowPrintStatus(const QString& text) {
    StatusLine1->Show(text);
}

// While a page is on its way, printing again, Printer setup (whose dialog
// would ask the print server for its printers on the window's thread) and
// replacing the wallet (whose page it is) wait, and the status bar offers to
// cancel until the person has.
void TMainForm::ShowPrintState() {
    const TPrintFlow::TState state = FPrintFlow->State();
    const bool onItsWay = state != TPrintFlow::TState::Idle;
    PrintBtn->setEnabled(!onItsWay);
    PrinterSetupBtn->setEnabled(!onItsWay);
    BitBtn1->setEnabled(!onItsWay);
    CoinCombo->setEnabled(!onItsWay);
    CancelPrintBtn->setVisible(onItsWay);
    CancelPrintBtn->setEnabled(state == TPrintFlow::TState::OnItsWay);
}

void TMainForm::CancelPrintBtnClick() {
    FPrintFlow->Cancel();
}

void TMainForm::DrawWallet(TCanvas& canvas, double zoom, double zoom2, int w, int h) {
    static const TWallet NoWallet;
    const TWallet& wallet = FWallet ? *FWallet : NoWallet;
    const std::u16string caption = Edit4->text().toStdU16String();
    const TPageFonts fonts{FontDialog1, FontDialog2, FontDialog3, FontDialog4};
    TWalletPage(wallet, caption, *BarcodeComponent1, fonts).Draw(canvas, zoom, zoom2, w, h);
}

TPreviewGeometry TMainForm::PreviewNow() const {
    return PreviewGeometry(FPrinter.width(), FPrinter.height(), PaintBox1->logicalDpiX(),
                           FPrinter.logicalDpiX(), ZoomEd->value());
}

// Sizes the preview to the page plus its border; a size that changes repaints
// by itself, else the page is drawn again.
void TMainForm::PaintBox1Paint() {
    const TPreviewGeometry page = PreviewNow();
    const QSize size(page.Width + 2 * PreviewMargin, page.Height + 2 * PreviewMargin);
    if (PaintBox1->size() != size) {
        PaintBox1->resize(size);
        return;
    }
    PaintBox1->update();
}

// Draws the part of the page that the paint exposes, through an image of that
// part only: the memory stays that of the visible area at any zoom. A failure
// is shown in the preview and reported once until a paint succeeds again.
void TMainForm::PaintPreview(const QPaintEvent& event) {
    QPainter painter(PaintBox1);
    try {
        const TPreviewGeometry page = PreviewNow();
        if (PaintBox1->size() != QSize(page.Width + 2 * PreviewMargin, page.Height + 2 * PreviewMargin)) {
            // Sized after this paint, outside it; the resize paints again.
            QMetaObject::invokeMethod(
                this, [this] { Guarded([this] { PaintBox1Paint(); }); }, Qt::QueuedConnection);
            return;
        }
        const QRect pageArea(PreviewMargin, PreviewMargin, page.Width, page.Height);
        const QRect exposed = event.rect() & pageArea;
        if (!exposed.isEmpty()) {
            QImage part = NewPageImage(exposed.size(), PaintBox1->logicalDpiX());
            QPainter partPainter(&part);
            partPainter.translate(pageArea.topLeft() - exposed.topLeft());
            TQtCanvas canvas(partPainter);
            DrawWallet(canvas, page.Zoom, page.FontFactor, page.Width, page.Height);
            partPainter.end();
            painter.drawImage(exposed.topLeft(), part);
        }
        FPreviewFailureReported = false;
    } catch (const std::exception& error) {
        const QString message = QString::fromUtf8(error.what());
        painter.fillRect(event.rect(), Qt::white);
        painter.setPen(Qt::red);
        painter.drawText(QRect(QPoint(0, 0), PaintBox1->size()) & event.rect(),
                         Qt::AlignCenter | Qt::TextWordWrap, "The page cannot be shown: " + message);
        ReportPreviewFailure(message);
    }
}

// Reported after the paint, never from inside it, and once per run of failures.
void TMainForm::ReportPreviewFailure(const QString& message) {
    if (FPreviewFailureReported)
        return;
    FPreviewFailureReported = true;
    QMetaObject::invokeMethod(this, [this, message] { FReportError(message); }, Qt::QueuedConnection);
}

void TMainForm::ScrollBox1MouseWheelDown() {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    bar->setValue(bar->value() + WheelStep);
}

void TMainForm::ScrollBox1MouseWheelUp() {
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    bar->setValue(bar->value() - WheelStep);
}

void TMainForm::BitBtn2Click() {
    OpenWebSite(BitBtn2Coin);
}

void TMainForm::BitBtn3Click() {
    OpenWebSite(BitBtn3Coin);
}

} // namespace qn
