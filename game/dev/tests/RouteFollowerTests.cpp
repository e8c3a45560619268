// The route follower on a real hero: moves that land exactly on their target and advance in the
// same step, waits, the commanded velocity, and the hero's health kept full.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/world/level/LevelRuntime.h"
#include "game/dev/RoutePoint.h"
#include "game/dev/RouteAutoRunner.h"

namespace CharacterTests
{
using RederEngine::GameObject;

class RouteFollowerTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        rig = MakeHeroRig(0.0f, 0.0f);
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        runtime->hero = rig.hero;
        owner->SetActive(true);
        Frame();
    }
    static RoutePoint Point(int32_t kind, float x, float y, float value) { return {kind, {x, y, 0.0f}, value}; }
    HeroRig rig;
    Ref<LevelRuntime> runtime;
};

TEST_F(RouteFollowerTest, AMoveThatOvershootsLandsOnItsTargetAndAdvancesInTheSameStep)
{
    Ref<System::Array<RoutePoint>> points = System::Array<RoutePoint>::New(3);
    const RederEngine::Vector2 start = rig.walker.rigidbody->get_position();
    (*points)[0] = Point(RoutePoint::kMove, start.x + 0.05f, start.y, 10.0f);
    (*points)[1] = Point(RoutePoint::kWait, 0.0f, 0.0f, 0.0f);
    (*points)[2] = Point(RoutePoint::kMove, start.x + 10.0f, start.y, 6.0f);
    RouteFollower follower{};
    follower.Begin(runtime);
    EXPECT_FALSE(follower.get_IsIdle());
    rig.hero->SetHealth(1);

    ASSERT_TRUE(follower.Step(points));
    EXPECT_EQ(follower.index, 1) << "10 units a second overshoots 0.05 in a frame";
    EXPECT_NEAR(follower.position.x, start.x + 0.05f, 1e-5f);
    EXPECT_NEAR(rig.walker.rigidbody->get_velocity().x, 0.05f * 60.0f, 0.05f) << "the body is sent onto the commanded point";
    EXPECT_EQ(rig.hero->get_CurrentHealth(), rig.hero->get_MaxHealth()) << "kept full";

    Frame();
    ASSERT_TRUE(follower.Step(points));
    EXPECT_EQ(follower.index, 2) << "a wait of 0 advances on the next step";
    const float waited = follower.position.x;
    Frame();
    ASSERT_TRUE(follower.Step(points));
    EXPECT_EQ(follower.index, 2);
    EXPECT_NEAR(follower.position.x - waited, 0.1f, 1e-3f) << "6 units a second: a tenth a frame";

    follower.index = 3;
    EXPECT_FALSE(follower.Step(points));
    EXPECT_TRUE(follower.Stop());
    EXPECT_FALSE(follower.Stop()) << "only a live level stops";
    EXPECT_TRUE(follower.get_IsIdle());
}
} // namespace CharacterTests
