#include <gtest/gtest.h>
#include <cstring>
#include "engine/audio/banks/BankCursor.h"
#include "engine/audio/banks/MediaHeader.h"
#include "tools/soundbank/RiffMediaWriter.h"

using namespace AK;
using soundbank::RiffMediaWriter;

namespace
{
std::vector<uint8_t> Samples(size_t n)
{
    return std::vector<uint8_t>(n, 0x11);
}

struct HeaderCase
{
    const char* name;
    std::vector<uint8_t> media;
    AKRESULT expected;
};

std::vector<HeaderCase> HeaderCases()
{
    RiffMediaWriter inner;
    inner.Chunk("ISFT", {'x'}, std::nullopt, false);
    std::vector<uint8_t> cutSampler = RiffMediaWriter().Format(1, 1, 0x4101).Sampler(1, 10, 20).Bytes();
    cutSampler.resize(cutSampler.size() - 20);
    RiffMediaWriter shortFormat;
    shortFormat.Chunk("fmt ", std::vector<uint8_t>(16, 0)).Data(Samples(4));
    RiffMediaWriter badCues = RiffMediaWriter().Format(1, 1, 0x4101);
    badCues.Chunk("cue ", {5, 0, 0, 0, 1, 2, 3, 4}).Data(Samples(4));
    std::vector<uint8_t> oddAtEnd = RiffMediaWriter().Format(1, 1, 0x4101).Chunk("junk", {1, 2, 3}, std::nullopt, false).Bytes();
    return {
        {"DataBeforeFormat", RiffMediaWriter().Data(Samples(8)).Format(1, 1, 0x4101).Bytes(), ResultInvalidFile},
        {"CutInsideSampler", cutSampler, ResultHeaderTooLarge},
        {"RiffHeadOnly", RiffMediaWriter().Bytes(), ResultHeaderTooLarge},
        {"OddListWithPad", RiffMediaWriter().Format(1, 1, 0x4101).List("INFO", inner).Data(Samples(8)).Bytes(), ResultSuccess},
        {"NotWave", RiffMediaWriter("AVI ").Format(1, 1, 0x4101).Data(Samples(8)).Bytes(), ResultInvalidFile},
        {"ElevenBytes", std::vector<uint8_t>(11, 'R'), ResultInvalidFile},
        {"FormatTooShort", shortFormat.Bytes(), ResultInvalidFile},
        {"CueCountPastChunk", badCues.Bytes(), ResultInvalidFile},
        {"PadPastEnd", oddAtEnd, ResultInvalidFile},
    };
}
} // namespace

TEST(MediaHeader, EachHeaderParsesOrFailsWithItsCode)
{
    for (HeaderCase& c : HeaderCases())
    {
        SCOPED_TRACE(c.name);
        MediaHeaderInfo info;
        std::vector<MediaMarker> markers;
        EXPECT_EQ(ParseMediaHeader(c.media.data(), static_cast<uint32_t>(c.media.size()), &info, &markers, 0), c.expected);
    }
}

TEST(MediaHeader, AnOddListIsWalkedIntoAndItsPadSkipped)
{
    RiffMediaWriter inner;
    inner.Chunk("ISFT", {'x'}, std::nullopt, false);
    std::vector<uint8_t> media = RiffMediaWriter().Format(1, 1, 0x4101).List("INFO", inner).Data(Samples(8)).Bytes();
    MediaHeaderInfo info;
    ASSERT_EQ(ParseMediaHeader(media.data(), static_cast<uint32_t>(media.size()), &info, nullptr, 0), ResultSuccess);
    EXPECT_EQ(info.dataSize, 8u);
    EXPECT_EQ(info.dataOffset, media.size() - 8);
    EXPECT_EQ(info.formatOffset, 20u);
    EXPECT_EQ(info.formatSize, 24u);
}

TEST(MediaHeader, OggMediaSucceedAndFillNothing)
{
    for (size_t size : {12u, 100u})
    {
        std::vector<uint8_t> media = soundbank::OggStub(size);
        MediaHeaderInfo info;
        info.dataSize = 77;
        EXPECT_EQ(ParseMediaHeader(media.data(), static_cast<uint32_t>(size), &info, nullptr, 0), ResultSuccess);
        EXPECT_EQ(info.dataSize, 77u);
    }
    EXPECT_EQ(ParseMediaHeader(nullptr, 12, nullptr, nullptr, 0), ResultInvalidParameter);
}

TEST(MediaHeader, APlainChannelMaskIsRewrittenUnlessAskedNotTo)
{
    std::vector<uint8_t> media = RiffMediaWriter().Format(1, 2, 3).Data(Samples(8)).Bytes();
    std::vector<uint8_t> kept = media;
    MediaHeaderInfo info;
    ASSERT_EQ(ParseMediaHeader(media.data(), static_cast<uint32_t>(media.size()), &info, nullptr, 0), ResultSuccess);
    EXPECT_EQ(LoadLE32(media.data() + info.formatOffset + 20), 0x3102u);
    ASSERT_EQ(ParseMediaHeader(kept.data(), static_cast<uint32_t>(kept.size()), &info, nullptr, kMediaHeaderKeepChannelWord), ResultSuccess);
    EXPECT_EQ(LoadLE32(kept.data() + info.formatOffset + 20), 3u);
}

TEST(MediaHeader, LoopAndMarkersAreTaken)
{
    std::vector<uint8_t> media = RiffMediaWriter()
                                     .Format(1, 1, 0x4101)
                                     .Sampler(1, 100, 200, 8)
                                     .Cues({{1, 10}, {2, 20}})
                                     .Label(2, "two")
                                     .Data(Samples(8))
                                     .Bytes();
    MediaHeaderInfo info;
    std::vector<MediaMarker> markers;
    ASSERT_EQ(ParseMediaHeader(media.data(), static_cast<uint32_t>(media.size()), &info, &markers, 0), ResultSuccess);
    EXPECT_EQ(info.loopStart, 108u);
    EXPECT_EQ(info.loopEnd, 208u);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[1].position, 20u);
    EXPECT_FALSE(markers[0].hasLabel);
    EXPECT_EQ(markers[1].label, "two");
}
