// The tinted group: built from a prefab set at level start, tinted, shown, hidden and faded on
// its inputs through the level's fixed-step timers.
#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/world/elements/TintedGroupElement.h"
#include "game/world/elements/tests/CreatureWorld.h"
#include "game/world/elements/tests/ObjectProbes.h"

namespace CharacterTests
{
using RederEngine::Color;
using RederEngine::GameObject;

class TintedGroupTest : public CreatureWorldTest
{
protected:
    void SetUp() override
    {
        CreatureWorldTest::SetUp();
        Ref<PrefabSetAsset> set = Cast<PrefabSetAsset>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<PrefabSetAsset>()));
        set->prefabSet->prefabSlots->Add(New<GameObject>(Str("part prefab"))->AddComponent<PlaceableProbe>());
        element = New<GameObject>(Str("tinted"))->AddComponent<TintedGroupElement>();
        element->library = set;
        runtime->partLibrary = set;
        element->parts = System::Array<PlacedItem>::New(2);
        const Color colours[] = {{1, 1, 1, 1}, {1, 0, 0, 0.5f}};
        for (int32_t i = 0; i < 2; ++i)
        {
            (*element->parts)[i] = New<PlacedItem>();
            (*element->parts)[i]->color = colours[i];
        }
        element->StartInLevel(runtime);
    }
    Color PartColour(int32_t i) { return Cast<PlaceableProbe>(element->group->GetChild(i)->get_gameObject()->GetComponent<PlaceableProbe>())->colour; }
    void Steps(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            runtime->FixedUpdate();
    }

    Ref<TintedGroupElement> element;
};

TEST_F(TintedGroupTest, TheGroupIsBuiltUnderTheSpaceAndATintScalesEveryPart)
{
    ASSERT_TRUE(RederEngine::Object::OperatorBool(element->group));
    EXPECT_EQ(2, element->group->get_childCount());
    EXPECT_FALSE(RederEngine::Object::OperatorBool(element->library)) << "cleared once built";
    EXPECT_EQ(element->group.Get(), Cast<RederEngine::Transform>(element->OnInput(5, nullptr)).Get());
    element->OnInput(4, Box(Color{1.0f, 1.0f, 1.0f, 0.5f}));
    EXPECT_EQ(0.5f, PartColour(0).a);
    EXPECT_EQ(0.25f, PartColour(1).a);
    EXPECT_EQ(1.0f, PartColour(1).r);
    EXPECT_EQ(0.0f, PartColour(1).g);
}

TEST_F(TintedGroupTest, ThePreviewTakesTheScenesLevelLibraryAndStandsAtTheElementsPoint)
{
    element->pointX = 3.0f;
    element->pointY = 1.0f;
    Ref<RederEngine::Transform> parent = New<GameObject>(Str("preview parent"))->get_transform();
    Ref<RederEngine::Transform> preview = element->BuildPreview(parent);
    ASSERT_TRUE(preview) << "the element's library is gone after its start: the level's is taken";
    EXPECT_EQ(preview->get_parent().Get(), parent.Get());
    EXPECT_EQ(2, preview->get_childCount());
    EXPECT_EQ(preview->get_position().x, element->GetWorldPoint(nullptr).x);
    EXPECT_EQ(preview->get_position().y, element->GetWorldPoint(nullptr).y);
}

TEST_F(TintedGroupTest, FadingInAHiddenGroupShowsItFromTransparentToThePartAlphas)
{
    element->OnInput(0, nullptr);
    EXPECT_FALSE(element->group->get_gameObject()->get_activeSelf());
    element->OnInput(3, nullptr);
    EXPECT_TRUE(element->group->get_gameObject()->get_activeSelf());
    EXPECT_EQ(0.0f, PartColour(0).a);
    Steps(9); // 0.15 of 0.3 s
    EXPECT_NEAR(0.5f, PartColour(0).a, 1e-4f);
    EXPECT_NEAR(0.25f, PartColour(1).a, 1e-4f);
    Steps(12);
    EXPECT_FLOAT_EQ(1.0f, PartColour(0).a);
    EXPECT_FLOAT_EQ(0.5f, PartColour(1).a);
}

TEST_F(TintedGroupTest, AFadeOutThenAFadeInReturnsToThePartAlphasTimesTheTint)
{
    element->SetTint(1.0f, 1.0f, 1.0f, 0.5f);
    element->OnInput(2, nullptr);
    Steps(21);
    EXPECT_FLOAT_EQ(0.0f, PartColour(0).a);
    element->OnInput(3, nullptr);
    Steps(21);
    EXPECT_FLOAT_EQ(0.5f, PartColour(0).a);
    EXPECT_FLOAT_EQ(0.25f, PartColour(1).a);
}

TEST_F(TintedGroupTest, TheGroupMovesToAGivenTransformAndOtherValuesAreRefused)
{
    Ref<RederEngine::Transform> holder = New<GameObject>(Str("holder"))->get_transform();
    element->OnInput(6, holder);
    EXPECT_EQ(holder.Get(), element->group->get_parent().Get());
    EXPECT_THROW(element->OnInput(6, Str("not a transform")), ThrownException);
}
TEST_F(TintedGroupTest, AForeignPrefabSetNeedsTheLevelsLeaveAndIsRegisteredOnce)
{
    Ref<PrefabSetAsset> foreign = Cast<PrefabSetAsset>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<PrefabSetAsset>()));
    foreign->prefabSet->prefabSlots->Add(New<GameObject>(Str("foreign prefab"))->AddComponent<PlaceableProbe>());
    Ref<TintedGroupElement> refused = New<GameObject>(Str("refused"))->AddComponent<TintedGroupElement>();
    refused->library = foreign;
    refused->parts = element->parts;
    LogCapture log;
    EXPECT_THROW(refused->StartInLevel(runtime), ThrownException);
    EXPECT_EQ(log.Count(), 1u) << "logged with the element";
    EXPECT_FALSE(RederEngine::Object::OperatorBool(refused->group));

    runtime->allowForeignLibraries = true;
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<TintedGroupElement> admitted = New<GameObject>(Str("admitted"))->AddComponent<TintedGroupElement>();
        admitted->library = foreign;
        admitted->parts = element->parts;
        admitted->StartInLevel(runtime);
        EXPECT_TRUE(RederEngine::Object::OperatorBool(admitted->group));
    }
    EXPECT_EQ(runtime->registeredLibraries->get_Count(), 1) << "registered once";
    EXPECT_FALSE(runtime->RegisterLibrary(foreign));
}

} // namespace CharacterTests
