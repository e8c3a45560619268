#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/PersistentManagerInterface.h"
#include "engine/serialize/BlockCacheReader.h"
#include "engine/serialize/InstanceIDRemapper.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/SerializedFile.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/tests/SerializeTestSupport.h"
#include "tests/support/TestRunFolder.h"

namespace
{
TEST(InstanceIDRemapperTest, HandsOutEvenIDsOncePerIdentifier)
{
    InstanceIDRemapper remapper;
    EXPECT_EQ(remapper.IdentifierToInstanceID(-1, 5), 0);
    EXPECT_EQ(remapper.IdentifierToInstanceID(0, 5), 2);
    EXPECT_EQ(remapper.IdentifierToInstanceID(1, 5), 4);
    EXPECT_EQ(remapper.IdentifierToInstanceID(0, 5), 2);

    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.InstanceIDToIdentifier(4, identifier));
    EXPECT_EQ(identifier, (SerializedObjectIdentifier{1, 5}));
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(6, identifier));
    EXPECT_EQ(identifier, (SerializedObjectIdentifier{-1, 0}));

    remapper.RemoveInstanceID(2);
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(2, identifier));
    EXPECT_EQ(remapper.IdentifierToInstanceID(0, 5), 6);
}

TEST(InstanceIDRemapperTest, RemoveFileForgetsOnlyThatFile)
{
    InstanceIDRemapper remapper;
    InstanceID a = remapper.IdentifierToInstanceID(1, -3);
    InstanceID b = remapper.IdentifierToInstanceID(1, 9);
    InstanceID other = remapper.IdentifierToInstanceID(2, 1);
    InstanceID before = remapper.IdentifierToInstanceID(0, 100);
    dynamic_array<InstanceID> removed(kMemTempAlloc);
    remapper.RemoveFile(1, removed);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0], a);
    EXPECT_EQ(removed[1], b);
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(a, identifier));
    EXPECT_TRUE(remapper.InstanceIDToIdentifier(other, identifier));
    EXPECT_TRUE(remapper.InstanceIDToIdentifier(before, identifier));
}

// A file reserved with dense local identifiers keeps them in a table; identifiers hashed before
// the reservation, negative ones and ones past the table keep their IDs and their order.
TEST(InstanceIDRemapperTest, DenseAndHashedLocalIdentifiersOfOneFileAgree)
{
    InstanceIDRemapper remapper;
    const InstanceID early = remapper.IdentifierToInstanceID(0, 5);
    remapper.ReserveForFile(0, 10, 10);
    EXPECT_EQ(remapper.IdentifierToInstanceID(0, 5), early);
    const InstanceID below = remapper.IdentifierToInstanceID(0, -2);
    const InstanceID inside = remapper.IdentifierToInstanceID(0, 3);
    const InstanceID past = remapper.IdentifierToInstanceID(0, 50);
    EXPECT_EQ(remapper.IdentifierToInstanceID(0, 3), inside);
    // Sparse identifiers are hashed: no table of a million slots for three objects.
    remapper.ReserveForFile(1, 1000000, 3);
    const InstanceID far = remapper.IdentifierToInstanceID(1, 999999);

    dynamic_array<InstanceID> ids(kMemTempAlloc);
    remapper.GetInstanceIDsOfFile(0, ids);
    EXPECT_EQ(std::vector<InstanceID>(ids.begin(), ids.end()), (std::vector<InstanceID>{below, inside, early, past}));
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.InstanceIDToIdentifier(far, identifier));
    EXPECT_EQ(identifier, (SerializedObjectIdentifier{1, 999999}));

    remapper.RemoveInstanceID(early);
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(early, identifier));
    const InstanceID again = remapper.IdentifierToInstanceID(0, 5);
    EXPECT_GT(again, far);
    ids.clear();
    remapper.RemoveFile(0, ids);
    EXPECT_EQ(std::vector<InstanceID>(ids.begin(), ids.end()), (std::vector<InstanceID>{below, inside, again, past}));
    for (InstanceID id : {below, inside, again, past})
        EXPECT_FALSE(remapper.InstanceIDToIdentifier(id, identifier)) << id;
    EXPECT_TRUE(remapper.InstanceIDToIdentifier(far, identifier));
}

// Identities of IDs handed out after a large preallocated range, and across the table's pages,
// still answer; IDs inside the range no longer do once it ends.
TEST(InstanceIDRemapperTest, IdentitiesAnswerAcrossPagesAndRangeGaps)
{
    InstanceIDRemapper remapper;
    std::vector<InstanceID> before;
    for (int64_t local = 0; local < 3000; ++local)
        before.push_back(remapper.IdentifierToInstanceID(0, local));
    InstanceID first = 0;
    ASSERT_TRUE(remapper.BeginPreallocatedRange(1, 0, 100000, first));
    remapper.EndPreallocatedRange();
    const InstanceID after = remapper.IdentifierToInstanceID(2, 7);
    SerializedObjectIdentifier identifier;
    for (int64_t local = 0; local < 3000; local += 999)
    {
        ASSERT_TRUE(remapper.InstanceIDToIdentifier(before[size_t(local)], identifier));
        EXPECT_EQ(identifier, (SerializedObjectIdentifier{0, local}));
    }
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(first + 2000, identifier));
    ASSERT_TRUE(remapper.InstanceIDToIdentifier(after, identifier));
    EXPECT_EQ(identifier, (SerializedObjectIdentifier{2, 7}));
    // Emptied pages are let go of and made again.
    for (InstanceID id : before)
        remapper.RemoveInstanceID(id);
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(before[5], identifier));
    const InstanceID next = remapper.IdentifierToInstanceID(0, 5);
    ASSERT_TRUE(remapper.InstanceIDToIdentifier(next, identifier));
    EXPECT_EQ(identifier, (SerializedObjectIdentifier{0, 5}));
}

TEST(InstanceIDRemapperTest, PreallocatedRangeMapsLocalIdentifiersArithmetically)
{
    InstanceIDRemapper remapper;
    InstanceID first = 0;
    ASSERT_TRUE(remapper.BeginPreallocatedRange(3, 1, 10, first));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(remapper.GetHighestInstanceID(), 22); // 2 + 2 x 10 reserved
    EXPECT_EQ(remapper.IdentifierToInstanceID(3, 3), first + 6);
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.InstanceIDToIdentifier(first + 6, identifier));
    EXPECT_EQ(identifier, (SerializedObjectIdentifier{3, 3}));
    // Other files still go through the map.
    EXPECT_EQ(remapper.IdentifierToInstanceID(4, 3), 24);
    remapper.EndPreallocatedRange();
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(first + 6, identifier));
}

// A range whose IDs would leave the int32 range, or a negative local identifier, is refused and
// nothing is reserved: the caller hands out IDs one by one instead.
TEST(InstanceIDRemapperTest, PreallocatedRangeIsRefusedWhenIDsWouldNotFit)
{
    struct Case
    {
        int64_t smallest;
        int64_t largest;
        bool accepted;
    };
    const int64_t limit = (0x7FFFFFFF - 2) / 2; // first ID is 2
    for (Case c : {Case{0, limit, true}, Case{0, limit + 1, false}, Case{0, INT64_MAX, false}, Case{-1, 10, false}})
    {
        InstanceIDRemapper remapper;
        InstanceID first = 0;
        EXPECT_EQ(remapper.BeginPreallocatedRange(0, c.smallest, c.largest, first), c.accepted) << c.largest;
        EXPECT_EQ(remapper.GetHighestInstanceID(), c.accepted ? 2 + 2 * c.largest : 0);
        if (!c.accepted)
        {
            EXPECT_EQ(remapper.IdentifierToInstanceID(0, c.largest), 2);
        }
    }
}

TEST(InstanceIDRemapperDeathTest, OverflowEndsTheProcess)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    InstanceIDRemapper remapper;
    remapper.Reserve(0x7FFFFFFE);
    // The log goes to stderr, where the death test looks for its message.
    EXPECT_EXIT(
        {
            SetStandardOutputStream(stderr);
            remapper.Reserve(2);
        },
        testing::KilledBySignal(SIGABRT), "The highest instance ID in the Remapper has overflown\\. The application will now exit\\.");
}

TEST(PersistentManagerTest, PathsDifferingInCaseShareOneIndex)
{
    PathNamePersistentManager manager(kMemTempAlloc);
    EXPECT_EQ(manager.InsertPathName("Assets/Scene.file", false), -1);
    EXPECT_EQ(manager.InsertPathName("Assets/Scene.file", true), 0);
    EXPECT_EQ(manager.InsertPathName("assets/SCENE.file", true), 0);
    EXPECT_EQ(manager.InsertPathName("other", true), 1);
    EXPECT_EQ(manager.PathIndexToPath(0), "Assets/Scene.file");
    EXPECT_EQ(manager.PathIndexToPath(7), "");

    InstanceID id = manager.PathAndLocalIDToInstanceID("ASSETS/scene.file", 12);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(manager.InstanceIDToPathName(id), "Assets/Scene.file");
    EXPECT_EQ(manager.InstanceIDToPathName(4), "");
}

TEST(PersistentManagerTest, ReferencesResolveOnlyInsideAFileBeingRead)
{
    PathNamePersistentManager manager(kMemTempAlloc);
    manager.InsertPathName("a", true);
    EXPECT_EQ(manager.LocalSerializedObjectIdentifierToInstanceID({0, 0}), 0);
    EXPECT_EQ(manager.LocalSerializedObjectIdentifierToInstanceID({0, 5}), 0); // no file is being read
    EXPECT_EQ(manager.LocalSerializedObjectIdentifierToInstanceID(0, {0, 5}), 2);
    // The file was never opened, so it has no external references.
    EXPECT_EQ(manager.LocalSerializedObjectIdentifierToInstanceID(0, {1, 5}), 0);
    EXPECT_EQ(manager.GetRemapper().GetHighestInstanceID(), 2);
}

class PersistentManagerFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        CreateAsyncReadManager();
        m_Folder = FormatString("%s/reder-pm-%d-", TestRunFolder().c_str(), int(getpid())).c_str();
    }
    void TearDown() override
    {
        for (const std::string& path : m_Written)
            std::remove(path.c_str());
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }
    // Writes a file with one int object under each path ID and the given external references.
    std::string WriteFile(const char* name, std::initializer_list<int64_t> pathIDs, std::initializer_list<const char*> externals = {})
    {
        TypeTree tree(kMemTempAlloc);
        tree.SetTypeName(tree.Root(), "Asset");
        tree.SetFieldName(tree.Root(), "Base");
        TypeTreeIterator child = tree.AddChildNode(tree.Root());
        tree.SetTypeName(child, "int");
        tree.SetFieldName(child, "v");
        tree.GetNode(child).byteSize = 4;

        SerializedFileBuilder builder;
        const uint32_t guid[4] = {};
        for (const char* external : externals)
            builder.AddExternalReference(external, guid, 0);
        int32_t type = builder.AddType(kTestAssetClassID, tree);
        const uint8_t value[4] = {1, 0, 0, 0};
        for (int64_t pathID : pathIDs)
            builder.AddRawObject(type, pathID, value, sizeof(value));
        dynamic_array<uint8_t> bytes = builder.Build();

        std::string path = m_Folder + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        m_Written.push_back(path);
        return path;
    }

    std::string m_Folder;
    std::vector<std::string> m_Written;
};

TEST_F(PersistentManagerFileTest, ExternalReferencesMapToGlobalIndexes)
{
    std::string path = WriteFile("a", {1, 2}, {"Library/Shared", "other"});
    PathNamePersistentManager manager(kMemTempAlloc);
    int32_t index = manager.InsertPathName(path.c_str(), true);
    SerializedFile* file = manager.GetStreamForFileIndex(index).file;
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(manager.GetStreamForFileIndex(index).highestLocalIdentifier, 2);
    EXPECT_TRUE(manager.IsStreamLoaded(path.c_str()));
    EXPECT_FALSE(manager.IsStreamNameLoaded(path.c_str()));
    EXPECT_EQ(manager.LocalSerializedObjectIdentifierToInstanceID(index, {1, 7}), manager.PathAndLocalIDToInstanceID("library/shared", 7));
    EXPECT_EQ(manager.LocalSerializedObjectIdentifierToInstanceID(index, {2, 7}), manager.PathAndLocalIDToInstanceID("other", 7));
    EXPECT_EQ(manager.LocalSerializedObjectIdentifierToInstanceID(index, {3, 7}), 0);
    manager.SetActiveReadFile(index);
    EXPECT_EQ(manager.LocalSerializedObjectIdentifierToInstanceID({0, 1}), manager.PathAndLocalIDToInstanceID(path.c_str(), 1));

    EXPECT_NE(manager.GetFileIfObjectAvailable(index, 2), nullptr);
    EXPECT_EQ(manager.GetFileIfObjectAvailable(index, 3), nullptr);
    // A missing file stays unopened and is tried again later.
    EXPECT_EQ(manager.GetSerializedFile((m_Folder + "missing").c_str()), nullptr);
}

TEST_F(PersistentManagerFileTest, RemappedPathOpensTheRealFile)
{
    std::string path = WriteFile("real", {4});
    PathNamePersistentManager manager(kMemTempAlloc);
    manager.SetPathRemap("library/reder default resources", path.c_str());
    SerializedFile* file = manager.GetSerializedFile("library/reder default resources");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(manager.GetSerializedFile("Library/Reder Default Resources"), file);
    // Paths that differ only in case name one file, so they share its remap.
    EXPECT_EQ(manager.RemapPath("Library/reder default resources"), path.c_str());
    EXPECT_EQ(file->GetOptions() & 0x1000000u, 0x1000000u);
    manager.SetPathRemap("library/reder default resources", "");
    EXPECT_EQ(manager.RemapPath("library/reder default resources"), "library/reder default resources");
}

// A relative path is looked up in the file system's current folder (where the player's data is).
TEST_F(PersistentManagerFileTest, RelativePathsOpenFromTheCurrentFolder)
{
    std::string path = WriteFile("relative", {3});
    PathNamePersistentManager manager(kMemTempAlloc);
    const core::string previous = FileSystem::SetCurrentDirectory(TestRunFolder().c_str());
    const std::string name = path.substr(TestRunFolder().size() + 1);
    EXPECT_EQ(manager.RemapPath(name.c_str()), path.c_str());
    EXPECT_NE(manager.GetSerializedFile(name.c_str()), nullptr);
    FileSystem::SetCurrentDirectory(previous.c_str());
}

TEST_F(PersistentManagerFileTest, StreamsAndFilesWithDestroyedObjectsSurviveTheSweep)
{
    std::string stream = WriteFile("stream", {1});
    std::string destroyed = WriteFile("destroyed", {1, 2});
    std::string plain = WriteFile("plain", {1});
    PathNamePersistentManager manager(kMemTempAlloc);
    LogCapture log;
    InstanceID gone = manager.PathAndLocalIDToInstanceID(destroyed.c_str(), 2);
    InstanceID kept = manager.PathAndLocalIDToInstanceID(destroyed.c_str(), 1);
    manager.MakeObjectUnpersistent(gone, true);
    ASSERT_NE(manager.GetSerializedFile(plain.c_str()), nullptr);
    manager.UnloadUnusedStreams();
    EXPECT_EQ(log.ConsoleText().find("Unloading 1 Unused Serialized files (Serialized files now loaded: 1)"), 0u) << log.ConsoleText();
    EXPECT_FALSE(manager.IsStreamLoaded(plain.c_str()));
    EXPECT_TRUE(manager.IsStreamLoaded(destroyed.c_str()));

    ASSERT_TRUE(manager.LoadExternalStream("bundle/stream", stream.c_str(), 0));
    EXPECT_TRUE(manager.IsStreamNameLoaded("bundle/stream"));
    EXPECT_FALSE(manager.LoadExternalStream("Bundle/Stream", stream.c_str(), 0));
    EXPECT_TRUE(log.HasMessage("Tryng to load a stream which is already loaded."));
    EXPECT_FALSE(manager.LoadExternalStream("bundle/none", (m_Folder + "missing").c_str(), 0));
    log.Clear();
    manager.UnloadUnusedStreams();
    EXPECT_EQ(log.ConsoleText().find("Unloading 0 Unused Serialized files (Serialized files now loaded: 2)"), 0u) << log.ConsoleText();
    EXPECT_TRUE(manager.IsStreamLoaded("bundle/stream"));

    // The destroyed object never comes back, even after its file is closed and reopened.
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(manager.GetRemapper().InstanceIDToIdentifier(gone, identifier));
    int32_t index = manager.InsertPathName(destroyed.c_str(), false);
    EXPECT_EQ(manager.GetFileIfObjectAvailable(index, 2), nullptr);
    manager.UnloadStream(destroyed.c_str(), false);
    EXPECT_FALSE(manager.IsStreamLoaded(destroyed.c_str()));
    EXPECT_EQ(manager.GetFileIfObjectAvailable(index, 2), nullptr);
    EXPECT_NE(manager.GetFileIfObjectAvailable(index, 1), nullptr);
    EXPECT_EQ(manager.PathAndLocalIDToInstanceID(destroyed.c_str(), 1), kept);

    manager.UnloadStream("bundle/stream", true);
    EXPECT_FALSE(manager.IsStreamNameLoaded("bundle/stream"));
    manager.ForgetFile(destroyed.c_str());
    EXPECT_FALSE(manager.GetRemapper().InstanceIDToIdentifier(kept, identifier));
}

// Offsets inside a file are 32-bit. A valid file at the start of a sparse source opens while the
// source is at most 4,294,967,294 bytes long (the bytes after the file are never read); one byte
// more and the same file is refused before its header is read.
TEST_F(PersistentManagerFileTest, OversizedSourceFailsWithTheSizeMessage)
{
    std::string path = WriteFile("sparse", {1, 2});
    ASSERT_EQ(truncate(path.c_str(), off_t(4294967294u)), 0);
    {
        LogCapture log;
        SerializedFile serialized(kMemSerialization);
        ASSERT_EQ(serialized.OpenForReading(path.c_str(), 7168, false, 0), kSerializedFileOK);
        EXPECT_EQ(serialized.GetBlockSource()->GetFileLength(), 4294967294u);
        ASSERT_EQ(serialized.GetObjects().size(), 2u);
        const ObjectEntry& last = serialized.GetObjects()[1];
        EXPECT_EQ(last.pathID, 2);
        int32_t value = 0;
        ASSERT_EQ(last.byteSize, sizeof(value));
        ASSERT_TRUE(ReadFromBlocks(*serialized.GetBlockSource(), &value, last.byteStart, sizeof(value)));
        EXPECT_EQ(value, 1);
        EXPECT_EQ(log.Count(), 0u);

        // The persistent manager opens it the same way.
        PathNamePersistentManager manager(kMemTempAlloc);
        const int32_t index = manager.InsertPathName(path.c_str(), true);
        EXPECT_NE(manager.GetStreamForFileIndex(index).file, nullptr);
        EXPECT_EQ(manager.GetStreamForFileIndex(index).highestLocalIdentifier, 2);
        EXPECT_EQ(log.Count(), 0u);
    }

    ASSERT_EQ(truncate(path.c_str(), off_t(4294967295u)), 0);
    LogCapture log;
    SerializedFile serialized(kMemSerialization);
    EXPECT_EQ(serialized.OpenForReading(path.c_str(), 7168, false, 0), kSerializedFileTooLarge);
    EXPECT_TRUE(serialized.GetObjects().empty());
    std::string expected = FormatString("Serialized file size of 4.00 GB (4294967295 bytes) exceeds maximum. File name: '%s'.  Serialized files over "
                                        "4.00 GB (4294967295 bytes) cannot be loaded by the player.",
                                        path.c_str())
                               .c_str();
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].rfind(expected, 0), 0u) << log.Messages()[0];
}
}

TEST(PersistentManagerLifetimeTest, CreatePlugsIntoTheObjectModel)
{
    CreatePersistentManager();
    ASSERT_NE(GetPersistentManager(), nullptr);
    EXPECT_EQ(GetPersistentManagerInterface(), GetPersistentManager());
    EXPECT_EQ(GetPersistentManager()->InsertPathName("a", true), 0);
    DestroyPersistentManager();
    EXPECT_EQ(GetPersistentManager(), nullptr);
    EXPECT_EQ(GetPersistentManagerInterface(), nullptr);
}
