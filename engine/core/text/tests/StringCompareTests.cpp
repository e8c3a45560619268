#include <gtest/gtest.h>
#include "engine/core/text/StringCompare.h"

namespace
{
TEST(StringCompare, CaseInsensitiveFoldsOnlyAsciiLetters)
{
    EXPECT_LT(CompareCaseInsensitive("ABC", "abd"), 0);
    EXPECT_EQ(CompareCaseInsensitive("HeLLo", "hello"), 0);
    EXPECT_GT(CompareCaseInsensitive("abc", "ab"), 0);
    EXPECT_NE(CompareCaseInsensitive("\xC4", "\xE4"), 0);   // above 127: unfolded
    EXPECT_GT(CompareCaseInsensitive("\xE4", "a"), 0);      // and unsigned
    EXPECT_LT(CompareCaseInsensitive("[", "a"), 0);          // '[' is not a letter
    EXPECT_EQ(CompareCaseInsensitiveN("ABCx", "abcy", 3), 0);
    EXPECT_EQ(CompareCaseInsensitiveN("ab", "ab", 10), 0);   // stops at the NUL
    EXPECT_GT(CompareStrings("\xFF", "a"), 0);
    EXPECT_EQ(CompareN("abX", "abY", 2), 0);
    EXPECT_EQ(CompareN("a", "b", 0), 0);
}

TEST(StringCompare, PrefixesAndSuffixes)
{
    EXPECT_TRUE(StartsWith("prefix-rest", "prefix"));
    EXPECT_FALSE(StartsWith("Prefix", "prefix"));
    EXPECT_FALSE(StartsWith("pre", "prefix"));
    EXPECT_TRUE(StartsWithCaseInsensitive("PREfix", "prefix"));
    EXPECT_FALSE(StartsWithCaseInsensitive("pre", "prefix"));
    EXPECT_TRUE(EndsWith("file.txt", ".txt"));
    EXPECT_FALSE(EndsWith("txt", ".txt"));
    EXPECT_TRUE(EndsWith("abc", ""));
    EXPECT_TRUE(EndsWithCaseInsensitive("FILE.TXT", ".txt"));
    EXPECT_FALSE(EndsWithCaseInsensitive("file.txs", ".txt"));
}

TEST(StringCompare, FindSubstringN)
{
    const char* text = "abcdef";
    EXPECT_EQ(FindSubstringN(text, "cd", 6), text + 2);
    EXPECT_EQ(FindSubstringN(text, "", 6), text);
    EXPECT_EQ(FindSubstringN(text, "ef", 5), nullptr);    // would end past the length
    EXPECT_EQ(FindSubstringN(text, "abcdefg", 6), nullptr);
    EXPECT_EQ(FindSubstringN("ab\0cd", "cd", 5), nullptr); // stops at the NUL
    EXPECT_EQ(FindSubstring(text, "de"), text + 3);
}
}
