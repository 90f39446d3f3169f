#include "core/hash/SHA2_256Base.h"

#include <cstring>

#include "core/encoding/Converters.h"
#include "platform/Wipe.h"

namespace qn {

namespace {

inline std::uint32_t Rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// The functions of FIPS 180-4 section 4.1.2. Ch is written in an equivalent
// form with one operation fewer; Maj is folded into Round. The big sigmas nest
// their rotations (rotr 2 ^ rotr 13 ^ rotr 22 = rotr 2 of (x ^ rotr 11 of
// (x ^ rotr 9 of x))), which needs fewer register copies.
inline std::uint32_t Ch(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return z ^ (x & (y ^ z));
}
inline std::uint32_t BigSigma0(std::uint32_t x) {
    return Rotr(x ^ Rotr(x ^ Rotr(x, 9), 11), 2);
}
inline std::uint32_t BigSigma1(std::uint32_t x) {
    return Rotr(x ^ Rotr(x ^ Rotr(x, 14), 5), 6);
}
inline std::uint32_t SmallSigma0(std::uint32_t x) {
    return Rotr(x, 7) ^ Rotr(x, 18) ^ (x >> 3);
}
inline std::uint32_t SmallSigma1(std::uint32_t x) {
    return Rotr(x, 17) ^ Rotr(x, 19) ^ (x >> 10);
}

// W(t) of section 6.2.2 step 1 for t >= 16, stored over W(t - 16) in the ring.
inline std::uint32_t Schedule(std::uint32_t (&w)[16], int slot) {
    w[slot] += SmallSigma1(w[(slot + 14) & 15]) + w[(slot + 9) & 15] + SmallSigma0(w[(slot + 1) & 15]);
    return w[slot];
}

// One round of section 6.2.2 step 3. Instead of moving all eight working
// variables, the caller rotates their roles: after this round d holds the new
// e and h the new a. c enters only through bc: Maj(a, b, c) is computed as b ^ ((a ^ b) & (b ^ c)); the
// a ^ b of this round is the b ^ c of the next, so it is handed on in abOut.
inline void Round(std::uint32_t a, std::uint32_t b, std::uint32_t& d, std::uint32_t e, std::uint32_t f,
                  std::uint32_t g, std::uint32_t& h, std::uint32_t k, std::uint32_t w, std::uint32_t bc,
                  std::uint32_t& abOut) {
    abOut = a ^ b;
    const std::uint32_t t1 = h + BigSigma1(e) + Ch(e, f, g) + k + w;
    const std::uint32_t t2 = BigSigma0(a) + (b ^ (abOut & bc));
    d += t1;
    h = t1 + t2;
}

} // namespace

TSHA2_256Base::TSHA2_256Base(std::int32_t hashSize) : TBlockHash(hashSize, 64) {}

void TSHA2_256Base::Finish() {
    // FIPS 180-4 section 5.1.1: 0x80, zeros up to 56 bytes into a block, then
    // the message length in bits as 8 bytes, most significant first.
    const std::uint64_t bits = ProcessedBytes() * 8;
    const std::int32_t pos = BufferedBytes();
    const std::int32_t padLength = pos < 56 ? 56 - pos : 120 - pos;
    std::uint8_t pad[128] = {0x80};
    for (int i = 0; i < 8; ++i)
        pad[padLength + i] = std::uint8_t(bits >> (56 - 8 * i));
    TransformRange(pad, padLength + 8, 0, padLength + 8);
}

void TSHA2_256Base::TransformBlock(const std::uint8_t* data, std::int32_t /*dataLength*/,
                                   std::int32_t index) {
    // 1. The 16 message words, big-endian.
    std::uint32_t w[16];
    if (TConverters::IsLittleEndian())
        TConverters::SwapCopyUInt32(data, index, w, 64, 0);
    else
        std::memcpy(w, data + index, 64);

    // 2. The 64 rounds with the constants K of section 4.2.2, the working
    // variables' roles rotating by one each round. From round 16 on, the
    // message schedule is computed as it is needed, in a ring of 16 words.
    std::uint32_t a = Fm_state[0], b = Fm_state[1], c = Fm_state[2], d = Fm_state[3];
    std::uint32_t e = Fm_state[4], f = Fm_state[5], g = Fm_state[6], h = Fm_state[7];
    std::uint32_t bcEven = b ^ c, bcOdd;
    Round(a, b, d, e, f, g, h, 0x428A2F98u, w[0], bcEven, bcOdd);
    Round(h, a, c, d, e, f, g, 0x71374491u, w[1], bcOdd, bcEven);
    Round(g, h, b, c, d, e, f, 0xB5C0FBCFu, w[2], bcEven, bcOdd);
    Round(f, g, a, b, c, d, e, 0xE9B5DBA5u, w[3], bcOdd, bcEven);
    Round(e, f, h, a, b, c, d, 0x3956C25Bu, w[4], bcEven, bcOdd);
    Round(d, e, g, h, a, b, c, 0x59F111F1u, w[5], bcOdd, bcEven);
    Round(c, d, f, g, h, a, b, 0x923F82A4u, w[6], bcEven, bcOdd);
    Round(b, c, e, f, g, h, a, 0xAB1C5ED5u, w[7], bcOdd, bcEven);
    Round(a, b, d, e, f, g, h, 0xD807AA98u, w[8], bcEven, bcOdd);
    Round(h, a, c, d, e, f, g, 0x12835B01u, w[9], bcOdd, bcEven);
    Round(g, h, b, c, d, e, f, 0x243185BEu, w[10], bcEven, bcOdd);
    Round(f, g, a, b, c, d, e, 0x550C7DC3u, w[11], bcOdd, bcEven);
    Round(e, f, h, a, b, c, d, 0x72BE5D74u, w[12], bcEven, bcOdd);
    Round(d, e, g, h, a, b, c, 0x80DEB1FEu, w[13], bcOdd, bcEven);
    Round(c, d, f, g, h, a, b, 0x9BDC06A7u, w[14], bcEven, bcOdd);
    Round(b, c, e, f, g, h, a, 0xC19BF174u, w[15], bcOdd, bcEven);
    Round(a, b, d, e, f, g, h, 0xE49B69C1u, Schedule(w, 0), bcEven, bcOdd);
    Round(h, a, c, d, e, f, g, 0xEFBE4786u, Schedule(w, 1), bcOdd, bcEven);
    Round(g, h, b, c, d, e, f, 0x0FC19DC6u, Schedule(w, 2), bcEven, bcOdd);
    Round(f, g, a, b, c, d, e, 0x240CA1CCu, Schedule(w, 3), bcOdd, bcEven);
    Round(e, f, h, a, b, c, d, 0x2DE92C6Fu, Schedule(w, 4), bcEven, bcOdd);
    Round(d, e, g, h, a, b, c, 0x4A7484AAu, Schedule(w, 5), bcOdd, bcEven);
    Round(c, d, f, g, h, a, b, 0x5CB0A9DCu, Schedule(w, 6), bcEven, bcOdd);
    Round(b, c, e, f, g, h, a, 0x76F988DAu, Schedule(w, 7), bcOdd, bcEven);
    Round(a, b, d, e, f, g, h, 0x983E5152u, Schedule(w, 8), bcEven, bcOdd);
    Round(h, a, c, d, e, f, g, 0xA831C66Du, Schedule(w, 9), bcOdd, bcEven);
    Round(g, h, b, c, d, e, f, 0xB00327C8u, Schedule(w, 10), bcEven, bcOdd);
    Round(f, g, a, b, c, d, e, 0xBF597FC7u, Schedule(w, 11), bcOdd, bcEven);
    Round(e, f, h, a, b, c, d, 0xC6E00BF3u, Schedule(w, 12), bcEven, bcOdd);
    Round(d, e, g, h, a, b, c, 0xD5A79147u, Schedule(w, 13), bcOdd, bcEven);
    Round(c, d, f, g, h, a, b, 0x06CA6351u, Schedule(w, 14), bcEven, bcOdd);
    Round(b, c, e, f, g, h, a, 0x14292967u, Schedule(w, 15), bcOdd, bcEven);
    Round(a, b, d, e, f, g, h, 0x27B70A85u, Schedule(w, 0), bcEven, bcOdd);
    Round(h, a, c, d, e, f, g, 0x2E1B2138u, Schedule(w, 1), bcOdd, bcEven);
    Round(g, h, b, c, d, e, f, 0x4D2C6DFCu, Schedule(w, 2), bcEven, bcOdd);
    Round(f, g, a, b, c, d, e, 0x53380D13u, Schedule(w, 3), bcOdd, bcEven);
    Round(e, f, h, a, b, c, d, 0x650A7354u, Schedule(w, 4), bcEven, bcOdd);
    Round(d, e, g, h, a, b, c, 0x766A0ABBu, Schedule(w, 5), bcOdd, bcEven);
    Round(c, d, f, g, h, a, b, 0x81C2C92Eu, Schedule(w, 6), bcEven, bcOdd);
    Round(b, c, e, f, g, h, a, 0x92722C85u, Schedule(w, 7), bcOdd, bcEven);
    Round(a, b, d, e, f, g, h, 0xA2BFE8A1u, Schedule(w, 8), bcEven, bcOdd);
    Round(h, a, c, d, e, f, g, 0xA81A664Bu, Schedule(w, 9), bcOdd, bcEven);
    Round(g, h, b, c, d, e, f, 0xC24B8B70u, Schedule(w, 10), bcEven, bcOdd);
    Round(f, g, a, b, c, d, e, 0xC76C51A3u, Schedule(w, 11), bcOdd, bcEven);
    Round(e, f, h, a, b, c, d, 0xD192E819u, Schedule(w, 12), bcEven, bcOdd);
    Round(d, e, g, h, a, b, c, 0xD6990624u, Schedule(w, 13), bcOdd, bcEven);
    Round(c, d, f, g, h, a, b, 0xF40E3585u, Schedule(w, 14), bcEven, bcOdd);
    Round(b, c, e, f, g, h, a, 0x106AA070u, Schedule(w, 15), bcOdd, bcEven);
    Round(a, b, d, e, f, g, h, 0x19A4C116u, Schedule(w, 0), bcEven, bcOdd);
    Round(h, a, c, d, e, f, g, 0x1E376C08u, Schedule(w, 1), bcOdd, bcEven);
    Round(g, h, b, c, d, e, f, 0x2748774Cu, Schedule(w, 2), bcEven, bcOdd);
    Round(f, g, a, b, c, d, e, 0x34B0BCB5u, Schedule(w, 3), bcOdd, bcEven);
    Round(e, f, h, a, b, c, d, 0x391C0CB3u, Schedule(w, 4), bcEven, bcOdd);
    Round(d, e, g, h, a, b, c, 0x4ED8AA4Au, Schedule(w, 5), bcOdd, bcEven);
    Round(c, d, f, g, h, a, b, 0x5B9CCA4Fu, Schedule(w, 6), bcEven, bcOdd);
    Round(b, c, e, f, g, h, a, 0x682E6FF3u, Schedule(w, 7), bcOdd, bcEven);
    Round(a, b, d, e, f, g, h, 0x748F82EEu, Schedule(w, 8), bcEven, bcOdd);
    Round(h, a, c, d, e, f, g, 0x78A5636Fu, Schedule(w, 9), bcOdd, bcEven);
    Round(g, h, b, c, d, e, f, 0x84C87814u, Schedule(w, 10), bcEven, bcOdd);
    Round(f, g, a, b, c, d, e, 0x8CC70208u, Schedule(w, 11), bcOdd, bcEven);
    Round(e, f, h, a, b, c, d, 0x90BEFFFAu, Schedule(w, 12), bcEven, bcOdd);
    Round(d, e, g, h, a, b, c, 0xA4506CEBu, Schedule(w, 13), bcOdd, bcEven);
    Round(c, d, f, g, h, a, b, 0xBEF9A3F7u, Schedule(w, 14), bcEven, bcOdd);
    Round(b, c, e, f, g, h, a, 0xC67178F2u, Schedule(w, 15), bcOdd, bcEven);

    // 3. The intermediate hash value H(i).
    Fm_state[0] += a;
    Fm_state[1] += b;
    Fm_state[2] += c;
    Fm_state[3] += d;
    Fm_state[4] += e;
    Fm_state[5] += f;
    Fm_state[6] += g;
    Fm_state[7] += h;

    // The schedule is derived from the message, which may be secret.
    Wipe(w, sizeof w);
}

} // namespace qn
