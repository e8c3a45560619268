// Taking damage and being frozen: knockback, invulnerability, kinds that may hurt, hit points with
// their looks and fade, the contact relay, and the freeze period.
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "game/characters/body/HealthMeter.h"
#include "game/services/audio/SoundKit.h"
#include "game/characters/states/FreezeState.h"
#include "game/characters/states/HurtState.h"
#include "game/characters/states/HitPointState.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/timing/ActionManager.h"
#include "game/characters/core/RegionTint.h"

namespace CharacterTests
{
using RederEngine::Vector2;
using Strings = std::vector<std::string>;

class HurtTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        victim = MakeWalker("victim", 0.0f, 0.0f);
    }
    // A damage source of the kind on the damage layer; kind 1 hurts characters, kind 2 nobody.
    Ref<RederEngine::Collider2D> MakeSpike(int32_t kind, float damage = 1.0f)
    {
        Ref<RederEngine::BoxCollider2D> box = MakeGround(5.0f, 5.0f, 0.5f, 0.5f, ObjectKindTable::kDamageSourceLayer);
        box->set_isTrigger(true);
        Ref<ContactDamageRelay> source = box->get_gameObject()->AddComponent<ContactDamageRelay>();
        source->kind = kind;
        source->damage = damage;
        return box;
    }
    template<class T>
    Ref<T> AddHurt()
    {
        Ref<T> hurt = victim.character->get_gameObject()->template AddComponent<T>();
        hurt->character = victim.character;
        hurt->priority = 10;
        StartScripts();
        return hurt;
    }
    void RunActions(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
        {
            Frame();
            ActionManager::get_Instance()->Update();
        }
    }
    Walker victim;
};

TEST_F(HurtTest, KnockbackThrowsAwayFromTheFacing)
{
    Ref<AnimatedHurtState> hurt = AddHurt<AnimatedHurtState>();
    hurt->hurtAnimState = 3;
    victim.rigidbody->set_velocity({2.0f, 0.0f});
    hurt->OnTriggerEnter2D(MakeSpike(1));
    const Vector2 v = victim.rigidbody->get_velocity();
    EXPECT_FLOAT_EQ(v.x, -5.5f);
    EXPECT_FLOAT_EQ(v.y, 9.5f);
    EXPECT_EQ(victim.character->health->value, 2.0f);
    EXPECT_TRUE(hurt->IsActive());
    EXPECT_TRUE(hurt->IsStunned());
    EXPECT_TRUE(hurt->get_enabled()) << "invulnerable and flickering";
    const Strings calls = victim.player->TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "variant 3");
}

TEST_F(HurtTest, AReactionBonusScalesTheKnockbackAndKeepsSomeOfTheOldVelocity)
{
    Ref<ReactionHurtState> hurt = AddHurt<ReactionHurtState>();
    hurt->defaultReaction = System::Array<int32_t>::New(5);
    hurt->reactions = New<System::Collections::Generic::Dictionary<int32_t, System::Array<int32_t>>>();
    Ref<System::Array<int32_t>> spikes = System::Array<int32_t>::New(5);
    const int32_t values[] = {11, 12, 3, 4, 2500};
    for (int32_t i = 0; i < 5; ++i)
        (*spikes)[i] = values[i];
    hurt->reactions->Add(1, spikes);
    victim.rigidbody->set_velocity({2.0f, 0.0f});
    StaticsOf<AkSoundEngine>().postedEvents = nullptr;
    hurt->OnTriggerEnter2D(MakeSpike(1));
    const Vector2 v = victim.rigidbody->get_velocity();
    EXPECT_FLOAT_EQ(v.x, -6.875f - 0.25f * 2.0f);
    EXPECT_FLOAT_EQ(v.y, 11.875f);
    Ref<System::Collections::Generic::List<uint32_t>> posted = StaticsOf<AkSoundEngine>().postedEvents;
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->get_Item(posted->get_Count() - 1), 11u) << "the hurt sound";
}

TEST_F(HurtTest, ASecondTouchWhileInvulnerableAndAnUnrelatedKindChangeNothing)
{
    Ref<AnimatedHurtState> hurt = AddHurt<AnimatedHurtState>();
    hurt->OnTriggerEnter2D(MakeSpike(2, 5.0f));
    EXPECT_EQ(victim.character->health->value, 3.0f) << "kind 2 hurts nobody";
    Ref<RederEngine::Collider2D> spike = MakeSpike(1);
    hurt->OnTriggerEnter2D(spike);
    victim.rigidbody->set_velocity({0.0f, 0.0f});
    hurt->OnTriggerEnter2D(spike);
    EXPECT_EQ(victim.character->health->value, 2.0f);
    EXPECT_EQ(victim.rigidbody->get_velocity().y, 0.0f);
}

TEST_F(HurtTest, AHurtReachesTheListenersTheSceneStoredOnTheEvent)
{
    Ref<AnimatedHurtState> hurt = AddHurt<AnimatedHurtState>();
    Ref<DamageProbe> listener = New<RederEngine::GameObject>(Str("listener"))->AddComponent<DamageProbe>();
    Ref<RederEngine::Events::PersistentCall> call = New<RederEngine::Events::PersistentCall>();
    call->m_Target = listener;
    call->m_MethodName = Str("NoteHurt");
    call->m_Mode = RederEngine::Events::PersistentListenerMode::EventDefined;
    hurt->onHurt->m_PersistentCalls->m_Calls->Add(call);
    hurt->onHurt->OnAfterDeserialize();
    Ref<RederEngine::Collider2D> spike = MakeSpike(1, 1.5f);
    hurt->OnTriggerEnter2D(spike);
    EXPECT_EQ(victim.character->health->value, 1.5f);
    EXPECT_EQ(listener->total, 1.5f) << "the stored call got the collider and the source";
}

TEST_F(HurtTest, TheFlickerHidesTheSpriteAThirdOfTheTimeAndEndsOpaque)
{
    Ref<AnimatedHurtState> hurt = AddHurt<AnimatedHurtState>();
    hurt->tint = victim.character->get_gameObject()->AddComponent<RegionTint>();
    hurt->tint->character = victim.character;
    hurt->OnTriggerEnter2D(MakeSpike(1));
    int32_t hidden = 0;
    for (int32_t i = 0; i < 60; ++i)
    {
        Frame();
        hurt->Update();
        hidden += victim.player->colour.a == 0.0f ? 1 : 0;
    }
    EXPECT_NEAR(hidden, 20, 2);
    Tick(1.7f);
    hurt->Update();
    EXPECT_FALSE(hurt->get_enabled());
    EXPECT_EQ(victim.player->colour.a, 0.5f) << "white over the tint of no region";
}

TEST_F(HurtTest, AFatalHitStunsForeverWithoutInvulnerability)
{
    Ref<AnimatedHurtState> hurt = AddHurt<AnimatedHurtState>();
    hurt->deathAnimState = 7;
    hurt->OnTriggerEnter2D(MakeSpike(1, 10.0f));
    EXPECT_TRUE(victim.character->IsDead());
    EXPECT_TRUE(std::isinf(hurt->stunnedUntil));
    EXPECT_FALSE(hurt->get_enabled());
    EXPECT_EQ(victim.player->currentIndex, 7);
}

TEST_F(HurtTest, HitPointsChooseTheLookAndAFatalHitFadesBeforeDestroying)
{
    Ref<HitPointState> points = victim.character->get_gameObject()->AddComponent<HitPointState>();
    points->character = victim.character;
    points->hurtAnimState = 2;
    points->deathAnimState = 7;
    points->healthAnimStates = System::Array<int32_t>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*points->healthAnimStates)[i] = 4 + i;
    StartScripts();
    EXPECT_EQ(victim.player->currentIndex, 6) << "3 of 3 shows the third";

    points->OnTriggerEnter2D(MakeSpike(1));
    EXPECT_EQ(victim.character->health->value, 2.0f);
    EXPECT_EQ(victim.player->currentIndex, 2);
    victim.character->Update();
    EXPECT_FALSE(points->IsActive()) << "dropped on the next frame";
    RunActions(0.5f);
    EXPECT_EQ(victim.player->currentIndex, 5);

    victim.character->health->set_value(0.0f);
    EXPECT_EQ(victim.player->currentIndex, 7);
    EXPECT_FALSE(victim.rigidbody->get_simulated()) << "switched off at once";
    RunActions(0.5f);
    EXPECT_TRUE(RederEngine::Object::OperatorBool(victim.character)) << "still fading";
    EXPECT_LT(victim.player->colour.a, 0.5f);
    RunActions(0.5f);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(victim.character));
}

TEST_F(HurtTest, TheRelayReportsToItsReceiverOnlyForItsTargetCollider)
{
    Ref<RederEngine::Collider2D> spike = MakeSpike(1, 2.5f);
    Ref<ContactDamageRelay> relay = spike->GetComponent<ContactDamageRelay>();
    Ref<DamageProbe> probe = spike->get_gameObject()->AddComponent<DamageProbe>();
    relay->receiver = probe;
    Ref<RederEngine::Collider2D> touching = victim.character->GetComponent<RederEngine::BoxCollider2D>();
    relay->OnTriggerEnter2D(touching);
    EXPECT_EQ(probe->total, 2.5f);
    relay->targetCollider = MakeGround(9.0f, 9.0f, 1.0f, 1.0f);
    relay->OnTriggerEnter2D(touching);
    EXPECT_EQ(probe->total, 2.5f) << "the target is not in contact";
    Ref<RederEngine::BoxCollider2D> floor = MakeGround(0.0f, -0.6f, 2.0f, 0.2f); // no body, under the victim
    Frame(3);
    relay->targetCollider = touching;
    relay->OnTriggerEnter2D(floor);
    EXPECT_EQ(probe->total, 5.0f) << "a collider without a body touching the target";
    relay->targetCollider = MakeGround(-5.0f, -0.6f, 1.0f, 0.2f);
    relay->OnTriggerEnter2D(touching);
    EXPECT_EQ(probe->total, 5.0f) << "the victim's body touches other colliders only";
    relay->targetCollider = nullptr;
    relay->receiver = New<System::Object>();
    EXPECT_THROW(relay->OnTriggerEnter2D(touching), ThrownException) << "a receiver of another kind";
}

class FreezeTest : public HurtTest
{
protected:
    void SetUp() override
    {
        HurtTest::SetUp();
        freeze = New<RederEngine::GameObject>(Str("hazard"))->AddComponent<FreezeState>();
        freeze->victimKind = 1; // the characters' kind lists it
        freeze->Begin();
    }
    void RunFreeze(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
        {
            Frame();
            freeze->Update();
        }
    }
    Ref<FreezeState> freeze;
};

TEST_F(FreezeTest, AWalkingVictimStopsInItsPoseAndWalksOnAfterThePeriod)
{
    victim.body->Walk(-1, -2.0f);
    victim.player->animation = 42;
    victim.player->normalizedTime = 0.3f;
    ASSERT_TRUE(freeze->TryFreeze(victim.character));
    EXPECT_TRUE(RederEngine::Object::OperatorEquals(victim.character->get_CurrentState(), freeze));
    EXPECT_EQ(victim.player->speed, 0.0f);
    EXPECT_EQ(victim.player->TakeCalls().back(), "animation 42");
    EXPECT_FLOAT_EQ(victim.player->normalizedTime, 0.3f);
    Ref<FreezeState> other = New<RederEngine::GameObject>(Str("other"))->AddComponent<FreezeState>();
    other->victimKind = 1;
    other->Begin();
    EXPECT_FALSE(other->TryFreeze(victim.character)) << "already frozen";

    RunFreeze(2.6f);
    EXPECT_FALSE(freeze->get_enabled());
    EXPECT_TRUE(victim.body->get_IsWalking());
    EXPECT_EQ(victim.body->get_Velocity(), -2.0f);
    victim.character->Update();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(victim.character->get_CurrentState()));
}

TEST_F(FreezeTest, AStandingVictimStandsAfterwardsAndHighPrioritiesOrOtherKindsAreNotFrozen)
{
    ASSERT_TRUE(freeze->TryFreeze(victim.character));
    RunFreeze(2.6f);
    EXPECT_EQ(victim.player->currentIndex, 0);

    Walker busy = MakeWalker("busy", 3.0f, 0.0f);
    busy.character->TryChangeState(AddState(busy, "guard", 100));
    freeze->Begin();
    EXPECT_FALSE(freeze->TryFreeze(busy.character)) << "ties refuse";
    busy.character->kind = 2;
    busy.character->StopState();
    EXPECT_FALSE(freeze->TryFreeze(busy.character)) << "not a victim kind";
}
} // namespace CharacterTests
