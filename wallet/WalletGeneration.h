#pragma once

#include <functional>

#include "core/securerandom/ISecureRandom.h"
#include "platform/Types.h"
#include "wallet/Wallet.h"

namespace qn {

// The key material of one wallet, as the key-pair generator hands it over.
// Private keys are 32-byte big-endian scalars; public keys are compressed
// (SEC 1, 2.3.3): 0x02 or 0x03 for the parity of Y, then X as 32 bytes.
struct TWalletKeys {
    TBytes privateKey1;
    TBytes privateKey2;
    TBytes publicKey1;
    TBytes publicKey2;
};

// The wallet texts of a coin for two key pairs, all Base58Check over the
// Bitcoin alphabet:
//   address  version byte, RIPEMD-160(SHA-256(public key 1)), for coins that
//            carry a second key also public key 2, then the checksum;
//   key i    key prefix byte, private key i, 0x01 (its public key is used
//            compressed), then the checksum,
// where the checksum is the first 4 bytes of SHA-256(SHA-256(what precedes)).
// key2 stays empty for coins without a second key. A key of the wrong length or
// form raises EArgumentCryptoException; an unknown coin raises qn::Exception.
TWallet EncodeWallet(int coin, const TWalletKeys& keys);

// One key pair as the key-pair generator hands it over: the private scalar in
// signed big-endian form (two's complement, as many bytes as the value and a
// sign bit need) and the compressed public key.
struct TDrawnKeyPair {
    TBytes signedScalar;
    TBytes publicKey;
};

// Draws the next key pair; raises when it cannot (a failing random source).
using TKeyPairSource = std::function<TDrawnKeyPair()>;

// Attempts of two key pairs before GenerateWallet gives up. Each attempt passes
// with a chance of about one in four, so good key pairs fail this many times in
// a row with a chance below 10^-124; a broken random source (one that repeats a
// valid key of the wrong length) would otherwise hang the window.
constexpr int MaxKeyPairAttempts = 1000;

// Draws two key pairs, both again until each scalar's signed form is exactly
// 32 bytes long (2^247 <= d < 2^255, so the 32 bytes are also its plain form),
// and encodes the coin's wallet from them. After MaxKeyPairAttempts attempts
// it raises EInvalidOperationCryptoException.
TWallet GenerateWallet(int coin, const TKeyPairSource& drawKeyPair);

// A wallet for the coin from key pairs of the secp256k1 key-pair generator
// ("ECDSA", the named curve's parameters) drawing from random. Whatever the
// random source raises passes through; nothing is made up in its place.
TWallet GenerateWallet(int coin, const ISecureRandomPtr& random);

// The window's generation: a wallet for the coin from a new secure random
// generator, seeded afresh for this wallet.
TWallet GenerateFreshWallet(int coin);

} // namespace qn
