#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "platform/linux/enlighten/EnlightenWriter.h"

namespace
{
std::vector<std::string> g_Errors;
} // namespace

class EnlightenReaders : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Errors.clear();
        Geo::SetErrorHandler([](const char* message) { g_Errors.push_back(message); });
        Geo::SetMemoryAllocator(&m_Allocator);
    }
    void TearDown() override
    {
        Geo::SetMemoryAllocator(nullptr);
        Geo::SetErrorHandler(nullptr);
        EXPECT_EQ(m_Allocator.LiveAllocations(), 0);
    }
    Geo::AnsiAllocator m_Allocator;
};

namespace
{
const Geo::GeoGuid kGuid{0x1122334455667788ull, 0x99aabbccddeeff00ull};

void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}
} // namespace

TEST_F(EnlightenReaders, ASystemCoreReadWithMask4KeepsBlockZeroAndSectionFourOnly)
{
    Geo::MemoryStream stream(Enlighten::WriteRadSystemCoreFile(kGuid, 64, 32));
    Enlighten::RadSystemCore* core = Enlighten::ReadRadSystemCore(stream, 4);
    ASSERT_NE(core, nullptr);
    EXPECT_NE(core->blocks[0].data, nullptr);
    EXPECT_EQ(core->blocks[1].data, nullptr);   // section 8
    EXPECT_NE(core->blocks[2].data, nullptr);   // section 4
    EXPECT_EQ(core->blocks[3].data, nullptr);   // section 1
    EXPECT_EQ(core->guid, kGuid);
    int32_t width = 0, height = 0;
    EXPECT_TRUE(Enlighten::GetTextureSize(core, 1, width, height));
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    Enlighten::FreeRadSystemCore(core);
    EXPECT_FALSE(Enlighten::GetTextureSize(nullptr, 1, width, height));
    EXPECT_EQ(width, -1);
}

TEST_F(EnlightenReaders, AllObjectKindsReadBackWhatTheWriterWrote)
{
    Geo::MemoryStream iws(Enlighten::WriteInputWorkspaceFile(kGuid, 8, 8, {1, 2, 3, 1, 4, 5, 6, 1}));
    Enlighten::InputWorkspace* workspace = Enlighten::ReadInputWorkspace(iws, ~0u);
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->samplePointCount, 2);
    EXPECT_EQ(workspace->samplePoints[4], 4.0f);
    Enlighten::FreeInputWorkspace(workspace);

    Geo::MemoryStream rpc(Enlighten::WriteRadProbeSetCoreFile(kGuid, 7));
    Enlighten::RadProbeSetCore* probes = Enlighten::ReadRadProbeSetCore(rpc, ~0u);
    ASSERT_NE(probes, nullptr);
    EXPECT_EQ(probes->probeCount, 7);
    EXPECT_EQ(probes->guid, kGuid);
    Enlighten::FreeRadProbeSetCore(probes);

    Geo::MemoryStream caw(Enlighten::WriteClusterAlbedoWorkspaceMaterialFile());
    Enlighten::FreeClusterAlbedoWorkspaceMaterialData(Enlighten::ReadClusterAlbedoWorkspaceMaterialData(caw));

    Geo::MemoryStream vis(Enlighten::WriteVisibilityFile({9, 8, 7}));
    Enlighten::VisibilityData* visibility = Enlighten::ReadVisibilityBlock(vis);
    ASSERT_NE(visibility, nullptr);
    EXPECT_EQ(visibility->length, 3u);
    EXPECT_EQ(static_cast<uint8_t*>(visibility->bytes)[2], 7);
    Enlighten::FreeVisibilityData(visibility);

    Geo::MemoryStream rgb(Enlighten::WriteRGBXTextureFile(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
    EXPECT_TRUE(texture->Read(rgb));
    EXPECT_EQ(texture->GetWidth(), 2u);
    EXPECT_EQ(texture->GetData()[5], 6);
    texture->Release();
    EXPECT_TRUE(g_Errors.empty());
}

TEST_F(EnlightenReaders, AWrongVersionIsSilentAndAWrongMagicIsReported)
{
    std::vector<uint8_t> bytes = Enlighten::WriteInputWorkspaceFile(kGuid, 8, 8, {});
    PutU32(bytes, 4, 16);
    Geo::MemoryStream oldVersion(bytes);
    EXPECT_EQ(Enlighten::ReadInputWorkspace(oldVersion, ~0u), nullptr);
    EXPECT_TRUE(g_Errors.empty());

    PutU32(bytes, 0, 0xAD105175u);
    Geo::MemoryStream wrongMagic(bytes);
    EXPECT_EQ(Enlighten::ReadInputWorkspace(wrongMagic, ~0u), nullptr);
    EXPECT_EQ(g_Errors, std::vector<std::string>{"ReadInputWorkspace failed : invalid data format"});
}

TEST_F(EnlightenReaders, DamagedDataIsCorruptAndAllocatesNothingForImpossibleLengths)
{
    // Truncated in the last block.
    std::vector<uint8_t> truncated = Enlighten::WriteRadSystemCoreFile(kGuid, 8, 8);
    truncated.resize(truncated.size() - 3);
    Geo::MemoryStream shortStream(truncated);
    EXPECT_EQ(Enlighten::ReadRadSystemCore(shortStream, ~0u), nullptr);

    // A first block claiming 2 GB.
    std::vector<uint8_t> huge = Enlighten::WriteRadProbeSetCoreFile(kGuid, 1);
    PutU32(huge, 8 + 192 + 4, 0x7fffffffu);
    Geo::MemoryStream hugeStream(huge);
    EXPECT_EQ(Enlighten::ReadRadProbeSetCore(hugeStream, ~0u), nullptr);

    // More sample points than the first block holds.
    std::vector<uint8_t> points = Enlighten::WriteInputWorkspaceFile(kGuid, 8, 8, {1, 2, 3, 1});
    PutU32(points, 8 + 16 + 8 + 24, 1000);
    Geo::MemoryStream pointStream(points);
    EXPECT_EQ(Enlighten::ReadInputWorkspace(pointStream, ~0u), nullptr);

    EXPECT_EQ(g_Errors, (std::vector<std::string>{"ReadRadSystemCore failed : corrupt data", "ReadRadProbeSetCore failed : corrupt data",
                            "ReadInputWorkspace failed : corrupt data"}));

    std::vector<uint8_t> vis = Enlighten::WriteVisibilityFile({1, 2});
    PutU32(vis, 0, 0xffffffffu);
    Geo::MemoryStream visStream(vis);
    EXPECT_EQ(Enlighten::ReadVisibilityBlock(visStream), nullptr);

    Geo::MemoryStream rgbStream(Enlighten::WriteRGBXTextureFile(0xffffffffu, 0xffffffffu, {}));
    Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
    EXPECT_FALSE(texture->Read(rgbStream));
    texture->Release();
}
