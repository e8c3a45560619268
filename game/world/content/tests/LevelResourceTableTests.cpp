#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/localisation/Localisation.h"
#include "game/world/content/PictureTable.h"
#include "game/world/content/ResolvedAssetSet.h"
#include "game/world/content/WorldResourceSet.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
namespace RE = RederEngine;

Ref<NameTextEntry> NameText(const char* name, const char* text)
{
    Ref<NameTextEntry> entry = New<NameTextEntry>();
    entry->name = Str(name);
    entry->text = Str(text);
    return entry;
}

class LevelResourceTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        Ref<Localisation> localisation = Cast<Localisation>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<Localisation>()));
        localisation->current = New<LocalisationLanguage>();
        localisation->current->language = Localisation::kEnglish;
        StaticsOf<Localisation>().instance = localisation;
        set = Cast<WorldResourceSet>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<WorldResourceSet>()));
        GameTests::TakeLogEntries();
    }
    void TearDown() override { StaticsOf<Localisation>().instance = nullptr; }
    Ref<WorldResourceSet> set;
};

TEST_F(LevelResourceTableTest, TheCompanionNameReplacesTheLastPartWithTheSuffix)
{
    const Ref<System::String> suffix = Str("fr");
    EXPECT_EQ(WorldResourceSet::CompanionName(Str("forest_2_1"), suffix)->ToUtf8(), "forest_2_fr");
    EXPECT_EQ(WorldResourceSet::CompanionName(Str("cover"), suffix)->ToUtf8(), "cover_fr") << "no separator: the whole name";
}

TEST_F(LevelResourceTableTest, ALanguageWithoutASourceAnswersNothingAtOnce)
{
    set->nameEntries = System::Array<NameTextEntry>::New(4);
    (*set->nameEntries)[0] = NameText("forest_1", "The forest");
    (*set->nameEntries)[1] = NameText("empty", "");
    (*set->nameEntries)[2] = NameText("forest_1", "A second text");
    (*set->nameEntries)[3] = NameText("lake_1", "The lake");
    set->OnEnable();
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u) << "the repeated name is logged";

    std::vector<std::string> heard;
    Ref<System::String> text;
    const Ref<FileRequest> started = set->LoadCompanion(Str("forest_1"), System::ActionOf<System::String>::FromLambda([&heard](Ref<System::String> path) {
        heard.push_back(path.Get() ? path->ToUtf8() : "none");
    }), text);
    EXPECT_FALSE(started);
    EXPECT_EQ(heard, std::vector<std::string>{"none"});
    ASSERT_NE(text.Get(), nullptr);
    EXPECT_EQ(text->ToUtf8(), "The forest") << "the first of a repeated name";
    set->LoadCompanion(Str("lake_1"), System::ActionOf<System::String>::FromLambda([](Ref<System::String>) {}), text);
    EXPECT_EQ(text->ToUtf8(), "The lake") << "names after the repeat are still read";
    set->LoadCompanion(Str("empty"), System::ActionOf<System::String>::FromLambda([](Ref<System::String>) {}), text);
    EXPECT_EQ(text.Get(), nullptr) << "an empty text is not in the table";
}

TEST_F(LevelResourceTableTest, APictureTableAnswersNullForAMissingNameAndReportsIt)
{
    Ref<PictureTable> table = Cast<PictureTable>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<PictureTable>()));
    Ref<System::Array<PictureTableEntry>> entries = System::Array<PictureTableEntry>::New(1);
    (*entries)[0] = New<PictureTableEntry>();
    (*entries)[0]->name = Str("forest_1");
    table->set_Entries(entries);
    table->OnEnable();
    GameTests::TakeLogEntries();
    EXPECT_EQ(table->Get(Str("unknown")).Get(), nullptr);
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("unknown"), std::string::npos);
    EXPECT_EQ(table->Get(nullptr).Get(), nullptr);
}

TEST_F(LevelResourceTableTest, ContentWithoutTheResolvedSetAnswersNoSetAndSaysSo)
{
    StaticsOf<ResolvedAssetSet>().instance = nullptr;
    EXPECT_EQ(ResolvedAssetSet::get_Instance().Get(), nullptr);
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("no asset named ResolvedAssets"), std::string::npos) << log[0];
}
} // namespace
