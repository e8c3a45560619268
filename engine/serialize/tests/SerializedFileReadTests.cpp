#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/tests/FakeScriptingBridge.h"
#include "engine/serialize/ClassIDRemapTable.h"
#include "engine/serialize/SerializedFile.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/tests/SerializeTestSupport.h"

namespace
{
class SerializedFileReadTest : public SerializeTest
{
protected:
    void SetUp() override
    {
        SerializeTest::SetUp();
        m_Stored = NewObject<TestAsset>();
        m_Stored->m_Value = 77;
        m_Stored->m_Scale = 1.5f;
        m_Stored->m_Numbers = {4, 5};
        m_Read = NewObject<TestAsset>();
    }
    void TearDown() override
    {
        DestroyObject(m_Stored);
        DestroyObject(m_Read);
        SerializeTest::TearDown();
    }

    dynamic_array<uint8_t> StoredBytes()
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(kTransferSerializedFile);
        transfer.GetWriter().Init(&sink);
        m_Stored->BinaryWrite(transfer);
        transfer.GetWriter().Finish();
        return bytes;
    }
    TypeTree RunningTree()
    {
        TypeTree tree(kMemTempAlloc);
        BuildRunningTypeTree(*m_Stored, tree, kTransferSerializedFile);
        return tree;
    }
    SerializedFileLoadResult Open(const SerializedFileBuilder& builder, uint32_t options = 0)
    {
        m_Bytes = builder.Build();
        return m_File.OpenForReading(REDER_NEW(MemoryCacheReader, kMemSerialization)(m_Bytes), options);
    }
    bool Read(int64_t pathID, bool& throughTree)
    {
        const TypeTree* tree = nullptr;
        return m_File.ReadObject(pathID, 1, true, tree, throughTree, *m_Read);
    }

    TestAsset* m_Stored = nullptr;
    TestAsset* m_Read = nullptr;
    dynamic_array<uint8_t> m_Bytes{kMemTempAlloc};
    SerializedFile m_File{kMemSerialization};
};

TEST_F(SerializedFileReadTest, EqualTreeReadsBinaryAndADifferentOneThroughTheTree)
{
    TypeTree renamed = RunningTree();
    for (TypeTreeIterator child = renamed.Root().FirstChild(); !child.IsEnd(); child = child.NextSibling())
    {
        if (std::string(child.Name()) == "m_Scale")
            renamed.SetFieldName(child, "m_OldScale");
    }
    dynamic_array<uint8_t> bytes = StoredBytes();
    SerializedFileBuilder builder;
    builder.AddObject(*m_Stored, 1);
    builder.AddRawObject(builder.AddType(kTestAssetClassID, renamed), 2, bytes.data(), bytes.size());
    ASSERT_EQ(Open(builder), kSerializedFileOK);

    LogCapture log;
    bool throughTree = true;
    ASSERT_TRUE(Read(1, throughTree));
    EXPECT_FALSE(throughTree);
    EXPECT_EQ(m_Read->m_Value, 77);
    EXPECT_EQ(m_Read->m_Scale, 1.5f);
    EXPECT_TRUE(m_Read->IsPersistent());

    // The renamed field matches nothing the class reads, so its stored value is not taken.
    m_Read->m_Value = 0;
    m_Read->m_Scale = -3.0f;
    ASSERT_TRUE(Read(2, throughTree));
    EXPECT_TRUE(throughTree);
    EXPECT_EQ(m_Read->m_Value, 77);
    EXPECT_EQ(m_Read->m_Scale, -3.0f);
    ASSERT_EQ(m_Read->m_Numbers.size(), 2u);
    EXPECT_EQ(log.Count(), 0u);

    EXPECT_FALSE(Read(3, throughTree));
}

TEST_F(SerializedFileReadTest, ShortBinaryReadReportsTheLayoutMismatch)
{
    dynamic_array<uint8_t> bytes = StoredBytes();
    const size_t read = bytes.size();
    bytes.resize_initialized(read + 4, 0);
    SerializedFileBuilder builder;
    builder.AddRawObject(builder.AddType(kTestAssetClassID, RunningTree()), 1, bytes.data(), bytes.size());
    ASSERT_EQ(Open(builder), kSerializedFileOK);
    LogCapture log;
    bool throughTree = true;
    EXPECT_TRUE(Read(1, throughTree));
    EXPECT_FALSE(throughTree);
    EXPECT_TRUE(log.HasMessage(
        FormatString("Mismatched serialization in the builtin class 'TestAsset'. (Read %d bytes but expected %d bytes)", int(read), int(read + 4)).c_str()))
        << log.ConsoleText();
}

// A read that a bad stored value stopped has logged why; the byte count it stopped at is no
// layout mismatch and is not reported as one.
TEST_F(SerializedFileReadTest, AStoppedReadReportsOnlyWhyItStopped)
{
    dynamic_array<uint8_t> bytes = StoredBytes();
    const uint8_t numbers[] = {2, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};
    auto found = std::search(bytes.begin(), bytes.end(), std::begin(numbers), std::end(numbers));
    ASSERT_NE(found, bytes.end());
    *found = 0xFF; // a count far beyond the object's bytes
    SerializedFileBuilder builder;
    builder.AddRawObject(builder.AddType(kTestAssetClassID, RunningTree()), 1, bytes.data(), bytes.size());
    ASSERT_EQ(Open(builder), kSerializedFileOK);
    LogCapture log;
    bool throughTree = true;
    EXPECT_TRUE(Read(1, throughTree));
    EXPECT_EQ(log.Count(), 1u) << log.ConsoleText();
    EXPECT_NE(log.ConsoleText().find("Stored count 255 of \"m_Numbers\" does not fit"), std::string::npos) << log.ConsoleText();
}

// Lookups by path ID, in a file whose IDs have gaps and a negative one, find exactly the
// stored entries.
TEST_F(SerializedFileReadTest, ObjectLookupsFindStoredPathIDsOnly)
{
    const int64_t stored[] = {-5, 1, 2, 7, 100};
    SerializedFileBuilder builder;
    for (int64_t pathID : stored)
        builder.AddObject(*m_Stored, pathID);
    ASSERT_EQ(Open(builder), kSerializedFileOK);
    for (int64_t pathID : stored)
    {
        const ObjectEntry* entry = m_File.FindObject(pathID);
        ASSERT_NE(entry, nullptr) << pathID;
        EXPECT_EQ(entry->pathID, pathID);
    }
    for (int64_t missing : {INT64_MIN, int64_t(-4), int64_t(0), int64_t(3), int64_t(5), int64_t(8), int64_t(99), int64_t(101), INT64_MAX})
        EXPECT_EQ(m_File.FindObject(missing), nullptr) << missing;
}

TEST_F(SerializedFileReadTest, CollectedObjectIDsAreThoseWhoseClassCanBeMadeInTableOrder)
{
    SerializedFileBuilder builder;
    builder.AddObject(*m_Stored, 9);
    const int32_t unknown = builder.AddType(987654, RunningTree()); // no class of this ID is registered
    const uint8_t bytes[4] = {};
    builder.AddRawObject(unknown, 4, bytes, sizeof(bytes));
    builder.AddObject(*m_Stored, -3);
    ASSERT_EQ(Open(builder), kSerializedFileOK);
    dynamic_array<int64_t> ids(kMemTempAlloc);
    ids.push_back(42);
    m_File.CollectObjectIDs(ids);
    EXPECT_EQ(std::vector<int64_t>(ids.begin(), ids.end()), (std::vector<int64_t>{42, -3, 9})) << "appended, ascending path IDs";

    TestScriptHost* host = NewObject<TestScriptHost>();
    EXPECT_TRUE(HasScriptHostAttribute(*host));
    EXPECT_FALSE(HasScriptHostAttribute(*m_Stored));
    DestroyObject(host);
}

// A class without fields of its own (the delayed-call manager) is stored as its named root
// alone with zero bytes of data, in the blob and the recursive tree forms, and reads back
// without a message.
TEST_F(SerializedFileReadTest, AClassWithoutFieldsIsStoredAsAnEmptyRecord)
{
    DelayedCallManager* stored = NewObject<DelayedCallManager>();
    DelayedCallManager* read = NewObject<DelayedCallManager>();
    for (uint32_t version : {17u, 9u})
    {
        SerializedFileBuilder builder;
        builder.version = version;
        builder.AddObject(*stored, 1);
        builder.AddObject(*m_Stored, 2);
        dynamic_array<uint8_t> bytes = builder.Build();
        SerializedFile file(kMemSerialization);
        LogCapture log;
        ASSERT_EQ(file.OpenForReading(REDER_NEW(MemoryCacheReader, kMemSerialization)(bytes), 0), kSerializedFileOK)
            << version << "\n" << log.ConsoleText();
        const TypeTree& tree = *file.GetTypes()[0].typeTree;
        EXPECT_STREQ(tree.Root().TypeName(), "DelayedCallManager");
        EXPECT_STREQ(tree.Root().Name(), "Base");
        EXPECT_EQ(tree.Root().GetNode().byteSize, 0);
        EXPECT_TRUE(tree.Root().FirstChild().IsEnd());
        ASSERT_NE(file.FindObject(1), nullptr);
        EXPECT_EQ(file.FindObject(1)->byteSize, 0u);

        const TypeTree* storedTree = nullptr;
        bool throughTree = true;
        EXPECT_TRUE(file.ReadObject(1, 0, true, storedTree, throughTree, *read));
        EXPECT_FALSE(throughTree) << "the stored record equals the running one";
        EXPECT_TRUE(file.ReadObject(2, 0, true, storedTree, throughTree, *m_Read));
        EXPECT_EQ(m_Read->m_Value, 77) << "the object after the empty one";
        EXPECT_EQ(log.Count(), 0u) << version << "\n" << log.ConsoleText();
    }
    DestroyObject(stored);
    DestroyObject(read);
}

TEST(LayoutMismatchTest, NamesTheClassOrItsID)
{
    TypeRecord unknown;
    unknown.persistentTypeID = 4242;
    LogCapture log;
    ReportLayoutMismatch(&unknown, 8, 4);
    ReportLayoutMismatch(nullptr, 8, 12);
    EXPECT_TRUE(log.HasMessage("Mismatched serialization in the unknown class with type id '4242'. (Read 4 bytes but expected 8 bytes)"));
    EXPECT_TRUE(log.HasMessage("Mismatched serialization in an unknown class. (Read 12 bytes but expected 8 bytes)"));
}

// An object hosting a script names the script when the bridge knows it: with its namespace, or
// the class name alone.
TEST_F(SerializedFileReadTest, ScriptedObjectMismatchNamesTheScript)
{
    const char* kFormat = "A scripted object (%s) has a different serialization layout when loading. (Read 4 bytes but expected 8 "
                          "bytes)\nDid you #ifdef REDER_EDITOR a section of your serialized properties in any of your scripts?";
    FakeScriptingBridge bridge;
    bridge.classes.resize(2);
    bridge.classes[0].name = "Mover";
    bridge.classes[0].nameSpace = "Game.Logic";
    bridge.classes[1].name = "Spinner";
    TestScriptHost* withNamespace = NewObject<TestScriptHost>();
    TestScriptHost* withoutNamespace = NewObject<TestScriptHost>();
    TestScriptHost* unbound = NewObject<TestScriptHost>();
    TestScripted* notAComponent = NewObject<TestScripted>();
    bridge.bound[withNamespace] = &bridge.classes[0];
    bridge.bound[withoutNamespace] = &bridge.classes[1];

    const struct
    {
        Object* object;
        const char* described;
    } cases[] = {
        {withNamespace, "probably Game.Logic.Mover?"},
        {withoutNamespace, "probably Spinner?"},
        {unbound, "script unknown or not yet loaded"},
        {notAComponent, "script unknown or not yet loaded"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        ReportLayoutMismatch(c.object->GetType(), 8, 4, c.object);
        EXPECT_TRUE(log.HasMessage(FormatString(kFormat, c.described).c_str())) << c.described << "\n" << log.ConsoleText();
    }
    for (Object* object : {static_cast<Object*>(withNamespace), static_cast<Object*>(withoutNamespace), static_cast<Object*>(unbound),
                           static_cast<Object*>(notAComponent)})
        DestroyObject(object);
}

// A big-endian file without type trees cannot say where each value's bytes lie: its objects stay
// unread (the caller must not treat them as loaded), and the file says so once.
TEST_F(SerializedFileReadTest, BigEndianFileWithoutTreesLeavesObjectsUnread)
{
    SerializedFileBuilder builder;
    builder.bigEndian = true;
    builder.typeTrees = false;
    builder.AddObject(*m_Stored, 1);
    builder.AddObject(*m_Stored, 2);
    ASSERT_EQ(Open(builder), kSerializedFileOK);
    LogCapture log;
    bool throughTree = true;
    EXPECT_FALSE(Read(1, throughTree));
    EXPECT_FALSE(Read(2, throughTree));
    EXPECT_FALSE(throughTree);
    EXPECT_EQ(m_Read->m_Value, 0);
    EXPECT_FALSE(m_Read->IsPersistent());
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(SerializedFileReadTest, BuiltinResourceObjectsGetAllHideFlags)
{
    SerializedFileBuilder builder;
    builder.AddObject(*m_Stored, 1);
    ASSERT_EQ(Open(builder, kTransferBuiltinResources), kSerializedFileOK);
    bool throughTree = true;
    ASSERT_TRUE(Read(1, throughTree));
    EXPECT_EQ(m_Read->GetHideFlags(), 63u);
}

TEST(ClassIDRemapTest, LookupAndBuiltinScriptClass)
{
    AddClassIDRemap(1011, 319);
    EXPECT_EQ(LookupClassIDRemap(1011), 319);
    EXPECT_EQ(LookupClassIDRemap(7), 7);
    EXPECT_EQ(LookupClassIDRemap(-5), -1);
    ClearClassIDRemapTable();
    EXPECT_EQ(LookupClassIDRemap(1011), 1011);

    struct Case
    {
        const char* path;
        uint32_t guid2;
        int64_t pathID;
        int32_t expected;
    };
    for (Case c : {Case{"library/reder default resources", 5, 12000, 218}, Case{"Library/Reder Default Resources", 5, 12000, -1},
                   Case{"other", 14, 12000, 218}, Case{"library/reder default resources", 14, 12001, -1}})
    {
        ExternalReference reference;
        reference.pathName = c.path;
        reference.guid[2] = c.guid2;
        EXPECT_EQ(DefaultResourcesScriptClass(reference, c.pathID), c.expected) << c.path << " " << c.guid2;
    }
}

// Objects stored under a replaced class ID are retyped when the file opens; objects that shared a
// type record each get a record of their own, never the source record.
TEST_F(SerializedFileReadTest, ReplacedClassIDsAreRetypedOnOpen)
{
    AddClassIDRemap(1011, 319);
    AddClassIDRemap(1012, 319);
    dynamic_array<uint8_t> bytes = StoredBytes();
    SerializedFileBuilder builder;
    int32_t former = builder.AddType(1011, RunningTree());
    builder.AddRawObject(former, 1, bytes.data(), bytes.size());
    builder.AddRawObject(former, 2, bytes.data(), bytes.size());
    builder.AddRawObject(builder.AddType(1012, RunningTree()), 3, bytes.data(), bytes.size());
    builder.AddObject(*m_Stored, 4);
    SerializedFileLoadResult result = Open(builder);
    ClearClassIDRemapTable();
    ASSERT_EQ(result, kSerializedFileOK);

    const dynamic_array<ObjectEntry>& objects = m_File.GetObjects();
    ASSERT_EQ(objects.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
    {
        const StoredTypeRecord& record = m_File.GetTypes()[size_t(objects[i].typeIndex)];
        ASSERT_NE(record.type, nullptr);
        EXPECT_EQ(record.type->persistentTypeID, 319) << i;
        EXPECT_NE(objects[i].typeIndex, former);
    }
    EXPECT_NE(objects[0].typeIndex, objects[1].typeIndex);
    EXPECT_EQ(m_File.GetTypes()[size_t(objects[3].typeIndex)].type, TypeOf<TestAsset>());
}

// The built-in resources' script class, named by path or by its GUID, is retyped to class 218.
TEST_F(SerializedFileReadTest, BuiltinResourcesScriptObjectIsRetyped)
{
    dynamic_array<uint8_t> bytes = StoredBytes();
    const uint32_t guid[4] = {1, 2, 3, 4};
    SerializedFileBuilder builder;
    builder.AddExternalReference("library/reder default resources", guid, 0);
    builder.AddScriptType(1, 12000);
    builder.AddScriptType(1, 12001);
    builder.AddRawObject(builder.AddType(-1, RunningTree(), 0), 1, bytes.data(), bytes.size());
    builder.AddRawObject(builder.AddType(-1, RunningTree(), 1), 2, bytes.data(), bytes.size());
    ASSERT_EQ(Open(builder), kSerializedFileOK);
    const StoredTypeRecord& retyped = m_File.GetTypes()[size_t(m_File.GetObjects()[0].typeIndex)];
    ASSERT_NE(retyped.type, nullptr);
    EXPECT_EQ(retyped.type->persistentTypeID, 218);
    EXPECT_EQ(m_File.GetTypes()[size_t(m_File.GetObjects()[1].typeIndex)].type, nullptr);
}
} // namespace
