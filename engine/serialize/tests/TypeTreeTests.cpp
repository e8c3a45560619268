#include <gtest/gtest.h>
#include <functional>
#include "engine/core/string/CommonStrings.h"
#include "engine/serialize/tests/SerializeTestSupport.h"

namespace
{
struct IntBoolFloat
{
    int32_t a = 1;
    bool b = true;
    float c = 2.0f;
    uint32_t metaOfB = 0;
    static const char* GetTypeString() { return "IntBoolFloat"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b", metaOfB);
        transfer.Align();
        transfer.Transfer(c, "c");
    }
};

struct Named
{
    core::string name;
    static const char* GetTypeString() { return "Named"; }
    template<class T>
    void Transfer(T& transfer)
    {
        TransferString(transfer, name, "m_Name");
    }
};

struct Inner
{
    bool x = true;
    bool y = true;
    static const char* GetTypeString() { return "Inner"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// A record given the align flag, then an int.
struct PaddedRecord
{
    Inner record;
    int32_t z = 77;
    static const char* GetTypeString() { return "PaddedRecord"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(record, "m_Record", kMetaAlign);
        transfer.Transfer(z, "z");
    }
};

struct Indexed
{
    int32_t first = 0;
    int32_t hidden = 0;
    int32_t last = 0;
    static const char* GetTypeString() { return "Indexed"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(hidden, "hidden", kMetaNoFieldIndex);
        transfer.Transfer(last, "last");
    }
};

const TypeTreeNode& Child(const TypeTree& tree, const char* path)
{
    TypeTreeIterator it = tree.Root().FindChildByPath(path);
    EXPECT_FALSE(it.IsEnd()) << path;
    return it.GetNode();
}
} // namespace

TEST(TypeTreeBuild, RecordSizeIsTheSumOfItsFieldsAndPaddingIsMarked)
{
    IntBoolFloat value;
    TypeTree tree;
    BuildTree(value, tree);
    ASSERT_EQ(tree.Nodes().size(), 4u);
    EXPECT_EQ(tree.Root().GetNode().byteSize, 9);
    EXPECT_EQ(tree.Root().GetNode().metaFlags, uint32_t(kMetaAnyChildAligned));
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_EQ(Child(tree, "a").byteSize, 4);
    EXPECT_EQ(Child(tree, "b").byteSize, 1);
    EXPECT_EQ(Child(tree, "b").metaFlags, uint32_t(kMetaAlign));
    EXPECT_EQ(Child(tree, "c").byteSize, 4);
    EXPECT_EQ(Child(tree, "c").metaFlags, 0u);
    EXPECT_STREQ(tree.Root().FindChildByPath("c").TypeName(), "float");
    EXPECT_EQ(tree.Root().FindChildByPath("c").ByteOffset(), int32_t(offsetof(IntBoolFloat, c)));
}

TEST(TypeTreeBuild, AStringIsAnAlignedVariableSizeArrayOfChars)
{
    Named value;
    TypeTree tree;
    BuildTree(value, tree);
    EXPECT_EQ(tree.Root().GetNode().byteSize, -1);
    const TypeTreeNode& string = Child(tree, "m_Name");
    EXPECT_EQ(string.byteSize, -1);
    EXPECT_EQ(string.metaFlags, uint32_t(kMetaAnyChildAligned));
    TypeTreeIterator array = tree.Root().FindChildByPath("m_Name.Array");
    ASSERT_FALSE(array.IsEnd());
    EXPECT_TRUE(array.IsArray());
    EXPECT_EQ(array.GetNode().metaFlags, uint32_t(kMetaAlign | kMetaStringArray));
    EXPECT_STREQ(array.FirstChild().Name(), "size");
    EXPECT_STREQ(array.FirstChild().NextSibling().TypeName(), "char");
    EXPECT_EQ(array.FirstChild().NextSibling().GetNode().byteSize, 1);
}

TEST(TypeTreeBuild, GivenFlagsReachInnerFieldsButPaddingStaysWhereItWasGiven)
{
    PaddedRecord value;
    TypeTree tree;
    BuildTree(value, tree);
    EXPECT_EQ(Child(tree, "m_Record").metaFlags, uint32_t(kMetaAlign));
    EXPECT_EQ(Child(tree, "m_Record.x").metaFlags, 0u);
    EXPECT_NE(tree.Root().GetNode().metaFlags & kMetaAnyChildAligned, 0u);

    // So the tree walk finds z where the binary layout put it: x, y, two pad bytes, z.
    dynamic_array<uint8_t> bytes = WriteBinary(value);
    ASSERT_EQ(bytes.size(), 8u);
    PaddedRecord read;
    read.z = 0;
    ReadThroughTree(read, tree, bytes);
    EXPECT_EQ(read.z, 77);
}

TEST(TypeTreeBuild, MarkedFieldsGetNoIndexUnderTheFlag)
{
    Indexed value;
    TypeTree plain;
    BuildTree(value, plain);
    EXPECT_EQ(Child(plain, "hidden").index, 2);
    EXPECT_EQ(Child(plain, "last").index, 3);

    TypeTree marked;
    BuildTree(value, marked, kTransferNoMarkedFieldIndex);
    EXPECT_EQ(Child(marked, "hidden").index, -1);
    EXPECT_EQ(Child(marked, "last").index, 2);
}

TEST(TypeTree, CommonNamesUseTheFormatsTableOffsets)
{
    // Offsets fixed by the serialized-file format.
    const std::pair<const char*, uint32_t> expected[] = {{"AABB", 0},        {"Array", 49},         {"Base", 55},
                                                         {"int", 222},       {"m_Script", 490},     {"SInt32", 807},
                                                         {"string", 840},    {"unsigned int", 934}, {"Type*", 1051},
                                                         {"m_PrefabAsset", 1138}};
    TypeTree tree;
    for (const auto& [name, offset] : expected)
        EXPECT_EQ(uint32_t(tree.InternString(name)), offset | kCommonStringOffsetBit) << name;

    EXPECT_EQ(tree.InternString("m_Custom"), 0);
    EXPECT_EQ(tree.InternString("m_Other"), 9);
    EXPECT_EQ(tree.InternString("m_Custom"), 0);
    EXPECT_EQ(tree.InternString("int"), int32_t(222 | kCommonStringOffsetBit));
    EXPECT_EQ(tree.StringBuffer().size(), 17u);
    EXPECT_STREQ(tree.GetString(9), "m_Other");
}

TEST(TypeTree, FindChildByPathMatchesWholeNames)
{
    PaddedRecord value;
    TypeTree tree;
    BuildTree(value, tree);
    EXPECT_STREQ(tree.Root().FindChildByPath("m_Record.y").Name(), "y");
    EXPECT_TRUE(tree.Root().FindChildByPath("m_Rec").IsEnd());
    EXPECT_TRUE(tree.Root().FindChildByPath("m_Record.yy").IsEnd());
    EXPECT_TRUE(tree.Root().FindChildByPath("m_Rec.y").IsEnd());
}

TEST(TypeTree, EqualityIgnoresMetaFlagsOtherThanPadding)
{
    IntBoolFloat value;
    TypeTree a;
    BuildTree(value, a);
    value.metaOfB = 0x10;
    TypeTree b;
    BuildTree(value, b);
    EXPECT_TRUE(TypeTreesEqual(a.Root(), b.Root()));

    TypeTree moved = a;
    moved.Nodes()[2].metaFlags = 0;
    moved.Nodes()[3].metaFlags = kMetaAlign;
    EXPECT_FALSE(TypeTreesEqual(a.Root(), moved.Root()));

    TypeTree shorter = a;
    shorter.Nodes().pop_back();
    EXPECT_FALSE(TypeTreesEqual(a.Root(), shorter.Root()));
}

TEST(TypeTree, StoredTreesMustBeWellFormed)
{
    Named value;
    TypeTree good;
    BuildTree(value, good);
    ASSERT_TRUE(good.IsWellFormed());
    // Nodes: Base, m_Name, Array, size, data.
    const std::pair<const char*, std::function<void(TypeTree&)>> breakages[] = {
        {"level rises by two", [](TypeTree& t) { t.Nodes()[2].level = 3; }},
        {"second root", [](TypeTree& t) { t.Nodes()[1].level = 0; }},
        {"array with one child", [](TypeTree& t) { t.Nodes().pop_back(); }},
        {"array with three children", [](TypeTree& t) { t.Nodes().push_back(t.Nodes()[4]); }},
        {"name outside the buffer", [](TypeTree& t) { t.Nodes()[1].name = 500; }},
        {"name outside the common block", [](TypeTree& t) { t.Nodes()[1].name = int32_t(5000 | kCommonStringOffsetBit); }},
        {"buffer not terminated", [](TypeTree& t) { t.StringBuffer().push_back('x'); }},
        {"negative size", [](TypeTree& t) { t.Nodes()[3].byteSize = -4; }},
        {"no root", [](TypeTree& t) { t.Nodes().clear(); }},
    };
    for (const auto& [name, breakIt] : breakages)
    {
        TypeTree bad = good;
        breakIt(bad);
        EXPECT_FALSE(bad.IsWellFormed()) << name;
    }
}
