#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/version/EngineVersion.h"

namespace
{
struct VersionCase
{
    const char* text;
    EngineVersion expected;
};

TEST(EngineVersion, ParsesEachGrammarStep)
{
    const VersionCase cases[] = {
        {"2018.4.36f1", {2018, 4, 36, 2, 1}},
        {"5.0.0a1", {5, 0, 0, 0, 1}},
        {"", {0, 0, 0, 0, 0}},
        {"2018", {2018, 0, 0, 2, 0}},
        {"2018.4", {2018, 4, 0, 2, 0}},
        {"2018.4.36", {2018, 4, 36, 2, 0}},
        {"2018.4.36b7", {2018, 4, 36, 1, 7}},
        {"2018.4.36p2", {2018, 4, 36, 3, 2}},
        {"2018.4.36X5", {2018, 4, 36, 4, 0}},
        {"2018.4.36F1", {2018, 4, 36, 2, 1}},
        {"2018.4.36f1rc2", {2018, 4, 36, 2, 1}},
    };
    LogCapture capture;
    for (const VersionCase& c : cases)
        EXPECT_EQ(ParseEngineVersion(c.text), c.expected) << c.text;
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(EngineVersion, SyntaxErrorsKeepTheFieldsReadAndLogWithTheirLine)
{
    struct ErrorCase
    {
        const char* text;
        EngineVersion expected;
        const char* message;
        int32_t line;
    };
    const ErrorCase cases[] = {
        {"2018-4", {2018, 0, 0, 0, 0}, "Invalid version provided - separator (.) or end of string expected, got -", 39},
        {"2018.4.36q1", {2018, 4, 36, 0, 0}, "Invalid version provided - release type(a|b|f|p|x) or end of string expected, got q", 55},
        {"2018.x", {2018, 0, 0, 0, 0}, "Invalid version provided - number digit(0 - 9) or end of string expected, got x", 24},
        {"2018.4.36fz", {2018, 4, 36, 2, 0}, "Invalid version provided - number digit(0 - 9) or end of string expected, got z", 24},
    };
    for (const ErrorCase& c : cases)
    {
        LogCapture capture;
        EXPECT_EQ(ParseEngineVersion(c.text), c.expected) << c.text;
        std::vector<CapturedLogRecord> records = capture.Records();
        ASSERT_EQ(records.size(), 1u) << c.text;
        EXPECT_EQ(records[0].message, c.message);
        EXPECT_EQ(records[0].mode, kError);
        EXPECT_EQ(records[0].file, "");
        EXPECT_EQ(records[0].line, c.line);
    }
}

TEST(EngineVersion, OrdersFieldByField)
{
    const EngineVersion running = ParseEngineVersion("2018.4.36f1");
    EXPECT_EQ(GetEngineVersion(), running);
    EXPECT_STREQ(GetEngineVersionString(), "2018.4.36f1");

    EXPECT_TRUE(EngineVersionLess(ParseEngineVersion("5.0.0a1"), running));
    EXPECT_FALSE(EngineVersionLess(running, ParseEngineVersion("5.0.0a1")));
    EXPECT_TRUE(EngineVersionLess(ParseEngineVersion("2018.4.36b9"), running));     // release type before incremental
    EXPECT_TRUE(EngineVersionLess(ParseEngineVersion("2018.4.36f0"), running));
    EXPECT_TRUE(EngineVersionLess(ParseEngineVersion("2018.3.99f9"), running));
    EXPECT_FALSE(EngineVersionLess(running, ParseEngineVersion("2018.4.36F1")));    // equal either way
    EXPECT_FALSE(EngineVersionLess(ParseEngineVersion("2018.4.36F1"), running));
}

TEST(EngineVersion, IdentificationTextsAgreeWithTheVersion)
{
    const std::string version = GetEngineVersionString();
    EXPECT_EQ(std::string(GetEngineVersionWithRevision()), version + " (6cd387d23174)");
    EXPECT_EQ(std::string(GetEngineVersionRevisionTag()), version + "_6cd387d23174");
    EXPECT_STREQ(GetBuildBranchName(), "2018.4/staging");
}
}
