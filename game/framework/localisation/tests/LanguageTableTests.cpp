// A language's texts by key and the sequence of the shipped languages.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/localisation/LocalisationEntry.h"
#include "game/framework/localisation/Localisation.h"
#include "game/tests/SceneDouble.h"

namespace
{
constexpr int32_t kEnglish = 10, kFrench = 14;

Ref<LocalisationEntry> Entry(const char* key, const char* text)
{
    Ref<LocalisationEntry> entry = New<LocalisationEntry>();
    entry->key = Str(key);
    entry->text = Str(text);
    return entry;
}

class LanguageTableTest : public testing::Test
{
protected:
    void SetUp() override { GameTests::ResetScene(); }
};

TEST_F(LanguageTableTest, ALaterEntryOfARepeatedKeyWinsAndNewEntriesWaitForClearTable)
{
    Ref<LocalisationLanguage> language = New<LocalisationLanguage>();
    language->entries = New<System::Collections::Generic::List<LocalisationEntry>>();
    language->entries->Add(Entry("a", "1"));
    language->entries->Add(Entry("b", "2"));
    language->entries->Add(Entry("a", "3"));
    EXPECT_EQ(language->GetText(Str("a"))->ToUtf8(), "3");
    EXPECT_EQ(language->textTable->get_Count(), 2);

    language->entries->Add(Entry("c", "4"));
    Ref<System::String> text;
    EXPECT_FALSE(language->TryGetText(Str("c"), text)) << "the table was built before";
    language->ClearTable();
    EXPECT_TRUE(language->TryGetText(Str("c"), text));
    EXPECT_EQ(text->ToUtf8(), "4");

    Ref<LocalisationLanguage> none = New<LocalisationLanguage>();
    EXPECT_EQ(none->entries.Get(), nullptr) << "a language made at run time has no list";
    EXPECT_FALSE(none->TryGetText(Str("a"), text)) << "a language without entries has an empty table";
    EXPECT_THROW(none->GetText(Str("a")), ThrownException);
}

TEST_F(LanguageTableTest, TheLanguagesAreWalkedInListOrderWithRepeatsAndStayEnded)
{
    Ref<Localisation> asset = New<Localisation>();
    for (int32_t number : {kEnglish, kFrench, kEnglish})
        asset->AddLanguage()->language = number;
    Ref<LanguageEnumerator> walk = asset->get_LanguageIds()->GetEnumerator();
    std::vector<int32_t> seen;
    while (walk->MoveNext())
    {
        seen.push_back(static_cast<int32_t>(walk->get_Current()));
        // The untyped Current, as a managed foreach reads it: a boxed language, not a number.
        Ref<System::Object> boxed = static_cast<System::Collections::IEnumerator*>(walk.Get())->get_Current();
        EXPECT_EQ(ManagedObjectClassOf(boxed.Get())->fullName, "RederEngine.SystemLanguage");
        EXPECT_EQ(Unbox<RederEngine::SystemLanguage>(boxed), walk->get_Current());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{kEnglish, kFrench, kEnglish}));
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_THROW(walk->Reset(), ThrownException);
}
} // namespace
