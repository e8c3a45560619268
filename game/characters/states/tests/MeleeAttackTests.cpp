// Close combat on the 2D world: the charge and its hit relay, the swing's hit window and the leap.
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "game/characters/states/ChargeAttackState.h"
#include "game/characters/states/LeapAttackState.h"
#include "game/characters/core/HitReactionSource.h"
#include "game/characters/core/tests/CreatureAttackWorld.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/HitInfo.h"

namespace CharacterTests
{
class MeleeAttackTest : public CreatureAttackTest
{
protected:
    Ref<ChargeAttackState> AddCharge(Walker& walker)
    {
        Ref<ChargeAttackState> charge = Add<ChargeAttackState>(walker);
        charge->hitbox = AddHitbox(walker);
        charge->maxChargeTime = 2.0f;
        charge->hitKind = 1;
        charge->priority = 5;
        StartScripts();
        return charge;
    }
};

TEST_F(MeleeAttackTest, AChargeThatHitsRecoversWithItsHitAnimationOrEndsWithoutOne)
{
    for (const int32_t hitRecover : {5, -1})
    {
        Walker charger = MakeWalker("charger", hitRecover < 0 ? 20.0f : 0.0f, 0.5f);
        Ref<ChargeAttackState> charge = AddCharge(charger);
        charge->hitRecoverAnimState = hitRecover;
        Ref<ChargeHitRelay> relay = charger.character->GetComponent<ChargeHitRelay>();
        ASSERT_TRUE(relay);
        EXPECT_EQ(relay->get_Kind(), 1);
        EXPECT_FALSE(charge->hitbox->get_enabled()) << "off until the attack";

        ASSERT_TRUE(charger.character->TryChangeState(charge));
        EXPECT_TRUE(charge->hitbox->get_enabled()) << "on from the start without the charging-only flag";
        Step(charger, 10);
        EXPECT_GT(charger.rigidbody->get_velocity().x, 0.5f) << "charging ahead";
        charger.player->TakeCalls();
        relay->OnHit(New<HitInfo>(0, nullptr));
        EXPECT_FALSE(charge->hitbox->get_enabled());
        EXPECT_FALSE(charge->charging);
        if (hitRecover >= 0)
        {
            EXPECT_EQ(charger.player->TakeCalls().back(), "variant 5");
            Step(charger, 20);
            EXPECT_TRUE(RederEngine::Object::OperatorEquals(charger.character->get_CurrentState(), charge)) << "recovering for 0.5 s";
            Step(charger, 12);
        }
        else
            Step(charger);
        EXPECT_FALSE(RederEngine::Object::OperatorBool(charger.character->get_CurrentState())) << hitRecover;
    }
}

TEST_F(MeleeAttackTest, AStalledChargeStopsOnceAFifthOfItsTimeHasRun)
{
    Walker charger = MakeWalker("charger", 0.4f, 0.5f);
    // Held in x as by a wall that it cannot turn away from.
    charger.rigidbody->set_constraints(RederEngine::RigidbodyConstraints2D::FreezeAll);
    Ref<ChargeAttackState> charge = AddCharge(charger);
    ASSERT_TRUE(charger.character->TryChangeState(charge));
    const float start = Now();
    while (RederEngine::Object::OperatorBool(charger.character->get_CurrentState()))
    {
        Step(charger);
        ASSERT_LT(Now() - start, 2.5f);
    }
    EXPECT_LT(charge->phaseTime, -0.4f) << "charged for more than 20 percent of the 2 s";
    EXPECT_GT(charge->phaseTime, -0.4f - 1.5f / 60.0f) << "and stopped at the first frame after";
    EXPECT_FALSE(charge->hitbox->get_enabled());
}

TEST_F(MeleeAttackTest, TheSwingsEditorGuideFillsInOnlyItsUnsetSourceAndHitboxFromItsOwnObject)
{
    Walker swinger = MakeWalker("swinger", 0.0f, 0.5f);
    Ref<SwingAttackState> swing = Add<SwingAttackState>(swinger);
    Ref<HitReactionSource> own = swinger.character->get_gameObject()->AddComponent<HitReactionSource>();
    swing->OnDrawGizmos();
    EXPECT_EQ(swing->damageSource.Get(), own.Get());
    EXPECT_EQ(swing->hitbox.Get(), swinger.character->GetComponent<RederEngine::Collider2D>().Get());
    Ref<RederEngine::BoxCollider2D> set = AddHitbox(swinger);
    swing->hitbox = set;
    swing->OnDrawGizmos();
    EXPECT_EQ(swing->hitbox.Get(), set.Get()) << "a set hitbox stays";
}

TEST_F(MeleeAttackTest, ASwingHasItsHitboxOnExactlyForItsWindow)
{
    Walker swinger = MakeWalker("swinger", 0.0f, 0.5f);
    Ref<SwingAttackState> swing = Add<SwingAttackState>(swinger);
    swing->hitbox = AddHitbox(swinger);
    swing->hitStart = 0.2f;
    swing->hitLength = 0.1f;
    swing->attackAnimState = 3;
    swing->turnAfter = true;
    StartScripts();
    EXPECT_EQ(swing->hitbox->get_gameObject()->get_layer(), ObjectKindTable::kDamageSourceLayer);
    EXPECT_FALSE(swing->hitbox->get_enabled());
    swing->Enter();
    Jump(0.0625f);
    ASSERT_TRUE(swing->UpdateState());
    EXPECT_EQ(swinger.player->TakeCalls().back(), "start 3") << "no delay: the swing starts at once";
    EXPECT_FLOAT_EQ(swing->endTime, 0.5f);

    const float dt = 0.03125f; // exact steps, so that elapsed lands on the edges
    const std::pair<float, bool> cases[] = {{0.19f, false}, {0.2f, true}, {0.25f, true}, {0.2999f, true}, {0.3f, false}, {0.4f, false}};
    for (const auto& [elapsed, on] : cases)
    {
        swing->elapsed = elapsed - dt;
        Jump(dt);
        ASSERT_TRUE(swing->UpdateState());
        EXPECT_EQ(swing->hitbox->get_enabled(), on) << elapsed;
    }
    swing->elapsed = 0.49f;
    Jump(dt);
    EXPECT_FALSE(swing->UpdateState()) << "past the animation";
    EXPECT_LT(swinger.character->get_Model()->get_localScale().x, 0.0f) << "turned after the swing";
}

TEST_F(MeleeAttackTest, ALeapRisesToItsHeightAndAimsAtMostItsRange)
{
    Walker leaper = MakeWalker("leaper", 0.0f, 0.5f);
    Walker prey = MakeWalker("prey", 3.0f, 0.5f);
    Ref<LeapAttackState> leap = Add<LeapAttackState>(leaper);
    leap->hitbox = AddHitbox(leaper);
    leap->leapHeight = 2.0f;
    leap->range = 2.0f;
    StartScripts();
    leaper.character->SetTarget(prey.character);
    // g = -9.81 x 2.5484 = -25: t 0.4 s, vertical speed 10.
    leaper.rigidbody->set_gravityScale(25.0f / 9.81f);
    leaper.rigidbody->set_velocity({1.0f, 0.0f});
    EXPECT_NEAR(leap->Leap(), 10.0f, 1e-3f);
    EXPECT_NEAR(leaper.rigidbody->get_velocity().x, 2.5f + 1.0f, 1e-3f) << "aimed at 2 units, not 3";
    EXPECT_NEAR(leaper.rigidbody->get_velocity().y, 10.0f, 1e-3f);
    EXPECT_TRUE(leap->hitbox->get_enabled());
    EXPECT_FALSE(leaper.ground->get_IsGrounded()) << "left the ground";
}

TEST_F(MeleeAttackTest, ALeapsWindupWaitsWhileTheTargetIsGone)
{
    Walker leaper = MakeWalker("leaper", 0.0f, 0.5f);
    Walker prey = MakeWalker("prey", 1.0f, 0.5f);
    Step(leaper, 3);
    Ref<LeapAttackState> leap = Add<LeapAttackState>(leaper);
    leap->hitbox = AddHitbox(leaper);
    leap->range = 4.0f;
    leap->windupAnimState = 4;
    StartScripts();
    leaper.character->SetTarget(prey.character);
    ASSERT_TRUE(leap->TryStart());
    EXPECT_NEAR(leap->phase, 0.025f - 0.5f, 1e-6f);
    Step(leaper, 5);
    ASSERT_TRUE(leap->UpdateState());
    const float phase = leap->phase;
    EXPECT_GT(phase, 0.025f - 0.5f);
    leaper.character->ClearTarget();
    for (int32_t i = 0; i < 60; ++i)
    {
        Frame();
        leaper.ground->UpdateGround(true);
        ASSERT_TRUE(leap->UpdateState()) << "the state stays";
    }
    EXPECT_FLOAT_EQ(leap->phase, phase) << "frozen";
}

TEST_F(MeleeAttackTest, ARangedChargeStartsItselfWithinRangeButNotRightAfterAHitStop)
{
    Walker charger = MakeWalker("charger", 0.0f, 0.5f);
    Walker prey = MakeWalker("prey", 3.0f, 0.5f);
    Ref<RangedChargeAttackState> charge = Add<RangedChargeAttackState>(charger);
    charge->hitbox = AddHitbox(charger);
    charge->range = 2.0f;
    StartScripts();
    Frame(6); // the pause counts from time 0 at first
    EXPECT_FALSE(charge->TryStart()) << "no target";
    charger.character->SetTarget(prey.character);
    EXPECT_FALSE(charge->TryStart()) << "3 away, range 2";
    charger.character->get_transform()->set_localScale({2.0f, 1.0f, 1.0f});
    EXPECT_TRUE(charge->TryStart()) << "a creature scaled up reacts from farther away";
    EXPECT_TRUE(charge->charging);

    charge->OnHitStop();
    EXPECT_FALSE(charge->hitbox->get_enabled());
    Frame(2);
    EXPECT_FALSE(charge->TryStart()) << "within five frames of the stop";
    Frame(4);
    EXPECT_TRUE(charge->TryStart());
}
} // namespace CharacterTests
