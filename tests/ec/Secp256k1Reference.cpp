/*
 * Wraps a libsecp256k1 context that is created for signing and verifying in the constructor and
 * destroyed in the destructor. It supplies reference public keys, their sums and products, and
 * compressed encodings. Each library call that returns a status is checked with EXPECT_EQ against
 * 1, so a failure marks the test as failed while the value is still returned. HexText gives the
 * upper-case hex these results are compared in.
 */
#include "tests/ec/Secp256k1Reference.h"

#include <gtest/gtest.h>

namespace qn::test {

std::string HexText(const TBytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

TSecp256k1Reference::TSecp256k1Reference()
    : FContext(secp256k1_context_create(SECP256K1_CONTEXT_SIGN | SECP256K1_CONTEXT_VERIFY)) {}

TSecp256k1Reference::~TSecp256k1Reference() {
    secp256k1_context_destroy(FContext);
}

TBytes TSecp256k1Reference::Scalar(const TBigInteger& k) {
    const TBytes magnitude = k.ToByteArrayUnsigned();
    // Left-pads the unsigned big-endian magnitude with zeros to 32 bytes, so k = 7 gives 31 zero
    // bytes followed by 07.
    TBytes scalar(32 - magnitude.size(), 0);
    scalar.insert(scalar.end(), magnitude.begin(), magnitude.end());
    return scalar;
}

secp256k1_pubkey TSecp256k1Reference::PublicKey(const TBigInteger& k) const {
    secp256k1_pubkey key;
    // The library refuses a scalar that is zero or not below n, and the hex of k then identifies
    // the failing case.
    EXPECT_EQ(secp256k1_ec_pubkey_create(FContext, &key, Scalar(k).data()), 1) << k.ToString(16);
    return key;
}

secp256k1_pubkey TSecp256k1Reference::Combine(const secp256k1_pubkey& a, const secp256k1_pubkey& b) const {
    const secp256k1_pubkey* keys[] = {&a, &b};
    secp256k1_pubkey sum;
    EXPECT_EQ(secp256k1_ec_pubkey_combine(FContext, &sum, keys, 2), 1);
    return sum;
}

secp256k1_pubkey TSecp256k1Reference::TweakMul(secp256k1_pubkey key, const TBigInteger& k) const {
    EXPECT_EQ(secp256k1_ec_pubkey_tweak_mul(FContext, &key, Scalar(k).data()), 1);
    return key;
}

std::string TSecp256k1Reference::Compressed(const secp256k1_pubkey& key) const {
    TBytes out(33);
    // length goes in as the buffer size, 33 bytes for a compressed key, and the library writes
    // back the length it used.
    std::size_t length = out.size();
    secp256k1_ec_pubkey_serialize(FContext, out.data(), &length, &key, SECP256K1_EC_COMPRESSED);
    return HexText(out);
}

bool TSecp256k1Reference::Parses(const TBytes& encoded) const {
    if (encoded.empty())
        return false; // the library treats a null input as caller misuse and aborts
    secp256k1_pubkey key;
    return secp256k1_ec_pubkey_parse(FContext, &key, encoded.data(), encoded.size()) == 1;
}

} // namespace qn::test
