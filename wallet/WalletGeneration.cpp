/*
 * Turns two secp256k1 key pairs into a coin's wallet texts. GenerateFreshWallet hands a new random
 * source to GenerateWallet, which sets up the curve's key-pair generator and passes a drawing
 * lambda to the other GenerateWallet. That overload redraws until both scalars have 32 bytes, then
 * calls EncodeWallet, which checks the keys and builds the address and private-key texts through
 * Base58Check. Base58Check uses the shared Bitcoin encoder, so TBase58::CreateEncoders must have
 * run.
 */
#include "wallet/WalletGeneration.h"

#include <cassert>

#include "core/hash/HashFactory.h"
#include "core/securerandom/SecureRandom.h"
#include "ec/keys/ECKeyGenerationParameters.h"
#include "ec/keys/ECKeyPairGenerator.h"
#include "ec/params/ECDomainParameters.h"
#include "ec/params/SecNamedCurves.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/Wipe.h"
#include "wallet/Base58.h"
#include "wallet/CoinTable.h"

namespace qn {

namespace {

constexpr std::size_t PrivateKeyLength = 32;
constexpr std::size_t PublicKeyLength = 33;
constexpr std::size_t ChecksumLength = 4;
// Appended after the private key to mark that its public key is used in compressed form.
constexpr std::uint8_t CompressedKeyMarker = 0x01;

void CheckPrivateKey(const TBytes& key, const char* name) {
    if (key.size() != PrivateKeyLength)
        throw EArgumentCryptoException(
            Format("%s must be %u bytes, not %u", name, PrivateKeyLength, key.size()));
}

void CheckPublicKey(const TBytes& key, const char* name) {
    // The size test runs first, so key[0] is only read from a 33-byte key.
    if (key.size() != PublicKeyLength || (key[0] != 0x02 && key[0] != 0x03))
        throw EArgumentCryptoException(
            Format("%s must be a compressed public key of %u bytes", name, PublicKeyLength));
}

// Key material that is wiped when it goes out of scope, also on an exception.
struct TWipedKeys : TWalletKeys {
    // Only the private keys are wiped; the public keys are left as they are.
    ~TWipedKeys() {
        Wipe(privateKey1);
        Wipe(privateKey2);
    }
};

// The hash objects of one encoding; each Compute call is a whole digest.
struct THashes {
    IHashPtr sha256 = THashFactory::TCrypto::CreateSHA2_256();
    IHashPtr ripemd160 = THashFactory::TCrypto::CreateRIPEMD160();

    TBytes Sha256(const TBytes& bytes) const { return sha256->ComputeBytes(bytes)->GetBytes(); }
    TBytes Hash160(const TBytes& bytes) const { return ripemd160->ComputeBytes(Sha256(bytes))->GetBytes(); }
};

// Appends the first 4 bytes of SHA-256(SHA-256(bytes)) and writes the whole
// as Base58.
std::string Base58Check(TBytes& bytes, const THashes& hashes) {
    // The caller's buffer grows in place by the 4 checksum bytes, e.g. a 34-byte private-key
    // payload becomes 38 bytes.
    const TBytes checksum = hashes.Sha256(hashes.Sha256(bytes));
    bytes.insert(bytes.end(), checksum.begin(), checksum.begin() + ChecksumLength);
    return TBase58::Bitcoin()->Encode(bytes);
}

std::string AddressText(const TCoin& coin, const TWalletKeys& keys, const THashes& hashes) {
    // 1 version byte plus 20 hash bytes makes 21, or 54 with the 33-byte public key 2; with the
    // checksum, 25 or 58 bytes are encoded.
    TBytes payload{coin.versionByte};
    const TBytes keyHash = hashes.Hash160(keys.publicKey1);
    payload.insert(payload.end(), keyHash.begin(), keyHash.end());
    if (coin.carriesSecondKey)
        payload.insert(payload.end(), keys.publicKey2.begin(), keys.publicKey2.end());
    return Base58Check(payload, hashes);
}

// Wallet import form of a private key. The buffer held the key, so it is
// wiped before it is released.
std::string PrivateKeyText(const TCoin& coin, const TBytes& privateKey, const THashes& hashes) {
    TBytes bytes{coin.keyPrefix};
    // 1 + 32 + 1 + 4 = 38 bytes, so neither the insertions nor the checksum reallocate and leave
    // an unwiped copy of the key behind.
    bytes.reserve(1 + PrivateKeyLength + 1 + ChecksumLength);
    bytes.insert(bytes.end(), privateKey.begin(), privateKey.end());
    bytes.push_back(CompressedKeyMarker);
    std::string text = Base58Check(bytes, hashes);
    Wipe(bytes);
    return text;
}

} // namespace

TWallet EncodeWallet(int coin, const TWalletKeys& keys) {
    // The coin is looked up first, so an unknown coin raises before any key is checked.
    const TCoin& entry = Coin(coin);
    CheckPrivateKey(keys.privateKey1, "private key 1");
    // Key 2 is checked even for coins whose wallet does not show it.
    CheckPrivateKey(keys.privateKey2, "private key 2");
    CheckPublicKey(keys.publicKey1, "public key 1");
    CheckPublicKey(keys.publicKey2, "public key 2");
    const THashes hashes;
    TWallet wallet{coin, AddressText(entry, keys, hashes), PrivateKeyText(entry, keys.privateKey1, hashes),
                   ""};
    if (entry.carriesSecondKey)
        wallet.key2 = PrivateKeyText(entry, keys.privateKey2, hashes);
    return wallet;
}

TWallet GenerateWallet(int coin, const TKeyPairSource& drawKeyPair) {
    // Called only for its check, so an unknown coin raises before any key pair is drawn.
    Coin(coin);
    for (int attempt = 0; attempt < MaxKeyPairAttempts; ++attempt) {
        TDrawnKeyPair pair1 = drawKeyPair();
        TDrawnKeyPair pair2 = drawKeyPair();
        // A rejected attempt's keys are wiped by TWipedKeys at the end of the iteration.
        const TWipedKeys keys{{std::move(pair1.signedScalar), std::move(pair2.signedScalar),
                               std::move(pair1.publicKey), std::move(pair2.publicKey)}};
        // A scalar whose top byte is 0x80 or more needs a 0x00 sign byte, so its 33-byte form is
        // rejected and both pairs are drawn again.
        if (keys.privateKey1.size() == PrivateKeyLength && keys.privateKey2.size() == PrivateKeyLength)
            return EncodeWallet(coin, keys);
    }
    throw EInvalidOperationCryptoException(Format(
        "No two private keys of 32 bytes in %d attempts: the random source is broken", MaxKeyPairAttempts));
}

TWallet GenerateWallet(int coin, const ISecureRandomPtr& random) {
    Coin(coin);
    // The domain is rebuilt on every call from the named curve's parameters.
    const IX9ECParametersPtr curve = TSecNamedCurves::GetByName("secp256k1");
    const auto domain = std::make_shared<TECDomainParameters>(curve->GetCurve(), curve->GetG(), curve->GetN(),
                                                              curve->GetH(), curve->GetSeed());
    const auto generator = std::make_shared<TECKeyPairGenerator>("ECDSA");
    generator->Init(std::make_shared<TECKeyGenerationParameters>(domain, random));
    // The lambda holds generator by reference, which stays valid because GenerateWallet returns
    // before generator goes out of scope.
    return GenerateWallet(coin, [&generator] {
        const IAsymmetricCipherKeyPairPtr pair = generator->GenerateKeyPair();
        const auto privateKey = std::dynamic_pointer_cast<IECPrivateKeyParameters>(pair->GetPrivate());
        const auto publicKey = std::dynamic_pointer_cast<IECPublicKeyParameters>(pair->GetPublic());
        assert(privateKey && publicKey && "the EC generator makes EC keys");
        return TDrawnKeyPair{privateKey->GetD().ToByteArray(),
                             publicKey->GetQ()->Normalize()->GetEncoded(true)};
    });
}

TWallet GenerateFreshWallet(int coin) {
    return GenerateWallet(coin, std::make_shared<TSecureRandom>());
}

} // namespace qn
