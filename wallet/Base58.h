#pragma once

#include "wallet/IBase58.h"
#include "wallet/IBase58Alphabet.h"

namespace qn {

// Base58 over one alphabet; immutable, so one encoder serves any caller.
class TBase58 : public IBase58 {
  public:
    // An absent alphabet raises EArgumentNilBaseEncodingException.
    explicit TBase58(IBase58AlphabetPtr alphabet);

    std::string Encode(const TBytes& bytes) const override;
    // A character outside the alphabet raises EInvalidOperationBaseEncodingException.
    TBytes Decode(std::string_view text) const override;

    // The shared encoders over the shared alphabets, made at start-up after
    // the alphabets and released at exit before them.
    static void CreateEncoders();
    static void DestroyEncoders();
    static IBase58Ptr Bitcoin() { return FBitcoin; }
    static IBase58Ptr Second() { return FSecond; }
    static IBase58Ptr Third() { return FThird; }

  private:
    IBase58AlphabetPtr Falphabet; // never null

    static IBase58Ptr FBitcoin, FSecond, FThird;
};

} // namespace qn
