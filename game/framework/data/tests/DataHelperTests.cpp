// The entry document codec's form detection and JSON round trip, the JSON entry and its
// placeholder comparison, yes/no preferences and the named stopwatch.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include "api/core/PlayerPrefs.h"
#include "engine/scripting/bindings/PlayerPrefsABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedBinaryFormatter.h"
#include "engine/scripting/runtime/ManagedConvert.h"
#include "game/session/context/AssetRegistry.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "game/framework/data/EntryDocument.h"
#include "game/framework/timing/NamedStopwatch.h"
#include "game/framework/stores/PrefsStore.h"
#include "game/framework/data/Json.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
TEST(EntryDocumentCodecTest, DetectsTheFormByItsFirstBracket)
{
    struct Case
    {
        const char* text;
        int32_t form;
    };
    for (const Case& c : {Case{"  {", 1}, {"abc<", 0}, {"", 2}, {"x[<", 1}, {"plain", 2}})
        EXPECT_EQ(EntryDocumentCodec::DetectFormat(Str(c.text)), c.form) << c.text;
}

TEST(EntryDocumentCodecTest, TheJsonFormParsesBackEqual)
{
    Ref<EntryDocument> document = New<EntryDocument>();
    document->header = New<TextDataHeader>();
    document->header->valueA = 16777217; // above a float's exact integers
    document->header->valueB = -2;
    document->header->valueC = 0.25f;
    document->header->countD = 7;
    document->items = New<EntryDocument::ItemList>();
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<TextDataEntry> item = New<TextDataEntry>();
        item->name = Str(i == 0 ? "first \"one\"" : "second");
        float* fields[] = {&item->valueE, &item->valueF, &item->valueA, &item->valueB, &item->valueG, &item->valueH, &item->valueI, &item->valueJ, &item->valueC, &item->valueK};
        float value = 0.5f + float(i);
        for (float* field : fields)
            *field = (value += 1.25f);
        document->items->Add(item);
    }
    GameTests::TakeLogEntries();
    Ref<EntryDocument> back = EntryDocumentCodec::Parse(EntryDocumentCodec::ToJson(document));
    EXPECT_TRUE(GameTests::TakeLogEntries().empty()) << "the JSON form is not tried as XML first";
    EXPECT_EQ(back->header->valueA, 16777217);
    EXPECT_EQ(back->header->valueB, -2);
    EXPECT_EQ(back->header->valueC, 0.25f);
    EXPECT_EQ(back->header->countD, 7);
    ASSERT_EQ(back->items->get_Count(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<TextDataEntry> a = (*document->items)[i];
        Ref<TextDataEntry> b = (*back->items)[i];
        EXPECT_EQ(b->name->ToUtf8(), a->name->ToUtf8());
        EXPECT_EQ((std::vector<float>{b->valueE, b->valueF, b->valueA, b->valueB, b->valueG, b->valueH, b->valueI, b->valueJ, b->valueC, b->valueK}),
                  (std::vector<float>{a->valueE, a->valueF, a->valueA, a->valueB, a->valueG, a->valueH, a->valueI, a->valueJ, a->valueC, a->valueK}));
    }
    // The XML form still goes through the XML reader.
    Ref<EntryDocument> xml = EntryDocumentCodec::Parse(Str("<plist><dict><key>L</key><dict><key>one</key><dict><key>E</key><real>2</real></dict></dict></dict></plist>"));
    ASSERT_EQ(xml->items->get_Count(), 1);
    EXPECT_EQ((*xml->items)[0]->valueE, 2.0f);
    // Text of neither form is the runtime's error, not a document.
    EXPECT_THROW(EntryDocumentCodec::Parse(Str("neither")), ThrownException);
}

TEST(JsonTest, PlaceholdersAreTheSameAsNullButNotAsEachOther)
{
    Ref<JsonNode> root = Json::Parse(Str("{\"a\": 1, \"b\": [2]}"));
    ASSERT_TRUE(root.Get() != nullptr);
    Ref<JsonNode> missing = root->get_Item(Str("nope"));
    Ref<JsonNode> again = root->get_Item(Str("nope"));
    EXPECT_TRUE(JsonNode::SameAs(missing, nullptr));
    EXPECT_FALSE(JsonNode::SameAs(missing, again)) << "every read makes a new placeholder";
    EXPECT_TRUE(JsonNode::SameAs(root->get_Item(Str("b"))->get_Item(5), nullptr));
    Ref<JsonNode> number = root->get_Item(Str("a"));
    EXPECT_FALSE(JsonNode::SameAs(number, nullptr));
    EXPECT_FALSE(JsonNode::SameAs(root, nullptr));
    EXPECT_TRUE(JsonNode::SameAs(number, number));
    EXPECT_FALSE(JsonNode::SameAs(number, Json::Parse(Str("{\"a\": 1}"))->get_Item(Str("a"))));
    EXPECT_TRUE(JsonNode::SameAs(nullptr, nullptr));
    EXPECT_FALSE(JsonNode::SameAs(nullptr, number));
    EXPECT_EQ(Json::Parse(Str("")).Get() == nullptr, JsonNode::Parse(Str("")).Get() == nullptr);
}

TEST(PrefsStoreTest, OnlyAStoredOneReadsAsYes)
{
    EXPECT_TRUE(PrefsStore::GetBool(Str("prefs-absent"), true));
    EXPECT_FALSE(PrefsStore::GetBool(Str("prefs-absent"), false));
    PrefsStore::SetBool(Str("prefs-yes"), true);
    EXPECT_TRUE(PrefsStore::GetBool(Str("prefs-yes"), false));
    RederEngine::PlayerPrefs::SetInt(Str("prefs-two"), 2);
    EXPECT_FALSE(PrefsStore::GetBool(Str("prefs-two"), true));
}

// Stored texts for the preferences' object form: the scene double's text preferences.
std::map<std::string, std::string>& StoredTexts()
{
    return GameTests::StoredTexts();
}

TEST(PrefsStoreTest, StoredDataThatIsNoEngineObjectGivesTheDefault)
{
    std::map<std::string, std::string>& texts = StoredTexts();
    Ref<EntryTable> fallback = Cast<EntryTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EntryTable>()));
    GameTests::TakeLogEntries();
    Ref<RederEngine::Object> absent = PrefsStore::GetObject(Str("prefs-object-absent"), fallback);
    ASSERT_TRUE(Is<EntryTable>(absent));
    EXPECT_NE(absent.Get(), fallback.Get()) << "a copy of the default";

    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
    New<System::Runtime::Serialization::Formatters::Binary::BinaryFormatter>()->Serialize(stream, Str("a text, not a table"));
    texts["prefs-object-other"] = System::Convert::ToBase64String(stream->ToArray())->ToUtf8();
    texts["prefs-object-garbage"] = "not base64 at all!";
    texts["prefs-object-long"] = std::string(PrefsStore::kMaxObjectText + 4, 'A');
    for (const char* key : {"prefs-object-other", "prefs-object-garbage", "prefs-object-long"})
    {
        Ref<RederEngine::Object> read = PrefsStore::GetObject(Str(key), fallback);
        EXPECT_TRUE(Is<EntryTable>(read)) << key;
        const std::vector<std::string> log = GameTests::TakeLogEntries();
        ASSERT_EQ(log.size(), 1u) << key;
        EXPECT_NE(log[0].find(key), std::string::npos);
    }
    EXPECT_THROW(PrefsStore::DecodeObject(Str("AAAA")), ThrownException);
}

// What SetObject writes, DecodeObject reads back, lists inside included: the engine's selector
// hands out no collection surrogate for a plain object, so both sides read the list's own fields.
TEST(PrefsStoreTest, AStoredObjectDecodesBackWithItsList)
{
    Ref<GameTests::StoredScores> stored = New<GameTests::StoredScores>();
    stored->owner = Str("Mira");
    stored->scores = New<System::Collections::Generic::List<int32_t>>();
    stored->scores->Add(3);
    stored->scores->Add(5);
    GameTests::TakeLogEntries();
    EXPECT_EQ(ThrownText([&] { PrefsStore::SetObject(Str("prefs-object-scores"), stored); }), "");
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("GameTests.StoredScores is serialisable"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("surrogate selector none"), std::string::npos) << log[1];

    // The reader makes only the classes allowed to come from stored data.
    ASSERT_TRUE(System::Runtime::Serialization::SerializationBinder::Allow(GameTests::StoredScores::ClassOf()));
    ASSERT_TRUE(System::Runtime::Serialization::SerializationBinder::Allow(System::Collections::Generic::List<int32_t>::ClassOf()));
    Ref<System::Object> read;
    EXPECT_EQ(ThrownText([&] { read = PrefsStore::DecodeObject(RederEngine::PlayerPrefs::GetString(Str("prefs-object-scores"))); }), "");
    ASSERT_TRUE(Is<GameTests::StoredScores>(read));
    Ref<GameTests::StoredScores> scores = Cast<GameTests::StoredScores>(read);
    EXPECT_EQ(scores->owner->ToUtf8(), "Mira");
    ASSERT_TRUE(scores->scores.Get() != nullptr);
    ASSERT_EQ(scores->scores->get_Count(), 2);
    EXPECT_EQ(scores->scores->get_Item(1), 5);
    System::Runtime::Serialization::SerializationBinder::ResetAllowed();

    // A list stored whole gets the engine's list surrogate.
    PrefsStore::SetObject(Str("prefs-object-list"), stored->scores);
    EXPECT_NE(GameTests::TakeLogEntries()[1].find("GenericCollectionSurrogateSelector"), std::string::npos);
}

// A data asset stored whole reads back with its fields (its native address is not stored), and
// GetObject answers a live copy of it rather than the default. The scene double's copy of an
// asset carries no fields, so the fields are checked on the decoded object.
TEST(PrefsStoreTest, AStoredDataAssetReadsBackAsALiveCopy)
{
    Ref<GameTests::StoredSettings> stored =
        Cast<GameTests::StoredSettings>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<GameTests::StoredSettings>()));
    stored->title = Str("Cave");
    stored->volume = 7;
    EXPECT_EQ(ThrownText([&] { PrefsStore::SetObject(Str("prefs-object-settings"), stored); }), "");
    GameTests::TakeLogEntries();
    ASSERT_TRUE(System::Runtime::Serialization::SerializationBinder::Allow(GameTests::StoredSettings::ClassOf()));
    Ref<RederEngine::ScriptableObject> fallback =
        RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<GameTests::StoredSettings>());
    Ref<RederEngine::Object> read;
    EXPECT_EQ(ThrownText([&] { read = PrefsStore::GetObject(Str("prefs-object-settings"), fallback); }), "");
    Ref<System::Object> decoded = PrefsStore::DecodeObject(RederEngine::PlayerPrefs::GetString(Str("prefs-object-settings")));
    System::Runtime::Serialization::SerializationBinder::ResetAllowed();
    EXPECT_TRUE(GameTests::TakeLogEntries().empty()) << "no fallback to the default";
    ASSERT_TRUE(Is<GameTests::StoredSettings>(read));
    EXPECT_TRUE(RederEngine::Object::OperatorBool(read));
    EXPECT_NE(read.Get(), stored.Get());
    EXPECT_NE(read.Get(), fallback.Get());
    ASSERT_TRUE(Is<GameTests::StoredSettings>(decoded));
    Ref<GameTests::StoredSettings> settings = Cast<GameTests::StoredSettings>(decoded);
    ASSERT_TRUE(settings->title.Get() != nullptr);
    EXPECT_EQ(settings->title->ToUtf8(), "Cave");
    EXPECT_EQ(settings->volume, 7);
    EXPECT_FALSE(RederEngine::Object::HasNativeObject(Cast<RederEngine::Object>(decoded))) << "no native address from stored bytes";
}

TEST(PrefsStoreTest, AnObjectTheFormatterRefusesStoresNothing)
{
    Ref<EntryTable> table = Cast<EntryTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<EntryTable>()));
    table->SetEntry(Str("coins"), Str("12"));
    GameTests::TakeLogEntries();
    EXPECT_EQ(ThrownText([&] { PrefsStore::SetObject(Str("prefs-object-set"), table); }),
              "System.Runtime.Serialization.SerializationException: Type 'EntryTable' is not marked as serializable.");
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 2u) << "the class's serialisable mark and the surrogate selector";
    EXPECT_NE(log[0].find("EntryTable is not serialisable"), std::string::npos);
    EXPECT_FALSE(RederEngine::PlayerPrefs::HasKey(Str("prefs-object-set")));
    Ref<RederEngine::Object> read = PrefsStore::GetObject(Str("prefs-object-set"), table);
    ASSERT_TRUE(Is<EntryTable>(read));
    EXPECT_NE(read.Get(), table.Get()) << "a copy of the default";

    EXPECT_THROW(PrefsStore::SetObject(Str("prefs-object-null"), nullptr), ThrownException);
    EXPECT_FALSE(RederEngine::PlayerPrefs::HasKey(Str("prefs-object-null")));
}

class NamedStopwatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Step(0);
        NamedStopwatch::Reset();
        GameTests::TakeLogEntries();
    }
    static void Step(int64_t seconds) { SetManagedUtcNow(System::DateTime(2026, 3, 1).get_Ticks() + seconds * 10000000); }
};

TEST_F(NamedStopwatchTest, EndWithoutBeginLogsAndChangesNothing)
{
    NamedStopwatch::Begin(Str("load"));
    Step(2);
    NamedStopwatch::End(Str("load"));
    // The records' lines; the last line reads the clock, which keeps running.
    auto records = [] {
        const std::string summary = NamedStopwatch::Summary()->ToUtf8();
        return summary.substr(0, summary.find("since reset"));
    };
    const std::string before = records();
    NamedStopwatch::End(Str("never"));
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("never"), std::string::npos);
    EXPECT_EQ(records(), before);
}

TEST_F(NamedStopwatchTest, TheSummaryCountsFromTheLastBeginAndSkipsOpenNames)
{
    NamedStopwatch::Begin(Str("step"));
    Step(10);
    NamedStopwatch::Begin(Str("step"));
    Step(11);
    NamedStopwatch::End(Str("step"));
    NamedStopwatch::Begin(Str("step"));
    Step(14);
    NamedStopwatch::End(Str("step"));
    NamedStopwatch::Begin(Str("open"));
    const std::string summary = NamedStopwatch::Summary()->ToUtf8();
    EXPECT_NE(summary.find("step: 4.000 s over 2 runs, 2.000 s each"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("open"), std::string::npos);
    // The clock runs on between the steps, so the session's length is 14 s give or take the test's
    // own run time.
    const size_t since = summary.find("since reset: ");
    ASSERT_NE(since, std::string::npos) << summary;
    EXPECT_NEAR(std::stod(summary.substr(since + 13)), 14.0, 0.05) << summary;
    NamedStopwatch::Report();
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);
}
} // namespace
