#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>
#include "engine/image/ASTCDecoder.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"

namespace
{
// A test-only ASTC encoder: fields at bit positions counted from bit 0 of byte 0, and weights
// (plain bits) from bit 127 downwards.
struct ASTCTestBlock
{
    uint8_t bytes[16] = {};
    ASTCTestBlock& Set(int start, int count, uint32_t value)
    {
        // Fields wider than the value (a void extent's 64 set bits) repeat its top bit.
        for (int i = 0; i < count; ++i)
            if ((value >> std::min(i, 31)) & 1)
                bytes[(start + i) >> 3] |= uint8_t(1u << ((start + i) & 7));
        return *this;
    }
    ASTCTestBlock& Weights(int bitsEach, const std::vector<uint32_t>& weights)
    {
        for (size_t i = 0; i < weights.size(); ++i)
            for (int j = 0; j < bitsEach; ++j)
                if ((weights[i] >> j) & 1)
                {
                    int bit = 127 - (int(i) * bitsEach + j);
                    bytes[bit >> 3] |= uint8_t(1u << (bit & 7));
                }
        return *this;
    }
};

struct ASTCTestPixel
{
    uint8_t r, g, b, a;
    bool operator==(const ASTCTestPixel& o) const { return std::memcmp(this, &o, 4) == 0; }
};

std::vector<ASTCTestPixel> DecodeASTCTestBlock(const ASTCTestBlock& block, int edge)
{
    std::vector<ASTCTestPixel> out(size_t(edge * edge));
    DecodeASTCBlock(block.bytes, edge, edge, reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

// The interpolation of two 8-bit endpoints by a 0..64 weight, in the 16-bit domain.
uint8_t ASTCTestLerp(int e0, int e1, int w)
{
    return uint8_t(((e0 * 257 * (64 - w) + e1 * 257 * w + 32) >> 6) >> 8);
}

void PrintTo(const ASTCTestPixel& p, std::ostream* os)
{
    *os << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}
} // namespace

TEST(ASTCDecoder, VoidExtentBlocksAreOneColour)
{
    ASTCTestBlock block;
    block.Set(0, 9, 0x1FC).Set(10, 2, 3).Set(12, 52, 0xFFFFFFFFu).Set(44, 20, 0xFFFFF);
    block.Set(64, 16, 0x1234).Set(80, 16, 0xABCD).Set(96, 16, 0x00FF).Set(112, 16, 0xFF00);
    for (const ASTCTestPixel& p : DecodeASTCTestBlock(block, 6))
        EXPECT_EQ(p, (ASTCTestPixel{0x12, 0xAB, 0x00, 0xFF}));
    // HDR void extents give the error colour.
    block.Set(9, 1, 1);
    EXPECT_EQ(DecodeASTCTestBlock(block, 4)[0], (ASTCTestPixel{255, 0, 255, 255}));

    // An extent (S then T, 13 bits low and high) is legal when each axis has low < high.
    ASTCTestBlock ranged;
    ranged.Set(0, 9, 0x1FC).Set(10, 2, 3).Set(12, 13, 10).Set(25, 13, 20).Set(38, 13, 0).Set(51, 13, 8191);
    ranged.Set(64, 16, 0x1234).Set(80, 16, 0xABCD).Set(96, 16, 0x00FF).Set(112, 16, 0xFF00);
    EXPECT_EQ(DecodeASTCTestBlock(ranged, 4)[0], (ASTCTestPixel{0x12, 0xAB, 0x00, 0xFF}));
    ASTCTestBlock empty = ranged;
    empty.Set(12, 13, 20);   // S low 30 against S high 20
    EXPECT_EQ(DecodeASTCTestBlock(empty, 4)[0], (ASTCTestPixel{255, 0, 255, 255}));
}

TEST(ASTCDecoder, TritAndQuintOnlyWeightsReachTheSecondEndpoint)
{
    // A 4x4 grid of weights without plain bits: block mode 0x51 (3 levels, trits), 0x52 (5 levels,
    // quints); luminance direct from 40 to 200; every weight at its top level must give 200.
    ASTCTestBlock trits;
    trits.Set(0, 11, 0x51).Set(13, 4, 0).Set(17, 8, 40).Set(25, 8, 200);
    trits.Weights(8, {0x7E, 0x7E, 0x7E, 0x02});   // three packs of five 2s, then one 2 in 2 bits
    ASTCTestBlock quints;
    quints.Set(0, 11, 0x52).Set(13, 4, 0).Set(17, 8, 40).Set(25, 8, 200);
    quints.Weights(7, {7, 7, 7, 7, 7, 7});   // five packs of three 4s, then one 4 in 3 bits
    for (const ASTCTestBlock& block : {trits, quints})
        for (const ASTCTestPixel& p : DecodeASTCTestBlock(block, 4))
            EXPECT_EQ(p, (ASTCTestPixel{200, 200, 200, 255}));

    // The quint sequence ends 38 bits down; bits past it belong to other fields and count as zeros
    // in the last pack (set, they would turn the last weight from 4 into 1).
    quints.Set(127 - 41, 2, 3);
    EXPECT_EQ(DecodeASTCTestBlock(quints, 4)[15], (ASTCTestPixel{200, 200, 200, 255}));
}

TEST(ASTCDecoder, DirectRGBAEndpointsWithAFullWeightGrid)
{
    // Block mode 0x42: a 4x4 grid of 2-bit weights; one partition, endpoint mode 12 (RGBA direct),
    // eight 8-bit values r0 r1 g0 g1 b0 b1 a0 a1.
    ASTCTestBlock block;
    block.Set(0, 11, 0x42).Set(11, 2, 0).Set(13, 4, 12);
    const uint32_t values[8] = {10, 250, 20, 200, 30, 150, 255, 100};
    for (int i = 0; i < 8; ++i)
        block.Set(17 + 8 * i, 8, values[i]);
    std::vector<uint32_t> weights(16);
    for (int i = 0; i < 16; ++i)
        weights[size_t(i)] = uint32_t(i % 4);
    block.Weights(2, weights);
    std::vector<ASTCTestPixel> pixels = DecodeASTCTestBlock(block, 4);
    // 2-bit weights unquantise to 0, 21, 43, 64.
    const int unquantised[4] = {0, 21, 43, 64};
    for (int i = 0; i < 16; ++i)
    {
        int w = unquantised[i % 4];
        EXPECT_EQ(pixels[size_t(i)], (ASTCTestPixel{ASTCTestLerp(10, 250, w), ASTCTestLerp(20, 200, w), ASTCTestLerp(30, 150, w), ASTCTestLerp(255, 100, w)})) << i;
    }
    EXPECT_EQ(pixels[0], (ASTCTestPixel{10, 20, 30, 255}));
    EXPECT_EQ(pixels[3], (ASTCTestPixel{250, 200, 150, 100}));
}

TEST(ASTCDecoder, LuminanceEndpointsWithADecimatedGrid)
{
    // Block mode 0x202: a 4x2 grid of 4-bit weights (row 0 all 0, row 1 all 15) infilled over
    // 4 rows; endpoint mode 0 (luminance direct) from 40 to 200.
    ASTCTestBlock block;
    block.Set(0, 11, 0x202).Set(13, 4, 0).Set(17, 8, 40).Set(25, 8, 200);
    block.Weights(4, {0, 0, 0, 0, 15, 15, 15, 15});
    std::vector<ASTCTestPixel> pixels = DecodeASTCTestBlock(block, 4);
    // Rows take weights 0, 20, 44 and 64 by the infill rule.
    const int rowWeights[4] = {0, 20, 44, 64};
    for (int t = 0; t < 4; ++t)
    {
        uint8_t l = ASTCTestLerp(40, 200, rowWeights[t]);
        EXPECT_EQ(pixels[size_t(t * 4 + 3)], (ASTCTestPixel{l, l, l, 255})) << t;
    }
    EXPECT_EQ(pixels[4].r, 90);
}

TEST(ASTCDecoder, ReservedAndHDRBlocksGiveTheErrorColour)
{
    ASTCTestBlock reserved;   // block mode 0: reserved
    EXPECT_EQ(DecodeASTCTestBlock(reserved, 4)[5], (ASTCTestPixel{255, 0, 255, 255}));
    ASTCTestBlock hdr;
    hdr.Set(0, 11, 0x42).Set(13, 4, 15).Weights(2, std::vector<uint32_t>(16, 1));
    EXPECT_EQ(DecodeASTCTestBlock(hdr, 4)[0], (ASTCTestPixel{255, 0, 255, 255}));
}

TEST(ASTCDecoder, ImagesCopyOnlyTheirOwnRows)
{
    // 10x10 of 4x4 blocks: 3x3 void-extent blocks, 10 rows of 40 bytes into a 10-wide destination.
    ASTCTestBlock block;
    block.Set(0, 9, 0x1FC).Set(10, 2, 3).Set(12, 52, 0xFFFFFFFFu).Set(44, 20, 0xFFFFF).Set(64, 64, 0);
    block.Set(64, 16, 0x7F00).Set(112, 16, 0xFF00);
    std::vector<uint8_t> blocks;
    for (int i = 0; i < 9; ++i)
        blocks.insert(blocks.end(), block.bytes, block.bytes + 16);
    std::vector<uint8_t> out(10 * 40 + 16, 0xAB);
    ASSERT_TRUE(DecompressTextureData(kTexFormatASTC_RGB_4x4, kTexFormatRGBA32, 10, 10, blocks.data(), 10, 10, out.data()));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(out[size_t(i) * 4], 0x7F);
    EXPECT_EQ(out[400], 0xAB);
    // A narrower destination gets rows of its own width.
    std::vector<uint8_t> narrow(6 * 4 * 10 + 16, 0xAB);
    ASSERT_TRUE(DecompressTextureData(kTexFormatASTC_RGBA_4x4, kTexFormatRGBA32, 10, 10, blocks.data(), 6, 10, narrow.data()));
    EXPECT_EQ(narrow[6 * 4 * 10], 0xAB);
    EXPECT_EQ(narrow[6 * 4 * 10 - 4], 0x7F);
}

TEST(ASTCDecoder, PackedTritsAndQuintsReachEveryTuple)
{
    std::set<int> tritTuples, quintTuples;
    for (uint32_t packed = 0; packed < 256; ++packed)
    {
        int t[5];
        UnpackASTCTrits(packed, t);
        int key = 0;
        for (int i = 4; i >= 0; --i)
        {
            ASSERT_LT(t[i], 3);
            key = key * 3 + t[i];
        }
        tritTuples.insert(key);
    }
    for (uint32_t packed = 0; packed < 128; ++packed)
    {
        int q[3];
        UnpackASTCQuints(packed, q);
        ASSERT_LT(q[0], 5);
        ASSERT_LT(q[1], 5);
        ASSERT_LT(q[2], 5);
        quintTuples.insert(q[2] * 25 + q[1] * 5 + q[0]);
    }
    EXPECT_EQ(tritTuples.size(), 243u);
    EXPECT_EQ(quintTuples.size(), 125u);
}
