#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/Wipe.h"

namespace qn {

// The word array of a big integer's absolute value: 32-bit words read as
// unsigned, most significant word first. Up to InlineWords words live inside
// the object, so arithmetic on 256- and 512-bit values does not allocate;
// longer arrays live on the heap. Copies are deep: no two arrays share words.
// The array itself keeps no invariant on its contents (leading zero words are
// allowed here); TBigInteger keeps its own.
//
// An array marked secret (a private scalar's words) has its words wiped
// whenever it lets go of them: on destruction, when assigned a new value, and
// when moved from (the inline words stay behind in the source). Copies and
// moves carry the mark. Unmarked arrays, the bulk of the arithmetic, pay one
// test of the mark on release.
class TMagnitude {
  public:
    using TWord = std::uint32_t;
    static constexpr std::size_t InlineWords = 16;
    // The longest array whose bit length still fits a signed 32-bit count.
    static constexpr std::size_t MaxWords = (std::size_t(1) << 26) - 1;

    TMagnitude() noexcept = default;
    // length zero words; raises EArithmeticCryptoException "Result too Large"
    // beyond MaxWords.
    explicit TMagnitude(std::size_t length) { Allocate(length, true); }
    TMagnitude(const TWord* words, std::size_t length) {
        Allocate(length, false);
        std::copy_n(words, length, data());
    }
    TMagnitude(std::initializer_list<TWord> words) : TMagnitude(words.begin(), words.size()) {}
    TMagnitude(const TMagnitude& other) : FSecret(other.FSecret) {
        if (other.FHeap) {
            Allocate(other.FLength, false);
            std::copy_n(other.data(), other.FLength, data());
        } else {
            CopyInline(other);
        }
    }
    TMagnitude(TMagnitude&& other) noexcept { Take(other); }
    TMagnitude& operator=(const TMagnitude& other) {
        if (this != &other) {
            TMagnitude copy(other);
            Take(copy);
        }
        return *this;
    }
    TMagnitude& operator=(TMagnitude&& other) noexcept {
        if (this != &other)
            Take(other);
        return *this;
    }
    ~TMagnitude() {
        if (FSecret) [[unlikely]]
            WipeWords();
    }

    // Marks the words as secret for the rest of this array's life and that of
    // its copies.
    void MarkSecret() noexcept { FSecret = true; }
    bool IsSecret() const noexcept { return FSecret; }

    std::size_t size() const noexcept { return FLength; }
    bool empty() const noexcept { return FLength == 0; }
    TWord* data() noexcept { return FHeap ? FHeap.get() : FInline; }
    const TWord* data() const noexcept { return FHeap ? FHeap.get() : FInline; }
    TWord& operator[](std::size_t i) noexcept { return data()[i]; }
    TWord operator[](std::size_t i) const noexcept { return data()[i]; }
    TWord back() const noexcept { return data()[FLength - 1]; }
    TWord* begin() noexcept { return data(); }
    TWord* end() noexcept { return data() + FLength; }
    const TWord* begin() const noexcept { return data(); }
    const TWord* end() const noexcept { return data() + FLength; }

    friend bool operator==(const TMagnitude& a, const TMagnitude& b) noexcept {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    void Allocate(std::size_t length, bool zeroFill);
    // Out of line: the arithmetic inlines only the test of the mark.
    void WipeWords() noexcept;
    void TakeSecret(TMagnitude& other) noexcept;
    void Take(TMagnitude& other) noexcept {
        if (FSecret || other.FSecret) [[unlikely]] {
            TakeSecret(other);
            return;
        }
        FHeap = std::move(other.FHeap);
        if (FHeap)
            FLength = other.FLength;
        else
            CopyInline(other);
        other.FLength = 0;
    }
    // The inline array is copied whole: a copy of fixed length compiles to a
    // few moves, where one of FLength words is a call.
    void CopyInline(const TMagnitude& other) noexcept {
        FLength = other.FLength;
        std::copy_n(other.FInline, InlineWords, FInline);
    }

    std::uint32_t FLength = 0; // at most MaxWords
    bool FSecret = false;
    std::unique_ptr<TWord[]> FHeap; // set exactly when FLength > InlineWords
    // Only the first FLength words are meaningful; all are initialised, so that
    // the array can be copied whole.
    TWord FInline[InlineWords] = {};
};

} // namespace qn
