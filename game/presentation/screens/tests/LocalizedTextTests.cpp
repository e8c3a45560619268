// The localised UI text on the toolkit's real text component.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/assembly/GameAssembly.h"
#include "game/presentation/screens/LocalizedText.h"
#include "game/framework/localisation/LocalisationEntry.h"
#include "game/framework/localisation/Localisation.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"

namespace
{
namespace RE = RederEngine;

// Counts look-ups by the texts handed to the UI text's setter.
class LocalizedTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ToolkitTesting::StartToolkitRuntime(kGameAssembly);
        m_World.Open(kGameAssembly.fileName);
        localisation = RE::ScriptableObject::CreateInstanceGeneric<Localisation>();
        english = localisation->AddLanguage();
        english->language = Localisation::kEnglish;
        english->entries = New<System::Collections::Generic::List<LocalisationEntry>>();
        Add("title", "Welcome");
        localisation->current = english;
        StaticsOf<Localisation>().instance = localisation;
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("caption"));
        owner->AddComponent<RE::RectTransform>();
        text = owner->AddComponent<LocalizedText>();
    }
    void TearDown() override
    {
        StaticsOf<Localisation>().instance = nullptr;
        m_World.Close();
    }
    void Add(const char* key, const char* value)
    {
        Ref<LocalisationEntry> entry = New<LocalisationEntry>();
        entry->key = Str(key);
        entry->text = Str(value);
        english->entries->Add(entry);
        english->ClearTable();
    }
    std::string Shown() { return text->GetText().Get() ? text->GetText()->ToUtf8() : ""; }

    ToolkitTesting::ToolkitWorld m_World;
    Ref<Localisation> localisation;
    Ref<LocalisationLanguage> english;
    Ref<LocalizedText> text;
};

TEST_F(LocalizedTextTest, StartUpShowsTheKeysTextAndAnUnknownKeyShowsNothing)
{
    text->key = Str("title");
    text->Start();
    EXPECT_EQ(Shown(), "Welcome");
    text->SetKey(Str("missing"));
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(text->get_Key()->ToUtf8(), "missing");
}

TEST_F(LocalizedTextTest, SettingTheSameKeyLooksItUpAgain)
{
    text->SetKey(Str("title"));
    english->entries->get_Item(0)->text = Str("Hello again");
    english->ClearTable();
    text->SetKey(Str("title"));
    EXPECT_EQ(Shown(), "Hello again");
}

TEST_F(LocalizedTextTest, ALanguageWithoutTheTableShowsTheEmptyText)
{
    english->entries->Clear();
    english->ClearTable();
    text->SetKey(Str("title"));
    EXPECT_EQ(Shown(), "");
}
} // namespace
