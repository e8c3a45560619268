// The point leap (its arc from the walk speed, the stretched animation, the three phases, the
// profile input) and the position walk (its answer, its frozen rest, the tangent acceleration).
#include <gtest/gtest.h>
#include <cmath>
#include "api/physics2d/Physics2D.h"
#include "game/characters/states/PointLeapState.h"
#include "game/characters/states/PositionWalkState.h"
#include "game/world/elements/tests/ObjectTestWorld.h"

namespace CharacterTests
{
using RederEngine::RigidbodyConstraints2D;
using RederEngine::Vector2;
using RederEngine::Vector3;

class PointLeapTest : public ObjectWorldTest
{
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        walker = MakeWalker("leaper", 0.0f, 0.0f);
        leap = walker.character->get_gameObject()->AddComponent<PointLeapState>();
        leap->character = walker.character;
        leap->priority = 5;
        leap->profiles = System::Array<LeapProfile>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            (*leap->profiles)[i] = New<LeapProfile>();
            (*leap->profiles)[i]->animState = 2;
        }
        StartScripts();
    }
    // Gravity of the arc as the scale of the world's gravity.
    void SetGravity(float g) { walker.rigidbody->set_gravityScale(g / RederEngine::Physics2D::get_gravity().y); }

    Walker walker;
    Ref<PointLeapState> leap;
};

TEST_F(PointLeapTest, TheArcTakesTheWalkSpeedAndTheAnimationLastsTheWholeLeap)
{
    walker.character->walkSpeed = 6.0f;
    SetGravity(-30.0f);
    (*leap->profiles)[0]->windUp = 0.2f;
    (*leap->profiles)[0]->settleTime = 0.3f;
    walker.player->TakeCalls();
    EXPECT_NEAR(leap->LeapTo(6.0f, 0.0f, 0.0f), 1.5f, 1e-5f);
    EXPECT_NEAR(leap->flightTime, 1.0f, 1e-5f);
    EXPECT_NEAR(leap->launchVelocity.x, 6.0f, 1e-4f);
    EXPECT_NEAR(leap->launchVelocity.y, 15.0f, 1e-4f);
    EXPECT_EQ(walker.player->TakeCalls(), (std::vector<std::string>{"variant 2"}));
    EXPECT_NEAR(walker.player->speed, 0.5f / 1.5f, 1e-6f) << "the state length stretched over 1.5 s";
    EXPECT_TRUE(walker.rigidbody->IsKinematic());
    EXPECT_EQ(walker.character->get_CurrentState().Get(), leap.Get());

    Tick(0.1f);
    EXPECT_TRUE(leap->UpdateState());
    EXPECT_EQ(Text(walker.rigidbody->get_velocity()), Text(Vector2{0.0f, 0.0f})) << "the wind-up holds the body";
    Tick(0.2f);
    EXPECT_TRUE(leap->UpdateState());
    const float f = Now() - walker.character->get_StateStartTime() - 0.2f;
    EXPECT_NEAR(walker.rigidbody->get_velocity().y, 15.0f - 30.0f * f, 1e-3f) << "gravity over the time since take-off";
    Tick(1.0f);
    EXPECT_TRUE(leap->UpdateState()) << "settling";
    EXPECT_FALSE(walker.rigidbody->IsKinematic());
    walker.rigidbody->set_velocity({1.0f, 1.0f});
    Tick(0.3f);
    EXPECT_FALSE(leap->UpdateState());
    EXPECT_EQ(walker.rigidbody->get_velocity().x, 1.0f) << "without stopOnLand the body keeps its velocity";
}

TEST_F(PointLeapTest, ALeapToWhereTheCharacterStandsTakesNoTimeAndKeepsTheAnimationSpeed)
{
    walker.character->walkSpeed = 6.0f;
    const RederEngine::Vector3 at = walker.character->get_Model()->get_position();
    const float speed = walker.player->speed;
    EXPECT_EQ(leap->LeapTo(at.x, at.y, 0.0f), 0.0f);
    EXPECT_EQ(Text(leap->launchVelocity), Text(Vector2{0.0f, 0.0f})) << "no throw, not a NaN velocity";
    EXPECT_EQ(walker.player->speed, speed);
}

TEST_F(PointLeapTest, AHighPointWaitsForTheFreeFallTime)
{
    walker.character->walkSpeed = 10.0f;
    SetGravity(-20.0f);
    (*leap->profiles)[0]->stopOnLand = true;
    EXPECT_NEAR(leap->LeapTo(1.0f, 5.0f, 0.0f), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(leap->launchVelocity.x, 1.414f, 1e-3f);
    EXPECT_NEAR(leap->launchVelocity.y, 14.142f, 1e-3f);
    walker.rigidbody->set_velocity({3.0f, 3.0f});
    Tick(1.0f);
    EXPECT_FALSE(leap->UpdateState());
    EXPECT_EQ(Text(walker.rigidbody->get_velocity()), Text(Vector2{0.0f, 0.0f})) << "stopOnLand stops the body";
}

TEST_F(PointLeapTest, InputsSelectProfilesOrLeapAndActivationNeedsATarget)
{
    for (const float value : {1.5f, 2.5f})
    {
        leap->profileIndex = 0;
        EXPECT_FALSE(leap->HandleInput(1, Box(value)));
        EXPECT_EQ(leap->profileIndex, 2) << value;
    }
    EXPECT_FALSE(leap->TryActivate()) << "no target";
    EXPECT_FALSE(RederEngine::Object::OperatorBool(walker.character->get_CurrentState()));

    Ref<ScriptedState> busy = AddState(walker, "busy", 9);
    walker.character->SetState(busy);
    EXPECT_EQ(Unbox<float>(leap->HandleInput(0, Box(Vector3{2.0f, 0.0f, 0.0f}))), -1.0f) << "refused by the higher state";
    EXPECT_FALSE(walker.rigidbody->IsKinematic());
}

class PositionWalkTest : public ObjectWorldTest
{
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        walker = MakeWalker("walker", 0.0f, 0.0f);
        walker.rigidbody->set_gravityScale(0.0f);
        walk = walker.character->get_gameObject()->AddComponent<PositionWalkState>();
        walk->character = walker.character;
        walk->priority = 1;
        StartScripts();
        walker.ground->grounded = true;
    }
    bool FrozenX() { return (static_cast<int32_t>(walker.rigidbody->get_constraints()) & static_cast<int32_t>(RigidbodyConstraints2D::FreezePositionX)) != 0; }

    Walker walker;
    Ref<PositionWalkState> walk;
};

TEST_F(PositionWalkTest, AWalkToAPointAnswersItsTimeAndStartsOnlyWhenPolled)
{
    EXPECT_TRUE(FrozenX()) << "at rest x is frozen";
    walker.character->walkSpeed = 3.0f;
    EXPECT_NEAR(Unbox<float>(walk->HandleInput(1, Box(Vector3{6.0f, 0.0f, 0.0f}))), 2.0f, 1e-5f);
    EXPECT_EQ(walker.rigidbody->get_position().x, 0.0f);
    EXPECT_TRUE(FrozenX());
    ASSERT_TRUE(walk->TryStart());
    EXPECT_TRUE(walk->running);
    EXPECT_FALSE(FrozenX());
    Tick(0.1f);
    EXPECT_TRUE(walk->UpdateState());
    EXPECT_GT(walker.rigidbody->get_position().x, 0.0f) << "the state writes x";
    EXPECT_EQ(walker.rigidbody->get_velocity().x, 0.0f);

    walker.ground->grounded = false;
    EXPECT_FALSE(walk->UpdateState()) << "dropped in the air";
    EXPECT_TRUE(walk->running);
}

TEST_F(PositionWalkTest, TheSlideSpeedApproachesTheWalkSpeedByTheRemainingDifference)
{
    walk->Enter();
    float previous = 0.0f;
    std::vector<float> steps;
    for (int32_t i = 0; i < 3; ++i)
    {
        Tick(0.02f);
        walk->Drive(nullptr, 4.0f, 10.0f, 1.0f, {0.0f, 1.0f}, {0.0f, 0.0f});
        steps.push_back(walk->slideVelocity.x - previous);
        previous = walk->slideVelocity.x;
    }
    EXPECT_NEAR(steps[0], 0.2f, 1e-4f);
    EXPECT_NEAR(steps[1], 0.19f, 1e-4f);
    EXPECT_NEAR(steps[2], 0.1805f, 1e-4f);
    for (int32_t i = 0; i < 500; ++i)
        walk->Drive(nullptr, 4.0f, 10.0f, 1.0f, {0.0f, 1.0f}, {0.0f, 0.0f});
    EXPECT_LE(walk->slideVelocity.x, 4.0f);
    EXPECT_NEAR(walk->slideVelocity.x, 4.0f, 1e-3f);
}

TEST_F(PositionWalkTest, SmallSteeringAndNoTargetCountAsArrived)
{
    walk->HandleInput(7, Box(0.05f));
    EXPECT_TRUE(walk->IsSteering());
    walk->Enter();
    Tick(0.02f);
    EXPECT_FALSE(walk->UpdateState());
    EXPECT_FALSE(walk->IsSteering()) << "stopped: a point walk without a point";
    EXPECT_FALSE(walk->running);
    EXPECT_TRUE(FrozenX());

    walk->Enter();
    EXPECT_FALSE(walk->UpdateState()) << "no target";
    EXPECT_TRUE(FrozenX());
}
} // namespace CharacterTests
