// Platform selection, the floating message's fade and the colour palette.
#include <gtest/gtest.h>
#include <algorithm>
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "api/core/GameObject.h"
#include "game/director/social/PartCollection.h"
#include "game/services/platform/PlatformSelection.h"
#include "game/services/platform/PlatformVariant.h"
#include "game/world/contraptions/FloatingMessage.h"
#include "game/world/content/ResourceSelectorPlatform.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
Ref<PlatformSelection> Selection(std::initializer_list<PlatformMapping> mappings, std::initializer_list<int32_t> occupied)
{
    Ref<PlatformSelection> selection = Cast<PlatformSelection>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<PlatformSelection>()));
    selection->mappings = System::Array<PlatformMapping>::New(int32_t(mappings.size()));
    int32_t i = 0;
    for (const PlatformMapping& mapping : mappings)
        (*selection->mappings)[i++] = mapping;
    for (int32_t slot = 0; slot < 4; ++slot)
        selection->entries->Add(New<PlatformEntry>());
    for (int32_t slot = 0; slot < 4; ++slot)
        if (std::find(occupied.begin(), occupied.end(), slot) == occupied.end())
            selection->entries->RemoveAt(slot);
    selection->defaultIndex = 9;
    return selection;
}

TEST(PlatformSelectionTest, ResolvesTheOverrideThenTheFirstMappingThenTheDefault)
{
    struct Case
    {
        const char* name;
        int32_t overrideIndex;
        std::initializer_list<PlatformMapping> mappings;
        int32_t expected;
    };
    const Case cases[] = {
        {"no override, a mapping", -1, {{8, 2}}, 2},
        {"an override naming an empty slot", 1, {{8, 2}}, 2},
        {"an override naming an occupied slot", 3, {{8, 2}}, 3},
        {"nothing applies", -1, {}, 9},
        {"two mappings", -1, {{8, 0}, {8, 3}}, 0},
    };
    for (const Case& c : cases)
    {
        Ref<PlatformSelection> selection = Selection(c.mappings, {0, 2, 3});
        selection->set_OverrideIndex(c.overrideIndex);
        EXPECT_EQ(selection->Resolve(8), c.expected) << c.name;
    }
}

// The asset chooses when it first loads: readers never see the index it was saved with.
TEST(PlatformSelectionTest, TheLoadedAssetHasSelectedForTheRunningPlatform)
{
    GameTests::ResetScene();
    StaticsOf<PlatformSelection>().instance = nullptr;
    EXPECT_EQ(PlatformSelection::PlatformCode(), 0) << "no asset";
    Ref<PlatformSelection> selection = Selection({{11, 1}, {8, 2}}, {0, 2, 3});
    selection->SelectedIndex = 3;
    GameTests::SetPlatform(8);
    GameTests::SetResource(PlatformSelection::kAssetName, selection);
    EXPECT_EQ(PlatformSelection::PlatformCode(), 2);
    selection->SelectedIndex = 3;
    EXPECT_EQ(PlatformSelection::PlatformCode(), 3) << "once: a kept asset is not asked again";
    StaticsOf<PlatformSelection>().instance = nullptr;
}

TEST(PlatformSelectionTest, TheResourceChooserPicksByTheSelectedPlatformAndAnswersTheAsset)
{
    GameTests::ResetScene();
    StaticsOf<PlatformSelection>().instance = nullptr;
    Ref<PlatformSelection> selection = Selection({{8, 2}}, {0, 2, 3});
    GameTests::SetPlatform(8);
    GameTests::SetResource(PlatformSelection::kAssetName, selection);
    Ref<ResourceSelectorPlatform> chooser = Cast<ResourceSelectorPlatform>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ResourceSelectorPlatform>()));
    Ref<ResourceSelector> configurations[] = {ResourceSelector::Create(), ResourceSelector::Create()};
    for (int32_t platform : {0, 2})
    {
        Ref<PlatformChoice> choice = New<PlatformChoice>();
        choice->configuration = configurations[platform / 2];
        choice->platform = platform;
        chooser->choices->Add(choice);
    }
    EXPECT_EQ(chooser->Select().Get(), selection.Get());
    EXPECT_EQ(chooser->get_Selected().Get(), configurations[1].Get());
    StaticsOf<PlatformSelection>().instance = nullptr;
}

TEST(PlatformVariantTest, PicksTheFirstVariantOfTheIndexElseTheDefault)
{
    Ref<PlatformVariant> variant = Cast<PlatformVariant>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<PlatformVariant>()));
    variant->defaultEntry = New<PlatformVariantEntry>();
    variant->variants = System::Array<PlatformVariantEntry>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*variant->variants)[i] = New<PlatformVariantEntry>();
        (*variant->variants)[i]->platformIndex = i == 2 ? 1 : i;
    }
    variant->SelectFor(1);
    EXPECT_EQ(variant->get_Selected().Get(), (*variant->variants)[1].Get());
    variant->SelectFor(5);
    EXPECT_EQ(variant->get_Selected().Get(), variant->defaultEntry.Get());
}

TEST(IntKeyedTableTest, ALaterEntryOfTheSameKeyWinsAfterLoading)
{
    Ref<IntKeyedTable> table = Cast<IntKeyedTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<IntKeyedTable>()));
    table->entries = System::Array<IntKeyedEntry>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*table->entries)[i] = IntKeyedEntry{i == 2 ? 4 : i + 3, System::Array<System::Object>::New(i + 1)};
    table->OnAfterDeserialize();
    Ref<System::Array<System::Object>> value;
    ASSERT_TRUE(table->TryGetValue(4, value));
    EXPECT_EQ(value->get_Length(), 3);
    EXPECT_FALSE(table->TryGetValue(9, value));
    IntKeyedEntry copy = (*table->entries)[0].Copy();
    EXPECT_EQ(copy.key, 3);
    EXPECT_NE(copy.value.Get(), (*table->entries)[0].value.Get());
}

TEST(FloatingMessageTest, FadesAndShrinksInThenGrowsOut)
{
    struct Case
    {
        float t, factor, alpha;
    };
    for (const Case& c : {Case{0.0f, 1.3f, 0.0f}, Case{0.5f, 1.0f, 1.0f}, Case{1.0f, 1.3f, 0.0f}, Case{0.05f, 1.15f, 0.5f}})
    {
        float factor = 0, alpha = 0;
        FloatingMessage::Fade(c.t, 0.3f, 3.0f, factor, alpha);
        EXPECT_NEAR(factor, c.factor, 1e-5f) << c.t;
        EXPECT_NEAR(alpha, c.alpha, 1e-5f) << c.t;
    }
}

TEST(ColorPaletteTest, WrapsTheIndexAndRefusesAnEmptyPalette)
{
    Ref<ColorPalette> palette = Cast<ColorPalette>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ColorPalette>()));
    palette->colours = System::Array<RederEngine::Color>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*palette->colours)[i] = {float(i), 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(palette->GetColor(7).r, 1.0f);
    EXPECT_THROW(palette->GetColor(-1), ThrownException);
    palette->colours = System::Array<RederEngine::Color>::New(0);
    EXPECT_THROW(palette->GetColor(0), ThrownException);
}
TEST(PartCollectionTest, AnObjectWithoutPartsHasEmptyLists)
{
    GameTests::ResetScene();
    Ref<PartCollection> parts = New<PartCollection>(New<RederEngine::GameObject>(Str("plain")));
    EXPECT_EQ(parts->ReadStates()->get_Length(), 0);
    EXPECT_EQ(parts->TotalCount(), 0);
}
} // namespace
