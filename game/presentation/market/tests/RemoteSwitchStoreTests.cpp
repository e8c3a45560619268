// The remote switch store: one decision per installation, drawn once the remote percentage and
// the message text are there, kept on disk and never drawn again.
#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>
#include "api/analytics/RemoteSettings.h"
#include "api/core/Application.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/data/BsonValue.h"
#include "game/framework/localisation/LocalisationEntry.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/stores/BackgroundWorker.h"
#include "game/presentation/market/RemoteSwitchStore.h"
#include "game/presentation/market/tests/MarketDouble.h"
#include "game/tests/GameTestSupport.h"

namespace
{
namespace RE = RederEngine;

class RemoteSwitchStoreTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { GameTests::InstallMarketDouble(); }
    void SetUp() override
    {
        GameTests::ResetMarketDouble();
        StaticsOf<RemoteSwitchStore>() = {};
        previousPath = RE::Application::get_persistentDataPath()->ToUtf8();
        folder = std::filesystem::temp_directory_path() / ("remote-switch-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        RuntimeAllowFileFolder(folder.string());
        GameTests::SetPersistentDataPath(folder.string());
        SetMessageText("Something new is coming");
    }
    void TearDown() override
    {
        BackgroundWorker::WaitUntilIdle();
        if (Ref<RemoteSwitchStore> store = StaticsOf<RemoteSwitchStore>().instance; store && store->completedHandler)
            RE::RemoteSettings::remove_UpdateCompleted(store->completedHandler);
        StaticsOf<RemoteSwitchStore>() = {};
        StaticsOf<Localisation>().instance = nullptr;
        GameTests::SetPersistentDataPath(previousPath);
        GameTests::SetRandomAnswer(0.0f);
        std::filesystem::remove_all(folder);
    }
    // The current language holds the message under its key; null leaves the language without it.
    static void SetMessageText(const char* text)
    {
        Ref<Localisation> localisation = Cast<Localisation>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<Localisation>()));
        localisation->current = New<LocalisationLanguage>();
        localisation->current->language = Localisation::kEnglish;
        localisation->current->entries = New<System::Collections::Generic::List<LocalisationEntry>>();
        if (text)
        {
            Ref<LocalisationEntry> entry = New<LocalisationEntry>();
            entry->key = Str(RemoteSwitchStore::kMessageKey);
            entry->text = Str(text);
            localisation->current->entries->Add(entry);
        }
        StaticsOf<Localisation>().instance = localisation;
    }
    static void SetPercentage(int32_t percentage) { GameTests::MarketState().remoteInts[RemoteSwitchStore::kPercentageKey] = percentage; }
    // A fresh start of the game: a new store over what the last one wrote.
    static Ref<RemoteSwitchStore> Start()
    {
        BackgroundWorker::WaitUntilIdle();
        StaticsOf<RemoteSwitchStore>().instance = nullptr;
        return RemoteSwitchStore::get_Instance();
    }
    static Ref<RemoteSwitchRecord> Stored(const Ref<RemoteSwitchStore>& store)
    {
        return store->Get(Str(RemoteSwitchStore::kRecordKey), nullptr);
    }

    std::string previousPath;
    std::filesystem::path folder;
    static inline int32_t runs = 0;
};

TEST_F(RemoteSwitchStoreTest, ThePlayerIsInTheShareWhenTheDrawFallsBelowThePercentage)
{
    struct Case
    {
        int32_t percentage;
        float draw;
        int32_t decision;
    };
    // 0 % never shows (drawn as written, it showed to one player in a hundred).
    for (const Case c : {Case{0, 0.0f, 0}, Case{1, 0.0f, 1}, Case{1, 1.0f, 0}, Case{37, 36.0f, 1}, Case{37, 37.0f, 0},
                         Case{100, 99.0f, 1}, Case{150, 99.0f, 1}})
    {
        BackgroundWorker::WaitUntilIdle();
        std::filesystem::remove_all(folder / RemoteSwitchStore::kFileName);
        SetPercentage(c.percentage);
        GameTests::SetRandomAnswer(c.draw);
        Ref<RemoteSwitchRecord> stored = Stored(Start());
        ASSERT_TRUE(stored) << c.percentage;
        EXPECT_EQ(stored->decision, c.decision) << c.percentage << "% drawing " << c.draw;
    }
}

TEST_F(RemoteSwitchStoreTest, WithoutThePercentageItWaitsForTheFirstServerUpdateThatCarriesIt)
{
    SetPercentage(-5);
    Ref<RemoteSwitchStore> store = Start();
    EXPECT_FALSE(Stored(store)) << "a negative percentage counts as missing";
    EXPECT_TRUE(store->GetRecord()->IsUndecided());

    GameTests::MarketState().remoteInts.clear();
    RE::RemoteSettings::RemoteSettingsUpdateCompleted(true, false, 200);
    EXPECT_FALSE(Stored(store)) << "a server update without the key";
    SetPercentage(100);
    RE::RemoteSettings::RemoteSettingsUpdateCompleted(false, true, 0);
    EXPECT_FALSE(Stored(store)) << "cached settings are ignored";
    RE::RemoteSettings::RemoteSettingsUpdateCompleted(true, true, 200);
    ASSERT_TRUE(Stored(store));
    EXPECT_EQ(Stored(store)->decision, 1);

    SetPercentage(0);
    RE::RemoteSettings::RemoteSettingsUpdateCompleted(true, true, 200);
    EXPECT_EQ(Stored(Start())->decision, 1) << "a decided record is never drawn again";
}

TEST_F(RemoteSwitchStoreTest, NoMessageTextDecidesNoAtOnceAndALanguageWithATextLaterChangesNothing)
{
    SetMessageText(nullptr);
    SetPercentage(100);
    ASSERT_TRUE(Stored(Start()));
    SetMessageText("Now there is a text");
    EXPECT_EQ(Stored(Start())->decision, 0);
}

TEST_F(RemoteSwitchStoreTest, AStoredDocumentWithoutItsDecisionReadsUndecided)
{
    auto read = [](Ref<BsonValue> sub) {
        Ref<BsonObject> document = New<BsonObject>();
        if (sub)
            document->set_Item(Str(RemoteSwitchStore::kDocumentKey), sub);
        return RemoteSwitchStore::ReadRecord(document)->decision;
    };
    Ref<BsonObject> decided = New<BsonObject>();
    decided->set_Item(Str(RemoteSwitchStore::kDecisionName), BsonValue::FromInt32(1));
    Ref<BsonObject> asText = New<BsonObject>();
    asText->set_Item(Str(RemoteSwitchStore::kDecisionName), BsonValue::FromString(Str("1")));
    EXPECT_EQ(read(decided), 1);
    EXPECT_EQ(read(nullptr), -1) << "no sub-document";
    EXPECT_EQ(read(BsonValue::FromInt32(1)), -1) << "a sub-document that is not a document";
    EXPECT_EQ(read(New<BsonObject>()), -1) << "a sub-document without the integer";
    EXPECT_EQ(read(asText), -1) << "a decision stored as another kind";

    Ref<BsonObject> written = New<BsonObject>();
    Ref<RemoteSwitchRecord> record = New<RemoteSwitchRecord>();
    record->decision = 0;
    RemoteSwitchStore::WriteRecord(written, record);
    EXPECT_EQ(RemoteSwitchStore::ReadRecord(written)->decision, 0);
}
} // namespace
