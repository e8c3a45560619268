#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include "engine/video/tests/TestClipPath.h"
#include "engine/video/VideoDataProvider.h"

namespace
{
class VideoDataProviderTest : public testing::Test
{
protected:
    // A 1000-byte file whose byte i is i mod 251.
    void SetUp() override
    {
        m_Path = TestClipPath("video_provider_1000.bin");
        std::ofstream out(m_Path, std::ios::binary);
        for (int i = 0; i < 1000; ++i)
            out.put(char(i % 251));
    }
    void TearDown() override { std::remove(m_Path.c_str()); }

    std::string m_Path;
};

TEST_F(VideoDataProviderTest, FileAndMemorySlicesAreLimitedToTheFile)
{
    struct Case
    {
        uint64_t offset, size, sliceSize;
    };
    const Case cases[] = {{100, 0, 900}, {2000, 0, 0}, {0, 5000, 1000}, {10, 20, 20}};
    for (bool memory : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << (memory ? "memory " : "file ") << c.offset << "+" << c.size);
            std::unique_ptr<VideoDataProvider> provider;
            if (memory)
                provider = std::make_unique<VideoDataMemProvider>();
            else
                provider = std::make_unique<VideoDataFileProvider>();
            ASSERT_TRUE(provider->OpenSource(m_Path.c_str(), c.offset, c.size));
            EXPECT_EQ(provider->GetSize(), c.sliceSize);
            uint8_t bytes[10] = {};
            if (c.sliceSize == 0)
            {
                EXPECT_EQ(provider->ReadAt(0, 10, bytes), 0u);
                EXPECT_EQ(provider->ReadNext(10, bytes), 0u);
                continue;
            }
            EXPECT_EQ(provider->ReadAt(c.sliceSize - 1, 10, bytes), 1u);
            EXPECT_EQ(bytes[0], uint8_t((c.offset + c.sliceSize - 1) % 251));
            EXPECT_EQ(provider->ReadAt(c.sliceSize, 10, bytes), 0u);
            std::vector<uint8_t> all(size_t(c.sliceSize));
            EXPECT_EQ(provider->ReadAt(1, UINT64_MAX, all.data()), c.sliceSize - 1) << "a count that would wrap the sum";
        }
}

TEST_F(VideoDataProviderTest, SequentialReadsStopAtTheSliceEnd)
{
    for (bool memory : {false, true})
    {
        SCOPED_TRACE(memory);
        std::unique_ptr<VideoDataProvider> provider;
        if (memory)
            provider = std::make_unique<VideoDataMemProvider>();
        else
            provider = std::make_unique<VideoDataFileProvider>();
        ASSERT_TRUE(provider->OpenSource(m_Path.c_str(), 100, 0));
        uint8_t bytes[4] = {};
        EXPECT_EQ(provider->ReadNext(4, bytes), 4u);
        EXPECT_EQ(bytes[0], 100);
        EXPECT_EQ(provider->GetPosition(), 4u);
        EXPECT_TRUE(provider->SetPosition(5000));
        EXPECT_EQ(provider->GetPosition(), 900u);
        EXPECT_EQ(provider->ReadNext(4, bytes), 0u);
    }
}

TEST_F(VideoDataProviderTest, AMissingFileFailsToOpen)
{
    VideoDataFileProvider file;
    EXPECT_FALSE(file.OpenSource((m_Path + ".missing").c_str(), 0, 0));
    uint8_t byte = 0;
    EXPECT_EQ(file.ReadNext(1, &byte), 0u);
    EXPECT_FALSE(file.SetPosition(0));
    VideoDataMemProvider memory;
    EXPECT_FALSE(memory.OpenSource((m_Path + ".missing").c_str(), 0, 0));
}

TEST(VideoPath, SchemesDecideBetweenPathsAndUrls)
{
    EXPECT_TRUE(HasVideoUrlScheme("https://example.org/a.webm"));
    EXPECT_FALSE(HasVideoUrlScheme("3d://a.webm"));
    EXPECT_FALSE(HasVideoUrlScheme("://a.webm"));
    EXPECT_FALSE(HasVideoUrlScheme("/data/a.webm"));
    EXPECT_EQ(NormalizeVideoPath("https://example.org/a.webm"), "https://example.org/a.webm");
    for (const char* text : {"file:///data/a.webm", "FILE:///data/a.webm", "FiLe:///data/a.webm"})
        EXPECT_EQ(NormalizeVideoPath(text), NormalizeVideoPath("/data/a.webm")) << text;
    EXPECT_EQ(NormalizeVideoPath("3d://a.webm"), NormalizeVideoPath("3d://a.webm"));
    EXPECT_FALSE(HasVideoUrlScheme(NormalizeVideoPath("3d://a.webm").c_str()));
    EXPECT_EQ(dynamic_cast<VideoDataWebProvider*>(CreateVideoDataProvider(core::string("http://host/a.webm")).get()) != nullptr, true);
    EXPECT_EQ(dynamic_cast<VideoDataFileProvider*>(CreateVideoDataProvider(core::string("/data/a.webm")).get()) != nullptr, true);
}

TEST(VideoWebProvider, NoRunningWebModuleMeansNoData)
{
    VideoDataWebProvider provider;
    EXPECT_FALSE(provider.OpenSource("https://example.org/a.webm", 0, 0));
    EXPECT_EQ(provider.GetSize(), 0u);
}
}
