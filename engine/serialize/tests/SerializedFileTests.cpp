#include <gtest/gtest.h>
#include <functional>
#include <tuple>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/SerializedFile.h"
#include "engine/serialize/StoredTypeTree.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/tests/SerializeTestSupport.h"

namespace
{
SerializedFileLoadResult Open(SerializedFile& file, const dynamic_array<uint8_t>& bytes, uint32_t options = 0)
{
    return file.OpenForReading(REDER_NEW(MemoryCacheReader, kMemSerialization)(bytes), options);
}

struct OneInt
{
    int32_t value = 0x2A;
    static const char* GetTypeString() { return "OneInt"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(value, "value");
    }
};

TypeTree OneIntTree()
{
    OneInt value;
    TypeTree tree(kMemTempAlloc);
    BuildTree(value, tree);
    return tree;
}

// A root with `width` int children, or a chain down to `depth`.
TypeTree WideTree(int width)
{
    TypeTree tree(kMemTempAlloc);
    tree.SetTypeName(tree.Root(), "Wide");
    tree.SetFieldName(tree.Root(), "Base");
    for (int i = 0; i < width; ++i)
    {
        TypeTreeIterator child = tree.AddChildNode(tree.Root());
        tree.SetTypeName(child, "int");
        tree.SetFieldName(child, "v");
        tree.GetNode(child).byteSize = 4;
    }
    return tree;
}

TypeTree DeepTree(int depth)
{
    TypeTree tree(kMemTempAlloc);
    tree.SetTypeName(tree.Root(), "Deep");
    tree.SetFieldName(tree.Root(), "Base");
    TypeTreeIterator node = tree.Root();
    for (int i = 0; i < depth; ++i)
    {
        node = tree.AddChildNode(node);
        tree.SetTypeName(node, "Deep");
        tree.SetFieldName(node, "inner");
    }
    return tree;
}

const char* const kUnknownError = "Unknown error occurred while loading 'MemoryStream'.";
} // namespace

using SerializedFileTest = SerializeTest;

TEST_F(SerializedFileTest, MinimalFileMatchesTheFormatTables)
{
    // Header (big-endian): metadata size 34, file size 64, version 17, data offset 64, little-endian.
    // Metadata: engine version, build target 9, type trees present, no types, no objects, no
    // script types, no external references, empty user information; then padding to 64.
    const std::vector<uint8_t> golden = {
        0, 0, 0, 0x22, 0, 0, 0, 0x40, 0, 0, 0, 0x11, 0, 0, 0, 0x40, 0, 0, 0, 0,
        '2', '0', '1', '8', '.', '4', '.', '3', '6', 'f', '1', 0, 9, 0, 0, 0, 1,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    SerializedFileBuilder builder;
    EXPECT_EQ(ToVector(builder.Build()), golden);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(golden.data(), golden.data() + golden.size());
    SerializedFile file(kMemSerialization);
    ASSERT_EQ(Open(file, bytes), kSerializedFileOK);
    EXPECT_EQ(file.GetBuildTarget(), 9);
    EXPECT_TRUE(file.HasTypeTrees());
    EXPECT_FALSE(file.IsSwapped());
}

TEST_F(SerializedFileTest, ObjectEntryMatchesTheFormatTables)
{
    // Version 17 without type trees: one record (class 30001, not stripped, no script type,
    // zero hash) and one object (path ID 7, 4 bytes at data offset 0, record 0).
    std::vector<uint8_t> golden = {0, 0, 0, 77, 0, 0, 0, 116, 0, 0, 0, 17, 0, 0, 0, 112, 0, 0, 0, 0};
    const std::vector<uint8_t> metadata = {
        '2', '0', '1', '8', '.', '4', '.', '3', '6', 'f', '1', 0, // engine version
        9, 0, 0, 0,                                                 // build target
        0,                                                          // no type trees
        1, 0, 0, 0,                                                 // one type record
        0x31, 0x75, 0, 0, 0, 0xFF, 0xFF,                            // class ID, stripped, script type index
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,             // old type hash
        1, 0, 0, 0,                                                 // one object, at offset 48: no padding
        7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, // path ID, start, size, record
        0, 0, 0, 0,                                                 // no script types
        0, 0, 0, 0,                                                 // no external references
        0};                                                         // user information
    ASSERT_EQ(metadata.size(), 77u);
    golden.insert(golden.end(), metadata.begin(), metadata.end());
    golden.resize(112, 0);
    golden.insert(golden.end(), {0x2A, 0, 0, 0});

    SerializedFileBuilder builder;
    builder.typeTrees = false;
    OneInt value;
    dynamic_array<uint8_t> objectBytes = WriteBinary(value);
    builder.AddRawObject(builder.AddType(kTestAssetClassID, OneIntTree()), 7, objectBytes.data(), objectBytes.size());
    EXPECT_EQ(ToVector(builder.Build()), golden);

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(golden.data(), golden.data() + golden.size());
    SerializedFile file(kMemSerialization);
    ASSERT_EQ(Open(file, bytes), kSerializedFileOK);
    ASSERT_EQ(file.GetObjects().size(), 1u);
    const ObjectEntry& entry = file.GetObjects()[0];
    EXPECT_EQ(entry.pathID, 7);
    EXPECT_EQ(entry.byteStart, 112u);
    EXPECT_EQ(entry.byteSize, 4u);
    EXPECT_EQ(file.GetTypes()[0].type, TypeOf<TestAsset>());
    EXPECT_EQ(file.GetTypes()[0].typeTree, nullptr);
}

TEST_F(SerializedFileTest, MetadataChecks)
{
    struct Case
    {
        const char* name;
        std::function<void(SerializedFileBuilder&)> setup;
        SerializedFileLoadResult result;
        const char* message; // the first message logged, if any
    };
    const uint32_t guid[4] = {1, 2, 3, 4};
    auto addObject = [](SerializedFileBuilder& b) {
        OneInt value;
        dynamic_array<uint8_t> bytes = WriteBinary(value);
        b.AddRawObject(b.AddType(kTestAssetClassID, OneIntTree()), 1, bytes.data(), bytes.size());
    };
    auto addBadTree = [](SerializedFileBuilder& b, std::function<void(TypeTree&)> breakIt) {
        TypeTree tree = OneIntTree();
        breakIt(tree);
        b.AddType(kTestAssetClassID, tree);
    };
    const Case cases[] = {
        {"version 16 without types or objects", [](SerializedFileBuilder& b) { b.version = 16; }, kSerializedFileOK, nullptr},
        {"version 15 without types", [](SerializedFileBuilder& b) { b.version = 15; }, kSerializedFileInvalid,
         "Unable to load type information from this file."},
        {"build target 5", [](SerializedFileBuilder& b) { b.buildTarget = 5; }, kSerializedFileInvalid,
         "The file can not be loaded because it was created for another build target that is not compatible with this platform.\nPlease "
         "make sure to build AssetBundles using the build target platform that it is used by.\nFile's Build target is: 5\n"},
        {"engine version ending in a line 2",
         [&](SerializedFileBuilder& b) {
             b.typeTrees = false;
             b.engineVersion = "2018.4.36f1\n2";
             addObject(b);
         },
         kSerializedFileOK, nullptr},
        {"another engine version without type trees",
         [&](SerializedFileBuilder& b) {
             b.typeTrees = false;
             b.engineVersion = "2018.4.36f2";
             addObject(b);
         },
         kSerializedFileInvalid,
         "Invalid serialized file version. File: \"MemoryStream\". Expected version: 2018.4.36f1. Actual version: 2018.4.36f2."},
        {"another engine version with type trees",
         [&](SerializedFileBuilder& b) {
             b.engineVersion = "5.6.7";
             addObject(b);
         },
         kSerializedFileOK, nullptr},
        {"external references and script types",
         [&](SerializedFileBuilder& b) {
             b.AddExternalReference("library/other", guid, 3);
             b.AddScriptType(1, 12000);
             addObject(b);
         },
         kSerializedFileOK, nullptr},
        // Lookups binary-search the entries, so path IDs must rise and never repeat.
        {"one path ID twice",
         [&](SerializedFileBuilder& b) {
             addObject(b);
             addObject(b);
         },
         kSerializedFileInvalid, "Invalid serialized file. File: \"MemoryStream\""},
        {"trailing bytes", [](SerializedFileBuilder& b) { b.overrides.trailingMetadata.push_back(0); }, kSerializedFileInvalid, kUnknownError},
        {"newer version", [](SerializedFileBuilder& b) { b.version = 18; }, kSerializedFileNewerVersion,
         "Failed to load 'MemoryStream' because it was serialized with a newer version of Reder. (Has a higher SerializedFile version)"},
        {"version 1", [](SerializedFileBuilder& b) { b.version = 1; }, kSerializedFileInvalid, kUnknownError},
        {"endianness 2", [](SerializedFileBuilder& b) { b.overrides.endianness = 2; }, kSerializedFileInvalid, kUnknownError},
        {"data offset past the file", [](SerializedFileBuilder& b) { b.overrides.dataOffset = 0x10000; }, kSerializedFileInvalid, kUnknownError},
        {"file size past the source", [](SerializedFileBuilder& b) { b.overrides.fileSize = 0x10000; }, kSerializedFileInvalid, kUnknownError},
        // The metadata block must lie inside the file.
        {"metadata past the file", [](SerializedFileBuilder& b) { b.overrides.metadataSize = 0x7FFFFFF0; }, kSerializedFileInvalid, kUnknownError},
        // An empty metadata block has not even its type count.
        {"metadata size 0", [](SerializedFileBuilder& b) { b.overrides.metadataSize = 0; }, kSerializedFileInvalid, kUnknownError},
        {"version 8, metadata of the endianness byte only",
         [](SerializedFileBuilder& b) {
             b.version = 8;
             b.overrides.metadataSize = 1;
         },
         kSerializedFileInvalid, kUnknownError},
        // Counts are checked against the bytes that remain before anything is made for them.
        {"type count past the metadata", [](SerializedFileBuilder& b) { b.overrides.typeCount = 0x40000000; }, kSerializedFileInvalid, kUnknownError},
        {"object count past the metadata", [](SerializedFileBuilder& b) { b.overrides.objectCount = 0x7FFFFFFF; }, kSerializedFileInvalid,
         kUnknownError},
        {"negative external reference count", [](SerializedFileBuilder& b) { b.overrides.externalReferenceCount = -1; }, kSerializedFileInvalid,
         kUnknownError},
        // Stored trees are checked before use.
        {"tree whose level rises by two",
         [&](SerializedFileBuilder& b) { addBadTree(b, [](TypeTree& t) { t.Nodes()[1].level = 2; }); }, kSerializedFileInvalid, kUnknownError},
        {"array node without its element",
         [&](SerializedFileBuilder& b) { addBadTree(b, [](TypeTree& t) { t.Nodes()[1].typeFlags = kTypeTreeArrayNode; }); },
         kSerializedFileInvalid, kUnknownError},
        {"tree name past its strings",
         [&](SerializedFileBuilder& b) { addBadTree(b, [](TypeTree& t) { t.Nodes()[0].typeName = 400; }); }, kSerializedFileInvalid,
         kUnknownError},
        {"object past the file",
         [&](SerializedFileBuilder& b) {
             addObject(b);
             b.overrides.fileSize = uint32_t(b.Build().size() - 2);
         },
         kSerializedFileInvalid, kUnknownError},
    };
    for (const Case& c : cases)
    {
        SerializedFileBuilder builder;
        c.setup(builder);
        dynamic_array<uint8_t> bytes = builder.Build();
        LogCapture log;
        SerializedFile file(kMemSerialization);
        EXPECT_EQ(Open(file, bytes), c.result) << c.name;
        if (c.message == nullptr)
        {
            EXPECT_EQ(log.Count(), 0u) << c.name << ": " << (log.Count() ? log.Messages()[0] : "");
        }
        else
        {
            ASSERT_GE(log.Count(), 1u) << c.name;
            EXPECT_EQ(log.Messages()[0], c.message) << c.name;
        }
        if (c.result == kSerializedFileInvalid)
        {
            EXPECT_TRUE(log.HasMessage(kUnknownError)) << c.name;
        }
    }
}

TEST_F(SerializedFileTest, Version14PathIDsArePaddedToFour)
{
    SerializedFileBuilder builder;
    builder.version = 14;
    builder.typeTrees = false;
    OneInt value;
    dynamic_array<uint8_t> objectBytes = WriteBinary(value);
    builder.AddRawObject(builder.AddType(kTestAssetClassID, OneIntTree()), 0x0102030405060708, objectBytes.data(), objectBytes.size());
    dynamic_array<uint8_t> bytes = builder.Build();
    // Engine version (12), build target, type trees flag, type count, the record (class ID and
    // hash), the object count: the entry would start at metadata offset 45.
    const uint8_t* metadata = bytes.data() + 20;
    EXPECT_EQ(metadata[45] | metadata[46] | metadata[47], 0);
    EXPECT_EQ(metadata[48], 0x08);
    EXPECT_EQ(metadata[55], 0x01);

    SerializedFile file(kMemSerialization);
    ASSERT_EQ(Open(file, bytes), kSerializedFileOK);
    ASSERT_EQ(file.GetObjects().size(), 1u);
    EXPECT_EQ(file.GetObjects()[0].pathID, 0x0102030405060708);
}

TEST_F(SerializedFileTest, RecursiveTreesAreLimitedInWidthAndDepth)
{
    const std::pair<TypeTree, bool> cases[] = {
        {WideTree(5000), true},
        {WideTree(5001), false},
        {DeepTree(49), true},
        {DeepTree(50), false},
    };
    for (const auto& [tree, accepted] : cases)
    {
        SerializedFileBuilder builder;
        builder.version = 11;
        builder.AddType(kTestAssetClassID, tree);
        dynamic_array<uint8_t> bytes = builder.Build();
        LogCapture log;
        SerializedFile file(kMemSerialization);
        EXPECT_EQ(Open(file, bytes), accepted ? kSerializedFileOK : kSerializedFileInvalid) << tree.Nodes().size();
        if (accepted)
        {
            EXPECT_EQ(file.GetTypes()[0].typeTree->Nodes().size(), tree.Nodes().size());
            EXPECT_TRUE(TypeTreesEqual(file.GetTypes()[0].typeTree->Root(), tree.Root()));
        }
        else
            EXPECT_TRUE(log.HasMessage("Fatal error while reading file. Header is invalid!"));
    }
}

TEST_F(SerializedFileTest, RecursiveTreesStoreSInt32AsInt)
{
    TypeTree tree = WideTree(1);
    tree.SetTypeName(tree.Root().FirstChild(), "SInt32");
    for (uint32_t version : {9u, 12u})
    {
        SerializedFileBuilder builder;
        builder.version = version;
        builder.AddType(kTestAssetClassID, tree);
        dynamic_array<uint8_t> bytes = builder.Build();
        SerializedFile file(kMemSerialization);
        ASSERT_EQ(Open(file, bytes), kSerializedFileOK);
        EXPECT_STREQ(file.GetTypes()[0].typeTree->Root().FirstChild().TypeName(), version == 9 ? "int" : "SInt32");
    }
}

TEST_F(SerializedFileTest, OldScriptObjectsNameTheirScriptThroughTheirTree)
{
    // A version 10 script object: a reference, a padded byte, then m_Script.
    TypeTree tree(kMemTempAlloc);
    tree.SetTypeName(tree.Root(), "MonoBehaviour");
    tree.SetFieldName(tree.Root(), "Base");
    const std::tuple<const char*, const char*, int32_t, uint32_t> fields[] = {
        {"PPtr<GameObject>", "m_GameObject", 12, 0}, {"UInt8", "m_Enabled", 1, kMetaAlign}, {"PPtr<MonoScript>", "m_Script", 12, 0}};
    for (const auto& [type, name, size, meta] : fields)
    {
        TypeTreeIterator child = tree.AddChildNode(tree.Root());
        tree.SetTypeName(child, type);
        tree.SetFieldName(child, name);
        tree.GetNode(child).byteSize = size;
        tree.GetNode(child).metaFlags = meta;
    }
    const uint8_t object[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0x39, 0x30, 0, 0};
    for (bool withScript : {true, false})
    {
        TypeTree stored = tree;
        if (!withScript)
            stored.SetFieldName(stored.Root().FirstChild().LastSibling(), "m_Other");
        SerializedFileBuilder builder;
        builder.version = 10;
        int32_t type = builder.AddType(kMonoBehaviourClassID, stored);
        builder.AddRawObject(type, 1, object, sizeof(object));
        builder.AddRawObject(type, 2, object, sizeof(object));
        dynamic_array<uint8_t> bytes = builder.Build();
        LogCapture log;
        SerializedFile file(kMemSerialization);
        if (!withScript)
        {
            EXPECT_EQ(Open(file, bytes), kSerializedFileInvalid);
            EXPECT_TRUE(log.HasMessage("Script extraction failure"));
            continue;
        }
        ASSERT_EQ(Open(file, bytes), kSerializedFileOK);
        ASSERT_EQ(file.GetScriptTypes().size(), 1u);
        EXPECT_EQ(file.GetScriptTypes()[0].fileIndex, 2);
        EXPECT_EQ(file.GetScriptTypes()[0].localPathID, 12345);
        EXPECT_EQ(file.GetTypes()[0].scriptTypeIndex, 0);
        EXPECT_EQ(file.GetObjects()[1].typeIndex, 0);
    }
}

TEST_F(SerializedFileTest, EveryVersionAndByteOrderReadsBackItsObjects)
{
    const uint32_t guid[4] = {0xA, 0xB, 0xC, 0xD};
    for (uint32_t version = kMinimumSerializedFileVersion; version <= kCurrentSerializedFileVersion; ++version)
    {
        for (bool bigEndian : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "version " << version << (bigEndian ? " big-endian" : ""));
            TestAsset* first = NewObject<TestAsset>();
            first->SetName("first");
            first->m_Value = 0x11223344;
            first->m_Scale = -2.25f;
            first->m_Label = "label";
            first->m_Numbers = {1, 2, 300000};
            first->m_Enabled = true;
            TestAsset* second = NewObject<TestAsset>();
            second->SetName("second");
            second->m_Value = 7;

            SerializedFileBuilder builder;
            builder.version = version;
            builder.bigEndian = bigEndian;
            builder.AddObject(*first, 5);
            builder.AddObject(*second, 2);
            builder.AddExternalReference("library/other", guid, 3);
            builder.AddScriptType(1, 12000);
            dynamic_array<uint8_t> bytes = builder.Build();

            SerializedFile file(kMemSerialization);
            ASSERT_EQ(Open(file, bytes), kSerializedFileOK);
            EXPECT_EQ(file.IsSwapped(), bigEndian);
            ASSERT_EQ(file.GetObjects().size(), 2u);
            EXPECT_EQ(file.GetObjects()[0].pathID, 2);
            EXPECT_EQ(file.GetObjects()[1].pathID, 5);
            ASSERT_EQ(file.GetExternalReferences().size(), 1u);
            EXPECT_EQ(file.GetExternalReferences()[0].pathName.compare("library/other"), 0);
            if (version >= 5)
            {
                EXPECT_EQ(file.GetExternalReferences()[0].guid[3], 0xDu);
                EXPECT_EQ(file.GetExternalReferences()[0].type, 3);
            }
            EXPECT_EQ(file.GetScriptTypes().size(), version >= 11 ? 1u : 0u);

            // Version 3 trees store no meta flags, so they cannot say where padding lies: only
            // their metadata can be checked against objects of today's layout.
            if (version == 3)
            {
                DestroyObject(first);
                DestroyObject(second);
                continue;
            }
            const ObjectEntry& entry = file.GetObjects()[1];
            const StoredTypeRecord& record = file.GetTypes()[size_t(entry.typeIndex)];
            ASSERT_NE(record.typeTree, nullptr);
            EXPECT_EQ(record.type, TypeOf<TestAsset>());
            TypeTree running;
            BuildRunningTypeTree(*first, running, kTransferSerializedFile);
            EXPECT_TRUE(TypeTreesEqual(record.typeTree->Root(), running.Root()));

            for (bool throughTypeTree : {true, false})
            {
                if (bigEndian && !throughTypeTree)
                    continue;
                TestAsset* read = NewObject<TestAsset>();
                uint64_t end = ReadStoredObject(file, entry, *read, throughTypeTree);
                if (!throughTypeTree)
                {
                    EXPECT_EQ(end, entry.byteStart + uint64_t(entry.byteSize));
                }
                EXPECT_STREQ(read->GetName(), "first");
                EXPECT_EQ(read->m_Value, 0x11223344);
                EXPECT_EQ(read->m_Scale, -2.25f);
                EXPECT_EQ(read->m_Label.compare("label"), 0);
                ASSERT_EQ(read->m_Numbers.size(), 3u);
                EXPECT_EQ(read->m_Numbers[2], 300000);
                EXPECT_TRUE(read->m_Enabled);
                DestroyObject(read);
            }
            DestroyObject(first);
            DestroyObject(second);
        }
    }
}
