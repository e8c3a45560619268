#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include "engine/core/paths/GUID.h"
#include "engine/core/paths/HexEncoding.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/paths/UTF16String.h"

namespace
{
struct PathCase
{
    const char* input;
    const char* expected;
};

TEST(PathUtilities, JoinPathNamesPutsExactlyOneSeparator)
{
    struct JoinCase { const char* a; const char* b; const char* expected; };
    const JoinCase cases[] = {
        {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a", "/b", "a/b"}, {"a/", "/b", "a/b"},
        {"", "b", "b"}, {"a", "", "a"}, {"", "", ""}, {"/", "x", "/x"},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(JoinPathNames(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(PathUtilities, GetParentPathIgnoresTrailingAndRepeatedSeparators)
{
    const PathCase cases[] = {
        {"a/b/c", "a/b"}, {"a/b/c/", "a/b"}, {"a//b//c//", "a//b"}, {"/x", "/"}, {"//x/", "/"},
        {"x", ""}, {"", ""}, {"/", ""}, {"///", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(GetParentPath(c.input), c.expected) << c.input;
}

TEST(PathUtilities, ExtensionsAndComponents)
{
    EXPECT_EQ(GetPathExtension("dir.old/file"), "");
    EXPECT_EQ(GetPathExtension("file.tar.gz"), "gz");
    EXPECT_EQ(GetPathExtension("file."), "");
    EXPECT_EQ(StripPathExtension("dir.old/file"), "dir.old/file");
    EXPECT_EQ(StripPathExtension("dir/file.tar.gz"), "dir/file.tar");
    EXPECT_EQ(AppendPathExtension("file", "txt"), "file.txt");
    EXPECT_EQ(AppendPathExtension("file", ""), "file");

    EXPECT_EQ(GetLastPathComponent("a/b/"), "");
    EXPECT_EQ(GetLastPathComponent("abc"), "abc");
    EXPECT_EQ(SkipFirstPathComponent("a/b/c"), "b/c");
    EXPECT_EQ(SkipFirstPathComponent("abc"), "");
    EXPECT_EQ(RemoveLeadingSlash("/a"), "a");
    EXPECT_EQ(RemoveLeadingSlash("/"), "/");
    EXPECT_EQ(RemoveLeadingSlash("//a"), "//a");
}

TEST(PathUtilities, SkipPathPrefixAnchoredAndNot)
{
    const char* path = "data/assets//x";
    EXPECT_STREQ(SkipPathPrefix(path, "data/assets", 11, true), "x");
    EXPECT_STREQ(SkipPathPrefix(path, "assets", 6, true), path);          // not at the start
    EXPECT_STREQ(SkipPathPrefix(path, "assets", 6, false), "x");
    EXPECT_STREQ(SkipPathPrefix(path, "missing", 7, false), path);
}

TEST(PathUtilities, RebaseConvertsBackslashes)
{
    EXPECT_EQ(RebasePath("C:\\old\\sub\\f.txt", "C:\\old", "/new\\root"), "/new/root/sub/f.txt");
    char text[] = "a\\b\\c";
    char* end = ConvertBackslashesToSlashes(text);
    EXPECT_STREQ(text, "a/b/c");
    EXPECT_EQ(end, text + 5);
}

TEST(PathUtilities, URLSchemesAndPlainComponents)
{
    EXPECT_TRUE(StartsWithURLScheme("https://x"));
    EXPECT_TRUE(StartsWithURLScheme("file:///x"));
    EXPECT_FALSE(StartsWithURLScheme("://x"));
    EXPECT_FALSE(StartsWithURLScheme("c:/x"));
    EXPECT_FALSE(StartsWithURLScheme("h2://x"));

    EXPECT_TRUE(IsPlainPathComponent("bundle.data"));
    const std::string_view unsafe[] = {"", ".", "..", "a/b", "a\\b", std::string_view("a\0b", 3), "/"};
    for (std::string_view name : unsafe)
        EXPECT_FALSE(IsPlainPathComponent(name)) << std::string(name);
}

TEST(HexEncoding, EncodesLowercaseAndDecodesEitherCase)
{
    const uint8_t bytes[] = {0x00, 0x7F, 0xA5, 0xFF};
    char text[8];
    EncodeHex(bytes, 4, text);
    EXPECT_EQ(std::string(text, 8), "007fa5ff");

    uint8_t decoded[4] = {};
    EXPECT_TRUE(DecodeHex("007FA5ff", 4, decoded));
    EXPECT_EQ(std::memcmp(decoded, bytes, 4), 0);
    EXPECT_FALSE(DecodeHex("0g", 1, decoded));

    const uint8_t hash[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0, 0, 0, 0, 0, 0, 0, 0xff};
    EXPECT_EQ(Hash16ToString(hash), "0123456789abcdef00000000000000ff");
}

TEST(GUID, FormatPutsTheLowNibbleOfEachWordFirst)
{
    GUID guid;
    guid.data[0] = 0x12345678;
    EXPECT_EQ(FormatGUID(guid), "87654321000000000000000000000000");
    guid.data[3] = 0xABCDEF01;
    EXPECT_EQ(FormatGUID(guid), "87654321000000000000000010fedcba");
    EXPECT_EQ(FoldGUID(guid), 0x12345678u ^ 0xABCDEF01u);
    ResetGUID(guid);
    EXPECT_TRUE(guid.IsEmpty());
    EXPECT_EQ(Fold128(0xF0F0, 0x0FF0), 0xFF00u);
}

TEST(GUID, RandomGUIDsAreVersion4AndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        const GUID guid = NewRandomGUID();
        uint8_t bytes[16];
        std::memcpy(bytes, guid.data, 16);
        EXPECT_EQ(bytes[6] >> 4, 4);
        EXPECT_EQ(bytes[8] >> 6, 2);
        seen.insert(std::string(FormatGUID(guid).c_str()));
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(UTF16String, OwnsConvertedAndCopiedTextButNotExternalText)
{
    const UTF16String empty("");
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_FALSE(empty.OwnsCharacters());

    UTF16String text("h\xC3\xA9\xF0\x9F\x98\x80");
    ASSERT_EQ(text.GetLength(), 4);
    EXPECT_TRUE(text.OwnsCharacters());
    EXPECT_EQ(text.GetCharacters()[1], 0xE9);
    EXPECT_EQ(text.GetCharacters()[3], 0xDE00);

    const UTF16String copy(text, kMemTempAlloc);
    EXPECT_TRUE(copy.OwnsCharacters());
    EXPECT_NE(copy.GetCharacters(), text.GetCharacters());
    EXPECT_EQ(copy.GetLabel(), kMemTempAlloc);
    EXPECT_EQ(std::memcmp(copy.GetCharacters(), text.GetCharacters(), 8), 0);

    const uint16_t managed[] = {'a', 'b'};
    text.AssignExternal(managed, 2);
    EXPECT_EQ(text.GetCharacters(), managed);
    EXPECT_FALSE(text.OwnsCharacters());
    text.AssignExternal(nullptr, 5);
    EXPECT_EQ(text.GetLength(), 0);

    text = copy;
    EXPECT_TRUE(text.OwnsCharacters());
    EXPECT_EQ(text.GetLength(), 4);
    text.AssignUTF8("\x80", 1);   // invalid UTF-8: empty
    EXPECT_EQ(text.GetLength(), 0);
}

TEST(UTF16String, ComparesCodeUnitsAndMovesItsCharacters)
{
    const uint16_t managed[] = {'a', 'b', 'c'};
    UTF16String view;
    view.AssignExternal(managed, 3);
    UTF16String owned("abc");
    EXPECT_TRUE(view == owned) << "ownership and label do not count";
    EXPECT_EQ(owned[2], 'c');
    EXPECT_FALSE(UTF16String("ab") == owned);
    EXPECT_FALSE(UTF16String("abd") == owned);
    EXPECT_TRUE(UTF16String("") == UTF16String());

    const uint16_t* characters = owned.GetCharacters();
    UTF16String moved(std::move(owned));
    EXPECT_EQ(moved.GetCharacters(), characters);
    EXPECT_TRUE(moved.OwnsCharacters());
    EXPECT_TRUE(owned.IsEmpty());
    EXPECT_FALSE(owned.OwnsCharacters());
    view = std::move(moved);
    EXPECT_EQ(view.GetCharacters(), characters);
    EXPECT_TRUE(view.OwnsCharacters());
}
}
