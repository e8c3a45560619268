#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/string/CoreString.h"

namespace
{
// Whether the characters live inside the string object itself (the inline state).
bool IsInline(const core::string& s)
{
    auto object = reinterpret_cast<uintptr_t>(&s);
    auto chars = reinterpret_cast<uintptr_t>(s.data());
    return chars >= object && chars < object + sizeof(s);
}

const char kTwenty[] = "abcdefghijklmnopqrst";

TEST(CoreString, FifteenCharactersStayInlineSixteenTakeABlockOfExactSize)
{
    core::string empty;
    EXPECT_TRUE(IsInline(empty));
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.c_str()[0], '\0');

    core::string fifteen("abcdefghijklmno");
    EXPECT_TRUE(IsInline(fifteen));
    EXPECT_EQ(fifteen.capacity(), 15u);

    core::string sixteen("abcdefghijklmnop");
    EXPECT_FALSE(IsInline(sixteen));
    EXPECT_EQ(sixteen.capacity(), 16u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sixteen.data()) % 16, 0u);
    EXPECT_EQ(sixteen.c_str()[16], '\0');
    EXPECT_EQ(sixteen.get_memory_label(), kMemString);
}

TEST(CoreString, AssigningAPartOfItselfMovesInPlaceAndCutsAtItsEnd)
{
    core::string owned(kTwenty);
    const char* storage = owned.data();
    owned.Assign(owned.data() + 5, 10);
    EXPECT_EQ(owned, "fghijklmno");
    EXPECT_EQ(owned.data(), storage);
    EXPECT_EQ(owned.capacity(), 20u);

    // A length past the string's end takes only the characters that are there.
    core::string tail(kTwenty);
    tail.Assign(tail.data() + 10, 100);
    EXPECT_EQ(tail, "klmnopqrst");

    core::string small("abcdefghijklmno");
    small.Assign(small.data() + 10, 15);
    EXPECT_EQ(small, "klmno");
    EXPECT_TRUE(IsInline(small));
}

TEST(CoreString, ReferencesShareCharactersUntilTheFirstWrite)
{
    char buffer[] = "hello world, a long text";
    core::string ref = core::string::CreateReference(buffer, kMemTest);
    EXPECT_TRUE(ref.is_reference());
    EXPECT_EQ(ref.data(), buffer);
    EXPECT_EQ(ref.size(), std::strlen(buffer));

    {
        core::string copy(ref);
        EXPECT_TRUE(copy.is_reference());
        EXPECT_EQ(copy.data(), buffer);
        EXPECT_EQ(copy.get_memory_label(), kMemTest);
        core::string assigned("something else entirely");
        assigned = ref;
        EXPECT_EQ(assigned.data(), buffer);
    } // destroying the copies frees nothing (freeing the stack buffer would crash)

    ref.MutableData()[0] = 'J';
    EXPECT_FALSE(ref.is_reference());
    EXPECT_STREQ(buffer, "hello world, a long text");
    EXPECT_EQ(ref, "Jello world, a long text");
}

TEST(CoreString, ResizingAReferenceLeavesTheReferencedCharactersAlone)
{
    char buffer[] = "hello world";
    core::string ref = core::string::CreateReference(buffer, kMemString);
    ref.Resize(5);
    EXPECT_EQ(ref, "hello");
    EXPECT_STREQ(buffer, "hello world");

    core::string cleared = core::string::CreateReference(buffer, kMemString);
    cleared.clear();
    EXPECT_TRUE(cleared.empty());
    EXPECT_STREQ(buffer, "hello world");
}

TEST(CoreString, AssignOnAReferenceTakesItsOwnCopyFirst)
{
    char buffer[] = "hello world";
    core::string ref = core::string::CreateReference(buffer, kMemString);
    ref.Assign(ref.data() + 6, 5); // a part of the referenced characters
    EXPECT_EQ(ref, "world");
    EXPECT_FALSE(ref.is_reference());
    EXPECT_STREQ(buffer, "hello world");

    core::string other = core::string::CreateReference(buffer, kMemString);
    other.Assign("a text long enough for a block", 30);
    EXPECT_EQ(other, "a text long enough for a block");
    EXPECT_STREQ(buffer, "hello world");
}

TEST(CoreString, ReserveNeverCutsTheCharactersInUse)
{
    core::string owned(kTwenty);
    owned.Reserve(5);
    EXPECT_EQ(owned, kTwenty);
    EXPECT_EQ(owned.capacity(), 20u);

    char buffer[] = "a referenced text of 32 letters!";
    core::string ref = core::string::CreateReference(buffer, kMemString);
    ref.Reserve(3);
    EXPECT_EQ(ref, buffer);
    EXPECT_FALSE(ref.is_reference());

    // Owned back to inline only when the characters fit.
    core::string shrinking("abcdefghijklmnopqr");
    shrinking.Resize(4);
    shrinking.Reserve(4);
    EXPECT_TRUE(IsInline(shrinking));
    EXPECT_EQ(shrinking, "abcd");
}

TEST(CoreString, ResizeGrowsByDoublingOnlyWhenAsked)
{
    struct Case
    {
        size_t length;
        bool doubling;
        size_t capacity;
    };
    const Case cases[] = {{20, true, 32}, {20, false, 20}, {40, true, 40}, {16, true, 16}, {10, true, 16}};
    for (const Case& c : cases)
    {
        core::string s("abcdefghijklmnop");
        s.Resize(c.length, c.doubling);
        EXPECT_EQ(s.capacity(), c.capacity) << c.length << " " << c.doubling;
        EXPECT_EQ(s.size(), c.length);
        EXPECT_EQ(s.c_str()[c.length], '\0');
        EXPECT_EQ(std::memcmp(s.data(), "abcdefghij", 10), 0);
    }
    core::string inlineOne("abc");
    inlineOne.Resize(20, true);
    EXPECT_EQ(inlineOne.capacity(), 30u);
}

TEST(CoreString, AppendingDoublesAndReadsItsOwnCharactersFromTheirNewPlace)
{
    core::string s;
    size_t lastCapacity = s.capacity();
    for (int i = 0; i < 100; ++i)
    {
        s.push_back(char('a' + i % 26));
        if (s.capacity() != lastCapacity)
        {
            EXPECT_TRUE(s.capacity() == 2 * lastCapacity) << s.capacity();
            lastCapacity = s.capacity();
        }
    }
    EXPECT_EQ(s.capacity(), 120u); // 15, 30, 60, 120

    core::string inlineSelf("abcdefghijklmno");
    inlineSelf.append(inlineSelf.data(), inlineSelf.size()); // moves to a block while reading
    EXPECT_EQ(inlineSelf, "abcdefghijklmnoabcdefghijklmno");

    core::string ownedSelf(kTwenty);
    ownedSelf.append(ownedSelf.data() + 10, 10);
    EXPECT_EQ(ownedSelf, "abcdefghijklmnopqrstklmnopqrst");

    char buffer[] = "reference";
    core::string ref = core::string::CreateReference(buffer, kMemString);
    ref += "d";
    EXPECT_EQ(ref, "referenced");
    EXPECT_STREQ(buffer, "reference");
}

TEST(CoreString, LessComparesUnsignedBytesAndShorterPrefixFirst)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"abc", "abd", true}, {"abd", "abc", false}, {"ab", "abc", true}, {"abc", "ab", false},
        {"", "a", true},      {"a", "", false},      {"abc", "abc", false}, {"a", "\xC3\xA9", true},
        {"\xC3\xA9", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::string(c.a) < core::string(c.b), c.less) << c.a << " < " << c.b;
}

TEST(CoreString, CompareAndSearch)
{
    core::string s("Path/To/File.txt");
    EXPECT_EQ(s.compare("path/to/file.TXT", true), 0);
    EXPECT_LT(s.compare("path/to/file.TXT", false), 0);
    EXPECT_GT(s.compare("Path/To"), 0);
    EXPECT_LT(s.compare("Path/To/File.txt.meta"), 0);
    EXPECT_GT(core::string("\xFF").compare("a"), 0);

    EXPECT_EQ(s.find("To"), 5u);
    EXPECT_EQ(s.find("missing"), core::string::npos);
    EXPECT_EQ(s.find('/', 5), 7u);
    EXPECT_EQ(s.rfind('/'), 7u);
    EXPECT_EQ(s.find_last_of("/."), 12u);
    EXPECT_EQ(s.substr(8), "File.txt");
    EXPECT_EQ(s.substr(8, 4), "File");
    EXPECT_EQ(s.substr(100), "");
}

TEST(CoreString, EditingKeepsTheTerminator)
{
    core::string s("abcdef");
    s.erase(1, 2);
    EXPECT_EQ(s, "adef");
    EXPECT_EQ(s.c_str()[4], '\0');
    s.insert(1, "BC");
    EXPECT_EQ(s, "aBCdef");
    s.insert(0, s); // from itself
    EXPECT_EQ(s, "aBCdefaBCdef");
    s.erase(3);
    EXPECT_EQ(s, "aBC");
    EXPECT_EQ(core::string("x") + "yz" + core::string(3, '!'), "xyz!!!");
    EXPECT_EQ("pre" + core::string("fix"), "prefix");
}

TEST(CoreString, CopiesTakeTheSourceLabelAndMovesTakeTheStorage)
{
    core::string source("a string long enough for a block", 32, kMemTest);
    core::string copy(source);
    EXPECT_EQ(copy.get_memory_label(), kMemTest);
    EXPECT_NE(copy.data(), source.data());

    const char* storage = source.data();
    core::string moved(std::move(source));
    EXPECT_EQ(moved.data(), storage);
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(source.c_str()[0], '\0');

    core::string small("tiny");
    core::string target("some other string of more length");
    target = std::move(small);
    EXPECT_EQ(target, "tiny");
    EXPECT_TRUE(IsInline(target));

    copy.swap(moved);
    EXPECT_EQ(copy.data(), storage);
}

TEST(CoreString, HashIsTheSameForStringsAndPlainTexts)
{
    core::hash<core::string> hash;
    EXPECT_EQ(hash(core::string("m_Name")), hash("m_Name"));
    EXPECT_NE(hash(core::string("m_Name")), hash("m_Nane"));
}
} // namespace
