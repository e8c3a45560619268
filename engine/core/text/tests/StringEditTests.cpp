#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "engine/core/text/StringEdit.h"

namespace
{
std::string Str(const core::string& s) { return std::string(s.data(), s.size()); }

std::vector<std::string> Split(const char* text, int32_t maxPieces)
{
    std::vector<core::string> pieces;
    SplitToStrings(text, ',', pieces, maxPieces);
    std::vector<TextSpan> spans;
    SplitToSpans(text, ',', spans, maxPieces);
    std::vector<std::string> result;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        result.push_back(Str(pieces[i]));
        EXPECT_EQ(std::string(spans.at(i).characters, spans.at(i).length), result.back());
    }
    EXPECT_EQ(spans.size(), pieces.size());
    return result;
}

TEST(StringEdit, Split)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Split("a,,b,c,d", 2), (V{"a", "b,c,d"}));
    EXPECT_EQ(Split("a,,b,c,d", 0), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(Split("a,,b,c,d", -3), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(Split(",a,,b,", 1), (V{",a,,b,"}));
    EXPECT_EQ(Split(",,a,b,,c,", 3), (V{"a", "b", "c,"}));
    EXPECT_EQ(Split("a,,", 2), (V{"a"}));
    EXPECT_EQ(Split(",,,", 0), V{});
    EXPECT_EQ(Split("", 1), V{});
    std::vector<core::string> pieces = SplitByCharacter("x/y//z", 6, '/');
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(Str(pieces[2]), "z");
}

TEST(StringEdit, ReplaceAll)
{
    const struct { const char* text; const char* from; const char* to; uint64_t position; const char* result; } cases[] = {
        {"a.b.c", ".", "/", 0, "a/b/c"},
        {"a.b.c", ".", "/", 2, "a.b/c"},
        {"aaaa", "aa", "bb", 0, "bbbb"},
        {"aaa", "aa", "bb", 0, "bba"},
        {"one two one", "one", "three", 0, "three two three"},
        {"one two one", "one", "1", 1, "one two 1"},
        {"xyx", "x", "", 0, "y"},
        {"abc", "", "z", 0, "abc"},
        {"abc", "c", "zz", 9, "abc"},
    };
    for (const auto& c : cases)
    {
        core::string text(c.text);
        ReplaceAll(text, c.from, c.to, c.position);
        EXPECT_EQ(Str(text), c.result) << c.text << " " << c.from << " " << c.to;
    }
    // A reference is copied before it is written; the referenced characters stay.
    char owned[] = "a-b-c";
    core::string reference = core::string::CreateReference(owned);
    ReplaceAll(reference, "-", "+");
    EXPECT_EQ(Str(reference), "a+b+c");
    EXPECT_STREQ(owned, "a-b-c");
}

TEST(StringEdit, TrimAndSearch)
{
    EXPECT_EQ(Str(Trim(core::string(" \t x y \n"))), "x y");
    EXPECT_TRUE(Trim(core::string("  \t")).empty());
    EXPECT_TRUE(Trim(core::string()).empty());
    EXPECT_EQ(Str(Trim(core::string("--a-"), "-")), "a");
    core::string s("ab  ");
    EXPECT_EQ(FindLastNotOf(s, " "), 1);
    EXPECT_EQ(FindLastNotOf(s, " ", 100), 1);
    EXPECT_EQ(FindLastNotOf(s, " ", 0), 0);
    EXPECT_EQ(FindLastOf(s, "a", 100), 0);
    EXPECT_EQ(FindLastOf(s, "z"), -1);
    EXPECT_EQ(FindFirstNotOf(s, "ab"), 2);
    EXPECT_EQ(FindFirstNotOf(s, "ab ", 0), -1);
    EXPECT_EQ(FindFirstNotOf(s, "", 9), -1);
    EXPECT_EQ(FindLastOf(core::string(), " "), -1);
}

TEST(StringEdit, Building)
{
    EXPECT_EQ(Str(Concat("ab", "cd")), "abcd");
    EXPECT_EQ(Str(Concat(core::string("x"), "yz")), "xyz");
    EXPECT_EQ(Str(AppendWithSeparator(core::string("a"), ", ", core::string("b"))), "a, b");
    EXPECT_EQ(Str(AppendWithSeparator(core::string(), ", ", core::string("b"))), "b");
    EXPECT_EQ(Str(AppendWithSeparator(core::string("a"), ", ", core::string())), "a");

    core::string s("abc");
    AppendRange(s, s.data(), s.data() + 2); // from its own characters
    EXPECT_EQ(Str(s), "abcab");
    ResizeWithFill(s, 8, '.');
    EXPECT_EQ(Str(s), "abcab...");
    ResizeWithFill(s, 2, '.');
    EXPECT_EQ(Str(s), "ab");

    core::string labelled(kMemTempAlloc);
    labelled = "xy";
    core::string extra = CopyWithExtraCharacter(labelled, '!');
    EXPECT_EQ(Str(extra), "xy!");
    EXPECT_EQ(extra.get_memory_label(), kMemTempAlloc);
}

TEST(StringEdit, SwapStringsKeepsEachLabel)
{
    core::string a("a string long enough for the heap");
    core::string b(kMemTempAlloc);
    b = "short";
    SwapStrings(a, b);
    EXPECT_EQ(Str(a), "short");
    EXPECT_EQ(Str(b), "a string long enough for the heap");
    EXPECT_EQ(a.get_memory_label(), kMemString);
    EXPECT_EQ(b.get_memory_label(), kMemTempAlloc);
    core::string c("another heap string, same label");
    SwapStrings(a, c);
    EXPECT_EQ(Str(a), "another heap string, same label");
    EXPECT_EQ(Str(c), "short");
}

TEST(StringEdit, CopyStringBounded)
{
    char destination[8];
    std::memset(destination, '#', sizeof(destination));
    CopyStringBounded(destination, "0123456789", sizeof(destination), 10);
    EXPECT_STREQ(destination, "0123456");
    CopyStringBounded(destination, "abc", sizeof(destination), 2);
    EXPECT_STREQ(destination, "ab");
    char one[1] = {'#'};
    CopyStringBounded(one, "abc", 1, 3);
    EXPECT_EQ(one[0], '\0');
}
}
