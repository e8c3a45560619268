#include <gtest/gtest.h>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/PPtrRemapTransfer.h"
#include "engine/serialize/StreamingInfo.h"
#include "engine/serialize/tests/SerializeTestSupport.h"

namespace
{
struct FlagThenInt
{
    bool flag = true;
    int32_t value = 0x01020304;
    static const char* GetTypeString() { return "FlagThenInt"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(flag, "flag");
        transfer.Align();
        transfer.Transfer(value, "value");
    }
};

struct Text
{
    core::string text;
    static const char* GetTypeString() { return "Text"; }
    template<class T>
    void Transfer(T& transfer)
    {
        TransferString(transfer, text, "text");
    }
};

struct Floats
{
    dynamic_array<float> values{kMemTempAlloc};
    static const char* GetTypeString() { return "Floats"; }
    template<class T>
    void Transfer(T& transfer)
    {
        TransferArray(transfer, values, "values", sizeof(float));
    }
};

struct Reference
{
    PPtr<Object> target;
    static const char* GetTypeString() { return "Reference"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(target, "target");
    }
};

// Five bulk bytes between two ints.
struct Bulk
{
    int32_t before = 11;
    uint8_t data[5] = {1, 2, 3, 4, 5};
    int32_t size = 5;
    int32_t after = 22;
    bool skipData = false;
    static const char* GetTypeString() { return "Bulk"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(before, "before");
        transfer.TransferTypeless(size, "image");
        transfer.TransferTypelessData(size_t(size), skipData ? nullptr : data);
        transfer.Transfer(after, "after");
    }
};

struct Holder
{
    Reference strong;
    PPtr<Object> weak;
    int32_t count = 3;
    static const char* GetTypeString() { return "Holder"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(strong, "strong", kMetaStrongReference);
        transfer.Transfer(weak, "weak");
        transfer.Transfer(count, "count");
    }
};

struct RecordingFunctor : GenerateIDFunctor
{
    int32_t MapInstanceID(int32_t id, uint32_t metaFlags) override
    {
        visits.push_back({id, metaFlags});
        return id + 100;
    }
    std::vector<std::pair<int32_t, uint32_t>> visits;
};

struct Streamed
{
    StreamingInfo info;
    int32_t after = 0;
    static const char* GetTypeString() { return "Streamed"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.TransferStreamingInfo(info, "m_StreamData");
        transfer.Transfer(after, "after");
    }
};

template<class T>
void ReadBinary(T& value, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    value.Transfer(transfer);
    transfer.GetReader().End();
}
} // namespace

TEST(BinaryTransfer, WritesTheBinaryLayout)
{
    FlagThenInt flagThenInt;
    EXPECT_EQ(ToVector(WriteBinary(flagThenInt)), (std::vector<uint8_t>{1, 0, 0, 0, 4, 3, 2, 1}));

    Text hello;
    hello.text = "hello";
    EXPECT_EQ(ToVector(WriteBinary(hello)), (std::vector<uint8_t>{5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}));
    Text empty;
    EXPECT_EQ(ToVector(WriteBinary(empty)), (std::vector<uint8_t>{0, 0, 0, 0}));

    Floats floats;
    floats.values = {1.0f, 2.0f, 3.0f};
    dynamic_array<uint8_t> floatBytes = WriteBinary(floats);
    ASSERT_EQ(floatBytes.size(), 16u);
    EXPECT_EQ(floatBytes[0], 3);

    Reference reference;
    reference.target = PPtr<Object>::FromInstanceID(1234);
    EXPECT_EQ(ToVector(WriteBinary(reference)), (std::vector<uint8_t>{0xD2, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // And back.
    Text readText;
    ReadBinary(readText, WriteBinary(hello));
    EXPECT_EQ(readText.text.compare("hello"), 0);
    Floats readFloats;
    ReadBinary(readFloats, floatBytes);
    ASSERT_EQ(readFloats.values.size(), 3u);
    EXPECT_EQ(readFloats.values[2], 3.0f);
    FlagThenInt readFlag;
    readFlag.flag = false;
    readFlag.value = 0;
    ReadBinary(readFlag, WriteBinary(flagThenInt));
    EXPECT_TRUE(readFlag.flag);
    EXPECT_EQ(readFlag.value, 0x01020304);
}

// Streaming information has one stored form in every kind: offset, size, the padded path.
TEST(BinaryTransfer, StreamingInformationIsOffsetSizeAndAPaddedPath)
{
    Streamed stored;
    stored.info.offset = 0x10;
    stored.info.size = 0x200;
    stored.info.path = "a.res";
    stored.after = 7;
    const dynamic_array<uint8_t> bytes = WriteBinary(stored);
    EXPECT_EQ(ToVector(bytes), (std::vector<uint8_t>{0x10, 0, 0, 0, 0, 2, 0, 0, 5, 0, 0, 0, 'a', '.', 'r', 'e', 's', 0, 0, 0, 7, 0, 0, 0}));
    Streamed binary;
    ReadBinary(binary, bytes);
    EXPECT_EQ(binary.info.size, 0x200u);
    EXPECT_EQ(binary.info.path.compare("a.res"), 0);
    EXPECT_EQ(binary.after, 7);

    TypeTree tree;
    BuildTree(stored, tree);
    const TypeTreeIterator info = tree.Root().FindChildByPath("m_StreamData");
    ASSERT_FALSE(info.IsEnd());
    EXPECT_STREQ(info.TypeName(), "StreamingInfo");
    EXPECT_STREQ(info.FindChildByPath("offset").TypeName(), "unsigned int");
    EXPECT_STREQ(info.FindChildByPath("size").TypeName(), "unsigned int");
    EXPECT_STREQ(info.FindChildByPath("path").TypeName(), "string");
    Streamed typed;
    ReadThroughTree(typed, tree, bytes);
    EXPECT_EQ(typed.info.offset, 0x10u);
    EXPECT_EQ(typed.info.path.compare("a.res"), 0);
    EXPECT_EQ(typed.after, 7);
}

TEST(BinaryTransfer, TypelessDataIsCountedPaddedAndMayBeSkipped)
{
    Bulk bulk;
    dynamic_array<uint8_t> bytes = WriteBinary(bulk);
    EXPECT_EQ(ToVector(bytes), (std::vector<uint8_t>{11, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 22, 0, 0, 0}));

    Bulk skipped;
    skipped.skipData = true;
    skipped.after = 0;
    std::memset(skipped.data, 0, sizeof(skipped.data));
    ReadBinary(skipped, bytes);
    EXPECT_EQ(skipped.size, 5);
    EXPECT_EQ(skipped.data[0], 0);
    EXPECT_EQ(skipped.after, 22);

    Bulk none;
    none.size = 0;
    dynamic_array<uint8_t> noBytes = WriteBinary(none);
    EXPECT_EQ(noBytes.size(), 12u);
    Bulk readNone;
    readNone.after = 0;
    ReadBinary(readNone, noBytes);
    EXPECT_EQ(readNone.size, 0);
    EXPECT_EQ(readNone.after, 22);
}

TEST(BinaryTransfer, ATypelessCountBeyondTheDataFailsTheRead)
{
    Bulk bulk;
    dynamic_array<uint8_t> bytes = WriteBinary(bulk);
    bytes[5] = 0x10; // 4101 bytes claimed
    LogCapture log;
    Bulk read;
    read.after = 0;
    ReadBinary(read, bytes);
    EXPECT_EQ(read.size, 0);
    EXPECT_EQ(read.after, 0);
    EXPECT_TRUE(log.HasMessage("Stored count 4101 of \"image\" does not fit the 12 bytes that remain; the field is read as empty."));
}

TEST(RemapTransfer, VisitsReferencesWithTheFlagsInForce)
{
    Holder holder;
    holder.strong.target = PPtr<Object>::FromInstanceID(4);
    holder.weak = PPtr<Object>::FromInstanceID(6);
    for (bool writeBack : {false, true})
    {
        RecordingFunctor functor;
        PPtrRemapTransfer transfer(0, writeBack);
        transfer.SetFunctor(&functor);
        holder.Transfer(transfer);
        // The record's flag holds for the reference inside it, not for the next field.
        EXPECT_EQ(functor.visits, (std::vector<std::pair<int32_t, uint32_t>>{{4, kMetaStrongReference}, {6, 0}}));
        EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    }
    EXPECT_EQ(holder.strong.target.GetInstanceID(), 104);
    EXPECT_EQ(holder.weak.GetInstanceID(), 106);
}

using ObjectBytesTest = SerializeTest;

namespace
{
TestAsset* MakeAsset()
{
    TestAsset* asset = NewObject<TestAsset>();
    asset->SetName("crate");
    asset->m_Value = 42;
    asset->m_Scale = 1.5f;
    asset->m_Label = "label";
    asset->m_Numbers = {7, 8, 9};
    asset->m_Target = PPtr<Object>::FromInstanceID(asset->GetInstanceID());
    asset->m_Enabled = true;
    return asset;
}
} // namespace

TEST_F(ObjectBytesTest, AnObjectReadsBackWhatItWrote)
{
    TestAsset* source = MakeAsset();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*source, bytes, 0));
    TestAsset* copy = NewObject<TestAsset>();
    ASSERT_TRUE(ReadObjectFromBytes(*copy, bytes, 0));
    EXPECT_STREQ(copy->GetName(), "crate");
    EXPECT_EQ(copy->m_Value, 42);
    EXPECT_EQ(copy->m_Scale, 1.5f);
    EXPECT_EQ(copy->m_Label.compare("label"), 0);
    ASSERT_EQ(copy->m_Numbers.size(), 3u);
    EXPECT_EQ(copy->m_Numbers[2], 9);
    EXPECT_EQ(copy->m_Target.GetInstanceID(), source->GetInstanceID());
    EXPECT_TRUE(copy->m_Enabled);
}

// Names read onto an object that has one: the same text keeps its characters, and names past
// the short buffer or common ones read whole.
TEST_F(ObjectBytesTest, ReadNamesKeepTheCharactersTheObjectHas)
{
    TestAsset* source = MakeAsset();
    TestAsset* copy = NewObject<TestAsset>();
    const core::string longName(300, 'n');
    for (const char* name : {"crate", longName.c_str(), "Base", ""})
    {
        source->SetName(name);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ASSERT_TRUE(WriteObjectToBytes(*source, bytes, 0));
        ASSERT_TRUE(ReadObjectFromBytes(*copy, bytes, 0));
        const char* chars = copy->GetName();
        EXPECT_STREQ(chars, name);
        ASSERT_TRUE(ReadObjectFromBytes(*copy, bytes, 0));
        EXPECT_EQ(copy->GetName(), chars);
        EXPECT_EQ(copy->m_Value, 42);
    }
}

TEST_F(ObjectBytesTest, ShortDataReadsAsZerosAndReportsOnlyWhatWentWrong)
{
    TestAsset* source = MakeAsset();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*source, bytes, 0);
    ASSERT_EQ(bytes.size(), 64u);

    // The end of the reference and the flag are gone: zeros and the corruption message, once for
    // the end of the data and once for the end of the object's range (here the same place).
    dynamic_array<uint8_t> shortBytes(kMemTempAlloc);
    shortBytes.assign(bytes.begin(), bytes.begin() + 58);
    LogCapture log;
    TestAsset* copy = NewObject<TestAsset>();
    copy->m_Enabled = true;
    EXPECT_FALSE(ReadObjectFromBytes(*copy, shortBytes, 0));
    EXPECT_EQ(copy->m_Value, 42);
    EXPECT_EQ(copy->m_Numbers.size(), 3u);
    EXPECT_FALSE(copy->m_Enabled);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{kCorruptMemoryStreamText, kCorruptMemoryStreamText}));

    // Only the closing padding is gone: every value arrives, but the read ends past the data.
    dynamic_array<uint8_t> unpadded(kMemTempAlloc);
    unpadded.assign(bytes.begin(), bytes.begin() + 61);
    log.Clear();
    TestAsset* second = NewObject<TestAsset>();
    EXPECT_FALSE(ReadObjectFromBytes(*second, unpadded, 0));
    EXPECT_TRUE(second->m_Enabled);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{kCorruptMemoryStreamText, kCorruptMemoryStreamText, "Error while reading serialized data."}));
}

TEST_F(ObjectBytesTest, AnImplausibleArrayCountFailsTheObjectsRead)
{
    TestAsset* source = MakeAsset();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*source, bytes, 0);
    // name "crate" (4 + 5 + 3), value, scale, label "label" (4 + 5 + 3): the count follows.
    size_t countAt = 12 + 4 + 4 + 12;
    ASSERT_EQ(bytes.size(), 64u);
    ASSERT_EQ(bytes[countAt], 3);
    bytes[countAt + 2] = 0x10; // 1048579 elements
    LogCapture log;
    TestAsset* copy = NewObject<TestAsset>();
    EXPECT_FALSE(ReadObjectFromBytes(*copy, bytes, 0));
    EXPECT_TRUE(copy->m_Numbers.empty());
    EXPECT_FALSE(copy->m_Enabled);
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"Stored count 1048579 of \"m_Numbers\" does not fit the 28 bytes that remain; the field is read as empty."});
}

TEST_F(ObjectBytesTest, CopyObjectDataNeedsTheSameClassAndLayout)
{
    TestAsset* source = MakeAsset();
    TestAsset* destination = NewObject<TestAsset>();
    CopyObjectData(*source, *destination);
    EXPECT_EQ(destination->m_Value, 42);
    EXPECT_EQ(destination->m_Numbers.size(), 3u);

    LogCapture log;
    TestScripted* scripted = NewObject<TestScripted>();
    CopyObjectData(*source, *scripted);
    EXPECT_TRUE(log.HasMessage("Source and Destination Types do not match"));

    TestScripted* twoFields = NewObject<TestScripted>();
    twoFields->m_FieldCount = 2;
    twoFields->m_Fields[0] = 5;
    TestScripted* threeFields = NewObject<TestScripted>();
    threeFields->m_FieldCount = 3;
    log.Clear();
    CopyObjectData(*twoFields, *threeFields);
    EXPECT_TRUE(log.HasMessage("Source and Destination Types do not match"));
    EXPECT_EQ(threeFields->m_Fields[0], 0);

    threeFields->m_FieldCount = 2;
    CopyObjectData(*twoFields, *threeFields);
    EXPECT_EQ(threeFields->m_Fields[0], 5);
}
