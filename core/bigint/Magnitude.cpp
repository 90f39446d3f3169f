#include "core/bigint/Magnitude.h"

#include "platform/Exceptions.h"

namespace qn {

void TMagnitude::Allocate(std::size_t length, bool zeroFill) {
    if (length > MaxWords)
        throw EArithmeticCryptoException("Result too Large");
    FHeap.reset(length > InlineWords ? new TWord[length] : nullptr);
    FLength = std::uint32_t(length);
    if (zeroFill)
        std::fill_n(data(), length, TWord(0));
}

void TMagnitude::WipeWords() noexcept {
    if (FHeap)
        Wipe(FHeap.get(), FLength * sizeof(TWord));
    Wipe(FInline, sizeof FInline);
}

// Take where either side is secret: this array's replaced words are wiped
// first, other's inline copy after.
void TMagnitude::TakeSecret(TMagnitude& other) noexcept {
    if (FSecret)
        WipeWords();
    FHeap = std::move(other.FHeap);
    if (FHeap)
        FLength = other.FLength;
    else
        CopyInline(other);
    FSecret = other.FSecret;
    other.FLength = 0;
    if (other.FSecret)
        Wipe(other.FInline, sizeof other.FInline);
}

} // namespace qn
