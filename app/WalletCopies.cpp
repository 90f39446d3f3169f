#include "app/WalletCopies.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <string>

#include "platform/qt/QtWipe.h"

namespace qn {

namespace {

// The shortest piece of a wallet text that counts as a copy of it: shorter
// pieces tell little about a key or an address and may well be unrelated
// texts.
constexpr qsizetype MinimumPiece = 8;

// True when held, blanks around it aside, contains the wallet text or is a
// piece of it of at least MinimumPiece characters. Compared in place: no
// further copy of either text is made.
bool HoldsPieceOf(QStringView held, const std::string& walletText) {
    if (walletText.empty())
        return false;
    const QLatin1String text(walletText.data(), qsizetype(walletText.size()));
    const QStringView trimmed = held.trimmed();
    return trimmed.contains(text) || (trimmed.size() >= MinimumPiece && text.contains(trimmed));
}

// True when held is a copy of any text of the wallet, its address included:
// an address pasted after its wallet was replaced sends coins to keys that no
// longer exist anywhere.
bool HoldsPieceOf(QStringView held, const TWallet& wallet) {
    return HoldsPieceOf(held, wallet.address) || HoldsPieceOf(held, wallet.key1) ||
           HoldsPieceOf(held, wallet.key2);
}

} // namespace

void TWalletCopies::ClearClipboard(const TWallet& wallet) const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        if (mode == QClipboard::Selection && !clipboard->supportsSelection())
            continue;
        QString held = clipboard->text(mode);
        if (HoldsPieceOf(held, wallet)) {
            clipboard->clear(mode);
            if (held.isDetached())
                Wipe(held);
        }
    }
}

void TWalletCopies::Release(TWallet& wallet) const {
    ClearClipboard(wallet);
    for (QLineEdit* field : FKeyFields) {
        QString text = field->text();
        Wipe(text);
        QString shown = field->displayText();
        Wipe(shown);
    }
    Wipe(wallet);
}

} // namespace qn
