#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/serialize/SwapEndian.h"
#include "engine/serialize/tests/SerializeTestSupport.h"

namespace
{
struct StoredABC
{
    int32_t a = 1;
    float b = 2.5f;
    int32_t c = 3;
    static const char* GetTypeString() { return "ABC"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
    }
};

struct ReadsCThenA
{
    int32_t c = 0;
    int32_t a = 0;
    static const char* GetTypeString() { return "ABC"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(c, "c");
        transfer.Transfer(a, "a");
    }
};

// One field "v"; name is the class's type name, for rename lookups.
template<class V>
struct One
{
    V v{};
    const char* fieldName = "v";
    static const char* GetTypeString() { return "One"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(v, fieldName);
    }
};

// The value a field of type D receives from a stored field of type S.
template<class S, class D>
D ConvertStored(S stored, D initial)
{
    One<S> source;
    source.v = stored;
    TypeTree tree;
    BuildTree(source, tree);
    dynamic_array<uint8_t> bytes = WriteBinary(source);
    One<D> target;
    target.v = initial;
    ReadThroughTree(target, tree, bytes);
    return target.v;
}

struct Names
{
    dynamic_array<core::string> names{kMemTempAlloc};
    int32_t after = 0;
    static const char* GetTypeString() { return "Names"; }
    template<class T>
    void Transfer(T& transfer)
    {
        TransferStringArray(transfer, names, "m_Names");
        transfer.Transfer(after, "after");
    }
};

struct OnlyAfter
{
    int32_t after = 0;
    static const char* GetTypeString() { return "Names"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(after, "after");
    }
};

// A "string" field whose characters were stored as 16-bit units, then another field.
struct WideText
{
    dynamic_array<uint16_t> units{kMemTempAlloc};
    int32_t after = 0;
    static const char* GetTypeString() { return "Text"; }
    template<class T>
    void Transfer(T& transfer)
    {
        int32_t count = int32_t(units.size());
        transfer.BeginArray("s", "string", count);
        uint16_t one = 0;
        if constexpr (T::kIsBuildingTypeTree)
            transfer.Transfer(one, "data");
        else
            for (uint16_t& unit : units)
                transfer.Transfer(unit, "data");
        transfer.EndArray();
        transfer.Align();
        transfer.Transfer(after, "after");
    }
};

struct NarrowText
{
    core::string s{kMemTempAlloc};
    int32_t after = 0;
    static const char* GetTypeString() { return "Text"; }
    template<class T>
    void Transfer(T& transfer)
    {
        TransferString(transfer, s, "s");
        transfer.Transfer(after, "after");
    }
};

bool ConvertUnitToCharacter(void* destination, TypeTreeReadTransfer& transfer)
{
    uint16_t unit = 0;
    transfer.ReadStoredValue(&unit, 2);
    *static_cast<char*>(destination) = unit < 0x80 ? char(unit) : '?';
    return true;
}

struct Versioned
{
    int32_t version = 4;
    bool storedAtMostFour = false;
    static const char* GetTypeString() { return "Versioned"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        storedAtMostFour = transfer.IsVersionSmallerOrEqual(4);
    }
};
} // namespace

TEST(TypeTreeRead, ReorderedFieldsAreFoundByName)
{
    StoredABC stored;
    TypeTree tree;
    BuildTree(stored, tree);
    ReadsCThenA read;
    ReadThroughTree(read, tree, WriteBinary(stored));
    EXPECT_EQ(read.c, 3);
    EXPECT_EQ(read.a, 1);
}

TEST(TypeTreeRead, RenamedFieldsAreFoundByTheirOldName)
{
    One<int32_t> stored;
    stored.v = 31;
    stored.fieldName = "m_Old";
    TypeTree tree;
    BuildTree(stored, tree);
    dynamic_array<uint8_t> bytes = WriteBinary(stored);

    One<int32_t> read;
    read.fieldName = "m_New";
    read.v = -1;
    ReadThroughTree(read, tree, bytes);
    EXPECT_EQ(read.v, -1);

    FieldRenameRegistry local(kMemTempAlloc);
    local.Register("One", "m_Old", "m_New");
    ReadThroughTree(read, tree, bytes, 0, &local);
    EXPECT_EQ(read.v, 31);

    read.v = -1;
    read.fieldName = "m_Newer";
    RegisterFieldRename("One", "m_Old", "m_Newer");
    ReadThroughTree(read, tree, bytes);
    EXPECT_EQ(read.v, 31);
}

TEST(TypeTreeRead, StoredValuesConvertToTheFieldsType)
{
    EXPECT_EQ(GetStoredValueConverterCount(), 71u);
    EXPECT_EQ(ConvertStored<int32_t>(300, uint8_t(0)), 44);
    EXPECT_EQ(ConvertStored<int32_t>(300, int8_t(0)), 44);
    EXPECT_EQ(ConvertStored<int32_t>(200, int8_t(0)), -56);
    EXPECT_EQ(ConvertStored<uint16_t>(256, false), true);
    EXPECT_EQ(ConvertStored<int32_t>(-1, uint64_t(0)), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(ConvertStored<uint32_t>(0xFFFFFFFFu, uint64_t(0)), 4294967295ull);
    EXPECT_EQ(ConvertStored<int16_t>(-2, int64_t(0)), -2);
    EXPECT_EQ(ConvertStored<uint64_t>(0x1234567890ull, uint32_t(0)), 0x34567890u);
    EXPECT_EQ(ConvertStored<int32_t>(-7, 0.0f), -7.0f);
    EXPECT_EQ(ConvertStored<float>(1.5f, 0.0), 1.5);
    EXPECT_EQ(ConvertStored<double>(0.1, 0.0f), 0.1f);
    // No converter: the field keeps its value.
    EXPECT_EQ(ConvertStored<int64_t>(5, int32_t(7)), 7);
    EXPECT_EQ(ConvertStored<float>(5.0f, int32_t(7)), 7);

    // A stored bool byte of 2 read into an int.
    One<bool> storedBool;
    TypeTree tree;
    BuildTree(storedBool, tree);
    One<int32_t> read;
    ReadThroughTree(read, tree, Bytes({2}));
    EXPECT_EQ(read.v, 2);
}

using TypeTreeReadClassTest = SerializeTest;

TEST_F(TypeTreeReadClassTest, StoredClassIDsConvertToClassRecords)
{
    const std::pair<int16_t, const TypeRecord*> cases[] = {
        {int16_t(-1), nullptr},
        {int16_t(1), TypeOf<GameObject>()},
        {int16_t(4242), GetOrCreateUnregisteredType(4242)},
    };
    for (const auto& [stored, expected] : cases)
    {
        One<int16_t> source;
        source.v = stored;
        TypeTree tree;
        BuildTree(source, tree);
        dynamic_array<uint8_t> bytes = WriteBinary(source);
        MemoryCacheReader reader(bytes);
        TypeTreeReadTransfer transfer(0, kMemTempAlloc);
        transfer.Setup(tree.Root(), &reader, 0, bytes.size());
        transfer.BeginTransfer("Base", "One", nullptr, false);
        StoredValueConverter converter = nullptr;
        ASSERT_EQ(transfer.BeginTransfer("v", "Type*", &converter, false), kStoredFieldConvert);
        ASSERT_NE(converter, nullptr);
        const TypeRecord* type = reinterpret_cast<const TypeRecord*>(1);
        EXPECT_TRUE(converter(&type, transfer));
        EXPECT_EQ(type, expected) << stored;
        transfer.EndTransfer();
        transfer.EndTransfer();
    }
    EXPECT_STREQ(GetOrCreateUnregisteredType(4242)->className, "[UNREGISTERED]");
}

TEST(TypeTreeRead, BigEndianValuesAreSwappedBeforeUse)
{
    One<int32_t> stored;
    stored.v = 0x01020304;
    TypeTree tree;
    BuildTree(stored, tree);
    One<int32_t> read;
    ReadThroughTree(read, tree, Bytes({1, 2, 3, 4}), kTransferSwapEndian);
    EXPECT_EQ(read.v, 0x01020304);

    One<uint16_t> storedShort;
    TypeTree shortTree;
    BuildTree(storedShort, shortTree);
    ReadThroughTree(read, shortTree, Bytes({1, 0}), kTransferSwapEndian);
    EXPECT_EQ(read.v, 256);
}

TEST(TypeTreeRead, ArraysOfStringsReadElementByElementAndSkipWhole)
{
    Names stored;
    stored.names = {core::string("one"), core::string("three"), core::string("")};
    stored.after = 99;
    TypeTree tree;
    BuildTree(stored, tree);
    dynamic_array<uint8_t> bytes = WriteBinary(stored);

    Names read;
    ReadThroughTree(read, tree, bytes);
    ASSERT_EQ(read.names.size(), 3u);
    EXPECT_EQ(read.names[0].compare("one"), 0);
    EXPECT_EQ(read.names[1].compare("three"), 0);
    EXPECT_TRUE(read.names[2].empty());
    EXPECT_EQ(read.after, 99);

    OnlyAfter skipping;
    ReadThroughTree(skipping, tree, bytes);
    EXPECT_EQ(skipping.after, 99);
}

TEST(TypeTreeRead, StoredCountsBeyondTheObjectFailTheRead)
{
    Names stored;
    stored.names = {core::string("one")};
    stored.after = 99;
    TypeTree tree;
    BuildTree(stored, tree);
    dynamic_array<uint8_t> bytes = WriteBinary(stored);
    bytes[3] = 0x40; // about a billion strings

    LogCapture log;
    Names read;
    ReadThroughTree(read, tree, bytes);
    EXPECT_TRUE(read.names.empty());
    EXPECT_EQ(read.after, 0);
    EXPECT_TRUE(log.HasMessage("Stored count 1073741825 of \"m_Names\" does not fit the 12 bytes that remain; the field is read as empty."));

    // Stepping over the same array meets the same count.
    log.Clear();
    OnlyAfter skipping;
    ReadThroughTree(skipping, tree, bytes);
    EXPECT_EQ(skipping.after, 0);
    EXPECT_TRUE(log.HasMessage(kCorruptMemoryStreamText));
}

TEST(TypeTreeRead, StoredVersionsAreVisibleToTheClass)
{
    Versioned stored;
    TypeTree tree;
    BuildTree(stored, tree);
    EXPECT_EQ(tree.Root().GetNode().version, 4);
    Versioned read;
    read.version = 6;
    ReadThroughTree(read, tree, dynamic_array<uint8_t>(kMemTempAlloc));
    EXPECT_TRUE(read.storedAtMostFour);
}

TEST(TypeTreeRead, AnotherRootNameIsReportedAndReadAnyway)
{
    StoredABC stored;
    TypeTree tree;
    BuildTree(stored, tree);
    dynamic_array<uint8_t> bytes = WriteBinary(stored);
    MemoryCacheReader source(bytes);
    LogCapture log;
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    transfer.BeginTransfer("Other", "ABC", nullptr, false);
    StoredABC read;
    read.c = 0;
    read.Transfer(transfer);
    transfer.EndTransfer();
    EXPECT_EQ(read.c, 3);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"name != m_OldBaseType.Name()"});
}

// Characters stored under another element type go through the registered converter one by one;
// without one they read as zero bytes, and the fields after the string still read right.
TEST(TypeTreeRead, StringCharactersOfAnotherStoredTypeAreConvertedOneByOne)
{
    WideText stored;
    stored.units = {'h', 'i', 0x263A};
    stored.after = 42;
    TypeTree tree;
    BuildTree(stored, tree);
    const dynamic_array<uint8_t> bytes = WriteBinary(stored);

    RegisterStoredValueConverter("UInt16", "char", &ConvertUnitToCharacter);
    NarrowText read;
    ReadThroughTree(read, tree, bytes);
    RegisterStoredValueConverter("UInt16", "char", nullptr);
    EXPECT_EQ(read.s.compare("hi?"), 0);
    EXPECT_EQ(read.after, 42);

    NarrowText unconverted;
    unconverted.s = "old";
    ReadThroughTree(unconverted, tree, bytes);
    ASSERT_EQ(unconverted.s.size(), 3u);
    EXPECT_EQ(unconverted.s[1], '\0');
    EXPECT_EQ(unconverted.after, 42);
}

// A registry made to keep pointers holds the caller's texts themselves; one that copies does not
// see later changes to them.
TEST(FieldRenameRegistry, KeepsTheCallersTextsOrCopiesThem)
{
    char oldName[] = "m_Old";
    FieldRenameRegistry kept(kMemTempAlloc, false);
    FieldRenameRegistry copied(kMemTempAlloc, true);
    kept.Register("One", oldName, "v");
    copied.Register("One", oldName, "v");
    oldName[2] = 'X';
    EXPECT_TRUE(kept.IsOldName("One", "v", "m_Xld"));
    EXPECT_FALSE(copied.IsOldName("One", "v", "m_Xld"));
    EXPECT_TRUE(copied.IsOldName("One", "v", "m_Old"));
}
