// The character's state machine: pushed and polled changes, priorities, the turn block, hold,
// pursuit, the numbered input and the alert event.
#include <cmath>
#include "api/core/Transform.h"
#include "game/characters/body/HealthMeter.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "engine/objects/TimeManager.h"

namespace CharacterTests
{
using Strings = std::vector<std::string>;

class StateMachineTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        hero = MakeWalker("hero", 0.0f, 0.0f);
    }
    Walker hero;
};

TEST_F(StateMachineTest, ConstructorDefaultsArrive)
{
    EXPECT_EQ(hero.character->alertAnimState, -1);
    EXPECT_EQ(hero.character->turnBlockPriority, -1);
    EXPECT_EQ(hero.body->walkState, 1);
    EXPECT_EQ(hero.body->turnState, -1);
    EXPECT_EQ(hero.ground->platformMask, 0x80000);
}

TEST_F(StateMachineTest, APushedStateNeedsAHigherPriorityAndExitsTheOldOneFirst)
{
    Ref<ScriptedState> low = AddState(hero, "low", 3);
    Ref<ScriptedState> same = AddState(hero, "same", 3);
    Ref<ScriptedState> high = AddState(hero, "high", 4);
    ASSERT_TRUE(hero.character->TryChangeState(low));
    EXPECT_FALSE(hero.character->TryChangeState(same)) << "ties refuse";
    EXPECT_FALSE(same->TryActivate());
    EXPECT_TRUE(hero.character->TryChangeState(high));
    EXPECT_EQ(TakeLog(), (Strings{"low enter", "low exit", "high enter"}));
    EXPECT_TRUE(RederEngine::Object::OperatorEquals(hero.character->get_CurrentState(), high));
}

TEST_F(StateMachineTest, ATurningBodyRefusesPrioritiesNotAboveTheTurnBlock)
{
    Ref<ScriptedState> zero = AddState(hero, "zero", 0);
    Ref<ScriptedState> two = AddState(hero, "two", 2);
    hero.body->motionFlags = CreatureBehaviour::kTurning;
    EXPECT_TRUE(hero.character->CanInterrupt(0)) << "the default block -1 passes 0 and up";
    hero.character->turnBlockPriority = 1;
    EXPECT_FALSE(hero.character->TryChangeState(zero));
    EXPECT_TRUE(hero.character->TryChangeState(two));
    EXPECT_TRUE(hero.body->get_IsUnlocked()) << "a pushed change releases the turn lock";
}

TEST_F(StateMachineTest, SetStateOnTheCurrentStateExitsAndReEntersIt)
{
    Ref<ScriptedState> state = AddState(hero, "s", 1);
    hero.character->SetState(state);
    hero.character->SetState(state);
    EXPECT_EQ(TakeLog(), (Strings{"s enter", "s exit", "s enter"}));
}

TEST_F(StateMachineTest, AStateThatEndsItselfIsDroppedWithoutExitAndPollingResumes)
{
    Ref<ScriptedState> first = AddState(hero, "first", 1);
    Ref<ScriptedState> polled = AddState(hero, "polled", 0);
    hero.character->states = System::Array<CharacterState>::New(1);
    (*hero.character->states)[0] = polled;
    hero.character->TryChangeState(first);
    first->keepRunning = false;
    polled->wantsStart = true;
    hero.character->Update();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(hero.character->get_CurrentState()));
    hero.character->Update();
    EXPECT_TRUE(RederEngine::Object::OperatorEquals(hero.character->get_CurrentState(), polled));
    EXPECT_EQ(TakeLog(), (Strings{"first enter", "polled polled in"})) << "no exit, no second enter";
}

TEST_F(StateMachineTest, AnEmptyStateHoldsPollingUntilStoppedOrOutranked)
{
    Ref<ScriptedState> running = AddState(hero, "running", 3);
    Ref<ScriptedState> polled = AddState(hero, "polled", 0);
    Ref<ScriptedState> six = AddState(hero, "six", 6);
    polled->wantsStart = true;
    hero.character->states = System::Array<CharacterState>::New(1);
    (*hero.character->states)[0] = polled;
    Ref<EmptyState> empty = hero.character->get_gameObject()->AddComponent<EmptyState>();
    empty->character = hero.character;
    empty->priority = 5;
    hero.character->TryChangeState(running);
    ASSERT_TRUE(hero.character->TryChangeState(empty));
    for (int32_t i = 0; i < 3; ++i)
        hero.character->Update();
    EXPECT_EQ(TakeLog(), (Strings{"running enter", "running exit"}));
    EXPECT_TRUE(hero.character->TryChangeState(six));
    hero.character->StopState();
    hero.character->Update();
    EXPECT_EQ(TakeLog(), (Strings{"six enter", "six exit", "polled polled in"}));
}

TEST_F(StateMachineTest, HoldStopsPursuitAndPollingUntilTheNextChange)
{
    Ref<ScriptedState> polled = AddState(hero, "polled", 0);
    polled->wantsStart = true;
    hero.character->states = System::Array<CharacterState>::New(1);
    (*hero.character->states)[0] = polled;
    hero.character->hold = true;
    hero.character->Update();
    EXPECT_TRUE(TakeLog().empty());
    hero.character->EndCurrentState(); // nothing runs: not a change
    hero.character->StopState();
    hero.character->Update();
    EXPECT_TRUE(TakeLog().empty());
    Ref<ScriptedState> pushed = AddState(hero, "pushed", 1);
    pushed->keepRunning = false;
    hero.character->TryChangeState(pushed);
    EXPECT_FALSE(hero.character->hold);
}

TEST_F(StateMachineTest, PursuitTurnsWithinTheChaseDistanceAndWalksBeyondItUnlessBlocked)
{
    Walker prey = MakeWalker("prey", -1.5f, 0.0f);
    hero.character->chaseDistance = 2.0f;
    hero.character->SetTarget(prey.character);
    EXPECT_FALSE(hero.character->get_FacingRight()) << "turned toward the target on the left";
    hero.character->Update();
    EXPECT_FALSE(hero.body->get_IsWalking());

    prey.character->get_Model()->set_position({3.0f, 0.0f, 0.0f});
    hero.character->Update();
    EXPECT_TRUE(hero.character->get_FacingRight());
    EXPECT_TRUE(hero.body->get_IsWalking());
    EXPECT_FLOAT_EQ(hero.body->get_Velocity(), 2.0f);

    hero.ground->contactFlags = CharacterBody::kBlockedRight;
    hero.character->Update();
    EXPECT_FALSE(hero.body->get_IsWalking()) << "a wall on that side stops the walk";
}

TEST_F(StateMachineTest, ATargetLevelWithTheCharacterCountsAsLeft)
{
    Walker prey = MakeWalker("prey", 0.0f, 3.0f);
    hero.character->SetTarget(prey.character);
    EXPECT_FALSE(hero.character->get_FacingRight());
}

TEST_F(StateMachineTest, TheNumberedInputTurnsFacesAndInterrupts)
{
    Ref<System::Object> reply = hero.character->HandleInput(0, Box(0.0f));
    EXPECT_EQ(Unbox<float>(reply), -1.0f) << "turned around to the left";
    reply = hero.character->HandleInput(0, Box(3.7f));
    EXPECT_EQ(Unbox<float>(reply), 3.7f);
    EXPECT_TRUE(hero.character->get_FacingRight());
    EXPECT_FALSE(hero.character->FaceDirection(-0.1f)) << "within 5 percent of the walk speed";

    Ref<ScriptedState> two = AddState(hero, "two", 2);
    hero.character->TryChangeState(two);
    EXPECT_FALSE(Unbox<bool>(hero.character->HandleInput(2, Box(2.5f)))) << "2.5 rounds to 2: a tie";
    EXPECT_TRUE(Unbox<bool>(hero.character->HandleInput(2, Box(3.5f))));
    hero.character->HandleInput(1, Box(4.0f));
    EXPECT_EQ(hero.character->walkSpeed, 4.0f);
    EXPECT_THROW(hero.character->HandleInput(0, Box(1)), ThrownException) << "not a boxed float";
}

TEST_F(StateMachineTest, DeathRaisesAlertFalseOnce)
{
    int32_t alerts = 0;
    bool last = true;
    hero.character->add_AlertChanged(CharacterAlertHandler::FromLambda([&alerts, &last](Ref<Character>, bool alert) {
        ++alerts;
        last = alert;
    }));
    hero.character->health->set_value(1.0f);
    hero.character->health->set_value(0.0f);
    hero.character->health->set_value(0.0f);
    EXPECT_EQ(alerts, 1);
    EXPECT_FALSE(last);
}

TEST_F(StateMachineTest, AnAnimationPlayStateEndsTwoFramesBeforeItsAnimation)
{
    Ref<AnimationPlayState> play = hero.character->get_gameObject()->AddComponent<AnimationPlayState>();
    play->character = hero.character;
    Tick(1.0f / 60.0f);
    ASSERT_TRUE(play->PlayState(3, 2, 0));
    EXPECT_EQ(hero.player->currentIndex, 3);
    EXPECT_NEAR(play->get_EndTime(), Now() + 0.5f - 2.0f * m_Time->GetDeltaTime(), 1e-4f);
    hero.character->Update();
    EXPECT_TRUE(play->IsActive());
    Tick(0.6f);
    hero.character->Update();
    EXPECT_FALSE(play->IsActive()) << Now() << " end " << play->get_EndTime();
    EXPECT_EQ(hero.player->currentIndex, 0);
    ASSERT_TRUE(play->PlayState(4, 2, 1));
    EXPECT_TRUE(std::isinf(play->get_EndTime())) << "flags 1 loops";
}

TEST_F(StateMachineTest, FromColliderFindsTheCharacterThroughTheBody)
{
    Ref<RederEngine::Collider2D> collider = hero.character->GetComponent<RederEngine::BoxCollider2D>();
    EXPECT_TRUE(RederEngine::Object::OperatorEquals(Character::FromCollider(collider), hero.character));
    EXPECT_FALSE(RederEngine::Object::OperatorBool(Character::FromCollider(MakeGround(0.0f, -5.0f, 1.0f, 1.0f))));
}
} // namespace CharacterTests
