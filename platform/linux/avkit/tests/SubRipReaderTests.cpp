#include <gtest/gtest.h>
#include "platform/linux/avkit/SubRipReader.h"

namespace
{
TEST(SubRipReaderTest, ReadsNumberedCuesWithSeveralLines)
{
    const SubRipDocument document = ReadSubRip("\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\nthere\r\n\r\n"
                                               "2\n01:02:03.004 --> 01:02:04.000 X1:10\n\xC3\xA9t\xC3\xA9\n");
    ASSERT_EQ(document.cues.size(), 2u);
    EXPECT_TRUE(document.errors.empty());
    EXPECT_DOUBLE_EQ(document.cues[0].start, 1.0);
    EXPECT_DOUBLE_EQ(document.cues[0].end, 2.5);
    EXPECT_EQ(document.cues[0].text, "Hello\nthere");
    EXPECT_DOUBLE_EQ(document.cues[1].start, 3723.004);
    EXPECT_EQ(document.cues[1].text, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(SubRipCueAt(document, 2.5), nullptr) << "the end is exclusive";
    EXPECT_EQ(SubRipCueAt(document, 1.0)->text, "Hello\nthere");
}

TEST(SubRipReaderTest, BadCuesAreSkippedWithAReasonAndTheRestIsKept)
{
    struct Case
    {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"minutes out of range", "1\n00:61:00,000 --> 00:62:00,000\nbad\n\n"},
        {"end before start", "1\n00:00:05,000 --> 00:00:01,000\nbad\n\n"},
        {"no arrow", "1\n00:00:01,000 00:00:02,000\nbad\n\n"},
        {"short milliseconds", "1\n00:00:01,00 --> 00:00:02,000\nbad\n\n"},
        {"text only", "just words\nmore\n\n"},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string(c.text) + "9\n00:00:09,000 --> 00:00:10,000\ngood\n";
        const SubRipDocument document = ReadSubRip(text);
        ASSERT_EQ(document.cues.size(), 1u) << c.name;
        EXPECT_EQ(document.cues[0].text, "good") << c.name;
        EXPECT_EQ(document.errors.size(), 1u) << c.name;
    }
}

TEST(SubRipReaderTest, EmptyInputsAndEmptyCueTextAreFine)
{
    EXPECT_TRUE(ReadSubRip("").cues.empty());
    EXPECT_TRUE(ReadSubRip("\n\n  \n").errors.empty());
    const SubRipDocument document = ReadSubRip("1\n00:00:00,000 --> 00:00:01,000\n\n");
    ASSERT_EQ(document.cues.size(), 1u);
    EXPECT_EQ(document.cues[0].text, "");
    EXPECT_EQ(ReadSubRip("7").errors.size(), 1u) << "a number with nothing after it";
}
} // namespace
