#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/shaders/ShaderKeywords.h"

namespace
{
// A fresh registry per test: indices past the built-ins start again at 33.
class ShaderKeywordsTest : public testing::Test
{
protected:
    ShaderKeywordsTest()
    {
        CleanupShaderKeywords();
        InitializeBuiltinShaderKeywords();
        ClearLogStringOnce();
    }
};

TEST_F(ShaderKeywordsTest, BuiltinsComeFirstAndKindsUpgradeOnlyFromUserData)
{
    EXPECT_EQ(0, GetOrCreateShaderKeyword("SPOT"));
    EXPECT_EQ(32, GetOrCreateShaderKeyword("EDITOR_VISUALIZATION"));
    EXPECT_EQ(10, GetShaderKeywordKind(25));
    EXPECT_EQ(33, GetOrCreateShaderKeyword("_NORMALMAP"));
    EXPECT_EQ(kShaderKeywordUserData, GetShaderKeywordKind(33));
    EXPECT_EQ(33, CreateShaderKeyword("_NORMALMAP", kShaderKeywordModule));
    EXPECT_EQ(kShaderKeywordModule, GetShaderKeywordKind(33));
    EXPECT_EQ(34, CreateShaderKeyword("_MASKMAP", kShaderKeywordModule));
    EXPECT_EQ(34, CreateShaderKeyword("_MASKMAP", kShaderKeywordUserData));
    EXPECT_EQ(kShaderKeywordModule, GetShaderKeywordKind(34));
    EXPECT_EQ(35, GetOrCreateShaderKeyword("spot"));   // case matters
    EXPECT_EQ("", GetShaderKeywordName(200));
    EXPECT_EQ("_MASKMAP", GetShaderKeywordName(34));
}

TEST_F(ShaderKeywordsTest, SetsParseSpaceSeparatedWordsAndPrintSortedByName)
{
    ShaderKeywordSet set;
    set.EnableKeywordsFromString("  A  B ");
    EXPECT_EQ(2, set.Count());
    EXPECT_TRUE(set.IsEnabled(33));
    EXPECT_TRUE(set.IsEnabled(34));
    EXPECT_EQ("A B", set.ToString());
    set.EnableKeywordsFromString("");
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ("", set.ToString());

    for (int i = 35; i < 40; ++i)
        GetOrCreateShaderKeyword(("K" + std::to_string(i)).c_str());
    EXPECT_EQ(40, GetOrCreateShaderKeyword("AAA"));
    ShaderKeywordSet mixed;
    mixed.Enable(40);
    mixed.Enable(3);
    std::vector<core::string> names;
    mixed.GetKeywordNames(names);
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ("AAA", names[0]);
    EXPECT_EQ("POINT", names[1]);
    EXPECT_EQ("AAA POINT", mixed.ToString());

    // Words longer than the stack scratch buffer are parsed from the heap.
    const std::string longWord(3000, 'Q');
    set.EnableKeywordsFromString((longWord + " SPOT").c_str());
    EXPECT_EQ(2, set.Count());
    EXPECT_TRUE(set.IsEnabled(0));
}

TEST_F(ShaderKeywordsTest, TheLimitLogsOnceAndTheIgnoredNameSetsNoBit)
{
    for (int i = GetShaderKeywordCount(); i < kMaxShaderKeywords; ++i)
        GetOrCreateShaderKeyword(("KW_" + std::to_string(i)).c_str());
    ASSERT_EQ(256, GetShaderKeywordCount());
    LogCapture capture;
    EXPECT_EQ(255, GetOrCreateShaderKeyword("X"));
    EXPECT_EQ(255, GetOrCreateShaderKeyword("X"));
    ASSERT_EQ(1u, capture.Count());
    const std::string message = capture.Messages()[0];
    EXPECT_EQ(0u, message.find("Maximum number (256) of shader keywords exceeded, keyword X will be ignored.\n"
                               "You will have to delete some shaders or make them use less keywords.\nKeywords used in project now: "));
    EXPECT_NE(std::string::npos, message.find(" DIRECTIONAL DIRECTIONAL_COOKIE "));
    EXPECT_EQ(LogType::Error, capture.Records()[0].type);

    ShaderKeywordSet set;
    set.EnableKeywordsFromString("X SPOT");
    EXPECT_EQ(1, set.Count());
    EXPECT_FALSE(set.IsEnabled(255));
    EXPECT_EQ(256, GetShaderKeywordCount());
}

TEST_F(ShaderKeywordsTest, ThreadsRegisteringOneNameShareItsIndex)
{
    std::atomic<int> results[8];
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] { results[t] = t % 2 == 0 ? GetOrCreateShaderKeyword("SHARED") : GetOrCreateShaderKeyword(("OWN" + std::to_string(t)).c_str()); });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 2; t < 8; t += 2)
        EXPECT_EQ(results[0].load(), results[t].load());
    EXPECT_EQ(33 + 5, GetShaderKeywordCount());
}
} // namespace
