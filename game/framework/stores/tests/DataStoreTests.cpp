#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <unistd.h>
#include <vector>
#include "engine/scripting/runtime/ManagedFiles.h"
#include "game/framework/timing/ActionManager.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
using GameTests::TextStore;
namespace fs = std::filesystem;

System::DateTime At(int32_t hour, int32_t minute, int32_t second)
{
    return System::DateTime(2026, 3, 1, hour, minute, second, System::DateTimeKind::Utc);
}

class DataStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("data-store-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
        RuntimeAllowFileFolder((root / "data").string());
        GameTests::SetPersistentDataPath((root / "data").string());
        CloudStorage::ClearTables();
        CloudStorage::SetAccountStatus(CloudStorage::kAccountAvailable);
        CloudStorage::SetDownloadsFail(false);
        SetManagedUtcNow(At(10, 0, 0).get_Ticks());
        GameTests::TakeLogEntries();
    }
    void TearDown() override
    {
        // Every store has handed over its status, so none holds the gate.
        EXPECT_EQ(ReadinessGate::get_HoldCount(), 0);
        BackgroundWorker::WaitUntilIdle();
        RuntimeClearAllowedFileFolders();
        GameTests::SetPlatform(8);
        fs::remove_all(root);
    }

    // Opens a store and records the status it hands over (-1 until then).
    Ref<TextStore> Open(const char* name, bool files, bool cloud)
    {
        Ref<TextStore> store = New<TextStore>();
        status = -1;
        store->Open(Str(name), files, cloud, 0, false)->OnDone(System::ActionOf<int32_t>::FromLambda([this](int32_t s) { status = s; }));
        return store;
    }
    // Runs cloud answers until none is left.
    static void PumpCloud()
    {
        for (int i = 0; i < 8; ++i)
            CloudStorage::Pump();
    }
    static std::string Text(const Ref<System::String>& text) { return text.Get() ? text->ToUtf8() : "null"; }
    fs::path FileOf(const char* store, const char* key) const { return root / "data" / store / key; }

    fs::path root;
    int32_t status = -1;
};

TEST_F(DataStoreTest, ValuesTombstonesAndDeletionsReachTheFilesAndComeBack)
{
    Ref<TextStore> store = Open("progress", true, false);
    EXPECT_EQ(status, 0);
    store->Set(Str("a"), Str("one"));
    store->Set(Str("b"), Str("two"));
    EXPECT_EQ(Text(store->Get(Str("a"), Str("fallback"))), "one");
    SetManagedUtcNow(At(10, 0, 5).get_Ticks());
    store->Remove(Str("b"));
    EXPECT_EQ(Text(store->Get(Str("b"), Str("fallback"))), "fallback");
    Ref<TextStore::Entry> tombstone = store->GetEntries()->get_Item(Str("b"));
    EXPECT_TRUE(tombstone->deleted);
    EXPECT_EQ(Text(store->GetOrAdd(Str("b"), Str("again"))), "again");
    EXPECT_EQ(Text(store->GetOrAdd(Str("b"), Str("other"))), "again");
    store->Remove(Str("b"));

    std::vector<std::pair<std::string, bool>> deletions;
    const auto recordDeletion = System::ActionOf<TextStore::Result>::FromLambda([&deletions](Ref<TextStore::Result> result) {
        deletions.emplace_back(result->status == 0 ? "status 0" : "other", result->value);
    });
    store->Set(Str("c"), Str("three"));
    store->Delete(Str("missing"), recordDeletion);
    store->Delete(Str("c"), recordDeletion);
    EXPECT_EQ(deletions, (std::vector<std::pair<std::string, bool>>{{"status 0", false}, {"status 0", true}}));
    EXPECT_FALSE(store->GetEntries()->ContainsKey(Str("c")));
    EXPECT_EQ(store->GetValues()->get_Count(), 1);

    BackgroundWorker::WaitUntilIdle();
    EXPECT_EQ(fs::file_size(FileOf("progress", "b")), 0u);
    EXPECT_FALSE(fs::exists(FileOf("progress", "c")));
    for (const fs::directory_entry& file : fs::directory_iterator(root / "data" / "progress"))
        EXPECT_NE(file.path().filename().string().front(), '.') << "a temporary file is left: " << file.path();

    // Hidden files are not records; an unreadable one is logged with its path and left alone.
    std::ofstream(FileOf("progress", ".hidden")) << "x";
    std::ofstream(FileOf("progress", "broken")) << '\x01' << '!';
    Ref<TextStore> reopened = Open("progress", true, false);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Text(reopened->Get(Str("a"), nullptr)), "one");
    System::DateTime time;
    reopened->TryGet(Str("a"), nullptr, time);
    System::DateTime original;
    store->TryGet(Str("a"), nullptr, original);
    EXPECT_EQ(time.get_Ticks(), original.get_Ticks());
    EXPECT_TRUE(reopened->GetEntries()->get_Item(Str("b"))->deleted);
    EXPECT_EQ(reopened->GetEntries()->get_Count(), 2);
    EXPECT_TRUE(fs::exists(FileOf("progress", "broken")));
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(FileOf("progress", "broken").string()), std::string::npos) << log[0];
}

TEST_F(DataStoreTest, KeysThatAreNotPlainFileNamesStayInMemory)
{
    Ref<TextStore> store = Open("keys", true, false);
    for (const char* key : {"../escape", "a/b", "..", ".", ".secret", ""})
    {
        store->Set(Str(key), Str("value"));
        EXPECT_EQ(Text(store->Get(Str(key), nullptr)), "value") << key;
    }
    BackgroundWorker::WaitUntilIdle();
    EXPECT_TRUE(fs::is_empty(root / "data" / "keys"));
    EXPECT_FALSE(fs::exists(root / "data" / "escape"));
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 6u);
}

TEST_F(DataStoreTest, OpeningABusyStoreRaisesAndFailuresReleaseTheHold)
{
    Ref<TextStore> store = Open("busy", true, true);
    EXPECT_EQ(status, -1); // the cloud has not answered yet
    try
    {
        store->Open(Str("busy"), true, true, 0, false);
        ADD_FAILURE() << "a busy store opened again";
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_NE(thrown.GetException()->get_Message()->ToUtf8().find("\"busy\""), std::string::npos);
    }
    PumpCloud();
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(store->busy);

    // A folder outside the allowed ones fails the opening, which still lets go of the store.
    GameTests::SetPersistentDataPath((root / "elsewhere").string());
    Ref<TextStore> refused = New<TextStore>();
    EXPECT_THROW(refused->Open(Str("refused"), true, false, 0, false), ThrownException);
    EXPECT_FALSE(refused->busy);
    EXPECT_EQ(ReadinessGate::get_HoldCount(), 0);
    // A value the store cannot write changes nothing; the value is logged as JSON, then the key.
    GameTests::TakeLogEntries();
    EXPECT_THROW(store->Set(Str("k"), Str("!unwritable")), ThrownException);
    EXPECT_FALSE(store->GetEntries()->ContainsKey(Str("k")));
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("json:!unwritable"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find(" k"), std::string::npos) << log[1];
}

TEST_F(DataStoreTest, MergingKeepsTheNewerCopyOnEachSide)
{
    // Local copies, written with their times.
    Ref<TextStore> local = Open("merge", true, false);
    local->Set(Str("equal"), Str("local equal"));
    local->Set(Str("cloud-newer"), Str("local old"));
    local->Set(Str("local-only"), Str("mine"));
    SetManagedUtcNow(At(10, 0, 4).get_Ticks());
    local->Set(Str("local-newer"), Str("local new"));
    BackgroundWorker::WaitUntilIdle();

    const Ref<System::String> table = TextStore::SanitizeName(Str("merge"));
    const auto save = [&](const char* name, const char* value, System::DateTime date) {
        CloudStorage::Save(table, Str(name), value ? local->Serialize(Str(value)) : System::Array<uint8_t>::New(0), date, nullptr);
    };
    save("equal", "cloud equal", At(10, 0, 2));
    save("cloud-newer", "cloud new", At(10, 0, 4));
    save("local-newer", "cloud old", At(10, 0, 0));
    save("deleted", nullptr, At(9, 0, 0));
    save("../outside", "stray", At(9, 0, 0));
    // A record the store cannot read is skipped; the local copy stays and goes up over it.
    Ref<System::IO::MemoryStream> unreadable = New<System::IO::MemoryStream>();
    New<System::IO::BinaryWriter>(unreadable)->Write(Str("!unreadable"));
    CloudStorage::Save(table, Str("local-only"), unreadable->ToArray(), At(11, 0, 0), nullptr);
    CloudStorage::Pump();
    const int32_t savesBefore = CloudStorage::get_SaveCount();

    SetManagedUtcNow(At(10, 1, 0).get_Ticks());
    Ref<TextStore> store = Open("merge", true, true);
    PumpCloud();
    EXPECT_EQ(status, 0);
    CloudFileInfo record;
    const struct
    {
        const char* key;
        const char* value;
    } kExpected[] = {{"equal", "local equal"}, {"cloud-newer", "cloud new"}, {"local-newer", "local new"}, {"local-only", "mine"}, {"deleted", "null"}, {"../outside", "stray"}};
    for (const auto& expected : kExpected)
        EXPECT_EQ(Text(store->Get(Str(expected.key), nullptr)), expected.value) << expected.key;
    EXPECT_TRUE(store->GetEntries()->get_Item(Str("deleted"))->deleted);

    // Uploads: the newer local copy and the key whose cloud copy was unreadable, nothing else.
    EXPECT_EQ(CloudStorage::get_SaveCount() - savesBefore, 2);
    ASSERT_TRUE(CloudStorage::TryGetRecord(table, Str("local-only"), record));
    EXPECT_EQ(Text(store->Deserialize(record.data)), "mine");
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 2u); // the key that is no file name, then the unreadable record
    EXPECT_NE(log[1].find("local-only"), std::string::npos) << log[1];
    ASSERT_TRUE(CloudStorage::TryGetRecord(table, Str("local-newer"), record));
    EXPECT_EQ(Text(store->Deserialize(record.data)), "local new");
    EXPECT_EQ(record.date.get_Ticks(), At(10, 0, 4).get_Ticks());
    ASSERT_TRUE(CloudStorage::TryGetRecord(table, Str("equal"), record));
    EXPECT_EQ(Text(store->Deserialize(record.data)), "cloud equal");

    BackgroundWorker::WaitUntilIdle();
    const Ref<System::String> rewritten = Str(FileOf("merge", "cloud-newer").string().c_str());
    EXPECT_EQ(System::IO::File::GetLastWriteTimeUtc(rewritten).get_Ticks(), At(10, 0, 4).get_Ticks());
    EXPECT_EQ(Text(store->Deserialize(System::IO::File::ReadAllBytes(rewritten))), "cloud new");
    EXPECT_EQ(fs::file_size(FileOf("merge", "deleted")), 0u);
    EXPECT_FALSE(fs::exists(root / "data" / "outside"));
}

TEST_F(DataStoreTest, AClearOrAMergeOfMoreRecordsThanTheWorkerQueuesReachesEveryFile)
{
    constexpr int32_t kRecords = BackgroundWorker::maxPendingSignals + 50;
    const auto keyOf = [](int32_t i) { return Str(("record" + std::to_string(i)).c_str()); };
    Ref<TextStore> store = Open("many", true, false);
    for (int32_t i = 0; i < kRecords; ++i)
    {
        store->Set(keyOf(i), Str("kept"));
        if (i % 100 == 99)
            BackgroundWorker::WaitUntilIdle();
    }
    BackgroundWorker::WaitUntilIdle();
    const Ref<System::String> table = TextStore::SanitizeName(Str("merged"));
    for (int32_t i = 0; i < kRecords; ++i)
        CloudStorage::Save(table, keyOf(i), store->Serialize(Str("cloud")), At(9, 0, 0), nullptr);
    CloudStorage::Pump();

    // The worker is held, so nothing posted now has run yet.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::shared_future<void>* gate = &released;
    BackgroundWorker::Post(System::Action::FromLambda([gate] { gate->wait(); }));
    std::vector<int32_t> answers;
    EXPECT_NO_THROW(store->ClearAll(System::ActionOf<int32_t>::FromLambda([&answers](int32_t s) { answers.push_back(s); })));
    EXPECT_EQ(answers, std::vector<int32_t>{2});
    EXPECT_EQ(store->GetValues()->get_Count(), 0);
    Ref<TextStore> merged = Open("merged", true, true);
    EXPECT_NO_THROW(PumpCloud());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(merged->GetValues()->get_Count(), kRecords);
    release.set_value();
    BackgroundWorker::WaitUntilIdle();

    for (int32_t i = 0; i < kRecords; ++i)
    {
        const std::string key = keyOf(i)->ToUtf8();
        EXPECT_EQ(fs::file_size(FileOf("many", key.c_str())), 0u) << key;
        ASSERT_TRUE(fs::exists(FileOf("merged", key.c_str()))) << key;
    }
    EXPECT_EQ(Text(Open("merged", true, false)->Get(keyOf(kRecords - 1), nullptr)), "cloud");
    EXPECT_TRUE(GameTests::TakeLogEntries().empty());
}

TEST_F(DataStoreTest, AMergeMetByAFullWorkerQueueStillKeepsAndUploadsTheLocalRecords)
{
    Ref<TextStore> local = Open("full", true, false);
    local->Set(Str("mine"), Str("local"));
    BackgroundWorker::WaitUntilIdle();
    const Ref<System::String> table = TextStore::SanitizeName(Str("full"));
    CloudStorage::Save(table, Str("theirs"), local->Serialize(Str("cloud")), At(9, 0, 0), nullptr);
    CloudStorage::Pump();

    // A held worker with every queue place taken: the merge's writes raise when they are posted.
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void>* running = &started;
    std::shared_future<void>* gate = &released;
    BackgroundWorker::Post(System::Action::FromLambda([running, gate] {
        running->set_value();
        gate->wait();
    }));
    started.get_future().wait();
    for (int32_t i = 0; i < BackgroundWorker::maxPendingSignals; ++i)
        BackgroundWorker::Post(System::Action::FromLambda([] {}));
    Ref<TextStore> store = Open("full", true, true);
    PumpCloud();
    EXPECT_EQ(status, 2); // the raise is logged and the store carries on with its files
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("exceed its maximum count"), std::string::npos) << log.back();
    EXPECT_EQ(Text(store->Get(Str("mine"), nullptr)), "local");
    EXPECT_EQ(Text(store->Get(Str("theirs"), nullptr)), "cloud");
    PumpCloud();
    CloudFileInfo record;
    EXPECT_TRUE(CloudStorage::TryGetRecord(table, Str("mine"), record));
    release.set_value();
    BackgroundWorker::WaitUntilIdle();
    EXPECT_TRUE(fs::exists(FileOf("full", "theirs")));
}

TEST_F(DataStoreTest, SyncAnswersByStorageAndInterval)
{
    std::vector<int32_t> answers;
    const auto answer = System::ActionOf<int32_t>::FromLambda([&answers](int32_t s) { answers.push_back(s); });
    Open("local", true, false)->Sync(answer);
    Open("nowhere", false, false)->Sync(answer);
    EXPECT_EQ(answers, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(status, 1);

    answers.clear();
    Ref<TextStore> store = Open("cloudy", true, true);
    PumpCloud();
    EXPECT_FALSE(store->Sync(answer));
    SetManagedUtcNow(At(10, 0, 10).get_Ticks());
    EXPECT_TRUE(store->Sync(answer));
    EXPECT_FALSE(store->Sync(answer)); // busy
    PumpCloud();
    EXPECT_EQ(answers, (std::vector<int32_t>{3, 3, 0}));

    // The cloud has changed only once a record newer than the last merge arrives.
    std::vector<bool> changed;
    const auto recordChange = System::ActionOf<bool>::FromLambda([&changed](bool c) { changed.push_back(c); });
    store->CheckCloudChanged(recordChange);
    CloudStorage::Save(TextStore::SanitizeName(Str("cloudy")), Str("k"), store->Serialize(Str("v")), At(10, 5, 0), nullptr);
    PumpCloud(); // the save reaches the cloud (a fetch, then the save) before the next question
    store->CheckCloudChanged(recordChange);
    PumpCloud();
    EXPECT_EQ(changed, (std::vector<bool>{false, true}));

    // ClearAll turns every value into a tombstone, then synchronises.
    answers.clear();
    Ref<TextStore> cleared = Open("cleared", true, false);
    cleared->Set(Str("a"), Str("1"));
    cleared->ClearAll(answer);
    EXPECT_EQ(answers, std::vector<int32_t>{2});
    EXPECT_TRUE(cleared->GetEntries()->get_Item(Str("a"))->deleted);
    BackgroundWorker::WaitUntilIdle();
    EXPECT_EQ(fs::file_size(FileOf("cleared", "a")), 0u);

    // An unusable account or a failed download falls back to the files.
    CloudStorage::SetAccountStatus(1);
    Open("no-account", true, true);
    PumpCloud();
    EXPECT_EQ(status, 2);
    CloudStorage::SetAccountStatus(CloudStorage::kAccountAvailable);
    CloudStorage::SetDownloadsFail(true);
    Open("no-download", true, true);
    PumpCloud();
    EXPECT_EQ(status, 2);

    // Without files the store waits for the gate and tries again.
    Open("cloud-only", false, true);
    PumpCloud();
    EXPECT_EQ(status, -1);
    CloudStorage::SetDownloadsFail(false);
    GameTests::Scene().deltaTime = 2.0f;
    ActionManager::get_Instance()->Update(); // the gate's two-second wait
    PumpCloud();
    EXPECT_EQ(status, 0);
}

TEST_F(DataStoreTest, TheWebPlatformNeverUsesFilesAndByteStoresKeepBytes)
{
    GameTests::SetPlatform(17);
    Ref<TextStore> store = Open("web", true, false);
    EXPECT_EQ(status, 1);
    store->Set(Str("k"), Str("v"));
    BackgroundWorker::WaitUntilIdle();
    EXPECT_FALSE(fs::exists(root / "data" / "web"));
    GameTests::SetPlatform(8);

    Ref<GameTests::BytesStore> bytes = New<GameTests::BytesStore>();
    const auto ignore = System::ActionOf<int32_t>::FromLambda([](int32_t) {});
    bytes->Open(Str("raw"), true, false, 0, false)->OnDone(ignore);
    Ref<System::Array<uint8_t>> value = System::Array<uint8_t>::New(3);
    (*value)[2] = 9;
    bytes->Set(Str("k"), value);
    BackgroundWorker::WaitUntilIdle();
    EXPECT_EQ(fs::file_size(root / "data" / "raw" / "k"), 3u);
    Ref<GameTests::BytesStore> reopened = New<GameTests::BytesStore>();
    reopened->Open(Str("raw"), true, false, 0, false)->OnDone(ignore);
    EXPECT_EQ((*reopened->Get(Str("k"), nullptr))[2], 9);
}
} // namespace
