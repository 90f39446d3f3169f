/*
 * Sizes a magnitude's words, rejecting lengths above MaxWords, keeping lengths up to InlineWords
 * off the heap, and zeroing on request.
 */
#include "core/Magnitude.h"

#include "platform/Exceptions.h"

namespace qn {

void TMagnitude::Allocate(std::size_t length, bool zeroFill) {
    if (length > MaxWords)
        throw EArithmeticCryptoException("Result too Large");
    FHeap.reset(length > InlineWords ? new TWord[length] : nullptr);
    FLength = length;
    if (zeroFill)
        std::fill_n(data(), length, TWord(0));
}

} // namespace qn
