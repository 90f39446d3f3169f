#include <gtest/gtest.h>

#include <secp256k1.h>

#include <random>
#include <set>
#include <sstream>
#include <string>

#include "platform/Exceptions.h"
#include "tests/support/Bytes.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/Python.h"
#include "tests/support/ScriptedSecureRandom.h"
#include "tests/wallet/ExampleWallets.h"
#include "wallet/WalletGeneration.h"

namespace qn {
namespace {

using test::BytesFromHex;
using test::HexOf;

// The compressed public key of a private key, from libsecp256k1 (an
// implementation independent of ours).
TBytes ReferencePublicKey(const TBytes& privateKey) {
    secp256k1_context* context = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    secp256k1_pubkey point;
    const bool valid = secp256k1_ec_pubkey_create(context, &point, privateKey.data()) == 1;
    TBytes encoded(33);
    std::size_t length = encoded.size();
    if (valid)
        secp256k1_ec_pubkey_serialize(context, encoded.data(), &length, &point, SECP256K1_EC_COMPRESSED);
    secp256k1_context_destroy(context);
    EXPECT_TRUE(valid) << "private key " << HexOf(privateKey);
    return encoded;
}

TWalletKeys KeysOf(const TBytes& d1, const TBytes& d2) {
    return {d1, d2, ReferencePublicKey(d1), ReferencePublicKey(d2)};
}

// Wallets of known scalars. d2 is the private key of the common Bitcoin
// wallet-import-format example (key KwdMAjGm...98617 in compressed form).
// Every text was computed independently with python3: affine secp256k1
// arithmetic of its own, hashlib's SHA-256 and RIPEMD-160 and its own Base58.
TEST(EncodeWalletTest, GivesTheKnownWalletsOfFixedScalars) {
    const TWalletKeys keys =
        KeysOf(BytesFromHex("18e14a7b6a307f426a94f8114701e7c8e774e7f9a47e2c2035db29a206321725"),
               BytesFromHex("0c28fca386c7a227600b2fe50b7cae11ec86d3bf1fbe471be89827e19d72aa1d"));
    const std::string bitcoinKey1 = "Kx45GeUBSMPReYQwgXiKhG9FzNXrnCeutJp4yjTd5kKxCitadm3C";
    const TWallet expected[] = {
        {0, "1WKZHjLWzH1sdEU64avdVg2khELgmQKj2fsNtZffNRTZj51TeoGwp4MJFbgEmGqGkgf6jPdj2eBERQx", bitcoinKey1,
         "KwdMAjGmerYanjeui5SHS7JkmpZvVipYvB2LJGU1ZxJwYvP98617"},
        {1, "ZAKppRHLwMeXUHww4ftvK2eL4UAiZmKZzza2ktWKbMRf3VvLjxzk2UFvXknjMZqaW5Hvz8Zfan9nUw1",
         "UpquaL69waMg7bD2s5PuThpUvSazsJvXepBtYzFJYTYf6asYrMXE",
         "UpRBUQtkA5WqFnSztd7sCYyyhtd4aq6AggQ9sXFh2fXeSnLHtd3Z"},
        {2, "1PMycacnJaSqwwJqjawXBErnLsZ7RkXUAs", bitcoinKey1, ""},
        {3, "LhavsnvcPEguCjzzuivpTFvYZ5vPWWHpbx", "T3tLiPmMqjN2RP3pEAfBucgdwEBArHfohWiKqY6AeiW7icU4GU9o", ""},
    };
    for (const TWallet& wallet : expected) {
        const TWallet got = EncodeWallet(wallet.coin, keys);
        EXPECT_EQ(got.address, wallet.address) << "coin " << wallet.coin;
        EXPECT_EQ(got.key1, wallet.key1) << "coin " << wallet.coin;
        EXPECT_EQ(got.key2, wallet.key2) << "coin " << wallet.coin;
        EXPECT_EQ(got.coin, wallet.coin);
    }
}

// Decodes every text of a wallet with python3 (hashlib and its own Base58)
// and checks checksum, version and prefix bytes, the compressed-key marker,
// the scalar, RIPEMD-160(SHA-256(public key 1)) and, for the Hollowmark
// coins, the embedded public key 2. Prints the first faults it finds. A line
// may give "-" for the scalars and public keys: they are then read from the
// key texts (and must lie in [2^247, 2^255)) and the public keys computed by
// python3's own affine secp256k1 arithmetic.
const char* const PythonWalletCheck = R"(
import hashlib, sys
faults = 0
def fault(*what):
    global faults
    faults += 1
    if faults <= 3:
        print(*what)
ALPHABET = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz'
BYTES = {0: (0x00, 0x80), 1: (0x3C, 0xBC), 2: (0x00, 0x80), 3: (0x30, 0xB0)}
def decode(text):
    n = 0
    for c in text:
        n = n * 58 + ALPHABET.index(c)
    zeros = len(text) - len(text.lstrip('1'))
    return b'\0' * zeros + n.to_bytes((n.bit_length() + 7) // 8, 'big')
def body(text, what, line):
    raw = decode(text)
    payload, checksum = raw[:-4], raw[-4:]
    if hashlib.sha256(hashlib.sha256(payload).digest()).digest()[:4] != checksum:
        fault('bad checksum of', what, 'in', line)
    return payload
P = 2**256 - 2**32 - 977
G = (0x79BE667EF9DCBBAC55A06295CE870B07029BFCDB2DCE28D959F2815B16F81798,
     0x483ADA7726A3C4655DA4FBFC0E1108A8FD17B448A68554199C47D08FFB10D4B8)
def add(a, b):
    if a is None: return b
    if b is None: return a
    if a[0] == b[0] and (a[1] + b[1]) % P == 0: return None
    if a == b: s = 3 * a[0] * a[0] * pow(2 * a[1], P - 2, P)
    else: s = (b[1] - a[1]) * pow(b[0] - a[0], P - 2, P)
    x = (s * s - a[0] - b[0]) % P
    return (x, (s * (a[0] - x) - a[1]) % P)
def compressed(d):
    q, a = None, G
    while d:
        if d & 1: q = add(q, a)
        a, d = add(a, a), d >> 1
    return (bytes([2 + (q[1] & 1)]) + q[0].to_bytes(32, 'big')).hex()
def scalar_of(key, line):
    d = body(key, 'key', line)[1:33]
    if not 2**247 <= int.from_bytes(d, 'big') < 2**255:
        fault('scalar outside [2^247, 2^255):', line)
    return d.hex()
for line in sys.stdin:
    coin, d1, d2, p1, p2, address, key1, key2 = line.split()
    coin = int(coin)
    version, prefix = BYTES[coin]
    if d1 == '-':
        d1 = scalar_of(key1, line)
        p1 = compressed(int(d1, 16))
        if coin < 2:
            d2 = scalar_of(key2, line)
            p2 = compressed(int(d2, 16))
    hash160 = hashlib.new('ripemd160', hashlib.sha256(bytes.fromhex(p1)).digest()).digest()
    expected = bytes([version]) + hash160 + (bytes.fromhex(p2) if coin < 2 else b'')
    if body(address, 'address', line) != expected:
        fault('address does not hold the expected payload:', line)
    keys = [(key1, d1), (key2, d2)] if coin < 2 else [(key1, d1)]
    for key, scalar in keys:
        if body(key, 'key', line) != bytes([prefix]) + bytes.fromhex(scalar) + b'\x01':
            fault('key does not hold prefix, scalar and marker:', line)
    if coin >= 2 and key2 != '-':
        fault('a second key is shown for a coin without one:', line)
)";

TEST(EncodeWalletTest, EveryTextBelongsToItsKeysByAnIndependentCheck) {
    const unsigned seed = std::random_device{}();
    std::mt19937_64 random(seed);
    std::ostringstream lines;
    for (int round = 0; round < 40; ++round) {
        for (int coin = 0; coin < 4; ++coin) {
            TBytes d1(32), d2(32);
            for (TBytes* d : {&d1, &d2})
                for (auto& b : *d)
                    b = std::uint8_t(random());
            const TWalletKeys keys = KeysOf(d1, d2);
            const TWallet wallet = EncodeWallet(coin, keys);
            lines << coin << ' ' << HexOf(d1) << ' ' << HexOf(d2) << ' ' << HexOf(keys.publicKey1) << ' '
                  << HexOf(keys.publicKey2) << ' ' << wallet.address << ' ' << wallet.key1 << ' '
                  << (wallet.key2.empty() ? "-" : wallet.key2) << '\n';
        }
    }
    EXPECT_EQ(test::RunPython(PythonWalletCheck, lines.str()), "") << "seed " << seed;
}

TEST(EncodeWalletTest, RejectsKeysOfTheWrongForm) {
    const TWalletKeys good = KeysOf(TBytes(32, 0x41), TBytes(32, 0x42));
    struct Case {
        const char* what;
        TWalletKeys keys;
    };
    std::vector<Case> cases(5, {"", good});
    cases[0] = {"short private key 1", good};
    cases[0].keys.privateKey1.pop_back();
    cases[1] = {"long private key 2", good};
    cases[1].keys.privateKey2.push_back(0);
    cases[2] = {"uncompressed public key 1", good};
    cases[2].keys.publicKey1[0] = 0x04;
    cases[3] = {"short public key 2", good};
    cases[3].keys.publicKey2.pop_back();
    cases[4] = {"empty public key 1", good};
    cases[4].keys.publicKey1.clear();
    for (const Case& c : cases)
        EXPECT_THROW(EncodeWallet(0, c.keys), EArgumentCryptoException) << c.what;
    EXPECT_THROW(EncodeWallet(4, good), Exception);
    EXPECT_THROW(EncodeWallet(-1, good), Exception);
}

// Signed forms of scalars outside [2^247, 2^255): 2^255 + 1 needs a zero sign
// byte in front (33 bytes), 2^247 - 1 fits in 31 bytes.
TEST(GenerateWalletTest, RedrawsBothPairsUntilBothScalarsTakeThirtyTwoBytes) {
    const TBytes d1 = BytesFromHex("18e14a7b6a307f426a94f8114701e7c8e774e7f9a47e2c2035db29a206321725");
    const TBytes d2 = BytesFromHex("0c28fca386c7a227600b2fe50b7cae11ec86d3bf1fbe471be89827e19d72aa1d");
    TBytes aboveRange(33, 0x00);
    aboveRange[1] = 0x80;
    aboveRange.back() = 0x01;
    const TBytes belowRange(31, 0xFF);
    const TBytes anyPublicKey = ReferencePublicKey(TBytes(32, 0x07));
    const std::vector<TDrawnKeyPair> script = {
        {aboveRange, anyPublicKey},   {d2, ReferencePublicKey(d2)}, // pair 1 too long
        {d1, ReferencePublicKey(d1)}, {belowRange, anyPublicKey},   // pair 2 too short
        {belowRange, anyPublicKey},   {aboveRange, anyPublicKey},   // both out
        {d1, ReferencePublicKey(d1)}, {d2, ReferencePublicKey(d2)}, // both fit
        {aboveRange, anyPublicKey},                                 // never drawn
    };
    std::size_t draws = 0;
    const TWallet wallet = GenerateWallet(0, [&] { return script.at(draws++); });
    EXPECT_EQ(draws, 8u);
    EXPECT_EQ(wallet, EncodeWallet(0, KeysOf(d1, d2)));
    EXPECT_EQ(wallet.key2, "KwdMAjGmerYanjeui5SHS7JkmpZvVipYvB2LJGU1ZxJwYvP98617");
}

// The whole chain from the random source: each 32-byte block the key-pair
// generator draws becomes a private scalar.
TEST(GenerateWalletTest, ScriptedDrawsGiveTheKnownWallets) {
    const TBytes d1 = BytesFromHex("18e14a7b6a307f426a94f8114701e7c8e774e7f9a47e2c2035db29a206321725");
    const TBytes d2 = BytesFromHex("0c28fca386c7a227600b2fe50b7cae11ec86d3bf1fbe471be89827e19d72aa1d");
    for (const TWallet& expected : test::ExampleWallets) {
        const auto random = std::make_shared<test::TScriptedSecureRandom>(std::vector<TBytes>{d1, d2});
        EXPECT_EQ(GenerateWallet(expected.coin, random), expected) << "coin " << expected.coin;
        EXPECT_EQ(random->Requests(), (std::vector<std::size_t>{32, 32})) << "coin " << expected.coin;
    }
}

// Valid private keys whose signed form is not 32 bytes: 0x8555...55 has 256
// bits (a zero sign byte in front: 33 bytes), 0x0055...55 has 247 bits (31
// bytes). The key-pair generator accepts both; the wallet draws both pairs
// again.
TEST(GenerateWalletTest, ScalarsOutsideThirtyTwoSignedBytesAreDrawnAgain) {
    const TBytes d1 = BytesFromHex("18e14a7b6a307f426a94f8114701e7c8e774e7f9a47e2c2035db29a206321725");
    const TBytes d2 = BytesFromHex("0c28fca386c7a227600b2fe50b7cae11ec86d3bf1fbe471be89827e19d72aa1d");
    TBytes wide(32, 0x55), narrow(32, 0x55);
    wide[0] = 0x85;
    narrow[0] = 0x00;
    const auto random =
        std::make_shared<test::TScriptedSecureRandom>(std::vector<TBytes>{wide, d2, d1, narrow, d1, d2});
    EXPECT_EQ(GenerateWallet(0, random), test::ExampleWallets[0]);
    EXPECT_EQ(random->Remaining(), 0u);
}

// Wallets of the program's own generation (fresh secure random generators),
// checked text by text by python3 alone.
TEST(GenerateWalletTest, FreshWalletsOfEveryCoinBelongToTheirKeys) {
    std::ostringstream lines;
    std::set<std::string> keys;
    for (int round = 0; round < 5; ++round) {
        for (int coin = 0; coin < 4; ++coin) {
            const TWallet wallet = GenerateFreshWallet(coin);
            EXPECT_EQ(wallet.coin, coin);
            EXPECT_TRUE(keys.insert(wallet.key1).second) << "a key came twice";
            lines << coin << " - - - - " << wallet.address << ' ' << wallet.key1 << ' '
                  << (wallet.key2.empty() ? "-" : wallet.key2) << '\n';
        }
    }
    EXPECT_EQ(test::RunPython(PythonWalletCheck, lines.str()), "");
}

// A source that keeps handing out a valid key of the wrong length (as a
// constant random source would) makes the generation give up instead of
// looping; a fitting last attempt is still taken.
TEST(GenerateWalletTest, GivesUpOnASourceThatNeverFits) {
    const TBytes d1 = BytesFromHex("18e14a7b6a307f426a94f8114701e7c8e774e7f9a47e2c2035db29a206321725");
    const TBytes d2 = BytesFromHex("0c28fca386c7a227600b2fe50b7cae11ec86d3bf1fbe471be89827e19d72aa1d");
    const TBytes wide = BytesFromHex("00aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    const TDrawnKeyPair tooLong{wide, ReferencePublicKey(TBytes(wide.begin() + 1, wide.end()))};
    const std::size_t draws = 2 * std::size_t(MaxKeyPairAttempts);

    std::size_t drawn = 0;
    EXPECT_EQ(test::MessageOf<EInvalidOperationCryptoException>([&] {
                  GenerateWallet(1, [&] {
                      ++drawn;
                      return tooLong;
                  });
              }),
              "No two private keys of 32 bytes in 1000 attempts: the random source is broken");
    EXPECT_EQ(drawn, draws);

    drawn = 0;
    const TWallet wallet = GenerateWallet(0, [&] {
        ++drawn;
        if (drawn <= draws - 2)
            return tooLong;
        return drawn == draws - 1 ? TDrawnKeyPair{d1, ReferencePublicKey(d1)}
                                  : TDrawnKeyPair{d2, ReferencePublicKey(d2)};
    });
    EXPECT_EQ(drawn, draws);
    EXPECT_EQ(wallet, EncodeWallet(0, KeysOf(d1, d2)));
}

TEST(GenerateWalletTest, AFailingSourceRaisesThrough) {
    const auto failing = []() -> TDrawnKeyPair { throw EAccessCryptoException("random source failed"); };
    EXPECT_THROW(GenerateWallet(2, failing), EAccessCryptoException);
}

} // namespace
} // namespace qn
