#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <set>
#include <thread>
#include <string>
#include <unistd.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/PersistentManagerInterface.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/TagManager.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/serialize/IDCollectorFunctor.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/ResourceImage.h"
#include "engine/serialize/SerializedFile.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/serialize/testing/WritingIdentities.h"
#include "engine/serialize/tests/SerializeTestSupport.h"
#include "tests/support/TestRunFolder.h"

namespace
{
class PersistentManagerLoadTest : public SerializeTest
{
protected:
    void SetUp() override
    {
        SerializeTest::SetUp();
        CreateFileSystem();
        CreateAsyncReadManager();
        m_Manager = new PathNamePersistentManager(kMemTempAlloc);
        SetPersistentManagerInterface(m_Manager);
    }
    void TearDown() override
    {
        SerializeTest::TearDown();
        SetPersistentManagerInterface(nullptr);
        delete m_Manager;
        for (const std::string& path : m_Written)
            std::remove(path.c_str());
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }
    // A file of TestAssets whose m_Value is 100 + path ID.
    std::string WriteAssets(const char* name, std::initializer_list<int64_t> pathIDs, bool bigEndianWithoutTrees = false)
    {
        SerializedFileBuilder builder;
        builder.bigEndian = bigEndianWithoutTrees;
        builder.typeTrees = !bigEndianWithoutTrees;
        for (int64_t pathID : pathIDs)
        {
            TestAsset* asset = NewObject<TestAsset>();
            asset->m_Value = int32_t(100 + pathID);
            builder.AddObject(*asset, pathID);
            DestroyObject(asset);
        }
        return WriteFile(name, builder);
    }
    std::string WriteFile(const char* name, const SerializedFileBuilder& builder)
    {
        dynamic_array<uint8_t> bytes = builder.Build();
        std::string path = FormatString("%s/reder-pml-%d-%s", TestRunFolder().c_str(), int(getpid()), name).c_str();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        m_Written.push_back(path);
        return path;
    }
    TestAsset* Asset(Object* object) { return dynamic_cast<TestAsset*>(object); }
    // Live objects written as one file, their references as the given local IDs; the objects
    // are destroyed once written.
    std::string WriteObjects(const char* name, std::initializer_list<std::pair<Object*, int64_t>> objects)
    {
        SerializedFileBuilder builder;
        {
            std::map<InstanceID, int64_t> localIDs;
            for (const auto& [object, localID] : objects)
                localIDs[object->GetInstanceID()] = localID;
            WritingIdentities identities(std::move(localIDs));
            for (const auto& [object, localID] : objects)
                builder.AddObject(*object, localID);
        }
        for (const auto& [object, localID] : objects)
            DestroyObject(object);
        return WriteFile(name, builder);
    }
    Object* Loaded(const std::string& path, int64_t localID) { return ResolveInstanceID(m_Manager->PathAndLocalIDToInstanceID(path.c_str(), localID)); }

    PathNamePersistentManager* m_Manager = nullptr;
    std::vector<std::string> m_Written;
};

TEST_F(PersistentManagerLoadTest, ReferenceLoadsRegistersAndAwakensTheObject)
{
    std::string path = WriteAssets("a", {5, 9});
    InstanceID id = m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 9);
    EXPECT_FALSE(IsRegisteredInstanceID(id));
    TestAsset* asset = Asset(ResolveInstanceID(id));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 109);
    EXPECT_EQ(asset->GetInstanceID(), id);
    EXPECT_TRUE(asset->IsPersistent());
    EXPECT_TRUE(IsRegisteredInstanceID(id));
    EXPECT_EQ(m_Manager->FindQueuedObject(id), nullptr);
    EXPECT_EQ(ResolveInstanceID(id), asset);

    EXPECT_EQ(m_Manager->ReadObject(m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 6)), nullptr); // not in the file
    EXPECT_EQ(m_Manager->ReadObject(1000), nullptr);                                                 // no identity
}

TEST_F(PersistentManagerLoadTest, DereferenceWhileReadingIsRefused)
{
    std::string path = WriteAssets("a", {1});
    InstanceID id = m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 1);
    LogCapture log;
    m_Manager->SetActiveReadFile(0);
    EXPECT_EQ(m_Manager->ReadObject(id), nullptr);
    m_Manager->SetActiveReadFile(-1);
    EXPECT_TRUE(log.HasMessage("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# "
                               "classes may not load objects either. See stacktrace.)"));
    EXPECT_FALSE(IsRegisteredInstanceID(id));
    EXPECT_NE(m_Manager->ReadObject(id), nullptr);
}

// A class whose read dereferences a reference into its own file while the file is being read:
// the nested load is refused and gives null, the outer object still loads, and the target loads
// normally once the read is over.
TEST_F(PersistentManagerLoadTest, DereferenceInsideATransferDuringALoadIsRefused)
{
    SerializedFileBuilder builder;
    TestAsset* target = NewObject<TestAsset>();
    target->m_Value = 102;
    builder.AddObject(*target, 2);
    DestroyObject(target);

    TestDereferencing* dereferencing = NewObject<TestDereferencing>();
    TypeTree tree(kMemTempAlloc);
    BuildRunningTypeTree(*dereferencing, tree, kTransferSerializedFile);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*dereferencing, bytes, kTransferSerializedFile));
    DestroyObject(dereferencing);
    // The stored reference is (file ID 0, path ID 2): an object of the same file.
    ASSERT_EQ(bytes.size(), 12u);
    const int64_t targetPathID = 2;
    std::memcpy(bytes.data() + 4, &targetPathID, sizeof(targetPathID));
    builder.AddRawObject(builder.AddType(kTestDereferencingClassID, tree), 1, bytes.data(), bytes.size());
    std::string path = WriteFile("dereferencing", builder);

    const InstanceID targetID = m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 2);
    LogCapture log;
    auto* loaded = dynamic_cast<TestDereferencing*>(ResolveInstanceID(m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 1)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->m_WasRead);
    EXPECT_EQ(loaded->m_Target.GetInstanceID(), targetID);
    EXPECT_EQ(loaded->m_TargetDuringRead, nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
                                                       "(Constructors of C# classes may not load objects either. See stacktrace.)"});
    EXPECT_FALSE(IsRegisteredInstanceID(targetID));
    EXPECT_EQ(m_Manager->FindQueuedObject(targetID), nullptr);
    EXPECT_EQ(m_Manager->GetActiveReadFile(), -1);

    TestAsset* resolved = Asset(loaded->m_Target.Resolve());
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->m_Value, 102);
    EXPECT_EQ(log.Count(), 1u);
}

// Destroying a loaded object removes it from its file for good: no ID, old or new, reads it again.
TEST_F(PersistentManagerLoadTest, DestroyedObjectNeverReloads)
{
    std::string path = WriteAssets("a", {1, 2});
    InstanceID id = m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 2);
    Object* asset = ResolveInstanceID(id);
    ASSERT_NE(asset, nullptr);
    DestroyObject(asset);
    EXPECT_EQ(ResolveInstanceID(id), nullptr);
    EXPECT_EQ(ResolveInstanceID(m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 2)), nullptr);
    m_Manager->UnloadStream(path.c_str(), false);
    EXPECT_EQ(ResolveInstanceID(m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 2)), nullptr);
    EXPECT_NE(ResolveInstanceID(m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 1)), nullptr);
}

TEST_F(PersistentManagerLoadTest, WholeFileLoadWithPreallocatedRange)
{
    std::string path = WriteAssets("a", {3, 10});
    m_Manager->PathAndLocalIDToInstanceID("other", 1); // takes ID 2
    const int64_t localIDs[] = {3, 10};
    InstanceID ids[2] = {};
    ASSERT_FALSE(m_Manager->LoadFileCompletely(path.c_str(), localIDs, ids, 2, kLoadFilePreallocateIDs));
    const InstanceID first = 4;
    EXPECT_EQ(m_Manager->GetRemapper().GetHighestInstanceID(), 2 + 22);
    EXPECT_EQ(ids[0], first + 6);
    EXPECT_EQ(ids[1], first + 20);
    ASSERT_NE(m_Manager->FindQueuedObject(ids[0]), nullptr);
    EXPECT_FALSE(m_Manager->FindQueuedObject(ids[0])->IsPersistent());
    m_Manager->IntegratePending();
    TestAsset* asset = Asset(ResolveInstanceID(ids[0]));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 103);
    // The range ends with the load.
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(m_Manager->GetRemapper().InstanceIDToIdentifier(ids[1], identifier));
}

// Local identifiers too large for a range of int32 IDs get IDs one by one: no abort, no wrap.
TEST_F(PersistentManagerLoadTest, HugeLocalIdentifiersFallBackToSingleIDs)
{
    std::string path = WriteAssets("a", {1, 0x40000000});
    const int64_t localIDs[] = {1, 0x40000000};
    InstanceID ids[2] = {};
    ASSERT_FALSE(m_Manager->LoadFileCompletely(path.c_str(), localIDs, ids, 2, kLoadFilePreallocateIDs));
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], 4);
    m_Manager->IntegratePending();
    TestAsset* asset = Asset(ResolveInstanceID(ids[1]));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 100 + 0x40000000);
}

TEST_F(PersistentManagerLoadTest, PathOnlyLoadIntegratesEverythingOnce)
{
    std::string path = WriteAssets("a", {1, 2, 3});
    InstanceID loaded = m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 2);
    Object* before = ResolveInstanceID(loaded);
    ASSERT_NE(before, nullptr);
    EXPECT_FALSE(m_Manager->LoadFileCompletely(path.c_str()));
    for (int64_t local : {1, 2, 3})
        EXPECT_TRUE(IsRegisteredInstanceID(m_Manager->PathAndLocalIDToInstanceID(path.c_str(), local))) << local;
    EXPECT_EQ(ResolveInstanceID(loaded), before);
    EXPECT_TRUE(m_Manager->LoadFileCompletely("/tmp/reder-pml-missing"));
}

// An object its file cannot read stays out of the object map instead of appearing half-loaded.
TEST_F(PersistentManagerLoadTest, UnreadableObjectIsNeverIntegrated)
{
    std::string path = WriteAssets("a", {1}, true);
    InstanceID id = m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 1);
    LogCapture log;
    EXPECT_EQ(ResolveInstanceID(id), nullptr);
    EXPECT_FALSE(IsRegisteredInstanceID(id));
    EXPECT_EQ(m_Manager->FindQueuedObject(id), nullptr);
    EXPECT_EQ(ResolveInstanceID(id), nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(PersistentManagerLoadTest, ClassesAwakeInTheirOrderQueues)
{
    struct Case
    {
        const TypeRecord* type;
        int32_t queue;
    };
    for (Case c : {Case{TypeOf<TagManager>(), 0}, Case{TypeOf<GameObject>(), 1}, Case{TypeOf<Transform>(), 2}, Case{TypeOf<UI::RectTransform>(), 2},
                   Case{TypeOf<Behaviour>(), 16}, Case{TypeOf<TestAsset>(), 7}, Case{GetOrCreateUnregisteredType(4711), 7}})
        EXPECT_EQ(GetAwakeOrderQueue(c.type), c.queue) << c.type->className;
}

// Strong references (a game object and its components) are followed, cycles end, weak ones are not.
TEST_F(PersistentManagerLoadTest, CollectingFollowsOnlyStrongReferences)
{
    GameObject* go = CreateGameObject("go", {"Transform"});
    ASSERT_NE(go, nullptr);
    TestAsset* asset = NewObject<TestAsset>();
    asset->m_Target = go;

    std::set<int32_t> ids;
    CollectReferencedObjects(*go, ids);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids.count(go->GetInstanceID()), 1u);
    EXPECT_EQ(ids.count(go->QueryComponent<Transform>()->GetInstanceID()), 1u);

    ids.clear();
    CollectReferencedObjects(*asset, ids);
    EXPECT_EQ(ids, std::set<int32_t>{asset->GetInstanceID()});
    EXPECT_EQ(asset->m_Target.GetInstanceID(), go->GetInstanceID());
}

// A strong chain far deeper than the stack could hold as recursion, closed into a ring by its last
// link: every link is collected exactly once.
TEST_F(PersistentManagerLoadTest, CollectingWalksAVeryLongChainWithoutRecursion)
{
    const size_t kLinks = 100000;
    std::vector<TestLink*> links(kLinks);
    for (TestLink*& link : links)
        link = NewObject<TestLink>();
    for (size_t i = 0; i < kLinks; ++i)
        links[i]->m_Next = links[(i + 1) % kLinks];

    std::set<int32_t> ids;
    CollectReferencedObjects(*links[0], ids);
    std::set<int32_t> expected;
    for (TestLink* link : links)
        expected.insert(link->GetInstanceID());
    EXPECT_EQ(ids.size(), kLinks);
    EXPECT_TRUE(ids == expected);

    // From the middle of an open chain only the links after it are reached.
    links.back()->m_Next = PPtr<Object>();
    ids.clear();
    CollectReferencedObjects(*links[kLinks / 2], ids);
    EXPECT_EQ(ids.size(), kLinks - kLinks / 2);
    EXPECT_EQ(ids.count(links[kLinks / 2 - 1]->GetInstanceID()), 0u);
    EXPECT_EQ(ids.count(links.back()->GetInstanceID()), 1u);
}

TEST_F(PersistentManagerLoadTest, ReloadFromDiskRestoresStoredValues)
{
    std::string path = WriteAssets("a", {4});
    TestAsset* asset = Asset(ResolveInstanceID(m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 4)));
    ASSERT_NE(asset, nullptr);
    asset->m_Value = 1;
    EXPECT_TRUE(m_Manager->ReloadFromDisk(*asset));
    EXPECT_EQ(asset->m_Value, 104);

    TestAsset* unsaved = NewObject<TestAsset>();
    LogCapture log;
    EXPECT_FALSE(m_Manager->ReloadFromDisk(*unsaved));
    EXPECT_TRUE(log.HasMessage("Trying to reload asset from disk that is not stored on disk"));
}

// The main thread integrates what the loading thread read one slice at a time, never passing over
// an object still being read and giving way while the loading thread holds the queue.
TEST_F(PersistentManagerLoadTest, IntegrationWithinBudgetResumesWhereItStopped)
{
    std::string path = WriteAssets("a", {1, 2, 3});
    const int64_t localIDs[] = {1, 2, 3};
    InstanceID ids[4] = {};
    ASSERT_FALSE(m_Manager->LoadFileCompletely(path.c_str(), localIDs, ids, 3, 0));
    // Produced but not read yet.
    ids[3] = m_Manager->PathAndLocalIDToInstanceID(WriteAssets("b", {7}).c_str(), 7);
    m_Manager->PreallocateObject(ids[3]);

    EXPECT_EQ(m_Manager->IntegrateWithinBudget(ids, 4, 0), 1u);
    EXPECT_TRUE(IsRegisteredInstanceID(ids[0]));
    EXPECT_FALSE(IsRegisteredInstanceID(ids[1]));

    std::promise<void> locked;
    std::promise<void> release;
    std::thread loader([&] {
        EXPECT_TRUE(m_Manager->TryLockActivation());
        locked.set_value();
        release.get_future().wait();
        m_Manager->IntegrateObject(0); // only releases the lock
    });
    locked.get_future().wait();
    EXPECT_EQ(m_Manager->IntegrateWithinBudget(ids + 1, 3, UINT64_MAX), 0u);
    release.set_value();
    loader.join();

    EXPECT_EQ(m_Manager->IntegrateWithinBudget(ids + 1, 3, UINT64_MAX), 2u);
    TestAsset* asset = Asset(ResolveInstanceID(ids[2]));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->m_Value, 103);
    EXPECT_NE(m_Manager->FindQueuedObject(ids[3]), nullptr);
    EXPECT_FALSE(IsRegisteredInstanceID(ids[3]));
}

TEST_F(PersistentManagerLoadTest, TakeObjectsFromQueueMovesOnlyReadObjects)
{
    std::string path = WriteAssets("a", {1, 2});
    const int64_t localIDs[] = {1, 2};
    InstanceID ids[2] = {};
    ASSERT_FALSE(m_Manager->LoadFileCompletely(path.c_str(), localIDs, ids, 2, 0));
    InstanceID unread = m_Manager->PathAndLocalIDToInstanceID(WriteAssets("b", {7}).c_str(), 7);
    m_Manager->PreallocateObject(unread);

    AwakeAfterLoadQueue queues(kMemTempAlloc);
    const InstanceID taken[] = {ids[0], 1000, unread};
    m_Manager->TakeObjectsFromQueue(taken, 3, queues);
    EXPECT_EQ(queues.GetCount(), 1u);
    EXPECT_EQ(m_Manager->FindQueuedObject(ids[0]), nullptr);
    EXPECT_NE(m_Manager->FindQueuedObject(ids[1]), nullptr);
    EXPECT_NE(m_Manager->FindQueuedObject(unread), nullptr);
    queues.RegisterQueuedObjects();
    queues.AwakeAll(kAwakeAfterLoad);
    EXPECT_TRUE(IsRegisteredInstanceID(ids[0]));
    m_Manager->IntegratePending();
}

TEST_F(PersistentManagerLoadTest, AbortStopsLoadsEarly)
{
    std::string path = WriteAssets("a", {1, 2});
    InstanceID id = m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 1);
    m_Manager->SetAbort(true);
    EXPECT_FALSE(m_Manager->LoadFileCompletely(path.c_str(), nullptr, nullptr, -1, 0));
    m_Manager->LoadObjectList(&id, 1, true);
    EXPECT_EQ(m_Manager->FindQueuedObject(id), nullptr);

    // Integration leaves what the aborted load did not read instead of waiting for it forever.
    InstanceID preallocated = m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 2);
    m_Manager->PreallocateObject(preallocated);
    m_Manager->IntegratePending();
    EXPECT_NE(m_Manager->FindQueuedObject(preallocated), nullptr);

    m_Manager->SetAbort(false);
    EXPECT_NE(ResolveInstanceID(id), nullptr);
    EXPECT_TRUE(IsRegisteredInstanceID(preallocated));
}

// Loads run in batches of objects: a stop asked for while one object of a batch is read leaves
// the rest of the batch unread, and none of it queued.
TEST_F(PersistentManagerLoadTest, AnAbortDuringAReadStopsTheLoadAfterThatObject)
{
    SerializedFileBuilder builder;
    for (int32_t i = 1; i <= 40; ++i)
    {
        TestReadWatcher* watcher = NewObject<TestReadWatcher>();
        watcher->m_Value = i;
        builder.AddObject(*watcher, i);
        DestroyObject(watcher);
    }
    std::string path = WriteFile("watched", builder);
    static PathNamePersistentManager* s_Manager = nullptr;
    s_Manager = m_Manager;
    TestReadWatcher::s_Read = [](int32_t value) {
        if (value == 5)
            s_Manager->SetAbort(true);
    };
    const int64_t localIDs[] = {1, 4, 5, 6, 7, 33, 40};
    InstanceID ids[7] = {};
    EXPECT_FALSE(m_Manager->LoadFileCompletely(path.c_str(), localIDs, ids, 7, 0));
    TestReadWatcher::s_Read = nullptr;
    m_Manager->SetAbort(false);
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(m_Manager->FindQueuedObject(ids[i]) != nullptr, localIDs[i] <= 5) << localIDs[i];
    m_Manager->IntegratePending();
    EXPECT_TRUE(IsRegisteredInstanceID(ids[2]));
    EXPECT_FALSE(IsRegisteredInstanceID(ids[3]));
    // Nothing of the stopped load is in the way of a later one.
    EXPECT_NE(ResolveInstanceID(ids[6]), nullptr);
}

void CountLoaded(Object&, void* userData)
{
    ++*static_cast<int*>(userData);
}

TEST_F(PersistentManagerLoadTest, ProgressCountsEveryIDAndReportsEachLoadedObject)
{
    std::string path = WriteAssets("a", {1, 2, 3, 4});
    ASSERT_NE(ResolveInstanceID(m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 2)), nullptr);

    float fraction = -1.0f;
    int loaded = 0;
    LoadProgress progress;
    progress.fraction = &fraction;
    progress.scale = 0.5f;
    progress.callbacks.push_back({CountLoaded, &loaded});
    ASSERT_FALSE(m_Manager->LoadFileCompletely(path.c_str(), nullptr, nullptr, -1, 0, &progress));
    EXPECT_EQ(progress.total, 4.0f);
    EXPECT_EQ(progress.done, 4.0f);
    EXPECT_EQ(fraction, 0.5f);
    EXPECT_EQ(loaded, 3); // the object already alive is counted, not reported

    // A list load's total is the caller's; with none the fraction is whole.
    std::string other = WriteAssets("b", {5});
    const InstanceID list[] = {m_Manager->PathAndLocalIDToInstanceID(other.c_str(), 5), 1000};
    LoadProgress untotalled;
    untotalled.fraction = &fraction;
    untotalled.callbacks.push_back({CountLoaded, &loaded});
    m_Manager->LoadObjectList(list, 2, true, &untotalled);
    EXPECT_EQ(fraction, 1.0f);
    EXPECT_EQ(untotalled.done, 0.0f);
    EXPECT_EQ(loaded, 4);
    m_Manager->IntegratePending();
}

TEST_F(PersistentManagerLoadTest, StoredClassQueriesDoNotLoad)
{
    std::string path = WriteAssets("a", {1, 2});
    EXPECT_EQ(m_Manager->GetStoredClass(path.c_str(), 2), TypeOf<TestAsset>());
    const int32_t index = m_Manager->InsertPathName(path.c_str(), false);
    EXPECT_EQ(m_Manager->GetStoredClass(path.c_str(), 3), nullptr);
    EXPECT_EQ(m_Manager->GetStoredClass("/tmp/reder-pml-missing", 1), nullptr);

    const InstanceID ids[] = {m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 2), 1000};
    const TypeRecord* classes[2] = {};
    SerializedObjectIdentifier identifiers[2];
    m_Manager->GetStoredClassesOfInstanceIDs(ids, 2, classes, identifiers);
    EXPECT_EQ(classes[0], TypeOf<TestAsset>());
    EXPECT_EQ(classes[1], nullptr);
    EXPECT_EQ(identifiers[0], (SerializedObjectIdentifier{index, 2}));
    EXPECT_EQ(identifiers[1], SerializedObjectIdentifier());

    dynamic_array<int64_t> localIDs(kMemTempAlloc);
    dynamic_array<const TypeRecord*> types(kMemTempAlloc);
    m_Manager->GetObjectsAndClassesOfFile(path.c_str(), localIDs, types);
    ASSERT_EQ(localIDs.size(), 2u);
    EXPECT_EQ(localIDs[1], 2);
    EXPECT_EQ(types[1], TypeOf<TestAsset>());
    EXPECT_FALSE(IsRegisteredInstanceID(ids[0]));
    EXPECT_EQ(m_Manager->FindQueuedObject(ids[0]), nullptr);
}

TEST_F(PersistentManagerLoadTest, CollectLoadedInstanceIDsOfFileTakesOnlyLiveObjects)
{
    std::string path = WriteAssets("a", {1, 2});
    InstanceID alive = m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 1);
    m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 2);
    ASSERT_NE(ResolveInstanceID(alive), nullptr);
    m_Manager->PathAndLocalIDToInstanceID("other", 1);

    std::set<InstanceID> ids;
    m_Manager->CollectLoadedInstanceIDsOfFile(path.c_str(), ids);
    EXPECT_EQ(ids, std::set<InstanceID>{alive});
    m_Manager->CollectLoadedInstanceIDsOfFile("/tmp/reder-pml-unknown", ids);
    EXPECT_EQ(ids.size(), 1u);
}

// The ".resG" and ".res" files next to a serialized file are loaded whole when it opens and
// handed to its binary reads; the streamed ".resS" file stays on disk.
TEST_F(PersistentManagerLoadTest, ResourceImagesAreLoadedAndHandedToBinaryReads)
{
    std::string path = WriteAssets("images", {1});
    auto writeCompanion = [&](const char* extension, const std::string& text) {
        std::string companion = path + "." + extension;
        std::FILE* file = std::fopen(companion.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        m_Written.push_back(companion);
    };
    writeCompanion("res", "resource bytes");
    writeCompanion("resS", "streamed bytes");

    InstanceID id = m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 1);
    TestAsset* asset = Asset(ResolveInstanceID(id));
    ASSERT_NE(asset, nullptr);
    SerializedFile* file = m_Manager->GetSerializedFile(path.c_str());
    ASSERT_NE(file, nullptr);
    const ResourceImage* image = file->GetResourceImage(ResourceImage::kResourceSlot);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image->GetData()), image->GetSize()), "resource bytes");
    EXPECT_EQ(uintptr_t(image->GetData()) % 16, 0u);
    EXPECT_EQ(file->GetResourceImage(ResourceImage::kGPUSlot), nullptr);
    EXPECT_EQ(file->GetResourceImage(ResourceImage::kStreamedSlot), nullptr);
    EXPECT_EQ(asset->m_ReadResourceImage, image);
}

TEST_F(PersistentManagerLoadTest, FileWithoutCompanionsHasNoResourceImages)
{
    std::string path = WriteAssets("noimages", {1});
    TestAsset* asset = Asset(ResolveInstanceID(m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 1)));
    ASSERT_NE(asset, nullptr);
    SerializedFile* file = m_Manager->GetSerializedFile(path.c_str());
    ASSERT_NE(file, nullptr);
    for (int slot = 0; slot < ResourceImage::kSlotCount; ++slot)
        EXPECT_EQ(file->GetResourceImage(slot), nullptr) << slot;
    EXPECT_EQ(asset->m_ReadResourceImage, nullptr);
}

// The loaded objects of one file: game object, transform, texture, renderer and colliders, stored
// in the reverse of their class order.
TEST_F(PersistentManagerLoadTest, LoadedObjectsAwakeInClassOrderWhateverTheirOrderInTheFile)
{
    SerializedFileBuilder builder;
    AwakeCollider* collider = NewObject<AwakeCollider>();
    builder.AddObject(*collider, 6);
    builder.AddObject(*collider, 5);
    AwakeRenderer* renderer = NewObject<AwakeRenderer>();
    builder.AddObject(*renderer, 4);
    AwakeTexture* texture = NewObject<AwakeTexture>();
    builder.AddObject(*texture, 3);
    AwakeTransform* transform = NewObject<AwakeTransform>();
    builder.AddObject(*transform, 2);
    GameObject* gameObject = CreateGameObject("go", {});
    ASSERT_TRUE(gameObject->IsSelfActive());
    builder.AddObject(*gameObject, 1);
    std::string path = WriteFile("order", builder);

    // Not persistent, so the game object joins the active list when it awakes.
    const int64_t localIDs[] = {6, 5, 4, 3, 2, 1};
    InstanceID ids[6] = {};
    ASSERT_FALSE(m_Manager->LoadFileCompletely(path.c_str(), localIDs, ids, 6, kLoadFilePreallocateIDs));
    WatchGameObjectAwake(ids[5]);
    m_Manager->IntegratePending();
    // Colliders come before other components.
    EXPECT_EQ(AwakeLog(), (std::vector<InstanceID>{ids[5], ids[4], ids[3], ids[1], ids[0], ids[2]}));
}

// Stand-in for the scripting side: records what the manager hands over.
struct FakeScriptingSide
{
    struct Handed
    {
        Object* host;
        InstanceID scriptID;
        Object* script;
        ManagedObject* instance;
    };
    std::vector<InstanceID> produced;
    std::map<Object*, ManagedObject*> bound;
    std::vector<Handed> handed;

    static FakeScriptingSide* s_Current;

    // Never dereferenced: only compared.
    static ManagedObject* FakeManaged(InstanceID id) { return reinterpret_cast<ManagedObject*>(uintptr_t(0x100000u + uint32_t(id))); }
    static ManagedObject* Produce(void* userData, InstanceID id, const TypeRecord*, Object& object)
    {
        EXPECT_EQ(object.GetInstanceID(), id);
        static_cast<FakeScriptingSide*>(userData)->produced.push_back(id);
        return FakeManaged(id);
    }
    static void Bind(ManagedObject* managed, Object& object) { s_Current->bound[&object] = managed; }
    static void CreateScriptInstance(Object& host, InstanceID scriptID, Object* script, ManagedObject* instance)
    {
        s_Current->handed.push_back({&host, scriptID, script, instance});
    }
    PersistentManagerScriptingHooks Hooks()
    {
        s_Current = this;
        PersistentManagerScriptingHooks hooks;
        hooks.produce = Produce;
        hooks.userData = this;
        hooks.bind = Bind;
        hooks.createScriptInstance = CreateScriptInstance;
        return hooks;
    }
};
FakeScriptingSide* FakeScriptingSide::s_Current = nullptr;

// Plain objects get a bound managed counterpart; script hosts go to script-instance creation with
// their script: the queued or live script asset, and only when it is one.
TEST_F(PersistentManagerLoadTest, ProducedObjectsAreHandedToTheScriptingSide)
{
    FakeScriptingSide side;
    m_Manager->SetScriptingHooks(side.Hooks());

    SerializedFileBuilder assets;
    const uint32_t guid[4] = {};
    assets.AddExternalReference("elsewhere", guid, 0);
    assets.AddScriptType(0, 2); // the script asset below
    assets.AddScriptType(0, 1); // not a script asset
    assets.AddScriptType(1, 7); // in a file never loaded
    TestAsset* asset = NewObject<TestAsset>();
    assets.AddObject(*asset, 1);
    TestMonoScript* script = NewObject<TestMonoScript>();
    assets.AddObject(*script, 2);
    TestScriptHost* host = NewObject<TestScriptHost>();
    assets.AddObject(*host, 3, 0);
    assets.AddObject(*host, 4, 1);
    assets.AddObject(*host, 5, 2);
    std::string path = WriteFile("scripts", assets);
    LogCapture log;
    ASSERT_FALSE(m_Manager->LoadFileCompletely(path.c_str())) << log.ConsoleText();

    auto id = [&](int64_t local) { return m_Manager->PathAndLocalIDToInstanceID(path.c_str(), local); };
    EXPECT_EQ(side.produced, (std::vector<InstanceID>{id(1), id(2), id(3), id(4), id(5)}));
    Object* loadedScript = ResolveInstanceID(id(2));
    const std::map<Object*, ManagedObject*> bound = {{ResolveInstanceID(id(1)), FakeScriptingSide::FakeManaged(id(1))},
                                                     {loadedScript, FakeScriptingSide::FakeManaged(id(2))}};
    EXPECT_EQ(side.bound, bound);
    ASSERT_EQ(side.handed.size(), 3u);
    const struct
    {
        InstanceID host;
        InstanceID scriptID;
        Object* script;
    } expected[] = {{id(3), id(2), loadedScript}, {id(4), id(1), nullptr}, {id(5), m_Manager->PathAndLocalIDToInstanceID("elsewhere", 7), nullptr}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(side.handed[i].host, ResolveInstanceID(expected[i].host)) << i;
        EXPECT_EQ(side.handed[i].scriptID, expected[i].scriptID) << i;
        EXPECT_EQ(side.handed[i].script, expected[i].script) << i;
        EXPECT_EQ(side.handed[i].instance, FakeScriptingSide::FakeManaged(expected[i].host)) << i;
    }

    // A host of another file finds its script alive.
    SerializedFileBuilder hosts;
    hosts.AddExternalReference(path.c_str(), guid, 0);
    hosts.AddScriptType(1, 2);
    hosts.AddObject(*host, 1, 0);
    std::string other = WriteFile("hosts", hosts);
    ASSERT_NE(ResolveInstanceID(m_Manager->PathAndLocalIDToInstanceID(other.c_str(), 1)), nullptr);
    ASSERT_EQ(side.handed.size(), 4u);
    EXPECT_EQ(side.handed[3].scriptID, id(2));
    EXPECT_EQ(side.handed[3].script, loadedScript);
    m_Manager->SetScriptingHooks({});
}

// References written into a file name the file itself as 0 and other files by their place in the
// written file's external references, appended on first use.
TEST_F(PersistentManagerLoadTest, WrittenReferencesUseTheWrittenFilesExternals)
{
    const uint32_t guid[4] = {};
    SerializedFileBuilder builder;
    builder.AddExternalReference("first", guid, 0);
    TestAsset* asset = NewObject<TestAsset>();
    builder.AddObject(*asset, 1);
    std::string path = WriteFile("written", builder);
    SerializedFile* file = m_Manager->GetSerializedFile(path.c_str());
    ASSERT_NE(file, nullptr);
    const int32_t index = m_Manager->InsertPathName(path.c_str(), false);
    const InstanceID own = m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 5);
    const InstanceID inFirst = m_Manager->PathAndLocalIDToInstanceID("first", 6);
    const InstanceID inNew = m_Manager->PathAndLocalIDToInstanceID("new", 7);

    auto local = [&](InstanceID id) {
        LocalSerializedObjectIdentifier identifier = m_Manager->InstanceIDToLocalSerializedObjectIdentifier(id);
        return std::pair<int32_t, int64_t>(identifier.localSerializedFileIndex, identifier.localIdentifierInFile);
    };
    using Local = std::pair<int32_t, int64_t>;
    EXPECT_EQ(local(own), Local(0, 0)); // no file is being written
    m_Manager->SetActiveWriteFile(index);
    EXPECT_EQ(local(own), Local(0, 5));
    EXPECT_EQ(local(inFirst), Local(1, 6));
    EXPECT_EQ(local(inNew), Local(2, 7));
    EXPECT_EQ(local(inNew), Local(2, 7));
    EXPECT_EQ(local(0), Local(0, 0));
    EXPECT_EQ(local(-12), Local(0, 0));
    ASSERT_EQ(file->GetExternalReferences().size(), 2u);
    EXPECT_EQ(file->GetExternalReferences()[1].pathName, "new");
    // And back.
    EXPECT_EQ(m_Manager->LocalSerializedObjectIdentifierToInstanceID(index, {2, 7}), inNew);
    m_Manager->SetActiveWriteFile(-1);
}

// A stored Transform whose links are given as local IDs of its file (0: none).
void AddTransform(SerializedFileBuilder& builder, int32_t typeIndex, int64_t pathID, std::initializer_list<int64_t> children, int64_t father)
{
    Transform* plain = NewObject<Transform>();
    plain->ResetToDefaults();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*plain, bytes, kTransferSerializedFile));
    DestroyObject(plain);
    // A childless transform ends with the child count and the father reference.
    bytes.resize_uninitialized(bytes.size() - 16);
    auto append = [&bytes](const auto& value) {
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(value));
    };
    append(int32_t(children.size()));
    for (int64_t child : children)
    {
        append(int32_t(0));
        append(child);
    }
    append(int32_t(0));
    append(father);
    builder.AddRawObject(typeIndex, pathID, bytes.data(), bytes.size());
}

// Broken links of a level's transforms (children that are missing, of another class, listed
// twice or claimed by another father, a father that does not list its child, fathers in a loop)
// are dropped or repaired, with an error for each but the unlisted child, and every tree still
// gets a consistent block. The
// first child is read on the way, in the middle of its parent's read; the links read after it
// still name objects of the parent's file.
TEST_F(PersistentManagerLoadTest, BrokenTransformLinksAreDroppedWithAnError)
{
    Transform* running = NewObject<Transform>();
    TypeTree tree(kMemTempAlloc);
    BuildRunningTypeTree(*running, tree, kTransferSerializedFile);
    DestroyObject(running);
    SerializedFileBuilder builder;
    const int32_t type = builder.AddType(TypeOf<Transform>()->persistentTypeID, tree);
    TestAsset* asset = NewObject<TestAsset>();
    builder.AddObject(*asset, 1);
    DestroyObject(asset);
    AddTransform(builder, type, 2, {3, 1, 9, 3, 7}, 0); // 1: not a Transform, 9: missing, 3 twice, 7: another father's
    AddTransform(builder, type, 3, {}, 2);
    AddTransform(builder, type, 4, {5}, 5);            // 4 and 5 are each other's father
    AddTransform(builder, type, 5, {4}, 4);
    AddTransform(builder, type, 6, {}, 2);             // 2 does not list it
    AddTransform(builder, type, 7, {}, 0);
    std::string path = WriteFile("links", builder);

    LogCapture log;
    EXPECT_FALSE(m_Manager->LoadFileCompletely(path.c_str()));
    auto transform = [&](int64_t local) { return dynamic_cast<Transform*>(ResolveInstanceID(m_Manager->PathAndLocalIDToInstanceID(path.c_str(), local))); };
    Transform* parent = transform(2);
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->GetChildrenCount(), 2);
    EXPECT_EQ(&parent->GetChild(0), transform(3));
    EXPECT_EQ(&parent->GetChild(1), transform(6));
    EXPECT_EQ(parent->GetHierarchy()->m_SubtreeSizes[0], 3u);
    for (int64_t local : {3, 6})
        EXPECT_EQ(transform(local)->GetHierarchy(), parent->GetHierarchy()) << local;
    EXPECT_EQ(transform(7)->GetParent(), nullptr);
    EXPECT_NE(transform(7)->GetHierarchy(), parent->GetHierarchy());
    Transform* looped = transform(4);
    Transform* other = transform(5);
    ASSERT_NE(looped->GetHierarchy(), nullptr);
    EXPECT_EQ(looped->GetHierarchy(), other->GetHierarchy());
    EXPECT_EQ(looped->GetHierarchy()->m_SubtreeSizes[0], 2u);
    EXPECT_TRUE(looped->GetParent() == nullptr || other->GetParent() == nullptr);

    // Children that cannot be loaded and duplicates are dropped as the parent is read; the
    // consistency check on load drops the child claimed by another father and gives the father
    // that does not list its child that child silently; the hierarchy build cuts the loop.
    const char* const expected[] = {
        "CheckConsistency: Transform child can't be loaded",
        "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
        "CheckConsistency: Transform child has another parent",
        "Transform parents form a loop; the transform is made a root",
    };
    for (const char* message : expected)
        EXPECT_TRUE(log.HasMessage(message)) << message << "\n" << log.ConsoleText();
    EXPECT_EQ(log.Count(), 5u) << "two children that cannot be loaded, one report for each other link\n" << log.ConsoleText();
}

// A component that names a GameObject which does not list it is listed on load, so it goes
// when its GameObject is destroyed instead of keeping a pointer to the freed GameObject.
TEST_F(PersistentManagerLoadTest, LoadingListsAComponentWithTheGameObjectItNames)
{
    GameObject* gameObject = CreateGameObject("a", {"Transform"});
    Transform* transform = gameObject->QueryComponent<Transform>();
    AwakeRenderer* unlisted = NewObject<AwakeRenderer>();
    unlisted->SetGameObjectInternal(gameObject);
    std::string path = WriteObjects("unlisted", {{gameObject, 1}, {transform, 2}, {unlisted, 3}});

    LogCapture log;
    EXPECT_FALSE(m_Manager->LoadFileCompletely(path.c_str()));
    GameObject* loaded = dynamic_cast<GameObject*>(Loaded(path, 1));
    Object* component = Loaded(path, 3);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(component, nullptr);
    EXPECT_NE(loaded->GetComponentIndex(static_cast<Reder::Component*>(component)), -1);
    EXPECT_EQ(&loaded->GetComponentAtIndex(0), Loaded(path, 2)) << "the Transform stays first";
    EXPECT_TRUE(log.HasMessage("CheckConsistency: GameObject does not reference component Renderer. Fixing.")) << log.ConsoleText();

    const InstanceID componentID = component->GetInstanceID();
    DestroyObjectHighLevel(loaded);
    EXPECT_FALSE(IsRegisteredInstanceID(componentID));
}

// An asset GameObject may list two Transforms; destroying it takes the children of both.
TEST_F(PersistentManagerLoadTest, DestroyingAGameObjectWithTwoTransformsTakesTheChildrenOfBoth)
{
    GameObject* gameObject = CreateGameObject("a", {"Transform"});
    Transform* first = gameObject->QueryComponent<Transform>();
    Transform* second = NewObject<Transform>();
    second->ResetToDefaults();
    second->SetGameObjectInternal(gameObject);
    GameObject* child = CreateGameObject("child", {"Transform"});
    Transform* childTransform = child->QueryComponent<Transform>();
    // Written by hand: a live GameObject never holds two Transforms.
    std::string path;
    {
        SerializedFileBuilder builder;
        std::map<InstanceID, int64_t> localIDs{{gameObject->GetInstanceID(), 1}, {first->GetInstanceID(), 2}, {second->GetInstanceID(), 3},
                                               {child->GetInstanceID(), 4}, {childTransform->GetInstanceID(), 5}};
        WritingIdentities identities(std::move(localIDs));
        gameObject->AddComponentToList(*second);
        ASSERT_TRUE(childTransform->SetParent(second));
        for (auto [object, localID] : {std::pair<Object*, int64_t>{gameObject, 1}, {first, 2}, {second, 3}, {child, 4}, {childTransform, 5}})
            builder.AddObject(*object, localID);
        childTransform->SetParent(nullptr);
        gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(second));
        second->SetGameObjectInternal(nullptr);
        DestroyObject(second);
        DestroyObjectHighLevel(gameObject);
        DestroyObjectHighLevel(child);
        path = WriteFile("two-transforms", builder);
    }

    LogCapture log;
    EXPECT_FALSE(m_Manager->LoadFileCompletely(path.c_str()));
    GameObject* loaded = dynamic_cast<GameObject*>(Loaded(path, 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetComponentCount(), 2) << "a stored GameObject keeps both";
    EXPECT_TRUE(log.HasMessage("Prefab has multiple Transform components! Removing them automatically would not be safe.")) << log.ConsoleText();
    Transform* loadedChild = dynamic_cast<Transform*>(Loaded(path, 5));
    ASSERT_NE(loadedChild, nullptr);
    EXPECT_EQ(loadedChild->GetParent(), Loaded(path, 3));

    const InstanceID childID = m_Manager->PathAndLocalIDToInstanceID(path.c_str(), 4);
    const InstanceID childTransformID = loadedChild->GetInstanceID();
    DestroyObjectHighLevel(loaded);
    EXPECT_FALSE(IsRegisteredInstanceID(childID));
    EXPECT_FALSE(IsRegisteredInstanceID(childTransformID));
}

// A GameObject whose second Transform hangs below its first meets itself in its own subtree
// (found by fuzzing serialized files): it is destroyed once, with both.
TEST_F(PersistentManagerLoadTest, AGameObjectMetBelowItselfIsDestroyedOnce)
{
    GameObject* gameObject = CreateGameObject("a", {"Transform"});
    Transform* second = NewObject<Transform>();
    second->ResetToDefaults();
    gameObject->AddComponentToList(*second);
    ASSERT_TRUE(second->SetParent(gameObject->GetTransform()));
    const InstanceID secondID = second->GetInstanceID();
    DestroyObjectHighLevel(gameObject);
    EXPECT_FALSE(IsRegisteredInstanceID(secondID));
}
} // namespace
