// Walking by force and the creature body: the drive along the ground, walking, turning, the walk
// animation, grip at rest and in the air.
#include <cmath>
#include "api/core/Transform.h"
#include "api/core/Time.h"
#include "api/physics2d/Physics2D.h"
#include "game/characters/core/CharacterMotion.h"
#include "game/characters/core/tests/CharacterWorld.h"

namespace CharacterTests
{
using RederEngine::Vector2;
using Strings = std::vector<std::string>;

class MotionTest : public CharacterWorldTest
{
protected:
    // A weightless body of mass 3 at rest, away from everything.
    Ref<RederEngine::Rigidbody2D> MakeFloatingBody(float x, float mass)
    {
        Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("floating"));
        object->get_transform()->set_position({x, 50.0f, 0.0f});
        Ref<RederEngine::Rigidbody2D> body = object->AddComponent<RederEngine::Rigidbody2D>();
        body->set_gravityScale(0.0f);
        body->set_freezeRotation(true);
        body->set_mass(mass);
        return body;
    }
    static constexpr float kStep = 1.0f / 60.0f;
};

TEST_F(MotionTest, TheDrivePushesAlongTheGroundTangentTowardTheWantedSpeed)
{
    struct Case
    {
        Vector2 velocity, normal, expectedAcceleration;
    };
    // a = k * acceleration along the tangent, with k = min(1, (2 - u) / 2).
    for (const Case& c : {Case{{0.0f, 0.0f}, {0.0f, 1.0f}, {10.0f, 0.0f}}, Case{{1.5f, 0.0f}, {0.0f, 1.0f}, {2.5f, 0.0f}},
                          Case{{0.0f, 0.0f}, {0.6f, 0.8f}, {8.0f, -6.0f}}, Case{{3.0f, 0.0f}, {0.0f, 1.0f}, {-5.0f, 0.0f}}})
    {
        Ref<RederEngine::Rigidbody2D> body = MakeFloatingBody(0.0f, 3.0f);
        body->set_velocity(c.velocity);
        const float g = CharacterMotion::DriveAlongGround(body, nullptr, true, 2.0f, {0.0f, 0.0f}, 10.0f, 1.0f, c.normal, {0.0f, 0.0f});
        EXPECT_EQ(g, 0.0f);
        Frame();
        const Vector2 v = body->get_velocity();
        EXPECT_NEAR(v.x, c.velocity.x + c.expectedAcceleration.x * kStep, 1e-4f) << c.velocity.x << " on " << c.normal.x;
        EXPECT_NEAR(v.y, c.velocity.y + c.expectedAcceleration.y * kStep, 1e-4f) << c.velocity.x << " on " << c.normal.x;
        RederEngine::Object::Destroy(body->get_gameObject());
    }
}

TEST_F(MotionTest, WithoutAlwaysABodyAtFullSpeedIsNotPushed)
{
    Ref<RederEngine::Rigidbody2D> body = MakeFloatingBody(0.0f, 3.0f);
    body->set_velocity({2.5f, 0.0f});
    CharacterMotion::Drive(body, nullptr, 2.0f, {0.0f, 0.0f}, 10.0f, 1.0f, {0.0f, 1.0f});
    Frame();
    EXPECT_NEAR(body->get_velocity().x, 2.5f, 1e-5f);
}

TEST_F(MotionTest, AMovingGroundIsPushedBackAtTheSamePoint)
{
    Ref<RederEngine::Rigidbody2D> body = MakeFloatingBody(0.0f, 3.0f);
    Ref<RederEngine::Rigidbody2D> ground = MakeFloatingBody(10.0f, 6.0f);
    ground->set_velocity({1.0f, 0.0f});
    const float g = CharacterMotion::DriveAlongGround(body, ground, true, 2.0f, {0.0f, 0.0f}, 10.0f, 1.0f, {0.0f, 1.0f}, {10.0f, 50.0f});
    EXPECT_FLOAT_EQ(g, 1.0f);
    Frame();
    EXPECT_NEAR(body->get_velocity().x, 10.0f * kStep, 1e-4f) << "u = -1 gives k = 1";
    EXPECT_NEAR(ground->get_velocity().x, 1.0f - 30.0f / 6.0f * kStep, 1e-4f);
}

TEST_F(MotionTest, NoWantedSpeedMeansNoForceRatherThanANaN)
{
    Ref<RederEngine::Rigidbody2D> body = MakeFloatingBody(0.0f, 3.0f);
    for (float maxSpeed : {0.0f, -1.0f})
        CharacterMotion::DriveAlongGround(body, nullptr, true, maxSpeed, {0.0f, 0.0f}, 10.0f, 1.0f, {0.0f, 1.0f}, {0.0f, 0.0f});
    Frame();
    EXPECT_EQ(body->get_velocity().x, 0.0f);
    EXPECT_FALSE(std::isnan(body->get_position().x));
}

class CreatureTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        walker = MakeWalker("walker", 0.0f, 0.0f);
        for (int32_t i = 0; i < 10; ++i)
            Step(); // settle on the ground
        walker.player->TakeCalls();
    }
    void Step(int32_t count = 1, double seconds = 1.0 / 60.0)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            walker.body->Update();
            Frame(1, seconds);
        }
    }
    Walker walker;
};

TEST_F(CreatureTest, WalkingLeftTurnsWithTheTurnAnimationAndLocksOtherRequests)
{
    walker.body->turnState = 5;
    ASSERT_TRUE(walker.ground->get_IsGrounded());
    walker.body->Walk(-1, -3.0f);
    EXPECT_EQ(walker.body->walkSpeed, 3.0f);
    EXPECT_EQ(walker.body->walkDirection, -1.0f);
    EXPECT_LT(walker.character->get_Model()->get_localScale().x, 0.0f);
    EXPECT_TRUE(walker.body->get_IsTurning());
    EXPECT_NEAR(walker.body->lockUntil, Now() + 0.5f, 1e-5f);
    walker.body->PlayState(5);
    walker.body->PlayState(2);
    EXPECT_EQ(walker.player->TakeCalls(), Strings{"start 5"}) << "played once, with force; later requests dropped";
    walker.body->WalkWith(-1, 3.0f, -1.0f);
    Step(40);
    EXPECT_FALSE(walker.body->get_IsTurning()) << "cleared once the lock ran out";
    EXPECT_LT(walker.rigidbody->get_velocity().x, -1.0f) << "walking again after the turn";
}

TEST_F(CreatureTest, AWalkAtSpeedZeroFacesRightAndPushesNothing)
{
    walker.character->TurnAround();
    walker.body->Walk(-1, 0.0f);
    EXPECT_EQ(walker.body->walkDirection, 1.0f);
    EXPECT_TRUE(walker.character->get_FacingRight());
    Step(5);
    EXPECT_EQ(walker.rigidbody->get_velocity().x, 0.0f);
    EXPECT_FALSE(std::isnan(walker.rigidbody->get_position().x));
}

TEST_F(CreatureTest, AWalkerAgainstAWallStopsItsWalkAnimationAndGetsGripOnTheSecondUpdate)
{
    MakeGround(1.25f, 0.5f, 0.5f, 3.0f); // a wall just right of the walker
    walker.body->ClearOptions();         // it keeps pushing instead of reversing
    walker.body->Walk(-1, 2.0f);
    Step(30);
    EXPECT_TRUE(walker.ground->HasContact(CharacterBody::kBlockedRight));
    EXPECT_EQ(walker.player->currentIndex, 0);
    walker.player->TakeCalls();
    walker.grip->set_enabled(false);
    walker.body->stuckBefore = false;
    walker.body->Update();
    EXPECT_FALSE(walker.grip->get_enabled());
    walker.body->Update();
    EXPECT_TRUE(walker.grip->get_enabled());
    EXPECT_TRUE(walker.player->TakeCalls().empty()) << "at rest, state 0 is left alone";
}

TEST_F(CreatureTest, AWalkerThatMeetsAWallWithReverseTurnsBack)
{
    MakeGround(1.25f, 0.5f, 0.5f, 3.0f);
    walker.body->Walk(-1, 2.0f);
    Step(40);
    EXPECT_EQ(walker.body->walkDirection, -1.0f);
    EXPECT_FALSE(walker.character->get_FacingRight());
}

TEST_F(CreatureTest, MovingPlaysTheWalkStateScaledBySpeed)
{
    walker.body->Walk(-1, 2.0f);
    Step(30);
    EXPECT_EQ(walker.player->currentIndex, 1);
    EXPECT_NEAR(walker.player->speed, std::fabs(walker.rigidbody->get_velocity().x), 0.2f);
    EXPECT_GT(walker.rigidbody->get_velocity().x, 1.5f);
}

// The walk's force acts on the next physics step only, while the walk runs once a frame: at 20
// frames a second (two or three steps a frame) and at 60 (some frames without a step) the walker
// covers as much ground in two seconds as at one frame a physics step.
TEST_F(CreatureTest, AWalkCoversTheSameGroundAtEveryFrameRate)
{
    struct Case
    {
        double frame;
        int32_t frames;
    };
    const Case cases[] = {{0.02, 100}, {1.0 / 20.0, 40}, {1.0 / 60.0, 120}};
    float covered[3] = {};
    for (int32_t c = 0; c < 3; ++c)
    {
        walker.rigidbody->set_position({0.0f, 0.0f});
        walker.rigidbody->set_velocity({0.0f, 0.0f});
        Step(10); // at rest on the ground again
        walker.body->Walk(-1, 2.0f);
        const float from = walker.rigidbody->get_position().x;
        Step(cases[c].frames, cases[c].frame);
        covered[c] = walker.rigidbody->get_position().x - from;
        walker.body->StopWalking();
    }
    ASSERT_GT(covered[0], 2.0f) << "two seconds' walk at the physics rate";
    EXPECT_NEAR(covered[1], covered[0], covered[0] * 0.05f) << "20 frames a second";
    EXPECT_NEAR(covered[2], covered[0], covered[0] * 0.05f) << "60 frames a second";
}

TEST_F(CreatureTest, AnAirborneWalkerLosesGripAndDrive)
{
    walker.rigidbody->set_position({0.0f, 20.0f});
    walker.grip->set_enabled(true);
    Step(6); // past the grace time of the last ground hit
    walker.body->Walk(-1, 2.0f);
    Step(3);
    EXPECT_FALSE(walker.ground->get_IsGrounded());
    EXPECT_FALSE(walker.grip->get_enabled());
    EXPECT_EQ(walker.rigidbody->get_velocity().x, 0.0f);
}

TEST_F(CreatureTest, ANonSimulatedBodyWalksItsTransform)
{
    walker.rigidbody->set_simulated(false);
    const float x = walker.rigidbody->get_transform()->get_localPosition().x;
    walker.body->Walk(-1, 2.0f);
    walker.body->Update();
    EXPECT_NEAR(walker.rigidbody->get_transform()->get_localPosition().x, x + 2.0f * RederEngine::Time::get_deltaTime(), 1e-5f);
    EXPECT_FLOAT_EQ(walker.player->speed, 2.0f);
}
} // namespace CharacterTests
