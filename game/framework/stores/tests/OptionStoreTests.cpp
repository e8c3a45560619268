// The option records and their store: BSON documents read back field by field, records rebuilt by
// their type name, one platform record per platform, and the store's files.
#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/data/BsonValue.h"
#include "game/framework/stores/OptionStore.h"
#include "game/framework/stores/PlatformOptions.h"
#include "game/framework/stores/SharedOptions.h"
#include "game/tests/GameTestSupport.h"

namespace
{
namespace fs = std::filesystem;

Ref<BsonObject> Document(const char* type)
{
    Ref<BsonObject> document = New<BsonObject>();
    document->Add(Str(OptionRecord::kTypeField), BsonValue::FromString(Str(type)));
    return document;
}

class OptionStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("option-store-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        RuntimeAllowFileFolder(root.string());
        GameTests::SetPersistentDataPath(root.string());
        GameTests::SetPlatform(8);
        StaticsOf<OptionStore>() = {};
        GameTests::TakeLogEntries();
    }
    void TearDown() override
    {
        BackgroundWorker::WaitUntilIdle();
        StaticsOf<OptionStore>() = {};
        GameTests::SetPlatform(8);
        RuntimeClearAllowedFileFolders();
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(OptionStoreTest, SharedOptionsKeepRepeatedIdsOnceAndAMissingNumberReadsZero)
{
    Ref<BsonObject> document = Document(SharedOptions::kTypeName);
    Ref<BsonArray> ids = New<BsonArray>();
    for (int32_t id : {4, 9, 4})
        ids->Add(BsonValue::FromInt32(id));
    document->Add(Str(SharedOptions::kIdsField), ids);
    document->Add(Str(SharedOptions::kFlagBField), BsonValue::FromInt32(1));

    Ref<SharedOptions> record = Cast<SharedOptions>(OptionRecord::FromBson(document));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ids->get_Count(), 2);
    EXPECT_TRUE(record->ids->Contains(4) && record->ids->Contains(9));
    EXPECT_TRUE(record->flagB);
    EXPECT_TRUE(record->flagA) << "a missing switch keeps its value";

    record->number = 7;
    record->flagA = false;
    record->ReadBson(Document(SharedOptions::kTypeName));
    EXPECT_EQ(record->number, 0) << "not the previous value";
    EXPECT_FALSE(record->flagA);
    EXPECT_EQ(record->ids->get_Count(), 0) << "a missing list reads empty";
}

TEST_F(OptionStoreTest, RecordsComeBackThroughTheStoresBytesAndUnknownTypesGiveNone)
{
    Ref<OptionStore> store = OptionStore::get_Current();
    Ref<PlatformOptions> platform = New<PlatformOptions>();
    platform->flag = true;
    platform->value = -3;
    Ref<PlatformOptions> read = Cast<PlatformOptions>(store->Deserialize(store->Serialize(platform)));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->flag);
    EXPECT_EQ(read->value, -3);

    Ref<SharedOptions> shared = New<SharedOptions>();
    shared->ids->Add(12);
    shared->number = 5;
    Ref<SharedOptions> again = Cast<SharedOptions>(store->Deserialize(store->Serialize(shared)));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->ids->Contains(12));
    EXPECT_EQ(again->number, 5);

    EXPECT_EQ(OptionRecord::FromBson(Document("Other")).Get(), nullptr);
    EXPECT_EQ(OptionRecord::FromBson(New<BsonObject>()).Get(), nullptr);
}

TEST_F(OptionStoreTest, APlatformDocumentWithoutItsFlagKeepsTheCurrentOneAndLogs)
{
    Ref<PlatformOptions> record = New<PlatformOptions>();
    record->flag = true;
    Ref<BsonObject> document = Document(PlatformOptions::kTypeName);
    document->Add(Str(PlatformOptions::kValueField), BsonValue::FromInt32(2));
    record->ReadBson(document);
    EXPECT_TRUE(record->flag);
    EXPECT_EQ(record->value, 2);
    const std::vector<std::string> logged = GameTests::TakeLogEntries();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no flag"), std::string::npos) << logged[0];
}

TEST_F(OptionStoreTest, EachPlatformKeepsItsOwnRecord)
{
    Ref<OptionStore> store = OptionStore::get_Current();
    EXPECT_EQ(OptionStore::get_PlatformKey()->ToUtf8(), "options_IPhonePlayer");
    Ref<PlatformOptions> phone = OptionStore::GetPlatformOptions(store);
    phone->value = 1;
    OptionStore::SetPlatformOptions(store, phone);
    GameTests::SetPlatform(11);
    EXPECT_EQ(OptionStore::get_PlatformKey()->ToUtf8(), "options_Android");
    EXPECT_EQ(OptionStore::GetPlatformOptions(store)->value, 0);
    GameTests::SetPlatform(8);
    EXPECT_EQ(OptionStore::GetPlatformOptions(store).Get(), phone.Get());
    EXPECT_EQ(OptionStore::PlatformName(99)->ToUtf8(), "99");

    store->Set(OptionStore::get_SharedKey(), phone);
    EXPECT_THROW(OptionStore::GetSharedOptions(store), ThrownException) << "a record of the wrong class";
}

TEST_F(OptionStoreTest, TheStoreWritesWholeFilesThatALaterLoadReads)
{
    Ref<OptionStore> loaded;
    LogCapture log;
    OptionStore::Load(Str("options"), 1, System::ActionOf<OptionStore>::FromLambda([&loaded](Ref<OptionStore> store) { loaded = store; }));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(log.Count(), 0u) << "the store is made as an asset, without the engine's warning about a bare new";
    EXPECT_EQ(OptionStore::get_Current().Get(), loaded.Get());
    Ref<SharedOptions> shared = OptionStore::GetSharedOptions(loaded);
    shared->flagB = true;
    shared->ids->Add(3);
    OptionStore::SetSharedOptions(loaded, shared);
    Ref<PlatformOptions> platform = OptionStore::GetPlatformOptions(loaded);
    platform->value = 2;
    OptionStore::SetPlatformOptions(loaded, platform);
    BackgroundWorker::WaitUntilIdle();

    std::vector<std::string> files;
    for (const auto& file : fs::directory_iterator(root / "options"))
        files.push_back(file.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"options_IPhonePlayer", "options_shared"})) << "no temporary sibling left";

    StaticsOf<OptionStore>() = {};
    Ref<OptionStore> reopened = OptionStore::Load(Str("options"), 1, nullptr);
    EXPECT_TRUE(OptionStore::GetSharedOptions(reopened)->flagB);
    EXPECT_TRUE(OptionStore::GetSharedOptions(reopened)->ids->Contains(3));
    EXPECT_EQ(OptionStore::GetPlatformOptions(reopened)->value, 2);
}
} // namespace
