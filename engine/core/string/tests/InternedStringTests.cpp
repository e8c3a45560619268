#include <string>
#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include <cstring>
#include "engine/core/memory/BaseAllocator.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/string/CommonStrings.h"
#include "engine/core/string/InternedString.h"

namespace
{
class InternedStringTest : public testing::Test
{
protected:
    // The start-up walk builds the table; tests that run without it build it here.
    void SetUp() override { InitializeCommonStrings(kMemString); }

    static int32_t ReferenceCount(const InternedString& s)
    {
        int32_t count;
        std::memcpy(&count, s.c_str() - 8, 4);
        return count;
    }
    static int32_t StoredLabel(const InternedString& s)
    {
        int32_t label;
        std::memcpy(&label, s.c_str() - 4, 4);
        return label;
    }
};

TEST(CommonStrings, BlockLayoutIsFixed)
{
    const char* block = GetCommonStringsBlock();
    struct Case
    {
        const char* text;
        size_t offset;
    };
    const Case cases[] = {{"AABB", 0},       {"Array", 49},         {"Base", 55},   {"int", 222},
                          {"m_Script", 490}, {"SInt32", 807},       {"string", 840}, {"unsigned int", 934},
                          {"Type*", 1051},   {"m_PrefabAsset", 1138}};
    for (const Case& c : cases)
        EXPECT_STREQ(block + c.offset, c.text);
    EXPECT_EQ(GetCommonEmptyString(), block + 1152);
    EXPECT_STREQ(GetCommonEmptyString(), "");

    size_t count = 0;
    for (const char* text = block; text < block + kCommonStringsBlockSize; text += std::strlen(text) + 1)
        ++count;
    EXPECT_EQ(count, kCommonStringCount);
}

TEST_F(InternedStringTest, FindCommonStringReturnsTheBlocksCopy)
{
    const CommonStringTable* table = GetCommonStringTable();
    ASSERT_NE(table, nullptr);
    char heapInt[] = "int";
    EXPECT_EQ(FindCommonString(table, heapInt), GetCommonStringsBlock() + 222);
    EXPECT_EQ(FindCommonString(table, nullptr), nullptr);
    EXPECT_EQ(FindCommonString(table, ""), GetCommonEmptyString());
    EXPECT_EQ(FindCommonString(table, "not common"), nullptr);
    EXPECT_EQ(FindCommonString(table, "in"), nullptr);
    EXPECT_EQ(FindCommonString(table, "m_Namespace", 6), GetCommonStringsBlock() + 427); // "m_Name"
    const char* inside = GetCommonStringsBlock() + 840;
    EXPECT_EQ(FindCommonString(table, inside), inside);
    EXPECT_EQ(FindCommonString(table, inside, 3), nullptr); // "str" is not "string"

    // Every text of the block, asked for through a copy of its own, finds its block address.
    size_t texts = 0;
    for (const char* text = GetCommonStringsBlock(); text < GetCommonEmptyString(); text += std::strlen(text) + 1, texts++)
    {
        const std::string copy(text);
        EXPECT_EQ(FindCommonString(table, copy.c_str()), text) << copy;
        EXPECT_EQ(FindCommonString(table, (copy + "x").c_str(), copy.size()), text) << copy;
    }
    EXPECT_EQ(texts + 1, kCommonStringCount);
}

TEST_F(InternedStringTest, CommonTextsPointIntoTheBlockAndOwnNothing)
{
    InternedString name("m_Name", kMemBaseObject);
    EXPECT_TRUE(IsCommonString(name.c_str()));
    EXPECT_FALSE(name.owns_memory());
    EXPECT_EQ(name, "m_Name");
    InternedString copy(name);
    EXPECT_EQ(copy.c_str(), name.c_str());

    name.reset();
    EXPECT_EQ(name, "");
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(name.owns_memory());
    EXPECT_EQ(InternedString().c_str(), GetCommonEmptyString());
}

TEST_F(InternedStringTest, OtherTextsAreCountedCopiesUnderTheGivenLabel)
{
    InternedString hero("Hero01", kMemBaseObject);
    ASSERT_TRUE(hero.owns_memory());
    EXPECT_EQ(ReferenceCount(hero), 1);
    EXPECT_EQ(StoredLabel(hero), kMemBaseObject.identifier);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(hero.c_str() - 8) % 16, 0u);
    // Six characters, the terminator and the header.
    EXPECT_EQ(15u, GetMemoryManager().FindOwner(hero.c_str() - 8)->GetPtrSize(hero.c_str() - 8));
    {
        InternedString copy(hero);
        EXPECT_EQ(copy.c_str(), hero.c_str());
        EXPECT_EQ(ReferenceCount(hero), 2);
    }
    EXPECT_EQ(ReferenceCount(hero), 1);

    InternedString fromLength;
    fromLength.assign("Hero01 and more", 6, kMemTest);
    EXPECT_EQ(fromLength, "Hero01");
    EXPECT_NE(fromLength.c_str(), hero.c_str());
    EXPECT_EQ(fromLength, hero);
}

TEST_F(InternedStringTest, AssigningItsOwnTextOrItselfKeepsTheCharacters)
{
    InternedString name("Only reference", kMemTest);
    InternedString& same = name;
    name = same;
    EXPECT_EQ(name, "Only reference");
    EXPECT_EQ(ReferenceCount(name), 1);

    name.assign(name.c_str(), kMemTest);
    EXPECT_EQ(name, "Only reference");
    EXPECT_EQ(ReferenceCount(name), 1);

    name.assign(name.c_str() + 5, kMemTest); // a tail of its own characters
    EXPECT_EQ(name, "reference");
}

// Renames that could reuse storage: only a sole owner under the same label, and only with a text
// of the same length (the block a new copy would be), takes the text in place.
TEST_F(InternedStringTest, RenamesTakeTheCopyInPlaceOnlyWhenSoleOwnerUnderTheSameLabel)
{
    InternedString name("barrel", kMemString);
    const char* chars = name.c_str();
    name.assign("barrel", 6, kMemTest); // its own text, whatever the label
    EXPECT_EQ(name.c_str(), chars);
    name.assign("barrow", 6, kMemString);
    EXPECT_EQ(name.c_str(), chars);
    EXPECT_EQ(name, "barrow");
    EXPECT_EQ(ReferenceCount(name), 1);
    EXPECT_EQ(6u + 9u, GetMemoryManager().FindOwner(chars - 8)->GetPtrSize(chars - 8));

    name.assign("a name of twenty-two", kMemString); // another length: a new copy of its own size
    EXPECT_NE(name.c_str(), chars);
    EXPECT_EQ(name, "a name of twenty-two");
    EXPECT_EQ(20u + 9u, GetMemoryManager().FindOwner(name.c_str() - 8)->GetPtrSize(name.c_str() - 8));

    InternedString shared(name);
    const char* sharedChars = name.c_str();
    name.assign("crate", 5, kMemString);
    EXPECT_EQ(shared, "a name of twenty-two");
    EXPECT_EQ(ReferenceCount(shared), 1);
    EXPECT_NE(name.c_str(), sharedChars);

    chars = name.c_str();
    name.assign("hero", 4, kMemTest);
    EXPECT_NE(name.c_str(), chars);
    EXPECT_EQ(StoredLabel(name), kMemTest.identifier);

    name.assign("string", 6, kMemTest); // a common text frees the copy
    EXPECT_TRUE(IsCommonString(name.c_str()));
    name.assign(nullptr, 0, kMemTest);
    EXPECT_EQ(name.c_str(), GetCommonEmptyString());
}
} // namespace
