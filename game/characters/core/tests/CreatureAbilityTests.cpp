// Creature attacks and helpers on the real 2D world: the pounce, the edge brake, damage sources
// tied to the state machine, the ground probe, the rotation follower and the enable switch.
#include <cmath>
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "game/characters/core/GroundProbe.h"
#include "game/characters/core/RotationFollower.h"
#include "game/characters/core/EnableSwitch.h"
#include "game/characters/core/PriorityKindSource.h"
#include "game/characters/core/HitReactionSource.h"
#include "game/characters/states/EdgeBrakeState.h"
#include "game/characters/states/PounceState.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/session/config/GameConfig.h"

namespace CharacterTests
{
using RederEngine::Vector2;

class CreatureAbilityTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        MakeGround(-5.0f, -0.5f, 10.0f, 1.0f); // top at y 0, edge at x 0
        creature = MakeWalker("creature", -3.0f, 0.5f);
        prey = MakeWalker("prey", -6.0f, 0.5f);
        Frame(3);
        creature.ground->UpdateGround(false);
    }
    Ref<PounceState> AddPounce(bool frontOnly)
    {
        Ref<PounceState> pounce = creature.character->get_gameObject()->AddComponent<PounceState>();
        pounce->character = creature.character;
        pounce->frontOnly = frontOnly;
        pounce->windupAnimState = 4;
        creature.character->SetTarget(prey.character);
        return pounce;
    }
    Walker creature;
    Walker prey;
};

TEST_F(CreatureAbilityTest, APounceInFrontOnlyModeNeedsTheTargetAheadAndDoesNotTurn)
{
    Ref<PounceState> pounce = AddPounce(true);
    creature.body->Face(true); // the prey lies behind, to the left
    ASSERT_TRUE(creature.ground->get_IsGrounded());
    EXPECT_FALSE(pounce->TryStart());
    EXPECT_GT(creature.character->get_Model()->get_localScale().x, 0.0f) << "no turn";
    pounce->frontOnly = false;
    EXPECT_TRUE(pounce->TryStart());
    EXPECT_LT(creature.character->get_Model()->get_localScale().x, 0.0f) << "turned toward the prey";
}

TEST_F(CreatureAbilityTest, APounceLeapsOnTheFirstUpdatePastItsWindupAnimation)
{
    creature.player->stateLength = 0.8f;
    Ref<PounceState> pounce = AddPounce(false);
    ASSERT_TRUE(pounce->TryStart());
    EXPECT_FLOAT_EQ(pounce->windupTime, 0.8f) << "the animation's length, not 1.5";
    int updates = 0;
    while (pounce->UpdateState())
    {
        Tick(0.1f);
        ++updates;
        ASSERT_LT(updates, 20);
    }
    EXPECT_GT(pounce->elapsed, 0.8f);
    EXPECT_LT(pounce->elapsed, 0.95f);
    EXPECT_LT(creature.rigidbody->get_velocity().x, 0.0f) << "facing left, the leap goes left";
}

TEST_F(CreatureAbilityTest, TheEdgeBrakeHoldsAWalkerAtTheLedgeAndCutsItsSpeedToAFifth)
{
    Ref<EdgeBrakeState> brake = creature.character->get_gameObject()->AddComponent<EdgeBrakeState>();
    brake->character = creature.character;
    brake->priority = 5;
    brake->holdPriority = 2;
    brake->lastGroundedTime = -10.0f;
    // Probes from the walker's centre: ground under x 0.1 only when the centre is left of -0.1.
    EXPECT_FALSE(brake->IsDrop(-0.5f, 0.5f, 0.4f));
    EXPECT_TRUE(brake->IsDrop(-0.3f, 0.5f, 0.4f));
    // Ground 4.9 below the probe's start is no drop; 5.1 below is.
    EXPECT_FALSE(brake->IsDrop(-2.0f, 4.9f, 0.0f));
    EXPECT_TRUE(brake->IsDrop(-2.0f, 5.1f, 0.0f));

    creature.rigidbody->set_position({-0.3f, 0.5f});
    Frame();
    creature.ground->UpdateGround(false);
    creature.rigidbody->set_velocity({5.0f, 0.0f});
    EXPECT_TRUE(brake->TryBrake(0.4f));
    EXPECT_NEAR(creature.rigidbody->get_velocity().x, 1.0f, 1e-4f);
    EXPECT_EQ(brake->get_Priority(), 5) << "not recent: the start priority";
    brake->lastGroundedTime = Now();
    EXPECT_EQ(brake->get_Priority(), 2) << "recent: the hold priority";

    Ref<GameConfig> config = GameConfig::Create();
    config->manualFacing = 1;
    StaticsOf<GameConfig>().instance = config;
    brake->Update();
    StaticsOf<GameConfig>().instance = nullptr;
    EXPECT_FALSE(brake->get_enabled()) << "the configuration's manual facing switches the brake off";
}

TEST_F(CreatureAbilityTest, DamageSourcesFollowTheirCharactersStateMachine)
{
    Ref<PriorityKindSource> source = creature.character->get_gameObject()->AddComponent<PriorityKindSource>();
    source->character = creature.character;
    source->kind = 1;
    source->alternateKind = 9;
    EXPECT_EQ(source->priority, 45);
    EXPECT_EQ(source->get_Kind(), 1) << "no state";
    Ref<ScriptedState> low = AddState(creature, "low", 40);
    ASSERT_TRUE(creature.character->TryChangeState(low));
    EXPECT_EQ(source->get_Kind(), 1) << "a state of 40 can be interrupted at 45";
    Ref<ScriptedState> high = AddState(creature, "high", 50);
    ASSERT_TRUE(creature.character->TryChangeState(high));
    EXPECT_EQ(source->get_Kind(), 9);

    Ref<EventKindSource> events = creature.character->get_gameObject()->AddComponent<EventKindSource>();
    EXPECT_FLOAT_EQ(events->get_Damage(), 1.0f);
    EXPECT_EQ(events->priority, 45);
    int32_t reported = -1;
    events->hitEvent = HitKindHandler::FromLambda([&reported](Ref<HitInfo>, int32_t kind) { reported = kind; });
    events->OnHit(New<HitInfo>(7, nullptr));
    EXPECT_EQ(reported, 7);
    events->hitEvent = nullptr;
    const Ref<System::Exception> thrown = ThrownBy([&] { events->OnHit(nullptr); });
    EXPECT_TRUE(Is<System::NullReferenceException>(thrown)) << "also without a listener";

    Ref<HitReactionSource> reaction = creature.character->get_gameObject()->AddComponent<HitReactionSource>();
    reaction->character = creature.character;
    reaction->priority = 50;
    reaction->reactionState = 6;
    creature.player->TakeCalls();
    reaction->OnHit(New<HitInfo>(1, nullptr));
    EXPECT_TRUE(creature.player->TakeCalls().empty()) << "a state of 50 runs: no reaction";
    reaction->priority = 60;
    reaction->OnHit(New<HitInfo>(1, nullptr));
    EXPECT_FALSE(creature.player->TakeCalls().empty());
    EXPECT_FLOAT_EQ(reaction->get_Damage(), 1.0f);
}

TEST_F(CreatureAbilityTest, HelpersProbeSolidGroundFollowRotationsAndSwitchByValue)
{
    Ref<RederEngine::BoxCollider2D> trigger = MakeGround(5.0f, -0.3f, 1.0f, 0.2f);
    trigger->set_isTrigger(true);
    EXPECT_FALSE(GroundProbe::AnySolidBelow(1, 5.0f, 0.0f)) << "only a trigger below";
    EXPECT_TRUE(GroundProbe::AnySolidBelow(1, -2.0f, 0.5f));
    EXPECT_FALSE(GroundProbe::HasGroundBeside(nullptr, std::nanf(""))) << "NaN is refused before the hero is read";

    creature.rigidbody->set_rotation(350.0f);
    Ref<RotationFollower> follower = New<RotationFollower>(prey.character->get_transform(), creature.rigidbody);
    follower->Step();
    EXPECT_NEAR(follower->angle, -0.02f * 10.0f * RederEngine::Quaternion::kDegreesToRadians, 1e-5f) << "the shorter way";

    Ref<EnableSwitch> toggle = creature.character->get_gameObject()->AddComponent<EnableSwitch>();
    const std::pair<float, bool> cases[] = {{0.5f, false}, {1.5f, true}, {-0.4f, false}, {2.0f, true}};
    for (const auto& [value, enabled] : cases)
    {
        EXPECT_EQ(toggle->OnValue(0, Box(value)).Get(), nullptr);
        EXPECT_EQ(toggle->get_enabled(), enabled) << value;
    }
}
} // namespace CharacterTests
