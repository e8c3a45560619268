#include <gtest/gtest.h>
#include <cstring>
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/video/VideoClip.h"

namespace
{
struct ClipDeleter
{
    void operator()(VideoClip* clip) const { DestroyObject(clip); }
};
using ClipPtr = std::unique_ptr<VideoClip, ClipDeleter>;

ClipPtr NewClip()
{
    return ClipPtr(NewObject<VideoClip>());
}

TEST(VideoClip, EveryFieldRoundTrips)
{
    ClipPtr written = NewClip();
    written->SetName("Intro");
    written->m_OriginalPath = core::string("Assets/intro.webm");
    written->m_ProxyWidth = 1, written->m_ProxyHeight = 2;
    written->m_Width = 1920, written->m_Height = 1080;
    written->m_PixelAspecRatioNum = 4, written->m_PixelAspecRatioDen = 3;
    written->m_FrameRate = 29.97;
    written->m_FrameCount = 5000000000ull;
    written->m_Format = 4;
    written->m_AudioChannelCount.push_back(2), written->m_AudioChannelCount.push_back(6);
    written->m_AudioSampleRate.push_back(44100), written->m_AudioSampleRate.push_back(48000);
    written->m_AudioLanguage.push_back(core::string("en")), written->m_AudioLanguage.push_back(core::string("fra"));
    written->m_ExternalResources.m_Source = core::string("level.resource");
    written->m_ExternalResources.m_Offset = 4096;
    written->m_ExternalResources.m_Size = 123456;
    written->m_HasSplitAlpha = true;

    ClipPtr read = NewClip();
    ASSERT_TRUE(ReadBinaryBytes(*read, WriteBinaryBytes(*written)));
    EXPECT_STREQ(read->GetName(), "Intro");
    EXPECT_EQ(read->m_OriginalPath, "Assets/intro.webm");
    EXPECT_EQ(read->m_ProxyHeight, 2u);
    EXPECT_EQ(read->m_Width, 1920u);
    EXPECT_EQ(read->m_Height, 1080u);
    EXPECT_EQ(read->m_PixelAspecRatioNum, 4u);
    EXPECT_EQ(read->m_PixelAspecRatioDen, 3u);
    EXPECT_DOUBLE_EQ(read->m_FrameRate, 29.97);
    EXPECT_EQ(read->m_FrameCount, 5000000000ull);
    EXPECT_EQ(read->m_Format, 4);
    ASSERT_EQ(read->GetAudioTrackCount(), 2);
    EXPECT_EQ(read->m_AudioChannelCount[1], 6);
    EXPECT_EQ(read->m_AudioSampleRate[1], 48000u);
    EXPECT_EQ(read->m_AudioLanguage[1], "fra");
    EXPECT_TRUE(read->m_ExternalResources == written->m_ExternalResources);
    EXPECT_TRUE(read->m_HasSplitAlpha);

    ClipPtr empty = NewClip();
    ClipPtr emptyRead = NewClip();
    ASSERT_TRUE(ReadBinaryBytes(*emptyRead, WriteBinaryBytes(*empty)));
    EXPECT_EQ(emptyRead->GetAudioTrackCount(), 0);
    EXPECT_EQ(emptyRead->m_Format, 6);
    EXPECT_EQ(emptyRead->m_PixelAspecRatioNum, 1u);
}

TEST(VideoClip, StringsArePaddedToFourBytes)
{
    // Name "" (4 bytes), then the path's length and characters and padding, then m_ProxyWidth.
    for (const char* path : {"abcde", "abcdefgh"})
    {
        SCOPED_TRACE(path);
        ClipPtr clip = NewClip();
        clip->m_OriginalPath = core::string(path);
        clip->m_ProxyWidth = 0xA1B2C3D4u;
        const dynamic_array<uint8_t> bytes = WriteBinaryBytes(*clip);
        const size_t length = std::strlen(path);
        const size_t proxyAt = 4 + 4 + ((length + 3) & ~size_t(3));
        ASSERT_GT(bytes.size(), proxyAt + 4);
        uint32_t proxy = 0;
        std::memcpy(&proxy, bytes.data() + proxyAt, 4);
        EXPECT_EQ(proxy, 0xA1B2C3D4u);
        for (size_t i = 8 + length; i < proxyAt; ++i)
            EXPECT_EQ(bytes[i], 0) << i;
    }
}

TEST(VideoClip, ATruncatedClipFailsToRead)
{
    ClipPtr written = NewClip();
    written->m_OriginalPath = core::string("Assets/intro.webm");
    written->m_AudioChannelCount.push_back(2);
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(*written);
    bytes.resize_uninitialized(bytes.size() - 5);
    ClipPtr read = NewClip();
    EXPECT_FALSE(ReadBinaryBytes(*read, bytes));
}
}
