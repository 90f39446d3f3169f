#pragma once

#include <string>
#include <string_view>

#include "core/hash/IHash.h"

namespace qn {

// Hands out a new hash object for an algorithm name, an alias or the text of
// its object identifier. Names are matched in upper case after the alias
// table, with "-" and "/" read as "_". Only SHA-256 and RIPEMD-160 are built;
// every other name raises the not-recognised error.
class TDigestUtilities {
  public:
    // The digest algorithms the registry can name, in their fixed order.
    enum class TDigestAlgorithm {
        GOST3411,
        MD2,
        MD4,
        MD5,
        RIPEMD128,
        RIPEMD160,
        RIPEMD256,
        RIPEMD320,
        SHA_1,
        SHA_224,
        SHA_256,
        SHA_384,
        SHA_512,
        SHA_512_224,
        SHA_512_256,
        SHA3_224,
        SHA3_256,
        SHA3_384,
        SHA3_512,
        TIGER_5_192,
        WHIRLPOOL,
    };

    // A new hash object, not initialised. A name that does not resolve raises
    // EArgumentCryptoException naming the mechanism as looked up.
    static IHashPtr GetDigest(std::string_view name);

    // Builds the identifier holders and the alias table (start-up); Finalize frees them.
    static void Boot();
    static void Finalize();
};

} // namespace qn
