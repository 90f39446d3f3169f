/*
 * Checks Reed–Solomon over GF(256) built from polynomial 0x11D, the block table, interleaving and
 * remainder bits against standard values. BitsOf turns codewords into a bit string so that results
 * of the bit-string path can be compared through CodewordsOf. QRReedSolomon with true takes and
 * returns '0'/'1' strings; with false it takes and returns raw byte characters. The interleaving
 * test sets FUsedVersion and FUsedECC on the encoder directly, so EncodeECC runs without a full
 * Encode.
 */
#include <gtest/gtest.h>

#include "qr/BarcodeParams.h"
#include "qr/EBarcodeException.h"
#include "qr/QRBits.h"
#include "qr/QRCode.h"
#include "qr/QRReedSolomon.h"
#include "qr/QRTables.h"
#include "tests/qr/QrTestSupport.h"

namespace qn {
namespace {

using test::CodewordsOf;

std::string BitsOf(const std::vector<int>& codewords) {
    std::string bits;
    // The cast keeps only the low 8 bits of each codeword.
    for (int codeword : codewords)
        bits += ByteToBin(std::uint8_t(codeword));
    return bits;
}

TEST(ReedSolomon, BuildsTheFieldFromPolynomial0x11D) {
    EXPECT_EQ(GfExp(0), 1);
    // α⁸ = 256 reduces by 0x11D to 0x1D = 29. α²⁵⁵ returns to 1 because the multiplicative group
    // has 255 elements.
    EXPECT_EQ(GfExp(8), 29);
    EXPECT_EQ(GfExp(255), 1);
    // GfLog must invert GfExp on every exponent from 0 to 254.
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(GfLog(GfExp(i)), i) << "i = " << i;
}

TEST(ReedSolomon, GeneratesTheStandardsGeneratorPolynomials) {
    // ISO/IEC 18004 annex A
    const std::vector<std::uint8_t> seven = {87, 229, 146, 149, 238, 102, 21};
    const std::vector<std::uint8_t> ten = {251, 67, 46, 61, 118, 70, 64, 94, 32, 45};
    const auto g7 = GeneratorExponents(7);
    const auto g10 = GeneratorExponents(10);
    EXPECT_EQ(std::vector<std::uint8_t>(g7.begin(), g7.end()), seven);
    EXPECT_EQ(std::vector<std::uint8_t>(g10.begin(), g10.end()), ten);
    // Only counts the table holds give a polynomial; a count of 3 gives an empty result.
    EXPECT_TRUE(GeneratorExponents(3).empty());
}

TEST(ReedSolomon, ComputesTheStandardsWorkedExample) {
    // ISO/IEC 18004 annex I: "01234567" at 1-M.
    const std::vector<int> data = {16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17};
    const std::vector<int> ecc = {165, 36, 212, 193, 237, 54, 199, 135, 44, 85};
    EXPECT_EQ(CodewordsOf(QRReedSolomon(BitsOf(data), true, 10)), ecc);
    std::string bytes;
    for (int codeword : data)
        bytes += char(codeword);
    // The byte form takes the same 16 codewords as characters and returns exactly 10 error
    // correction bytes.
    const std::string result = QRReedSolomon(bytes, false, 10);
    ASSERT_EQ(result.size(), 10u);
    for (std::size_t i = 0; i < ecc.size(); ++i)
        EXPECT_EQ(std::uint8_t(result[i]), ecc[i]) << "codeword " << i;
}

TEST(ReedSolomon, GivesZeroCodewordsForZeroData) {
    // The code is linear, so 19 zero codewords give 7 zero error correction codewords.
    EXPECT_EQ(QRReedSolomon(std::string(8 * 19, '0'), true, 7), std::string(8 * 7, '0'));
}

TEST(ReedSolomon, RefusesACountWithoutGenerator) {
    try {
        // A count without a generator raises instead of returning a result.
        QRReedSolomon(std::string(8, '1'), true, 3);
        FAIL() << "nothing was raised";
    } catch (const EBarcodeException& e) {
        EXPECT_STREQ(e.what(), "Error : No RS koeficients found for ECW count 3");
    }
}

TEST(ErrorCorrection, FollowsTheStandardsBlockTable) {
    using L = TQrEccLevel;
    // version, level, layout (ISO/IEC 18004 table 9)
    const struct {
        int version;
        TQrEccLevel level;
        TQrBlockLayout layout;
    } cases[] = {
        {1, L::QrEccLevelM, {1, 26, 16, 0, 0, 0}},         {1, L::QrEccLevelH, {1, 26, 9, 0, 0, 0}},
        {5, L::QrEccLevelQ, {2, 33, 15, 2, 34, 16}},       {6, L::QrEccLevelL, {2, 86, 68, 0, 0, 0}},
        {14, L::QrEccLevelM, {4, 64, 40, 5, 65, 41}},      {21, L::QrEccLevelQ, {17, 50, 22, 6, 51, 23}},
        {40, L::QrEccLevelL, {19, 148, 118, 6, 149, 119}}, {40, L::QrEccLevelH, {20, 45, 15, 61, 46, 16}},
    };
    // A layout reads block count, total codewords and data codewords for the first group, then the
    // same for the second: 5-Q has two blocks of 33 with 15 data, and two of 34 with 16.
    for (const auto& c : cases)
        EXPECT_EQ(QRBlockLayout(c.version, c.level), c.layout)
            << "version " << c.version << " level " << int(c.level);
    // data codewords of versions 1 and 40 at L, M, Q, H
    const int first[] = {19, 16, 13, 9};
    const int last[] = {2956, 2334, 1666, 1276};
    for (int level = 0; level < 4; ++level) {
        // The cast relies on the levels being numbered L, M, Q, H from 0.
        EXPECT_EQ(GetDataCodeWords(1, false, TQrEccLevel(level)), first[level]);
        EXPECT_EQ(GetDataCodeWords(40, false, TQrEccLevel(level)), last[level]);
    }
    EXPECT_EQ(GetDataCodeWords(41, false, L::QrEccLevelM), 0);
    // Version 41, or true as the second argument, gives 0 data codewords.
    EXPECT_EQ(GetDataCodeWords(1, true, L::QrEccLevelM), 0);
}

TEST(ErrorCorrection, InterleavesTheBlocksColumnByColumn) {
    TBarcodeParams params(nullptr);
    TQRCode encoder(params);
    // 5-Q has blocks of 15, 15, 16 and 16 data codewords, 62 in all, with 18 error correction
    // codewords each, which gives 62 + 72 = 134.
    encoder.FUsedVersion = 5;
    encoder.FUsedECC = TQrEccLevel::QrEccLevelQ;
    std::vector<int> data(62);
    for (int i = 0; i < 62; ++i)
        data[std::size_t(i)] = i;
    const std::vector<int> stream = CodewordsOf(encoder.EncodeECC(BitsOf(data)));
    ASSERT_EQ(stream.size(), 134u);
    // Blocks hold 0-14, 15-29, 30-45 and 46-61.
    const std::vector<int> head = {0, 15, 30, 46, 1, 16, 31, 47};
    // Data is read one codeword from each block in turn. Once the short blocks run out after
    // column 14, only the longer blocks give their last codewords, 45 and 61.
    EXPECT_EQ(std::vector<int>(stream.begin(), stream.begin() + 8), head);
    EXPECT_EQ(std::vector<int>(stream.begin() + 56, stream.begin() + 62),
              (std::vector<int>{14, 29, 44, 60, 45, 61}));
    // Then the 18 error correction columns of four blocks each.
    for (int block = 0; block < 4; ++block) {
        const int start = block < 2 ? block * 15 : 30 + (block - 2) * 16;
        const int length = block < 2 ? 15 : 16;
        const std::vector<int> blockData(data.begin() + start, data.begin() + start + length);
        const std::vector<int> ecc = CodewordsOf(QRReedSolomon(BitsOf(blockData), true, 18));
        for (int j = 0; j < 18; ++j)
            EXPECT_EQ(stream[std::size_t(62 + 4 * j + block)], ecc[std::size_t(j)])
                << "block " << block << " column " << j;
    }
}

TEST(ErrorCorrection, EndsTheStandardAlphanumericExampleWithItsCodewords) {
    // "HELLO WORLD" at 1-M: the error correction codewords of the common worked example.
    TBarcodeParams params(nullptr);
    TQRCode encoder(params);
    encoder.FUsedECC = TQrEccLevel::QrEccLevelM;
    // Only the level is set; Encode picks version 1 for 11 characters, so the stream holds 16 data
    // and 10 error correction codewords.
    ASSERT_TRUE(encoder.Encode(u"HELLO WORLD"));
    const std::vector<int> stream = CodewordsOf(encoder.EncodedData);
    ASSERT_EQ(stream.size(), 26u);
    EXPECT_EQ(std::vector<int>(stream.begin() + 16, stream.end()),
              (std::vector<int>{196, 35, 39, 119, 235, 215, 231, 226, 93, 23}));
}

TEST(ErrorCorrection, AddsTheRemainderBitsOfTheVersion) {
    // version, remainder bits (ISO/IEC 18004 table 1)
    const int cases[][2] = {{1, 0},  {2, 7},  {6, 7},  {7, 0},  {13, 0}, {14, 3}, {20, 3},
                            {21, 4}, {27, 4}, {28, 3}, {34, 3}, {35, 0}, {40, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(QRRemainderBits(false, c[0]), c[1]) << "version " << c[0];
    TBarcodeParams params(nullptr);
    params.QRCode().SetVersion(2);
    TQRCode encoder(params);
    ASSERT_TRUE(encoder.Encode(u"1"));
    // Version 2 has 44 codewords, and the layout adds its 7 remainder bits after them.
    EXPECT_EQ(encoder.EncodedData.size(), 44u * 8 + 7);
}

} // namespace
} // namespace qn
