// The placed elements that act on the hero, on the real 2D world with a real hero.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/elements/MoveCharacterElement.h"
#include "game/characters/states/GroundPoundState.h"
#include "game/characters/states/LaunchState.h"
#include "game/characters/states/MoveTargetState.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Quaternion;

class HeroElementTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        runtime->hero = rig.hero;
        owner->SetActive(true); // an inactive level hides itself from its elements
    }
    // An element under the level's object, so it finds the level's hero.
    template <typename T>
    Ref<T> InLevel(const char* name)
    {
        Ref<T> element = New<GameObject>(Str(name))->AddComponent<T>();
        element->get_transform()->SetParent(runtime->get_transform(), false);
        return element;
    }

    HeroRig rig;
    Ref<LevelRuntime> runtime;
};

TEST_F(HeroElementTest, MoveCharacterPlacesTurnsStopsAndEndsTheAbility)
{
    Ref<MoveCharacterElement> move = InLevel<MoveCharacterElement>("move");
    // The stored point is used as it is: a moved level object does not shift it.
    runtime->get_transform()->set_position({100.0f, 50.0f, 0.0f});
    move->pointX = 5.0f;
    move->pointY = 2.0f;
    move->localRotation = Quaternion::Euler(0.0f, 180.0f, 0.0f);
    rig.hero->get_WalkState()->target.point.x = 9.0f;
    rig.walker.character->SetState(rig.pound);
    ASSERT_TRUE(Object::OperatorEquals(rig.walker.character->get_CurrentState(), rig.pound));

    EXPECT_EQ(move->OnInput(0, nullptr), nullptr);

    const RederEngine::Vector3 centre = rig.walker.character->GetMidPoint();
    EXPECT_NEAR(centre.x, 5.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 2.0f, 1e-4f);
    EXPECT_NEAR(centre.z, 0.0f, 1e-4f);
    const Quaternion turned = rig.hero->get_ModelLocalRotation();
    EXPECT_NEAR(std::fabs(Quaternion::Dot(turned, move->localRotation)), 1.0f, 1e-5f);
    EXPECT_TRUE(std::isnan(rig.hero->get_WalkState()->target.point.x));
    EXPECT_FALSE(Object::OperatorBool(rig.walker.character->get_CurrentState())) << "the ground pound ended";
}

TEST_F(HeroElementTest, MoveCharacterIgnoresOtherInputsAndLeavesOtherStates)
{
    Ref<MoveCharacterElement> move = InLevel<MoveCharacterElement>("move");
    move->pointX = 5.0f;
    const RederEngine::Vector3 before = rig.hero->get_ModelPosition();
    for (int32_t input : {1, 2, -1})
        move->OnInput(input, nullptr);
    EXPECT_EQ(rig.hero->get_ModelPosition().x, before.x);

    // A state that is no ability (the launch) is not the element's to end.
    rig.walker.character->SetState(rig.launch);
    move->OnInput(0, nullptr);
    EXPECT_TRUE(Object::OperatorEquals(rig.walker.character->get_CurrentState(), rig.launch));
}

TEST_F(HeroElementTest, MoveCharacterWithoutALevelIsANullReference)
{
    Ref<MoveCharacterElement> loose = New<GameObject>(Str("loose"))->AddComponent<MoveCharacterElement>();
    EXPECT_THROW(loose->OnInput(0, nullptr), ThrownException);
    runtime->hero = nullptr;
    EXPECT_THROW(InLevel<MoveCharacterElement>("move")->OnInput(0, nullptr), ThrownException);
}
} // namespace CharacterTests
