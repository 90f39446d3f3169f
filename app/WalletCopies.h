#pragma once

#include "wallet/Wallet.h"

class QLineEdit;

namespace qn {

// The copies of a wallet's texts that the window leaves outside the wallet
// itself: in the clipboard and the primary selection, whoever put them there,
// and in the storage of the fields that show its keys. A wallet leaves nothing
// to paste behind it: when it is replaced and when the window closes, the
// clipboard and the selection are cleared where they hold its address or a
// key or a piece of one (other texts are left alone), and the texts of the
// wallet and of the key fields are wiped in place.
//
// Looks at the key fields, which the window owns and which outlive this
// object; keeps no text of its own.
class TWalletCopies {
  public:
    TWalletCopies(QLineEdit* key1Field, QLineEdit* key2Field) : FKeyFields{key1Field, key2Field} {}

    // Clears the clipboard and the primary selection where either holds the
    // address or a key of wallet or a piece of one. The text is wiped as well
    // where this is its last copy; a copy that still shares its storage with
    // a key field (a whole key selected there) is wiped with the field's text
    // by Release.
    void ClearClipboard(const TWallet& wallet) const;
    // Lets go of wallet: no copy of its texts is left in the clipboard or the
    // selection, and no copy of its keys in the key fields' storage (the
    // field's text and the copy it displays) or the wallet's own texts, which
    // are left empty.
    void Release(TWallet& wallet) const;

  private:
    QLineEdit* FKeyFields[2];
};

} // namespace qn
