#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/image/CrunchDecoder.h"
#include "engine/image/TextureFormat.h"
#include "platform/linux/crunch/CrunchKit.h"

namespace
{
// Blocks whose every byte tells where it lies: face, level and byte index.
std::vector<uint8_t> MakeChains(int width, int height, int levels, int faces, int blockBytes)
{
    std::vector<uint8_t> blocks;
    for (int face = 0; face < faces; ++face)
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(width >> level, 1), h = std::max(height >> level, 1);
            const int bytes = (w + 3) / 4 * ((h + 3) / 4) * blockBytes;
            for (int i = 0; i < bytes; ++i)
                blocks.push_back(uint8_t(face * 64 + level * 16 + i));
        }
    return blocks;
}

class CrunchKitTest : public testing::Test
{
protected:
    void SetUp() override { SetCrunchDecoder(&GetCrunchKitDecoder()); }
    void TearDown() override { SetCrunchDecoder(nullptr); }

    // DecompressCrunch as the texture code calls it; the bytes, or empty after a failure.
    std::vector<uint8_t> Unpack(const std::vector<uint8_t>& data, int32_t& format, int mips, int width, int height, int images, int first)
    {
        uint32_t size = uint32_t(data.size());
        uint8_t* unpacked = static_cast<uint8_t*>(DecompressCrunch(data.data(), size, format, mips, width, height, images, kMemTempAlloc, first));
        if (unpacked == nullptr)
            return {};
        std::vector<uint8_t> bytes(unpacked, unpacked + size);
        REDER_FREE(kMemTempAlloc, unpacked);
        return bytes;
    }
};

TEST_F(CrunchKitTest, CrunchedLevelsUnpackToTheBlocksTheyWereMadeOf)
{
    const std::vector<uint8_t> blocks = MakeChains(16, 8, 3, 1, 8);
    std::vector<uint8_t> crunched;
    ASSERT_TRUE(EncodeCrunchedTexture(10, 16, 8, 3, 1, blocks.data(), blocks.size(), crunched));
    int32_t format = kTexFormatETC_RGB4Crunched;
    EXPECT_EQ(Unpack(crunched, format, 3, 16, 8, 1, 0), blocks);
    EXPECT_EQ(format, kTexFormatETC_RGB4);
}

TEST_F(CrunchKitTest, EveryFaceUnpacksFromTheFirstMipAskedFor)
{
    // Six DXT5 faces of 8 x 8 with two levels; from level 1 on only the 4 x 4 blocks remain.
    const std::vector<uint8_t> blocks = MakeChains(8, 8, 2, 6, 16);
    std::vector<uint8_t> crunched;
    ASSERT_TRUE(EncodeCrunchedTexture(2, 8, 8, 2, 6, blocks.data(), blocks.size(), crunched));
    int32_t format = kTexFormatDXT5Crunched;
    const std::vector<uint8_t> top = Unpack(crunched, format, 2, 8, 8, 6, 1);
    ASSERT_EQ(top.size(), 6u * 16u);
    EXPECT_EQ(format, kTexFormatDXT5);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(std::vector<uint8_t>(top.begin() + face * 16, top.begin() + face * 16 + 16),
                  std::vector<uint8_t>(blocks.begin() + face * 80 + 64, blocks.begin() + face * 80 + 80))
            << face;
}

TEST_F(CrunchKitTest, DamagedDataIsRefusedWithTheUnpackersMessages)
{
    const std::vector<uint8_t> blocks = MakeChains(8, 8, 1, 1, 8);
    std::vector<uint8_t> crunched, old;
    ASSERT_TRUE(EncodeCrunchedTexture(0, 8, 8, 1, 1, blocks.data(), blocks.size(), crunched));
    ASSERT_TRUE(EncodeCrunchedTexture(0, 8, 8, 1, 1, blocks.data(), blocks.size(), old, 0));
    std::vector<uint8_t> truncated(crunched.begin(), crunched.end() - 1), badMagic = crunched, badBlocks = crunched;
    badMagic[0] = 'X';
    badBlocks[crunched.size() - 3] ^= 0x5A;   // inside the deflated level (its checksum fails)
    struct Case
    {
        const std::vector<uint8_t>& data;
        int mips;
        const char* message;
    };
    const Case cases[] = {
        {truncated, 1, "Failed getting crunch texture info."},
        {badMagic, 1, "Failed getting crunch texture info."},
        {crunched, 2, "Failed getting crunch texture info."},   // the caller's shape disagrees
        {old, 1, "The texture could not be loaded because it has been encoded with an older version of Crunch. This can happen when loading "
                 "AssetBundles containing Crunch-compressed textures built with Reder version prior to 2017.3"},
        {badBlocks, 1, "Failed unpacking crunch mip level."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        int32_t format = kTexFormatDXT1Crunched;
        EXPECT_TRUE(Unpack(c.data, format, c.mips, 8, 8, 1, 0).empty()) << c.message;
        EXPECT_TRUE(log.HasMessage(c.message)) << c.message;
    }
    EXPECT_FALSE(EncodeCrunchedTexture(0, 8, 8, 1, 1, blocks.data(), blocks.size() - 1, crunched)) << "the size must match the shape";
}
} // namespace
