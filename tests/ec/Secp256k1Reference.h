#pragma once

#include <secp256k1.h>

#include <string>

#include "core/bigint/BigInteger.h"
#include "platform/Types.h"

namespace qn::test {

// Upper-case hexadecimal of a byte array.
std::string HexText(const TBytes& bytes);

// libsecp256k1 as an independent reference for secp256k1 points: public keys
// from scalars below n, their sums and products, and its encoding parser.
class TSecp256k1Reference {
  public:
    TSecp256k1Reference();
    ~TSecp256k1Reference();
    TSecp256k1Reference(const TSecp256k1Reference&) = delete;
    TSecp256k1Reference& operator=(const TSecp256k1Reference&) = delete;

    // k as 32 big-endian bytes.
    static TBytes Scalar(const TBigInteger& k);

    secp256k1_pubkey PublicKey(const TBigInteger& k) const;
    secp256k1_pubkey Combine(const secp256k1_pubkey& a, const secp256k1_pubkey& b) const;
    secp256k1_pubkey TweakMul(secp256k1_pubkey key, const TBigInteger& k) const;
    std::string Compressed(const secp256k1_pubkey& key) const;
    // Whether libsecp256k1 accepts the encoding as a public key.
    bool Parses(const TBytes& encoded) const;

  private:
    secp256k1_context* FContext;
};

} // namespace qn::test
