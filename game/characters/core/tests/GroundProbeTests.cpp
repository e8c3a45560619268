// The ground probes: masks, platform detachment, the fall extension, plain ground, triggers and
// matching a moving platform's speed within the friction limit.
#include <cmath>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "game/characters/core/tests/CharacterWorld.h"

namespace CharacterTests
{
class GroundProbeTest : public CharacterWorldTest
{
protected:
    static constexpr int32_t kPlatformLayer = 19;

    // A kinematic platform on the platform layer whose top is at y = 0.
    Ref<RederEngine::Rigidbody2D> MakePlatform(float vx)
    {
        Ref<RederEngine::BoxCollider2D> box = MakeGround(0.0f, -0.5f, 40.0f, 1.0f, kPlatformLayer);
        Ref<RederEngine::Rigidbody2D> body = box->get_gameObject()->AddComponent<RederEngine::Rigidbody2D>();
        body->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
        body->set_velocity({vx, 0.0f});
        return body;
    }
};

TEST_F(GroundProbeTest, DefaultMasks)
{
    Walker walker = MakeWalker("walker", 0.0f, 0.0f);
    EXPECT_EQ(walker.ground->get_GroundMask(), 0x90081);
    EXPECT_EQ(walker.ground->platformMask, 0x80000);
    Ref<RayProbeBody> probe = walker.character->get_gameObject()->AddComponent<RayProbeBody>();
    EXPECT_EQ(probe->rayMask, 0x7fffffff);
}

TEST_F(GroundProbeTest, AHitOutsideThePlatformLayersGroundsWithoutImpulse)
{
    MakeGround(0.0f, -0.5f, 40.0f, 1.0f);
    Walker walker = MakeWalker("walker", 0.0f, 0.55f); // the foot 0.15 above the ground
    walker.rigidbody->set_gravityScale(0.0f);
    Frame();
    walker.ground->UpdateGround(false);
    EXPECT_TRUE(walker.ground->get_IsGrounded());
    EXPECT_FALSE(walker.ground->onPlatform);
    Frame();
    EXPECT_EQ(walker.rigidbody->get_velocity().y, 0.0f);
}

TEST_F(GroundProbeTest, DetachingWithinATenthOfASecondSuspendsProbingForThreeTenths)
{
    MakePlatform(0.0f);
    Walker walker = MakeWalker("walker", 0.0f, 0.55f);
    Frame();
    walker.ground->UpdateGround(false);
    ASSERT_TRUE(walker.ground->onPlatform);
    ASSERT_TRUE(walker.ground->DetachFromPlatform());
    EXPECT_FALSE(walker.ground->get_IsGrounded());
    for (int32_t i = 0; i < 15; ++i)
    {
        Frame();
        walker.ground->UpdateGround(false);
        EXPECT_FALSE(walker.ground->get_IsGrounded()) << "suspended, frame " << i;
    }
    Tick(0.5f);
    EXPECT_FALSE(walker.ground->DetachFromPlatform()) << "long after the last hit";
}

TEST_F(GroundProbeTest, TheFallExtensionFollowsAFastFallAndDecays)
{
    Walker walker = MakeWalker("walker", 0.0f, 10.0f);
    walker.ground->extendByFall = true;
    walker.rigidbody->set_gravityScale(0.0f);
    Frame();
    const float dt = RederEngine::Time::get_deltaTime();
    walker.rigidbody->set_velocity({0.0f, -60.0f});
    walker.ground->ProbeGround();
    EXPECT_NEAR(walker.ground->probeExtension, 60.0f * dt, 1e-5f);
    walker.rigidbody->set_velocity({0.0f, 0.0f});
    walker.ground->ProbeGround();
    walker.ground->ProbeGround();
    EXPECT_NEAR(walker.ground->probeExtension, 60.0f * dt * 0.95f * 0.95f, 1e-5f);
}

TEST_F(GroundProbeTest, ATriggerGroundsOnlyTheRayProbeBody)
{
    Ref<RederEngine::BoxCollider2D> trigger = MakeGround(0.0f, -0.5f, 40.0f, 1.0f);
    trigger->set_isTrigger(true);
    Walker walker = MakeWalker("walker", 0.0f, 0.55f);
    Ref<RayProbeBody> probe = walker.character->get_gameObject()->AddComponent<RayProbeBody>();
    probe->body = walker.rigidbody;
    probe->footOffset = {0.0f, -0.4f};
    probe->rayLength = 0.3f;
    Frame();
    probe->UpdateGround(true);
    walker.ground->UpdateGround(false);
    EXPECT_TRUE(probe->get_IsGrounded());
    EXPECT_FALSE(walker.ground->get_IsGrounded());
}

TEST_F(GroundProbeTest, AGrippingBodyMatchesAPlatformWithinTheFrictionLimit)
{
    MakePlatform(2.0f);
    Walker walker = MakeWalker("walker", 0.0f, 0.55f);
    walker.grip->set_enabled(true);
    float before = 0.0f;
    for (int32_t i = 0; i < 60; ++i)
    {
        Frame();
        walker.ground->UpdateGround(false);
        Frame();
        const float maxDelta = 0.4f * RederEngine::Time::get_deltaTime() * 9.81f * 2.0f; // two steps per probe here
        const float vx = walker.rigidbody->get_velocity().x;
        EXPECT_LE(vx - before, maxDelta + 1e-3f) << "frame " << i;
        before = vx;
    }
    EXPECT_NEAR(walker.rigidbody->get_velocity().x, 2.0f, 0.05f);
    EXPECT_TRUE(walker.ground->onPlatform);
    EXPECT_TRUE(walker.ground->get_IsGrounded());
}
} // namespace CharacterTests

namespace CharacterTests
{
TEST_F(GroundProbeTest, TheCircleProbeBridgesAGapTheRayFallsThrough)
{
    MakeGround(-1.0f, -0.5f, 1.8f, 1.0f);
    MakeGround(1.0f, -0.5f, 1.8f, 1.0f); // a gap of 0.2 under the walker's feet
    Walker walker = MakeWalker("walker", 0.0f, 0.55f);
    walker.rigidbody->set_gravityScale(0.0f);
    Ref<CircleGroundBody> circle = walker.character->get_gameObject()->AddComponent<CircleGroundBody>();
    circle->body = walker.rigidbody;
    circle->footOffset = {0.0f, -0.2f};
    circle->probeLength = 0.5f;
    circle->probeWidth = 0.6f;
    Frame();
    walker.ground->UpdateGround(false);
    circle->UpdateGround(false);
    EXPECT_FALSE(walker.ground->get_IsGrounded());
    EXPECT_TRUE(circle->get_IsGrounded());
    EXPECT_EQ(circle->platformMask, 0x80000);
    EXPECT_FALSE(circle->DetachFromPlatform()) << "not on a platform";
}
} // namespace CharacterTests
