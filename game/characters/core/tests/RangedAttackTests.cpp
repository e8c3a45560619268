// Shooting and throwing on the 2D world: the attack's timing and aim, the throw's two aiming
// modes, calling thrown projectiles back, and the single, burst and fan shots.
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "game/characters/core/GameMath.h"
#include "game/characters/states/ShotAttackStates.h"
#include "game/characters/core/tests/CreatureAttackWorld.h"

namespace CharacterTests
{
using RederEngine::Vector2;
using RederEngine::Vector3;

class RangedAttackTest : public CreatureAttackTest
{
protected:
    template<class T>
    Ref<T> AddShooter(Walker& walker)
    {
        Ref<T> shot = Add<T>(walker);
        shot->launchOffset = {0.5f, 1.0f};
        shot->fireTime = 0.2f;
        shot->attackAnimState = 2;
        shot->range = 4.0f;
        return shot;
    }
    void ExpectLaunch(size_t index, Vector2 expected, const char* label)
    {
        ASSERT_LT(index, launches.size()) << label;
        EXPECT_NEAR(launches[index].x, expected.x, 1e-3f) << label;
        EXPECT_NEAR(launches[index].y, expected.y, 1e-3f) << label;
    }
};

TEST_F(RangedAttackTest, AnAttackStartsAtOnceWithoutDelayAndFiresOncePerCycle)
{
    Walker shooter = MakeWalker("shooter", 0.0f, 0.5f);
    Ref<AimRecordingAttack> attack = AddShooter<AimRecordingAttack>(shooter);
    shooter.body->Face(false);
    attack->Enter();
    Jump(0.05f);
    ASSERT_TRUE(attack->UpdateState());
    EXPECT_EQ(shooter.player->TakeCalls().back(), "variant 2") << "the first frame after Enter";
    EXPECT_NEAR(attack->endTime, 0.5f - 0.025f, 1e-6f);
    for (int32_t i = 0; i < 3; ++i)
    {
        Jump(0.1f); // 0.15, then 0.25 (past the fire moment), then 0.35
        ASSERT_TRUE(attack->UpdateState());
    }
    ASSERT_EQ(aims.size(), 1u) << "fired exactly once";
    // No target: straight ahead (facing left) from three launch offsets.
    EXPECT_NEAR(aims[0].x, -1.5f, 1e-4f);
    EXPECT_NEAR(aims[0].y, 0.5f + 3.0f, 1e-4f);

    Walker prey = MakeWalker("prey", 3.0f, 0.5f);
    shooter.character->SetTarget(prey.character);
    attack->Enter();
    for (int32_t i = 0; i < 4; ++i)
    {
        Jump(0.1f);
        attack->UpdateState();
    }
    ASSERT_EQ(aims.size(), 2u);
    EXPECT_NEAR(aims[1].x, prey.character->GetMidPoint().x, 1e-4f) << "at the target's front point";
    EXPECT_GT(shooter.character->get_Model()->get_localScale().x, 0.0f) << "turned to the target";
}

TEST_F(RangedAttackTest, ThrowsAimWithAFixedSpeedOrAFixedAngle)
{
    Walker thrower = MakeWalker("thrower", 0.0f, 0.5f);
    Ref<ProjectileThrowState> throwState = Add<ProjectileThrowState>(thrower);
    struct Case
    {
        const char* label;
        int32_t flags;
        float angle;
        float speed;
        Vector2 offset;
        Vector2 expected;
    };
    const float root30 = std::sqrt(30.0f);
    const Case cases[] = {
        {"fixed speed, level 6 away", ProjectileThrowState::kFixedSpeed, 30.0f, 3.0f, {6.0f, 0.0f}, {3.0f, 10.0f}},
        {"fixed angle within the speed", 0, 45.0f, 10.0f, {6.0f, 0.0f}, {root30, root30}},
        {"fixed angle limited to the speed", 0, 45.0f, 5.0f, {6.0f, 0.0f}, {5.0f * std::sqrt(0.5f), 5.0f * std::sqrt(0.5f)}},
        {"straight above: half speed along the angle", 0, 30.0f, 8.0f, {0.0f, 5.0f}, {4.0f * std::sqrt(0.75f), 2.0f}},
        {"above the launch line", 0, 30.0f, 8.0f, {2.0f, 5.0f}, {4.0f * std::sqrt(0.75f), 2.0f}},
    };
    for (const Case& c : cases)
    {
        throwState->flags = c.flags;
        throwState->launchAngle = c.angle;
        throwState->launchSpeed = c.speed;
        const Vector2 v = throwState->GetLaunchVelocity(c.offset, -10.0f);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.label;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.label;
    }
    float time = 0.0f;
    GameMath::SolveLaunchWithSpeed2D(1.0f, -10.0f, 10.0f, -10.0f, time);
    EXPECT_NEAR(time, std::sqrt(2.0f), 1e-5f) << "the drop takes longer than the run";
}

TEST_F(RangedAttackTest, InputsAimAThrowAndInput64CallsEveryProjectileBack)
{
    Walker thrower = MakeWalker("thrower", 0.0f, 0.5f);
    Ref<TrackedProjectileThrowState> throwState = Add<TrackedProjectileThrowState>(thrower);
    throwState->projectilePrefab = MakeProjectilePrefab(1.0f);
    throwState->launchOffset = {0.5f, 1.0f};
    throwState->launchSpeed = 20.0f;
    throwState->priority = 5;
    StartScripts();

    // A point ahead of the facing: the thrower turns and aims at it in its own space.
    throwState->HandleInput(2, Box(Vector3{-3.0f, 1.0f, 0.0f}));
    EXPECT_LT(thrower.character->get_Model()->get_localScale().x, 0.0f);
    EXPECT_TRUE(throwState->HasFlag(ProjectileThrowState::kLocalPoint));
    EXPECT_TRUE(RederEngine::Object::OperatorEquals(thrower.character->get_CurrentState(), throwState));
    EXPECT_NEAR(throwState->aimPoint.x, 3.5f, 1e-5f);

    Ref<System::Collections::Generic::List<ProjectileBase>> fired = New<System::Collections::Generic::List<ProjectileBase>>();
    for (int32_t i = 0; i < 3; ++i)
        fired->Add(throwState->Fire(3.0f, 0.0f, 0.0f));
    const Vector3 launch = thrower.character->get_Model()->TransformPoint({0.5f, 1.0f, 0.0f});
    EXPECT_NEAR(fired->get_Item(0)->get_transform()->get_position().x, launch.x, 1e-4f) << "from the launch point";
    EXPECT_FLOAT_EQ(fired->get_Item(0)->timer, 4.0f) << "the prefab's flight time";
    EXPECT_LT(launches.back().x, 0.0f) << "the local point lies ahead of the left-facing thrower";
    ASSERT_EQ(throwState->thrown->get_Count(), 3);

    EXPECT_EQ(throwState->HandleInput(TrackedProjectileThrowState::kReleaseAll, nullptr).Get(), nullptr);
    EXPECT_EQ(throwState->thrown->get_Count(), 0);
    for (int32_t i = 0; i < fired->get_Count(); ++i)
    {
        EXPECT_FALSE(fired->get_Item(i)->get_gameObject()->get_activeSelf()) << "back in the pool";
        EXPECT_FLOAT_EQ(fired->get_Item(i)->timer, -1.0f);
    }
}

TEST_F(RangedAttackTest, SingleShotsFlyFlatStraightOrOnAnArcTowardTheFacing)
{
    Walker shooter = MakeWalker("shooter", 0.0f, 0.5f);
    Ref<SingleShotAttackState> shot = AddShooter<SingleShotAttackState>(shooter);
    shot->projectilePrefab = MakeProjectilePrefab(1.0f);
    StartScripts();
    const float g = 9.81f;
    const float s = std::sqrt(36.0f * 0.5f * g / (6.0f * 0.70020753f));
    struct Case
    {
        const char* label;
        bool facingRight;
        float speed;
        float gravityScale;
        Vector2 offset;
        Vector2 expected;
    };
    const Case cases[] = {
        {"flat, facing right", true, -4.0f, 1.0f, {1.0f, 5.0f}, {4.0f, 0.0f}},
        {"flat, facing left", false, -4.0f, 1.0f, {1.0f, 5.0f}, {-4.0f, 0.0f}},
        {"straight without gravity", true, 5.0f, 0.0f, {3.0f, 4.0f}, {3.0f, 4.0f}},
        {"straight above: the range fallback", true, 10.0f, 1.0f, {0.0f, 5.0f}, {4.0f, 4.0f * 0.70020753f}},
        {"the fallback turned to the facing", false, 10.0f, 1.0f, {0.0f, 5.0f}, {-4.0f, 4.0f * 0.70020753f}},
        {"the fallback clamped", true, 2.0f, 1.0f, {0.0f, 5.0f}, {2.0f * 0.81915206f, 2.0f * 0.57357645f}},
        {"behind: mirrored to the facing", true, 20.0f, 1.0f, {-6.0f, 0.0f}, {s, s * 0.70020753f}},
    };
    for (const Case& c : cases)
    {
        shooter.body->Face(c.facingRight);
        shot->launchSpeed = c.speed;
        shot->projectilePrefab->body->set_gravityScale(c.gravityScale);
        const Vector2 v = shot->GetLaunchVelocity(c.offset.x, c.offset.y);
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f) << c.label;
        EXPECT_NEAR(v.y, c.expected.y, 1e-3f) << c.label;
    }
    shot->Fire(3.0f, 1.0f);
    ASSERT_EQ(launches.size(), 1u);
}

TEST_F(RangedAttackTest, ABurstPausesAfterItsLastShotWithinTheState)
{
    Walker shooter = MakeWalker("shooter", 0.0f, 0.5f);
    Ref<BurstShotAttackState> burst = AddShooter<BurstShotAttackState>(shooter);
    burst->projectilePrefab = MakeProjectilePrefab(1.0f);
    burst->launchSpeed = -4.0f;
    burst->burstPause = 1.5f;
    StartScripts();
    ASSERT_EQ(burst->shotsLeft, 3);
    burst->elapsed = 0.3f;
    burst->Fire(1.0f, 0.0f);
    burst->Fire(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(burst->elapsed, 0.3f) << "shots left: the cycle runs on";
    burst->Fire(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(burst->elapsed, -1.5f) << "the third shot starts the pause";
    EXPECT_EQ(burst->shotsLeft, 3) << "a new burst drawn";
    EXPECT_EQ(launches.size(), 3u);
    EXPECT_TRUE(burst->UpdateState()) << "waiting, not ending";
}

TEST_F(RangedAttackTest, FansAreLaidOutAroundPlusXAtFixedAngles)
{
    Walker shooter = MakeWalker("shooter", 0.0f, 0.5f);
    Ref<FanShotAttackState> fan = AddShooter<FanShotAttackState>(shooter);
    fan->projectilePrefab = MakeProjectilePrefab(1.0f);
    fan->launchSpeed = 10.0f;
    StartScripts();
    shooter.body->Face(false);
    fan->Fire(-5.0f, 0.0f);
    ASSERT_EQ(launches.size(), 3u);
    const float angles[] = {-35.0f, 0.0f, 35.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        const float a = angles[i] * RederEngine::Quaternion::kDegreesToRadians;
        ExpectLaunch(i, {10.0f * std::cos(a), 10.0f * std::sin(a)}, "not mirrored by the facing");
    }
    launches.clear();
    fan->shotCount = 1;
    fan->Fire(-5.0f, 0.0f);
    ASSERT_EQ(launches.size(), 1u);
    const float a = -35.0f * RederEngine::Quaternion::kDegreesToRadians;
    ExpectLaunch(0, {10.0f * std::cos(a), 10.0f * std::sin(a)}, "one shot at the start angle");
}

TEST_F(RangedAttackTest, AThrowAtTheTargetLeavesOnceAtItsFireMoment)
{
    Walker thrower = MakeWalker("thrower", 0.0f, 0.5f);
    Walker prey = MakeWalker("prey", 6.0f, 0.5f);
    Ref<ProjectileThrowState> throwState = Add<ProjectileThrowState>(thrower);
    throwState->projectilePrefab = MakeProjectilePrefab(1.0f);
    throwState->throwAnimState = 3;
    throwState->fireTime = 0.2f;
    throwState->launchSpeed = 30.0f;
    throwState->priority = 5;
    StartScripts();
    thrower.character->SetTarget(prey.character);
    EXPECT_FALSE(throwState->TryStart()) << "pushed only";
    ASSERT_TRUE(throwState->TryActivate());
    EXPECT_TRUE(throwState->HasFlag(ProjectileThrowState::kAtTarget));
    EXPECT_NEAR(throwState->endTime, 0.5f - 0.025f, 1e-6f);
    for (int32_t i = 0; i < 4; ++i)
    {
        Jump(0.1f);
        ASSERT_TRUE(throwState->UpdateState());
    }
    ASSERT_EQ(launches.size(), 1u) << "once, as the fire moment passes";
    EXPECT_GT(launches[0].x, 0.0f) << "toward the target";
    EXPECT_GT(launches[0].y, 0.0f) << "on an arc";
    Jump(0.2f);
    EXPECT_FALSE(throwState->UpdateState()) << "past the animation";
}
} // namespace CharacterTests
