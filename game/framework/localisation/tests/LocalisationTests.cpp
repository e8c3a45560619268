#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/localisation/LocalisationEntry.h"
#include "game/framework/localisation/Localisation.h"
#include "game/tests/SceneDouble.h"

namespace
{
class LocalisationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<Localisation>().instance = nullptr;
        asset = New<Localisation>();
    }
    // A language with the given key/text pairs.
    Ref<LocalisationLanguage> Language(int32_t number, std::initializer_list<std::pair<const char*, const char*>> texts)
    {
        Ref<LocalisationLanguage> language = asset->AddLanguage();
        language->language = number;
        language->entries = New<System::Collections::Generic::List<LocalisationEntry>>();
        for (auto [key, text] : texts)
        {
            Ref<LocalisationEntry> entry = New<LocalisationEntry>();
            entry->key = Str(key);
            entry->text = Str(text);
            language->entries->Add(entry);
        }
        return language;
    }
    static std::string Text(const Ref<System::String>& text) { return text.Get() ? text->ToUtf8() : "null"; }

    Ref<Localisation> asset;
};

TEST_F(LocalisationTest, TheSystemLanguageIsChosenWhenShippedElseTheDefault)
{
    Language(10, {{"hello", "Hello"}});
    Language(14, {{"hello", "Bonjour"}});
    GameTests::Scene().systemLanguage = 14;
    EXPECT_EQ(Text(asset->Lookup(Str("hello"))), "Bonjour");
    GameTests::Scene().systemLanguage = 22;
    EXPECT_EQ(asset->get_CurrentLanguage(), 14) << "the choice is kept";

    Ref<Localisation> other = New<Localisation>();
    std::swap(asset, other);
    Language(10, {{"hello", "Hello"}});
    EXPECT_EQ(Text(asset->Lookup(Str("hello"))), "Hello");
    EXPECT_EQ(Text(asset->get_Current()->get_Name()), "English");
}

TEST_F(LocalisationTest, SetLanguageFindsOnlyShippedLanguagesIncludingNewOnes)
{
    Language(10, {{"k", "en"}});
    EXPECT_FALSE(asset->SetLanguage(15));
    EXPECT_EQ(asset->get_CurrentLanguage(), 10);
    Language(15, {{"k", "de"}});
    EXPECT_TRUE(asset->SetLanguage(15)) << "the table is rebuilt after AddLanguage";
    EXPECT_EQ(Text(asset->Lookup(Str("k"))), "de");
}

TEST_F(LocalisationTest, LookupsOfRepeatedMissingAndNullKeys)
{
    Language(10, {{"k", "first"}, {"k", "later"}});
    EXPECT_EQ(Text(asset->Lookup(Str("k"))), "later");

    Ref<System::String> text = Str("stale");
    EXPECT_FALSE(asset->TryLookup(nullptr, text));
    EXPECT_EQ(text.Get(), nullptr);
    EXPECT_EQ(Text(asset->LookupOr(Str("absent"), Str("fallback"))), "fallback");
    EXPECT_THROW(asset->Lookup(Str("absent")), ThrownException);
}

TEST_F(LocalisationTest, AnAssetWithoutLanguagesAnswersTheMissingText)
{
    EXPECT_EQ(Text(asset->Lookup(Str("k"))), Localisation::kMissingText);
    Ref<System::String> text;
    EXPECT_FALSE(asset->TryLookup(Str("k"), text));
    EXPECT_EQ(Text(text), Localisation::kMissingText);
}

TEST_F(LocalisationTest, TheInstanceIsLoadedByNameAndTheLanguageIdsEnumerateAgain)
{
    Language(10, {});
    Language(34, {});
    GameTests::SetResource(Localisation::kAssetName, asset);
    EXPECT_EQ(Localisation::get_Instance().Get(), asset.Get());

    Ref<LanguageIdSequence> ids = asset->get_LanguageIds();
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<int32_t> seen;
        for (Ref<LanguageEnumerator> walk = ids->GetEnumerator(); walk->MoveNext();)
            seen.push_back(static_cast<int32_t>(walk->get_Current()));
        EXPECT_EQ(seen, (std::vector<int32_t>{10, 34}));
    }

    // A walk that ran past the end stays finished, even when a language is added after it.
    Ref<LanguageEnumerator> walk = ids->GetEnumerator();
    while (walk->MoveNext())
    {
    }
    Language(10, {});
    EXPECT_FALSE(walk->MoveNext());
    Ref<LanguageEnumerator> again = ids->GetEnumerator();
    std::vector<int32_t> seen;
    while (again->MoveNext())
        seen.push_back(static_cast<int32_t>(again->get_Current()));
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 34, 10})) << "a repeated language is yielded once per table";
}
} // namespace
