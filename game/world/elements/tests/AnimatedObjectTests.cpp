// Animated objects placed in a running level: spawning once, handing on the body, state inputs.
#include <gtest/gtest.h>
#include "api/physics2d/Rigidbody2D.h"
#include "engine/core/logging/LogCapture.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/tests/PoseTestAssets.h"
#include "game/world/elements/AnimatedObjectElement.h"
#include "game/world/elements/tests/CreatureProbes.h"
#include "game/world/elements/tests/CreatureWorld.h"
#include "game/world/elements/tests/OutputTables.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Rigidbody2D;

class AnimatedObjectTest : public CreatureWorldTest
{
protected:
    void SetUp() override
    {
        CreatureWorldTest::SetUp();
        prefab = New<GameObject>(Str("thing"))->AddComponent<CloneablePlayer>();
        prefab->set_Target(prefab->get_transform());
        CreaturePlayerCalls().clear();
    }
    Ref<AnimatedObjectElement> Element(bool wireBody)
    {
        Ref<AnimatedObjectElement> element = New<GameObject>(Str("animated"))->AddComponent<AnimatedObjectElement>();
        element->prefab = prefab;
        element->pointX = 2.0f;
        element->pointY = 1.0f;
        element->z = 0.5f;
        element->initialState = 5;
        if (wireBody)
            element->set_Outputs(GameTests::OutputTableTo({{Probe("target"), 0}, {Probe("body"), 7}}));
        else
            element->set_Outputs(GameTests::OutputTableTo({{Probe("target"), 0}}));
        return element;
    }
    static std::string TakeCalls()
    {
        std::string text;
        for (const std::string& call : CreaturePlayerCalls())
            text += call + " ";
        CreaturePlayerCalls().clear();
        return text;
    }

    Ref<CloneablePlayer> prefab;
};

TEST_F(AnimatedObjectTest, SpawnsOnceUnderTheLevelRootAndHandsOnItsTarget)
{
    Ref<AnimatedObjectElement> element = Element(false);
    element->StartInLevel(runtime);
    ASSERT_TRUE(Object::OperatorBool(element->instance));
    Ref<RederEngine::Transform> placed = element->instance->get_transform();
    EXPECT_TRUE(Object::OperatorEquals(placed->get_parent(), runtime->get_SpaceRoot()));
    const RederEngine::Vector3 local = placed->get_localPosition();
    EXPECT_EQ(local.x, 2.0f);
    EXPECT_EQ(local.y, 1.0f);
    EXPECT_EQ(local.z, 0.5f);
    EXPECT_EQ(TakeCalls(), "colour 50 play 5 ");
    EXPECT_EQ(TakeWires(), "target:0 ");
    EXPECT_FALSE(Object::OperatorBool(element->instance->GetComponent<Rigidbody2D>())) << "nothing wired at position 1";

    Ref<AnimStatePlayer> first = element->instance;
    element->StartInLevel(runtime);
    element->OnInput(AnimatedObjectElement::kHangInput, nullptr);
    EXPECT_TRUE(Object::OperatorEquals(element->instance, first));
    EXPECT_EQ(TakeWires(), "") << "a live object is not spawned again";
}

TEST_F(AnimatedObjectTest, AWiredPositionOneGetsAKinematicInterpolatedBody)
{
    Ref<AnimatedObjectElement> element = Element(true);
    element->StartInLevel(runtime);
    EXPECT_EQ(TakeWires(), "target:0 body:7 ");
    Ref<Rigidbody2D> body = element->instance->GetComponent<Rigidbody2D>();
    ASSERT_TRUE(Object::OperatorBool(body));
    EXPECT_EQ(body->get_bodyType(), RederEngine::RigidbodyType2D::Kinematic);
    EXPECT_EQ(body->get_interpolation(), RederEngine::RigidbodyInterpolation2D::Interpolate);
}

TEST_F(AnimatedObjectTest, StateInputsPlayTheIdMinusThreeAndReplayOnceAfterInputTwo)
{
    Ref<AnimatedObjectElement> element = Element(false);
    element->OnInput(3, nullptr);
    EXPECT_EQ(TakeCalls(), "") << "nothing to play before the spawn";
    element->StartInLevel(runtime);
    TakeCalls();
    for (auto [input, played] : {std::pair{3, "play 0 "}, {1026, "play 1023 "}, {1030, "play 1027 "}, {1030, ""}})
    {
        element->OnInput(input, nullptr);
        EXPECT_EQ(TakeCalls(), played) << input;
    }
    element->OnInput(2, nullptr);
    element->OnInput(1030, nullptr);
    element->OnInput(1030, nullptr);
    EXPECT_EQ(TakeCalls(), "variant 1027 ") << "one replay, then the ordinary path";
    element->forcePlay = true;
    element->OnInput(1030, nullptr);
    EXPECT_EQ(TakeCalls(), "play 1027 ");
}

TEST_F(AnimatedObjectTest, TintInputColoursTheInstanceOnlyAndDepthAndFlipMoveIt)
{
    Ref<AnimatedObjectElement> element = Element(false);
    element->StartInLevel(runtime);
    TakeCalls();
    element->OnInput(AnimatedObjectElement::kTintInput, Box(RederEngine::Color{0.2f, 0.3f, 0.4f, 1.0f}));
    EXPECT_EQ(TakeCalls(), "colour 20 ");
    EXPECT_EQ(element->color.r, 0.5f) << "the element's colour stays for a later respawn";

    element->OnInput(0, Box(3.0f));
    EXPECT_EQ(element->instance->get_transform()->get_localPosition().z, 3.0f);
    EXPECT_EQ(element->instance->get_transform()->get_localPosition().x, 2.0f);
    element->OnInput(1, nullptr);
    EXPECT_LT(element->instance->get_transform()->get_localScale().x, 0.0f);

    // The editor's look stands at the element's world point, depth included.
    Ref<RederEngine::Transform> look = New<GameObject>(Str("look"))->get_transform();
    element->ApplyLook(look);
    EXPECT_EQ(look->get_position().x, 2.0f);
    EXPECT_EQ(look->get_position().z, 3.0f);
}

TEST_F(AnimatedObjectTest, HangingWithoutABodyReparentsAndAWrongClassIsAnInvalidCast)
{
    Ref<AnimatedObjectElement> element = Element(false);
    Ref<GameObject> holder = New<GameObject>(Str("holder"));
    element->OnInput(AnimatedObjectElement::kHangInput, holder->get_transform());
    ASSERT_TRUE(Object::OperatorBool(element->instance));
    EXPECT_TRUE(Object::OperatorEquals(element->instance->get_transform()->get_parent(), holder->get_transform()));
    EXPECT_THROW(element->OnInput(AnimatedObjectElement::kHangInput, Box(1.0f)), ThrownException);
}
// The editor's preview: a posed object under the given parent, resting on the first pose of its
// initial state; a pose the data lacks is logged, and nothing plays.
TEST_F(AnimatedObjectTest, ThePreviewRestsOnTheInitialStatesFirstPoseOrLogsThatItIsMissing)
{
    Ref<GameObject> object = New<GameObject>(Str("posed"));
    Ref<PoseMeshRenderer> renderer = object->AddComponent<PoseMeshRenderer>();
    renderer->SetAsset(PoseTestAssets::MakeAsset({{"body", -1, std::vector<float>(20, 0.0f), 0.0f, 0.0f}}, {{0, 9}, {10, 19}}));
    Ref<PoseAnimStatePlayer> posed = object->AddComponent<PoseAnimStatePlayer>();
    posed->set_PoseTarget(renderer);
    posed->set_Target(object->get_transform());
    posed->animStates = System::Array<WeightedPicker>::New(1);
    Ref<WeightedPicker> state = New<WeightedPicker>();
    state->entries = System::Array<WeightedEntry>::New(1);
    (*state->entries)[0] = New<WeightedEntry>();
    (*posed->animStates)[0] = state;
    Ref<AnimatedObjectElement> element = Element(false);
    element->prefab = posed;
    element->initialState = 0;
    EXPECT_FALSE(element->GetSlotValue(1)) << "no object yet, so no body to hand out";
    Ref<RederEngine::Transform> parent = New<GameObject>(Str("preview"))->get_transform();
    for (const int32_t pose : {1, 7})
    {
        (*state->entries)[0]->value = pose;
        element->instance = nullptr;
        LogCapture log;
        Ref<RederEngine::Transform> shown = element->SpawnPreview(parent);
        size_t missing = 0;
        for (const std::string& message : log.Messages())
            missing += message.find("is not in its pose data: pose 7") != std::string::npos ? 1 : 0;
        ASSERT_TRUE(Object::OperatorBool(shown)) << pose;
        EXPECT_TRUE(Object::OperatorEquals(shown->get_parent(), parent));
        Ref<PoseMeshRenderer> shownRenderer = shown->GetComponent<PoseMeshRenderer>();
        if (pose == 1)
        {
            EXPECT_EQ(shownRenderer->get_CurrentRangeIndex(), 1);
            EXPECT_EQ(shownRenderer->get_Time(), 0.0f);
            EXPECT_EQ(missing, 0u);
        }
        else
        {
            EXPECT_NE(shownRenderer->get_CurrentRangeIndex(), 7);
            EXPECT_EQ(missing, 1u) << "pose 7 is not among the two";
        }
    }
    EXPECT_EQ(TakeWires(), "") << "a preview hands nothing on";
}
} // namespace CharacterTests
