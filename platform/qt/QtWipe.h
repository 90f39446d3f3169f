#pragma once

#include <QString>

#include "platform/Wipe.h"

namespace qn {

// Wipes the characters of a Qt text in place and leaves the text empty. Qt's
// texts share their storage between copies, and the wipe is done in the
// shared storage: every copy of the text turns to zeros. Meant for a text
// whose copies are all about to be replaced or released (the texts of the key
// fields, before the fields get a new wallet's keys). Text that Qt keeps in
// read-only storage (literals) holds no secret and is left alone.
inline void Wipe(QString& text) noexcept {
    if (text.data_ptr().isMutable()) {
        const qsizetype characters = text.capacity() - text.data_ptr().freeSpaceAtBegin();
        Wipe(const_cast<QChar*>(text.constData()), std::size_t(characters) * sizeof(QChar));
    }
    text.clear();
}

} // namespace qn
