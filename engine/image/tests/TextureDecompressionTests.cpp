#include <gtest/gtest.h>
#include <array>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/Color.h"
#include "engine/core/memory/Memory.h"
#include "engine/image/CrunchDecoder.h"
#include "engine/image/ETCDecoder.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/PVRTCDecoder.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"

namespace
{
// Test-only ETC encoders: fields placed at the bit positions of the block word (bit 63 first).
struct ETCTestWord
{
    uint64_t word = 0;
    ETCTestWord& Set(int high, int count, uint64_t value)
    {
        word |= (value & ((uint64_t(1) << count) - 1)) << (high - count + 1);
        return *this;
    }
    // Pixel (x, y) gets the 2-bit index.
    ETCTestWord& Index(int x, int y, int index)
    {
        int i = x * 4 + y;
        word |= uint64_t((index >> 1) & 1) << (16 + i) | uint64_t(index & 1) << i;
        return *this;
    }
};

void StoreETCTestWord(uint8_t* out, uint64_t word)
{
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(word >> (56 - 8 * i));
}

std::array<uint8_t, 64> DecodeETCTestBlock(uint64_t word, bool punchThrough)
{
    uint8_t rgba[16][4];
    DecodeETC2ColorBlock(word, punchThrough, rgba);
    std::array<uint8_t, 64> out;
    std::memcpy(out.data(), rgba, 64);
    return out;
}

ColorRGBA32 ETCTestPixel(const std::array<uint8_t, 64>& block, int x, int y)
{
    const uint8_t* p = block.data() + (y * 4 + x) * 4;
    return ColorRGBA32(p[0], p[1], p[2], p[3]);
}
} // namespace

TEST(ETCDecoder, ColourModes)
{
    // Differential: base 5-bit (10, 20, 30), deltas (-1, +2, 0), flipped sub-blocks, table 1.
    ETCTestWord diff;
    diff.Set(63, 5, 10).Set(58, 3, 7).Set(55, 5, 20).Set(50, 3, 2).Set(47, 5, 30).Set(42, 3, 0).Set(39, 3, 1).Set(36, 3, 1).Set(33, 1, 1).Set(32, 1, 1);
    diff.Index(0, 3, 1);
    std::array<uint8_t, 64> block = DecodeETCTestBlock(diff.word, false);
    EXPECT_EQ(ETCTestPixel(block, 0, 0), ColorRGBA32(82 + 5, 165 + 5, 247 + 5, 255));
    EXPECT_EQ(ETCTestPixel(block, 0, 3), ColorRGBA32(74 + 17, 181 + 17, 255, 255));   // lower sub-block, +17

    // T mode (red overflows): colour 1 (13, 4, 8), colour 2 (2, 6, 10), distance index 3 (16).
    ETCTestWord t;
    t.Set(63, 3, 7).Set(60, 2, 3).Set(58, 1, 0).Set(57, 2, 1).Set(55, 4, 4).Set(51, 4, 8).Set(47, 4, 2).Set(43, 4, 6).Set(39, 4, 10)
        .Set(35, 2, 1).Set(33, 1, 1).Set(32, 1, 1);
    t.Index(1, 0, 1).Index(2, 0, 2).Index(3, 0, 3);
    block = DecodeETCTestBlock(t.word, false);
    EXPECT_EQ(ETCTestPixel(block, 0, 0), ColorRGBA32(221, 68, 136, 255));
    EXPECT_EQ(ETCTestPixel(block, 1, 0), ColorRGBA32(50, 118, 186, 255));
    EXPECT_EQ(ETCTestPixel(block, 2, 0), ColorRGBA32(34, 102, 170, 255));
    EXPECT_EQ(ETCTestPixel(block, 3, 0), ColorRGBA32(18, 86, 154, 255));

    // H mode (green overflows): colour 1 (6, 5, 11), colour 2 (1, 2, 3), distance index 3 (16).
    ETCTestWord h;
    h.Set(62, 4, 6).Set(58, 3, 2).Set(55, 3, 7).Set(52, 1, 1).Set(51, 1, 1).Set(49, 3, 3).Set(46, 4, 1).Set(42, 4, 2).Set(38, 4, 3)
        .Set(34, 1, 0).Set(33, 1, 1).Set(32, 1, 1);
    h.Index(0, 1, 1).Index(0, 2, 2).Index(0, 3, 3);
    block = DecodeETCTestBlock(h.word, false);
    EXPECT_EQ(ETCTestPixel(block, 0, 0), ColorRGBA32(118, 101, 203, 255));
    EXPECT_EQ(ETCTestPixel(block, 0, 1), ColorRGBA32(86, 69, 171, 255));
    EXPECT_EQ(ETCTestPixel(block, 0, 2), ColorRGBA32(33, 50, 67, 255));
    EXPECT_EQ(ETCTestPixel(block, 0, 3), ColorRGBA32(1, 18, 35, 255));

    // Planar (blue overflows): origin (32, 32, 26) as 6/7/6 bits, horizontal red 0, the rest flat.
    ETCTestWord planar;
    planar.Set(62, 6, 32).Set(56, 1, 0).Set(54, 6, 32).Set(48, 1, 0).Set(47, 3, 7).Set(44, 2, 3).Set(41, 3, 2).Set(38, 5, 0).Set(33, 1, 1)
        .Set(32, 1, 0).Set(31, 7, 32).Set(24, 6, 26).Set(18, 6, 32).Set(12, 7, 32).Set(5, 6, 26);
    block = DecodeETCTestBlock(planar.word, false);
    EXPECT_EQ(ETCTestPixel(block, 0, 0), ColorRGBA32(130, 64, 105, 255));
    EXPECT_EQ(ETCTestPixel(block, 3, 2), ColorRGBA32(33, 64, 105, 255));

    // Punch-through, not opaque: index 2 is transparent black and index 0 the base colour itself.
    ETCTestWord punch;
    punch.Set(63, 5, 10).Set(55, 5, 20).Set(47, 5, 30).Set(39, 3, 1).Set(36, 3, 1);
    punch.Index(1, 1, 2);
    block = DecodeETCTestBlock(punch.word, true);
    EXPECT_EQ(ETCTestPixel(block, 0, 0), ColorRGBA32(82, 165, 247, 255));
    EXPECT_EQ(ETCTestPixel(block, 1, 1), ColorRGBA32(0, 0, 0, 0));
}

TEST(ETCDecoder, ClipsToTheDestinationAndDecimatesIntoASmallerOne)
{
    // 6x6: 2x2 blocks whose pixels all differ (index (x + y) & 3, table 7).
    std::vector<uint8_t> blocks(4 * 8);
    for (int b = 0; b < 4; ++b)
    {
        ETCTestWord w;
        w.Set(63, 4, uint64_t(b * 3)).Set(59, 4, uint64_t(b * 3)).Set(55, 4, 7).Set(51, 4, 7).Set(47, 4, 2).Set(43, 4, 2).Set(39, 3, 7).Set(36, 3, 7);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                w.Index(x, y, (x + 2 * y) & 3);
        StoreETCTestWord(blocks.data() + b * 8, w.word);
    }
    std::vector<uint8_t> exact(6 * 6 * 4 + 16, 0xAB);
    ASSERT_TRUE(DecompressTextureData(kTexFormatETC_RGB4, kTexFormatRGBA32, 6, 6, blocks.data(), 6, 6, exact.data()));
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(exact[size_t(i) * 4 + 3], 255) << i;
    for (size_t i = 36 * 4; i < exact.size(); ++i)
        EXPECT_EQ(exact[i], 0xAB);

    // 8x8 into 4x4: destination (X, Y) is source (4 (X / 2) + X % 2, 4 (Y / 2) + Y % 2).
    std::vector<uint8_t> full(8 * 8 * 4), half(4 * 4 * 4 + 16, 0xAB);
    DecodeETC2RGBToRGBA32(full.data(), blocks.data(), 8, 8, 8, 8);
    DecodeETC2RGBToRGBA32(half.data(), blocks.data(), 8, 8, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            int sx = 4 * (x / 2) + x % 2, sy = 4 * (y / 2) + y % 2;
            EXPECT_EQ(std::memcmp(&half[size_t(y * 4 + x) * 4], &full[size_t(sy * 8 + sx) * 4], 4), 0) << x << "," << y;
        }
    EXPECT_EQ(half[64], 0xAB);

    // A destination smaller than the half-size layout is still clipped.
    std::vector<uint8_t> tiny(3 * 3 * 4 + 16, 0xAB);
    DecodeETC2RGBToRGBA32(tiny.data(), blocks.data(), 8, 8, 3, 3);
    EXPECT_EQ(tiny[36], 0xAB);
}

TEST(ETCDecoder, EACChannelsAndOutputPackings)
{
    uint8_t r[8] = {100, 0x20, 0x00, 0, 0, 0, 0, 0};   // base 100, multiplier 2, table 0, every index 0
    std::vector<uint8_t> out(16 * 4);
    ASSERT_TRUE(DecompressTextureData(kTexFormatEAC_R, kTexFormatRGBA32, 4, 4, r, 4, 4, out.data()));
    EXPECT_EQ(ColorRGBA32(out[0], out[1], out[2], out[3]), ColorRGBA32(94, 0, 0, 255));
    uint8_t flat[8] = {77, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};   // multiplier 0: the base everywhere
    std::vector<uint8_t> r8(16);
    ASSERT_TRUE(DecompressTextureData(kTexFormatEAC_R, kTexFormatR8, 4, 4, flat, 4, 4, r8.data()));
    EXPECT_EQ(r8, std::vector<uint8_t>(16, 77));

    uint8_t rg[16] = {77, 0x0F, 0, 0, 0, 0, 0, 0, 150, 0x0F, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(DecompressTextureData(kTexFormatEAC_RG, kTexFormatRGBA32, 4, 4, rg, 4, 4, out.data()));
    EXPECT_EQ(ColorRGBA32(out[60], out[61], out[62], out[63]), ColorRGBA32(77, 150, 0, 255));

    // ETC2 RGBA8 into RGBA4444: the low nibble is alpha's high nibble.
    uint8_t rgba8[16] = {0xC7, 0x0F, 0, 0, 0, 0, 0, 0};
    StoreETCTestWord(rgba8 + 8, ETCTestWord().Set(63, 4, 15).Set(59, 4, 15).word);
    std::vector<uint8_t> packed(16 * 2);
    ASSERT_TRUE(DecompressTextureData(kTexFormatETC2_RGBA8, kTexFormatRGBA4444, 4, 4, rgba8, 4, 4, packed.data()));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(packed[size_t(i) * 2] & 0x0F, 0xC);

    // Formats and destinations without a decoder leave the destination as it is.
    std::vector<uint8_t> untouched(64, 0x5A);
    EXPECT_FALSE(DecompressTextureData(kTexFormatETC_RGB4, kTexFormatBGRA32, 4, 4, rgba8, 4, 4, untouched.data()));
    EXPECT_FALSE(DecompressTextureData(kTexFormatDXT1, kTexFormatRGBA32, 4, 4, rgba8, 4, 4, untouched.data()));
    EXPECT_FALSE(DecompressTextureData(kTexFormatEAC_R_SIGNED, kTexFormatRGBA32, 4, 4, rgba8, 4, 4, untouched.data()));
    // Decoders that write RGBA32 refuse narrower destinations instead of overrunning them.
    EXPECT_FALSE(DecompressTextureData(kTexFormatEAC_R, kTexFormatRGB565, 4, 4, rgba8, 4, 4, untouched.data()));
    EXPECT_FALSE(DecompressTextureData(kTexFormatPVRTC_RGB4, kTexFormatR8, 4, 4, rgba8, 4, 4, untouched.data()));
    EXPECT_FALSE(DecompressTextureData(kTexFormatASTC_RGB_4x4, kTexFormatRGBA4444, 4, 4, rgba8, 4, 4, untouched.data()));
    EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0x5A));
}

TEST(PVRTCDecoder, PacketColoursTwiddlingAndInterpolation)
{
    PvrtcColor a, b;
    // A opaque (31, 0, blue 4 bits 15 -> 30 | 1), B translucent (alpha 7 -> 14, red 15 -> 31).
    uint64_t block = uint64_t(0x8000u | 31u << 10 | 15u << 1) << 32 | uint64_t(7u << 12 | 15u << 8) << 48;
    PvrtcUnpackPacketColours(block, a, b);
    EXPECT_EQ(a.r, 31);
    EXPECT_EQ(a.b, 31);
    EXPECT_EQ(a.a, 15);
    EXPECT_EQ(b.r, 31);
    EXPECT_EQ(b.a, 14);

    // A 4x2 grid (4 rows, 2 columns): row bits at even places, the rest of the row above bit 2.
    EXPECT_EQ(PvrtcTwiddleIndexEven(4, 2, 3), 0b101u);
    EXPECT_EQ(PvrtcTwiddleIndexOdd(4, 2, 1), 0b10u);
    EXPECT_EQ(PvrtcTwiddleIndexOdd(2, 4, 3), 0b110u);

    // Equal corners give the colour itself in the 8-bit range.
    PvrtcColor white{31, 31, 31, 15}, zero{0, 0, 0, 0};
    PvrtcColor c = PvrtcInterpolate4bpp(white, zero, white, zero, 2, 1);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.a, 255);
    c = PvrtcInterpolate2bpp(white, zero, white, zero, 5, 3);
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.a, 255);
}

TEST(PVRTCDecoder, SmallImagesUseTheMinimumGridClippedToTheDestination)
{
    // Four blocks of A = opaque black, B = opaque white; modulation 3 (all B) everywhere but the
    // first pixel of each block, which is punched through (mode 1, value 2).
    std::vector<uint8_t> blocks(4 * 8);
    for (int i = 0; i < 4; ++i)
    {
        uint32_t modulation = 0xFFFFFFFEu;   // pixel 0 = 2
        uint32_t colours = 0x8000u | 1u | uint32_t(0xFFFFu) << 16;
        std::memcpy(blocks.data() + i * 8, &modulation, 4);
        std::memcpy(blocks.data() + i * 8 + 4, &colours, 4);
    }
    std::vector<uint8_t> out(4 * 4 * 4 + 16, 0xAB);
    ASSERT_TRUE(DecompressTextureData(kTexFormatPVRTC_RGBA4, kTexFormatRGBA32, 4, 4, blocks.data(), 4, 4, out.data()));
    EXPECT_EQ(ColorRGBA32(out[4], out[5], out[6], out[7]), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(out[3], 0);   // punched through
    EXPECT_EQ(out[64], 0xAB);
}

namespace
{
// A Crunch kit that reports a fixed texture and records the levels it was asked for.
class FakeCrunchDecoder : public CrunchDecoder
{
public:
    CrunchTextureInfo info;
    int failLevel = -1;
    std::vector<uint32_t> levels;
    std::vector<uint32_t> bytesGiven;
    bool closed = false;

    void* Open(const void* data, uint32_t) override { return const_cast<void*>(data); }
    bool GetTextureInfo(void*, CrunchTextureInfo& out) override
    {
        out = info;
        return true;
    }
    bool UnpackLevel(void*, void** faces, uint32_t bytes, uint32_t, uint32_t level) override
    {
        levels.push_back(level);
        bytesGiven.push_back(bytes);
        std::memset(faces[0], int(level), 8);
        return int(level) != failLevel;
    }
    bool Close(void*) override
    {
        closed = true;
        return true;
    }
};

struct CrunchDecoderScope
{
    explicit CrunchDecoderScope(CrunchDecoder* decoder) { SetCrunchDecoder(decoder); }
    ~CrunchDecoderScope() { SetCrunchDecoder(nullptr); }
};
} // namespace

TEST(CrunchDecoder, UnpacksFromTheFirstLevelTheDataHas)
{
    FakeCrunchDecoder fake;
    fake.info.levels = 4;
    fake.info.faces = 1;
    fake.info.userData[0] = 1;
    fake.info.format = 0;
    CrunchDecoderScope scope(&fake);
    const uint8_t data[4] = {};
    uint32_t size = 4;
    int32_t format = kTexFormatDXT1Crunched;
    void* pixels = DecompressCrunch(data, size, format, 4, 64, 64, 1, kMemTexture, 9);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(fake.levels, (std::vector<uint32_t>{3}));   // 9 is past the chain: the last level
    EXPECT_EQ(format, kTexFormatDXT1);
    EXPECT_EQ(size, 8u * 8 / 16 * 8);                       // one 8x8 DXT1 level
    EXPECT_EQ(fake.bytesGiven[0], size);
    EXPECT_TRUE(fake.closed);
    REDER_FREE(kMemTexture, pixels);
}

TEST(CrunchDecoder, RefusalsAreLoggedAndFreeEverything)
{
    FakeCrunchDecoder fake;
    fake.info.levels = 2;
    fake.info.faces = 1;
    fake.info.format = 0;
    CrunchDecoderScope scope(&fake);
    const uint8_t data[4] = {};
    uint32_t size = 4;
    int32_t format = kTexFormatDXT1Crunched;
    LogCapture log;
    EXPECT_EQ(DecompressCrunch(data, size, format, 2, 8, 8, 1, kMemTexture, 0), nullptr);
    EXPECT_TRUE(log.HasMessage("The texture could not be loaded because it has been encoded with an older version of Crunch. This can happen when loading AssetBundles containing Crunch-compressed textures built with Reder version prior to 2017.3"));

    fake.info.userData[0] = 1;
    fake.failLevel = 1;
    EXPECT_EQ(DecompressCrunch(data, size, format, 2, 8, 8, 1, kMemTexture, 0), nullptr);
    EXPECT_TRUE(log.HasMessage("Failed unpacking crunch mip level."));

    // A record whose level count differs from the caller's would place levels outside the buffer.
    fake.failLevel = -1;
    EXPECT_EQ(DecompressCrunch(data, size, format, 3, 8, 8, 1, kMemTexture, 0), nullptr);
    EXPECT_TRUE(log.HasMessage("Failed getting crunch texture info."));

    // Without a kit (the Linux platform) the information query fails.
    SetCrunchDecoder(nullptr);
    log.Clear();
    EXPECT_EQ(DecompressCrunch(data, size, format, 2, 8, 8, 1, kMemTexture, 0), nullptr);
    EXPECT_TRUE(log.HasMessage("Failed getting crunch texture info."));
}

TEST(TextureDecompression, WarningsNameTheFormatFamily)
{
    LogCapture log;
    LogUnsupportedCompressedFormat(65);
    LogUnsupportedCompressedFormat(24);
    LogUnsupportedCompressedFormat(60);
    LogDecompressingFormat(124);
    EXPECT_EQ(log.ConsoleText(),
              "WARNING: ETC2 texture format is not supported, decompressing texture\n"
              "WARNING: BC6H/BC7 texture format is not supported, decompressing texture\n"
              "WARNING: Compressed texture format (60) is not supported, decompressing texture\n"
              "WARNING: RGBA Compressed ETC2 UNorm format is not supported, decompressing texture\n");
}
