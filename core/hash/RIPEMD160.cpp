/*
 * Computes RIPEMD-160 over 64-byte blocks on top of TMDBase, which supplies the first four initial
 * words, the MD-style padding and the little-endian output of the state words. Each TransformBlock
 * reads sixteen little-endian message words and runs two lines of 80 steps from copies of the same
 * five-word state. It then folds both lines back into the state. Step replaces one working word
 * and rotates another. The call sites pass the five words in rotated order instead of moving
 * values between variables.
 */
#include "core/hash/RIPEMD160.h"

#include <cstring>

#include "core/encoding/Converters.h"
#include "platform/Wipe.h"

namespace qn {

namespace {

inline std::uint32_t Rotl(std::uint32_t x, int n) {
    // Rotl is only used with counts from 5 to 15, so neither shift reaches 32.
    return (x << n) | (x >> (32 - n));
}

// The five boolean functions of RIPEMD-160, in the order the left line uses them.
inline std::uint32_t F1(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    // F1 is the bitwise parity of the three words.
    return x ^ y ^ z;
}
inline std::uint32_t F2(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    // In F2, each bit comes from y where x has a 1 and from z where x has a 0.
    return (x & y) | (~x & z);
}
inline std::uint32_t F3(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    // F3 and F5 each complement one argument before combining, so neither is a plain bit selection
    // like F2 and F4.
    return (x | ~y) ^ z;
}
inline std::uint32_t F4(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    // In F4, each bit comes from x where z has a 1 and from y where z has a 0.
    return (x & z) | (y & ~z);
}
inline std::uint32_t F5(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return x ^ (y | ~z);
}

// One step: a := rol(a + f(b, c, d) + x + k, s) + e, c := rol(c, 10). The
// caller rotates the roles (a, b, c, d, e) -> (e, a, b, c, d) between steps.
template <std::uint32_t (*F)(std::uint32_t, std::uint32_t, std::uint32_t)>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t& c, std::uint32_t d, std::uint32_t e,
                 std::uint32_t x, std::uint32_t k, int s) {
    // a is the only word replaced outright, and e enters by addition; all sums wrap modulo 2^32
    // through unsigned arithmetic.
    a = Rotl(a + F(b, c, d) + x + k, s) + e;
    // c is passed by reference only for this rotation; b, d and e are read and never written.
    c = Rotl(c, 10);
}

} // namespace

// Five state words and a 20-byte digest, which is 5 words of 4 bytes each.
TRIPEMD160::TRIPEMD160() : TMDBase(5, 20) {}

void TRIPEMD160::Initialize() {
    // The fifth word is set here because TMDBase::Initialize sets only words 0 to 3 before
    // resetting the block buffer.
    Fm_state[4] = 0xC3D2E1F0u;
    TMDBase::Initialize();
}

// dataLength is not used: the call always reads exactly 64 bytes from data + index, so that range
// must lie inside the data.
void TRIPEMD160::TransformBlock(const std::uint8_t* data, std::int32_t /*dataLength*/, std::int32_t index) {
    // 1. The 16 message words, little-endian.
    std::uint32_t x[16];
    // On a little-endian machine the bytes already are the words; otherwise each 4-byte group is
    // byte-swapped while copying.
    if (TConverters::IsLittleEndian())
        std::memcpy(x, data + index, 64);
    else
        TConverters::SwapCopyUInt32(data, index, x, 64, 0);

    // 2. Two independent lines of 80 steps over the same state, each in five
    // rounds of 16 with their own functions, word orders, rotations and
    // constants (the right line takes the functions in reverse order).
    std::uint32_t la = Fm_state[0], lb = Fm_state[1], lc = Fm_state[2], ld = Fm_state[3], le = Fm_state[4];
    // The right line starts from the same five words. Both lines only read the old state; step 3
    // alone writes it back.
    std::uint32_t ra = la, rb = lb, rc = lc, rd = ld, re = le;
    // Left line, steps 0-15: F1.
    Step<F1>(la, lb, lc, ld, le, x[0], 0x00000000u, 11);
    // The roles have moved one place: le now plays a and la plays b. The pattern repeats every
    // five steps, so the sixth step is again (la, lb, lc, ld, le).
    Step<F1>(le, la, lb, lc, ld, x[1], 0x00000000u, 14);
    Step<F1>(ld, le, la, lb, lc, x[2], 0x00000000u, 15);
    Step<F1>(lc, ld, le, la, lb, x[3], 0x00000000u, 12);
    Step<F1>(lb, lc, ld, le, la, x[4], 0x00000000u, 5);
    Step<F1>(la, lb, lc, ld, le, x[5], 0x00000000u, 8);
    Step<F1>(le, la, lb, lc, ld, x[6], 0x00000000u, 7);
    Step<F1>(ld, le, la, lb, lc, x[7], 0x00000000u, 9);
    Step<F1>(lc, ld, le, la, lb, x[8], 0x00000000u, 11);
    Step<F1>(lb, lc, ld, le, la, x[9], 0x00000000u, 13);
    Step<F1>(la, lb, lc, ld, le, x[10], 0x00000000u, 14);
    Step<F1>(le, la, lb, lc, ld, x[11], 0x00000000u, 15);
    Step<F1>(ld, le, la, lb, lc, x[12], 0x00000000u, 6);
    Step<F1>(lc, ld, le, la, lb, x[13], 0x00000000u, 7);
    Step<F1>(lb, lc, ld, le, la, x[14], 0x00000000u, 9);
    Step<F1>(la, lb, lc, ld, le, x[15], 0x00000000u, 8);
    // Left line, steps 16-31: F2.
    Step<F2>(le, la, lb, lc, ld, x[7], 0x5A827999u, 7);
    Step<F2>(ld, le, la, lb, lc, x[4], 0x5A827999u, 6);
    Step<F2>(lc, ld, le, la, lb, x[13], 0x5A827999u, 8);
    Step<F2>(lb, lc, ld, le, la, x[1], 0x5A827999u, 13);
    Step<F2>(la, lb, lc, ld, le, x[10], 0x5A827999u, 11);
    Step<F2>(le, la, lb, lc, ld, x[6], 0x5A827999u, 9);
    Step<F2>(ld, le, la, lb, lc, x[15], 0x5A827999u, 7);
    Step<F2>(lc, ld, le, la, lb, x[3], 0x5A827999u, 15);
    Step<F2>(lb, lc, ld, le, la, x[12], 0x5A827999u, 7);
    Step<F2>(la, lb, lc, ld, le, x[0], 0x5A827999u, 12);
    Step<F2>(le, la, lb, lc, ld, x[9], 0x5A827999u, 15);
    Step<F2>(ld, le, la, lb, lc, x[5], 0x5A827999u, 9);
    Step<F2>(lc, ld, le, la, lb, x[2], 0x5A827999u, 11);
    Step<F2>(lb, lc, ld, le, la, x[14], 0x5A827999u, 7);
    Step<F2>(la, lb, lc, ld, le, x[11], 0x5A827999u, 13);
    // In both lines, every round reads each of the sixteen message words exactly once, only in a
    // different order.
    Step<F2>(le, la, lb, lc, ld, x[8], 0x5A827999u, 12);
    // Left line, steps 32-47: F3.
    Step<F3>(ld, le, la, lb, lc, x[3], 0x6ED9EBA1u, 11);
    Step<F3>(lc, ld, le, la, lb, x[10], 0x6ED9EBA1u, 13);
    Step<F3>(lb, lc, ld, le, la, x[14], 0x6ED9EBA1u, 6);
    Step<F3>(la, lb, lc, ld, le, x[4], 0x6ED9EBA1u, 7);
    Step<F3>(le, la, lb, lc, ld, x[9], 0x6ED9EBA1u, 14);
    Step<F3>(ld, le, la, lb, lc, x[15], 0x6ED9EBA1u, 9);
    Step<F3>(lc, ld, le, la, lb, x[8], 0x6ED9EBA1u, 13);
    Step<F3>(lb, lc, ld, le, la, x[1], 0x6ED9EBA1u, 15);
    Step<F3>(la, lb, lc, ld, le, x[2], 0x6ED9EBA1u, 14);
    Step<F3>(le, la, lb, lc, ld, x[7], 0x6ED9EBA1u, 8);
    Step<F3>(ld, le, la, lb, lc, x[0], 0x6ED9EBA1u, 13);
    Step<F3>(lc, ld, le, la, lb, x[6], 0x6ED9EBA1u, 6);
    Step<F3>(lb, lc, ld, le, la, x[13], 0x6ED9EBA1u, 5);
    Step<F3>(la, lb, lc, ld, le, x[11], 0x6ED9EBA1u, 12);
    Step<F3>(le, la, lb, lc, ld, x[5], 0x6ED9EBA1u, 7);
    Step<F3>(ld, le, la, lb, lc, x[12], 0x6ED9EBA1u, 5);
    // Left line, steps 48-63: F4.
    Step<F4>(lc, ld, le, la, lb, x[1], 0x8F1BBCDCu, 11);
    Step<F4>(lb, lc, ld, le, la, x[9], 0x8F1BBCDCu, 12);
    Step<F4>(la, lb, lc, ld, le, x[11], 0x8F1BBCDCu, 14);
    Step<F4>(le, la, lb, lc, ld, x[10], 0x8F1BBCDCu, 15);
    Step<F4>(ld, le, la, lb, lc, x[0], 0x8F1BBCDCu, 14);
    Step<F4>(lc, ld, le, la, lb, x[8], 0x8F1BBCDCu, 15);
    Step<F4>(lb, lc, ld, le, la, x[12], 0x8F1BBCDCu, 9);
    Step<F4>(la, lb, lc, ld, le, x[4], 0x8F1BBCDCu, 8);
    Step<F4>(le, la, lb, lc, ld, x[13], 0x8F1BBCDCu, 9);
    Step<F4>(ld, le, la, lb, lc, x[3], 0x8F1BBCDCu, 14);
    Step<F4>(lc, ld, le, la, lb, x[7], 0x8F1BBCDCu, 5);
    Step<F4>(lb, lc, ld, le, la, x[15], 0x8F1BBCDCu, 6);
    Step<F4>(la, lb, lc, ld, le, x[14], 0x8F1BBCDCu, 8);
    Step<F4>(le, la, lb, lc, ld, x[5], 0x8F1BBCDCu, 6);
    Step<F4>(ld, le, la, lb, lc, x[6], 0x8F1BBCDCu, 5);
    Step<F4>(lc, ld, le, la, lb, x[2], 0x8F1BBCDCu, 12);
    // Left line, steps 64-79: F5.
    Step<F5>(lb, lc, ld, le, la, x[4], 0xA953FD4Eu, 9);
    Step<F5>(la, lb, lc, ld, le, x[0], 0xA953FD4Eu, 15);
    Step<F5>(le, la, lb, lc, ld, x[5], 0xA953FD4Eu, 5);
    Step<F5>(ld, le, la, lb, lc, x[9], 0xA953FD4Eu, 11);
    Step<F5>(lc, ld, le, la, lb, x[7], 0xA953FD4Eu, 6);
    Step<F5>(lb, lc, ld, le, la, x[12], 0xA953FD4Eu, 8);
    Step<F5>(la, lb, lc, ld, le, x[2], 0xA953FD4Eu, 13);
    Step<F5>(le, la, lb, lc, ld, x[10], 0xA953FD4Eu, 12);
    Step<F5>(ld, le, la, lb, lc, x[14], 0xA953FD4Eu, 5);
    Step<F5>(lc, ld, le, la, lb, x[1], 0xA953FD4Eu, 12);
    Step<F5>(lb, lc, ld, le, la, x[3], 0xA953FD4Eu, 13);
    Step<F5>(la, lb, lc, ld, le, x[8], 0xA953FD4Eu, 14);
    Step<F5>(le, la, lb, lc, ld, x[11], 0xA953FD4Eu, 11);
    Step<F5>(ld, le, la, lb, lc, x[6], 0xA953FD4Eu, 8);
    Step<F5>(lc, ld, le, la, lb, x[15], 0xA953FD4Eu, 5);
    Step<F5>(lb, lc, ld, le, la, x[13], 0xA953FD4Eu, 6);
    // Right line, steps 0-15: F5.
    Step<F5>(ra, rb, rc, rd, re, x[5], 0x50A28BE6u, 8);
    Step<F5>(re, ra, rb, rc, rd, x[14], 0x50A28BE6u, 9);
    Step<F5>(rd, re, ra, rb, rc, x[7], 0x50A28BE6u, 9);
    Step<F5>(rc, rd, re, ra, rb, x[0], 0x50A28BE6u, 11);
    Step<F5>(rb, rc, rd, re, ra, x[9], 0x50A28BE6u, 13);
    Step<F5>(ra, rb, rc, rd, re, x[2], 0x50A28BE6u, 15);
    Step<F5>(re, ra, rb, rc, rd, x[11], 0x50A28BE6u, 15);
    Step<F5>(rd, re, ra, rb, rc, x[4], 0x50A28BE6u, 5);
    Step<F5>(rc, rd, re, ra, rb, x[13], 0x50A28BE6u, 7);
    Step<F5>(rb, rc, rd, re, ra, x[6], 0x50A28BE6u, 7);
    Step<F5>(ra, rb, rc, rd, re, x[15], 0x50A28BE6u, 8);
    Step<F5>(re, ra, rb, rc, rd, x[8], 0x50A28BE6u, 11);
    Step<F5>(rd, re, ra, rb, rc, x[1], 0x50A28BE6u, 14);
    Step<F5>(rc, rd, re, ra, rb, x[10], 0x50A28BE6u, 14);
    Step<F5>(rb, rc, rd, re, ra, x[3], 0x50A28BE6u, 12);
    Step<F5>(ra, rb, rc, rd, re, x[12], 0x50A28BE6u, 6);
    // Right line, steps 16-31: F4.
    Step<F4>(re, ra, rb, rc, rd, x[6], 0x5C4DD124u, 9);
    Step<F4>(rd, re, ra, rb, rc, x[11], 0x5C4DD124u, 13);
    Step<F4>(rc, rd, re, ra, rb, x[3], 0x5C4DD124u, 15);
    Step<F4>(rb, rc, rd, re, ra, x[7], 0x5C4DD124u, 7);
    Step<F4>(ra, rb, rc, rd, re, x[0], 0x5C4DD124u, 12);
    Step<F4>(re, ra, rb, rc, rd, x[13], 0x5C4DD124u, 8);
    Step<F4>(rd, re, ra, rb, rc, x[5], 0x5C4DD124u, 9);
    Step<F4>(rc, rd, re, ra, rb, x[10], 0x5C4DD124u, 11);
    Step<F4>(rb, rc, rd, re, ra, x[14], 0x5C4DD124u, 7);
    Step<F4>(ra, rb, rc, rd, re, x[15], 0x5C4DD124u, 7);
    Step<F4>(re, ra, rb, rc, rd, x[8], 0x5C4DD124u, 12);
    Step<F4>(rd, re, ra, rb, rc, x[12], 0x5C4DD124u, 7);
    Step<F4>(rc, rd, re, ra, rb, x[4], 0x5C4DD124u, 6);
    Step<F4>(rb, rc, rd, re, ra, x[9], 0x5C4DD124u, 15);
    Step<F4>(ra, rb, rc, rd, re, x[1], 0x5C4DD124u, 13);
    Step<F4>(re, ra, rb, rc, rd, x[2], 0x5C4DD124u, 11);
    // Right line, steps 32-47: F3.
    Step<F3>(rd, re, ra, rb, rc, x[15], 0x6D703EF3u, 9);
    Step<F3>(rc, rd, re, ra, rb, x[5], 0x6D703EF3u, 7);
    Step<F3>(rb, rc, rd, re, ra, x[1], 0x6D703EF3u, 15);
    Step<F3>(ra, rb, rc, rd, re, x[3], 0x6D703EF3u, 11);
    Step<F3>(re, ra, rb, rc, rd, x[7], 0x6D703EF3u, 8);
    Step<F3>(rd, re, ra, rb, rc, x[14], 0x6D703EF3u, 6);
    Step<F3>(rc, rd, re, ra, rb, x[6], 0x6D703EF3u, 6);
    Step<F3>(rb, rc, rd, re, ra, x[9], 0x6D703EF3u, 14);
    Step<F3>(ra, rb, rc, rd, re, x[11], 0x6D703EF3u, 12);
    Step<F3>(re, ra, rb, rc, rd, x[8], 0x6D703EF3u, 13);
    Step<F3>(rd, re, ra, rb, rc, x[12], 0x6D703EF3u, 5);
    Step<F3>(rc, rd, re, ra, rb, x[2], 0x6D703EF3u, 14);
    Step<F3>(rb, rc, rd, re, ra, x[10], 0x6D703EF3u, 13);
    Step<F3>(ra, rb, rc, rd, re, x[0], 0x6D703EF3u, 13);
    Step<F3>(re, ra, rb, rc, rd, x[4], 0x6D703EF3u, 7);
    Step<F3>(rd, re, ra, rb, rc, x[13], 0x6D703EF3u, 5);
    // Right line, steps 48-63: F2.
    Step<F2>(rc, rd, re, ra, rb, x[8], 0x7A6D76E9u, 15);
    Step<F2>(rb, rc, rd, re, ra, x[6], 0x7A6D76E9u, 5);
    Step<F2>(ra, rb, rc, rd, re, x[4], 0x7A6D76E9u, 8);
    Step<F2>(re, ra, rb, rc, rd, x[1], 0x7A6D76E9u, 11);
    Step<F2>(rd, re, ra, rb, rc, x[3], 0x7A6D76E9u, 14);
    Step<F2>(rc, rd, re, ra, rb, x[11], 0x7A6D76E9u, 14);
    Step<F2>(rb, rc, rd, re, ra, x[15], 0x7A6D76E9u, 6);
    Step<F2>(ra, rb, rc, rd, re, x[0], 0x7A6D76E9u, 14);
    Step<F2>(re, ra, rb, rc, rd, x[5], 0x7A6D76E9u, 6);
    Step<F2>(rd, re, ra, rb, rc, x[12], 0x7A6D76E9u, 9);
    Step<F2>(rc, rd, re, ra, rb, x[2], 0x7A6D76E9u, 12);
    Step<F2>(rb, rc, rd, re, ra, x[13], 0x7A6D76E9u, 9);
    Step<F2>(ra, rb, rc, rd, re, x[9], 0x7A6D76E9u, 12);
    Step<F2>(re, ra, rb, rc, rd, x[7], 0x7A6D76E9u, 5);
    Step<F2>(rd, re, ra, rb, rc, x[10], 0x7A6D76E9u, 15);
    // A constant of 0 appears only in the left line's first round and the right line's last round,
    // and both of those rounds use F1.
    Step<F2>(rc, rd, re, ra, rb, x[14], 0x7A6D76E9u, 8);
    // Right line, steps 64-79: F1.
    Step<F1>(rb, rc, rd, re, ra, x[12], 0x00000000u, 8);
    Step<F1>(ra, rb, rc, rd, re, x[15], 0x00000000u, 5);
    Step<F1>(re, ra, rb, rc, rd, x[10], 0x00000000u, 12);
    Step<F1>(rd, re, ra, rb, rc, x[4], 0x00000000u, 9);
    Step<F1>(rc, rd, re, ra, rb, x[1], 0x00000000u, 12);
    Step<F1>(rb, rc, rd, re, ra, x[5], 0x00000000u, 5);
    Step<F1>(ra, rb, rc, rd, re, x[8], 0x00000000u, 14);
    Step<F1>(re, ra, rb, rc, rd, x[7], 0x00000000u, 6);
    Step<F1>(rd, re, ra, rb, rc, x[6], 0x00000000u, 8);
    Step<F1>(rc, rd, re, ra, rb, x[2], 0x00000000u, 13);
    Step<F1>(rb, rc, rd, re, ra, x[13], 0x00000000u, 6);
    Step<F1>(ra, rb, rc, rd, re, x[14], 0x00000000u, 5);
    Step<F1>(re, ra, rb, rc, rd, x[0], 0x00000000u, 15);
    Step<F1>(rd, re, ra, rb, rc, x[3], 0x00000000u, 13);
    Step<F1>(rc, rd, re, ra, rb, x[9], 0x00000000u, 11);
    Step<F1>(rb, rc, rd, re, ra, x[11], 0x00000000u, 11);

    // 3. Combine both lines with the old state.
    const std::uint32_t t = Fm_state[1] + lc + rd;
    Fm_state[1] = Fm_state[2] + ld + re;
    Fm_state[2] = Fm_state[3] + le + ra;
    Fm_state[3] = Fm_state[4] + la + rb;
    Fm_state[4] = Fm_state[0] + lb + rc;
    Fm_state[0] = t;

    // The message words may be secret.
    Wipe(x, sizeof x);
}

} // namespace qn
