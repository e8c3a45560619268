// Creature states beside the attacks: scripted sequences and copies spawned on death, the
// threshold hurt state, and the small reaction states.
#include <cmath>
#include "api/core/GameObject.h"
#include "game/characters/body/HealthMeter.h"
#include "game/services/audio/tests/SoundLog.h"
#include "api/core/Transform.h"
#include "game/characters/states/HopState.h"
#include "game/characters/states/ApproachState.h"
#include "game/characters/states/HitPointState.h"
#include "game/characters/states/SequenceState.h"
#include "game/characters/states/ThresholdHurtState.h"
#include "game/characters/core/tests/CreatureAttackWorld.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/progress/StatAchievements.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/timing/ActionManager.h"
#include "game/characters/body/MushroomPiece.h"

namespace CharacterTests
{
using RederEngine::Object;
using RederEngine::Vector2;

class CreatureStateTest : public CreatureAttackTest
{
protected:
    Ref<SequenceStep> MakeStep(float duration, int32_t flags, int32_t animIndex = 0, float speed = 0.0f)
    {
        Ref<SequenceStep> step = New<SequenceStep>();
        step->duration = duration;
        step->flags = flags;
        step->animIndex = animIndex;
        step->speed = speed;
        return step;
    }
    Ref<SequenceState> AddSequence(Walker& walker, std::initializer_list<Ref<SequenceStep>> steps)
    {
        Ref<SequenceState> sequence = Add<SequenceState>(walker);
        sequence->steps = System::Array<SequenceStep>::New(static_cast<int32_t>(steps.size()));
        int32_t i = 0;
        for (const Ref<SequenceStep>& step : steps)
            (*sequence->steps)[i++] = step;
        sequence->priority = 3;
        return sequence;
    }
    // A damage source of kind 1 (which hurts characters) on the damage layer.
    Ref<RederEngine::Collider2D> MakeSpike(float damage)
    {
        Ref<RederEngine::BoxCollider2D> box = MakeGround(30.0f, 5.0f, 0.5f, 0.5f, ObjectKindTable::kDamageSourceLayer);
        box->set_isTrigger(true);
        Ref<ContactDamageRelay> source = box->get_gameObject()->AddComponent<ContactDamageRelay>();
        source->kind = 1;
        source->damage = damage;
        return box;
    }
    Ref<DamageSource> SourceOf(Ref<RederEngine::Collider2D> spike) { return spike->GetComponent<DamageSource>(); }
    void RunActions(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
        {
            Frame();
            ActionManager::get_Instance()->Update();
        }
    }
};

TEST_F(CreatureStateTest, ASequenceWalksWithItsStepsAnimationAndRestartsOnlyWhenPushedAgain)
{
    Walker w = MakeWalker("walker", 0.0f, 0.5f);
    w.body->SetOption(CreatureBehaviour::kReverseAtWalls, false);
    Ref<SequenceState> sequence = AddSequence(w, {MakeStep(0.5f, SequenceStep::kWalk | SequenceStep::kOwnAnimIndex, 3, -2.0f),
                                                  MakeStep(0.5f, SequenceStep::kWalk, 0, 1.0f)});
    ASSERT_TRUE(w.character->TryChangeState(sequence));
    EXPECT_TRUE(w.body->get_IsWalking());
    EXPECT_FLOAT_EQ(w.body->get_Velocity(), -2.0f) << "walks left";
    EXPECT_EQ(w.body->walkState, 3);
    EXPECT_TRUE(w.body->HasOption(CreatureBehaviour::kReverseAtWalls)) << "for the sequence";
    Jump(0.3f);
    ASSERT_TRUE(sequence->UpdateState());
    Jump(0.3f);
    ASSERT_TRUE(sequence->UpdateState());
    EXPECT_EQ(sequence->stepIndex, 1);
    EXPECT_EQ(w.body->walkState, 1) << "flag 4 alone: walk state 1";

    Ref<ScriptedState> other = AddState(w, "other", 10);
    ASSERT_TRUE(w.character->TryChangeState(other));
    EXPECT_EQ(sequence->stepIndex, 2) << "interrupted: finished";
    EXPECT_FALSE(w.body->HasOption(CreatureBehaviour::kReverseAtWalls)) << "restored";
    EXPECT_FALSE(sequence->TryStart()) << "the idle polling does not resume it";
    w.character->SetState(sequence);
    EXPECT_EQ(sequence->stepIndex, 0) << "pushed again: from the first step";

    // A run that ended without Exit resumes where it stopped.
    sequence->stepIndex = 1;
    sequence->stepTimer = 0.2f;
    EXPECT_TRUE(sequence->TryStart());
    EXPECT_FLOAT_EQ(sequence->stepTimer, 0.2f);
    EXPECT_EQ(sequence->stepIndex, 1);
    EXPECT_FLOAT_EQ(sequence->TotalDuration(), 1.0f);
}

TEST_F(CreatureStateTest, ADeathSpawnsCopiesAlongTheFanAtARaisedPriorityForTheSequence)
{
    struct Case
    {
        int32_t count;
        std::vector<float> angles;
    };
    const Case cases[] = {{3, {45.0f, 90.0f, 135.0f}}, {1, {45.0f}}};
    float x = 0.0f;
    for (const Case& c : cases)
    {
        Ref<RederEngine::GameObject> level = New<RederEngine::GameObject>(Str("level"));
        Walker watched = MakeWalker("watched", x, 0.5f);
        watched.character->get_transform()->SetParent(level->get_transform(), true);
        Walker proto = MakeWalker("proto", x, 20.0f);
        x += 20.0f;
        Ref<SequenceState> prototype = AddSequence(proto, {MakeStep(0.5f, 0)});
        Ref<SpawnOnDeath> spawner = watched.character->get_gameObject()->AddComponent<SpawnOnDeath>();
        spawner->watched = watched.character;
        spawner->prototype = prototype;
        spawner->minCount = spawner->maxCount = c.count;
        spawner->spawnPriority = 40;
        StartScripts();

        watched.character->health->set_value(0.0f);
        watched.character->health->set_value(0.0f); // a blow to the dead spawns nothing more
        Ref<RederEngine::Transform> root = level->get_transform();
        ASSERT_EQ(root->get_childCount(), 1 + c.count);
        for (int32_t i = 0; i < c.count; ++i)
        {
            Ref<SequenceState> copy = root->GetChild(i + 1)->GetComponent<SequenceState>();
            ASSERT_TRUE(copy);
            ASSERT_TRUE(Object::OperatorEquals(copy->character->get_gameObject(), copy->get_gameObject())) << "the copy runs itself";
            const float a = c.angles[static_cast<size_t>(i)] * RederEngine::Quaternion::kDegreesToRadians;
            const Vector2 v = copy->character->body->get_Body()->get_velocity();
            EXPECT_NEAR(v.x, 10.0f * std::cos(a), 1e-3f) << i;
            EXPECT_NEAR(v.y, 10.0f * std::sin(a), 1e-3f) << i;
            EXPECT_EQ(copy->get_Priority(), 40);
            EXPECT_TRUE(Object::OperatorEquals(copy->character->get_CurrentState(), copy));
        }
        RunActions(0.6f);
        EXPECT_EQ(root->GetChild(1)->GetComponent<SequenceState>()->get_Priority(), 3) << "lowered after the sequence";
    }
}

TEST_F(CreatureStateTest, ThresholdHurtCountsContactsAtMostEvery035SecondsAndStaggersPastItsThreshold)
{
    Walker w = MakeWalker("creature", 0.0f, 0.5f);
    w.character->health->set_max(10.0f);
    w.character->health->value = 10.0f;
    Ref<ThresholdHurtState> hurt = Add<ThresholdHurtState>(w);
    hurt->flash = w.grip;
    hurt->staggerThreshold = 2.0f;
    hurt->hurtAnimState = 5;
    StartScripts();
    EXPECT_FALSE(w.grip->get_enabled()) << "the flash starts off";
    Ref<RederEngine::Collider2D> spike = MakeSpike(1.0f);

    Tick(0.5f); // past the first 0.35 s: the last hit counts as at 0
    hurt->OnTriggerEnter2D(spike);
    Tick(0.3f);
    hurt->OnTriggerEnter2D(spike);
    EXPECT_FLOAT_EQ(w.character->health->get_value(), 9.0f) << "0.3 s apart: once";
    Tick(0.4f);
    hurt->OnTriggerEnter2D(spike);
    EXPECT_FLOAT_EQ(w.character->health->get_value(), 8.0f) << "0.4 s apart: twice";
    EXPECT_TRUE(w.grip->get_enabled()) << "small hits restart the flash";
    EXPECT_FALSE(Object::OperatorBool(w.character->get_CurrentState())) << "2 is not above the threshold";

    w.body->Walk(-1, -3.0f);
    ASSERT_TRUE(hurt->TakeHit(spike, SourceOf(spike)));
    EXPECT_TRUE(Object::OperatorEquals(w.character->get_CurrentState(), hurt)) << "the third hit staggers";
    EXPECT_FLOAT_EQ(hurt->damageSinceStagger, 0.0f);
    EXPECT_FLOAT_EQ(hurt->remaining, 0.5f);
    while (hurt->UpdateState())
        Jump(0.1f);
    EXPECT_TRUE(w.body->get_IsWalking());
    EXPECT_FLOAT_EQ(w.body->get_Velocity(), -3.0f) << "resumes the walk it had";
}

TEST_F(CreatureStateTest, AThresholdDeathHoldsTheCorpseThenSinksItBeforeDestroyingIt)
{
    Walker w = MakePoseWalker("creature", 0.0f, 0.5f);
    w.body->statePlayer->set_Target(w.character->get_transform()); // the model
    Ref<WeightedPicker> death = (*w.player->animStates)[3];
    death->entries = System::Array<WeightedEntry>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        (*death->entries)[i] = New<WeightedEntry>();
        (*death->entries)[i]->value = 7 + i;
        (*death->entries)[i]->speed = 0.5f + i;
    }
    Ref<ThresholdHurtState> hurt = Add<ThresholdHurtState>(w);
    hurt->deathAnimState = 3;
    StartScripts();
    Ref<RederEngine::Collider2D> spike = MakeSpike(5.0f);
    ASSERT_TRUE(hurt->TakeHit(spike, SourceOf(spike)));
    EXPECT_FALSE(w.rigidbody->get_simulated()) << "at once";
    Ref<FakePoseTarget> pose = w.character->GetComponent<FakePoseTarget>();
    ASSERT_EQ(pose->played->get_Count(), 2);
    EXPECT_EQ(pose->played->get_Item(0), 7);
    EXPECT_EQ(pose->played->get_Item(1), 8);
    EXPECT_FLOAT_EQ(hurt->remaining, hurt->corpseHold + 3.0f) << "two parts: 3 s of sinking";
    const float y = w.character->get_Model()->get_localPosition().y;
    const float hold = hurt->corpseHold;
    for (float t = 0.0f; t + 0.1f < hold; t += 0.1f)
    {
        Jump(0.1f);
        ASSERT_TRUE(hurt->UpdateState());
    }
    EXPECT_FLOAT_EQ(w.character->get_Model()->get_localPosition().y, y) << "still while held";
    Jump(0.2f);
    hurt->UpdateState();
    Jump(0.2f);
    hurt->UpdateState();
    EXPECT_LT(w.character->get_Model()->get_localPosition().y, y) << "sinking";
    for (int32_t i = 0; i < 15; ++i)
    {
        Jump(0.2f);
        hurt->UpdateState();
    }
    Frame();
    EXPECT_FALSE(Object::OperatorBool(w.character)) << "destroyed";
}

// A death counts into the statistics by its source's name; a hit that leaves the creature alive
// counts nothing.
TEST_F(CreatureStateTest, AThresholdDeathCountsItsSourceInTheStatistics)
{
    Ref<RederEngine::GameObject> directorObject = New<RederEngine::GameObject>(Str("director"));
    directorObject->SetActive(false);
    Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
    director->heroSettings = Cast<SharedProgressStore>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<SharedProgressStore>()));
    director->heroSettings->Open(Str("kill-statistics"), false, false, 0, false);
    StaticsOf<GameDirector>().Instance = director;
    Ref<StatAchievements> stats = Cast<StatAchievements>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<StatAchievements>()));
    StaticsOf<StatAchievements>().instance = stats;
    for (int32_t i = 0; i < 5; ++i)
    {
        Ref<StatDefinition> definition = New<StatDefinition>();
        definition->id = Str("kills");
        stats->definitions->Add(definition);
    }

    Walker w = MakePoseWalker("creature", 0.0f, 0.5f);
    w.character->health->max = 6.0f;
    w.character->health->set_value(6.0f);
    Ref<ThresholdHurtState> hurt = Add<ThresholdHurtState>(w);
    StartScripts();
    Ref<RederEngine::Collider2D> spike = MakeSpike(5.0f);
    spike->get_gameObject()->set_name(Str("Spikes left"));
    ASSERT_TRUE(hurt->TakeHit(spike, SourceOf(spike)));
    EXPECT_EQ(director->GetSharedRecord()->GetCounter(3), 0.0f) << "still alive";
    Jump(1.0f);
    hurt->TakeHitForced(spike, SourceOf(spike));
    ASSERT_TRUE(w.character->IsDead());
    Ref<SharedProgressRecord> record = director->GetSharedRecord();
    EXPECT_EQ(record->GetCounter(3), 1.0f);
    for (int32_t other : {0, 1, 2, 4})
        EXPECT_EQ(record->GetCounter(other), 0.0f) << other;
    StaticsOf<StatAchievements>().instance = nullptr;
    StaticsOf<GameDirector>().Instance = nullptr;
}

TEST_F(CreatureStateTest, HealthFeedbackPicksTheSwitchOfTheRoundedHealth)
{
    Walker w = MakeWalker("creature", 0.0f, 0.5f);
    Ref<HealthFeedbackHurtState> hurt = Add<HealthFeedbackHurtState>(w);
    hurt->soundSwitchStates = System::Array<int32_t>::New(3);
    StartScripts();
    const std::pair<float, int32_t> cases[] = {{2.5f, 1}, {3.0f, 2}, {0.0f, 0}, {1.4f, 0}};
    for (const auto& [health, index] : cases)
    {
        w.character->health->value = health;
        EXPECT_EQ(hurt->GetSwitchIndex(), index) << health;
    }
    (*hurt->soundSwitchStates)[2] = 33;
    hurt->soundSwitchGroup = 8;
    w.character->health->value = 3.0f;
    SoundTests::TakeCalls();
    hurt->OnFeedback();
    EXPECT_EQ(SoundTests::TakeCalls(), (std::vector<std::string>{"SetSwitch 8 33 creature"})) << "no pose renderer: the character's object";
}

TEST_F(CreatureStateTest, AContactReactionLandsItsDamageWhenItsAnimationEnds)
{
    struct Case
    {
        int32_t hitAnim;
        int32_t killAnim;
        const char* played;
    };
    const Case cases[] = {{4, 6, "variant 6"}, {-1, -1, nullptr}};
    float x = 0.0f;
    for (const Case& c : cases)
    {
        Walker w = MakeWalker("reactor", x, 0.5f);
        x += 5.0f;
        Ref<ContactDamageReactionState> reaction = Add<ContactDamageReactionState>(w);
        reaction->hitAnimState = c.hitAnim;
        reaction->killAnimState = c.killAnim;
        reaction->kind = 0;
        StartScripts();
        w.player->TakeCalls();
        reaction->OnTriggerEnter2D(MakeSpike(3.0f));
        ASSERT_TRUE(Object::OperatorEquals(w.character->get_CurrentState(), reaction));
        if (c.played)
        {
            EXPECT_EQ(w.player->TakeCalls().back(), c.played) << "3 > 3 is false: the kill animation";
        }
        EXPECT_FLOAT_EQ(w.character->health->get_value(), 3.0f) << "not yet";
        if (c.played)
        {
            Jump(0.3f);
            EXPECT_TRUE(reaction->UpdateState());
            Jump(0.2f);
        }
        else
            Jump(1.0f / 60.0f);
        EXPECT_FALSE(reaction->UpdateState());
        EXPECT_FLOAT_EQ(w.character->health->get_value(), 0.0f);
    }
}

TEST_F(CreatureStateTest, KeepingADistanceWalksAwayStopsAndEnds)
{
    Walker keeper = MakeWalker("keeper", 0.0f, 0.5f);
    Walker prey = MakeWalker("prey", 3.0f, 0.5f);
    prey.rigidbody->set_simulated(false);
    Ref<KeepDistanceState> keep = Add<KeepDistanceState>(keeper);
    keep->range = 4.0f;
    keep->minHeight = -1.0f;
    StartScripts();
    keeper.character->SetTarget(prey.character);
    ASSERT_TRUE(keep->TryStart());
    ASSERT_TRUE(keep->UpdateState());
    EXPECT_LT(keeper.body->get_Velocity(), 0.0f) << "3 away: walks off";
    prey.character->get_transform()->set_position({4.0f, 0.5f, 0.0f});
    keeper.rigidbody->set_position({0.0f, 0.5f});
    keeper.character->get_transform()->set_position({0.0f, 0.5f, 0.0f});
    ASSERT_TRUE(keep->UpdateState());
    EXPECT_FALSE(keeper.body->get_IsWalking()) << "4 away: stops";
    EXPECT_GT(keeper.character->get_Model()->get_localScale().x, 0.0f) << "and faces the target";
    prey.character->get_transform()->set_position({4.7f, 0.5f, 0.0f});
    EXPECT_FALSE(keep->UpdateState()) << "beyond 4.6: far enough";
    keep->minHeight = 1.0f;
    EXPECT_FALSE(keep->IsInRange()) << "a target below the lowest height does not count";
}

TEST_F(CreatureStateTest, AnApproachHandsOverAtItsDistanceWithTheNextPriority)
{
    for (const int32_t nextPriority : {5, -1})
    {
        Walker w = MakeWalker("approacher", 0.0f, 0.5f);
        Walker prey = MakeWalker("prey", 10.0f, 0.5f);
        Ref<ApproachState> approach = Add<ApproachState>(w);
        Ref<HopState> next = Add<HopState>(w);
        next->priority = 2;
        next->duration = 1.0f;
        approach->nextState = next;
        approach->nextPriority = nextPriority;
        StartScripts();
        w.character->SetTarget(prey.character);
        ASSERT_TRUE(approach->TryStart());
        ASSERT_TRUE(approach->UpdateState());
        EXPECT_GT(w.body->get_WalkDirection(), 0.0f) << "10 away: walks toward it";
        approach->distance = 11.0f;
        ASSERT_TRUE(approach->UpdateState());
        EXPECT_EQ(next->priority, nextPriority >= 0 ? 5 : 2);
        EXPECT_TRUE(Object::OperatorEquals(w.character->get_CurrentState(), next)) << "handed over";
        approach->HandleInput(0, Box(0.5f));
        EXPECT_FALSE(approach->get_enabled()) << "0.5 rounds to 0";
        prey.character->get_gameObject()->SetActive(false);
        Object::Destroy(prey.character->get_gameObject());
    }
}

TEST_F(CreatureStateTest, StandingOnALauncherWhileIdleSwitchesToTheNextState)
{
    Walker w = MakeWalker("creature", 0.0f, 0.5f);
    Ref<GroundContactSwitchState> contact = Add<GroundContactSwitchState>(w);
    Ref<ScriptedState> next = AddState(w, "next", 1);
    contact->nextState = next;
    StartScripts();
    Ref<RederEngine::BoxCollider2D> pad = MakeGround(10.0f, 0.0f, 1.0f, 1.0f, MushroomPiece::kLauncherLayer);
    pad->get_gameObject()->AddComponent<RederEngine::Rigidbody2D>()->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    pad->get_gameObject()->AddComponent<MushroomPiece>();
    Ref<RederEngine::BoxCollider2D> plain = MakeGround(20.0f, 0.0f, 1.0f, 1.0f);

    ASSERT_TRUE(w.ground->groundFilter);
    EXPECT_TRUE(w.ground->groundFilter->Invoke(plain)) << "every ground is accepted";
    EXPECT_FALSE(Object::OperatorBool(w.character->get_CurrentState()));
    EXPECT_TRUE(w.ground->groundFilter->Invoke(pad));
    EXPECT_TRUE(Object::OperatorEquals(w.character->get_CurrentState(), next)) << "a launcher while idle";
    TakeLog();
    EXPECT_TRUE(contact->OnGroundContact(pad));
    EXPECT_TRUE(TakeLog().empty()) << "busy: no switch";
    EXPECT_FALSE(contact->UpdateState());
}

TEST_F(CreatureStateTest, AHopRisesAgainstGravityAndReportsTheLandingAfterItsDelay)
{
    Walker w = MakeWalker("hopper", 0.0f, 0.5f);
    Ref<HopState> hop = Add<HopState>(w);
    hop->priority = 2;
    hop->duration = 3.0f;
    hop->landEventDelay = 0.25f;
    StartScripts();
    std::vector<bool> reports;
    hop->onAirborne->AddCallback(RederEngine::Events::RederAction1<bool>::FromLambda([&reports](bool airborne) { reports.push_back(airborne); }));
    ASSERT_TRUE(hop->TryActivate());
    EXPECT_EQ(reports, std::vector<bool>{true});
    w.ground->LeaveGround(0.2f);
    Jump(0.1f);
    ASSERT_TRUE(hop->UpdateState());
    const float elapsed = Now() - w.character->get_StateStartTime();
    EXPECT_NEAR(w.rigidbody->get_velocity().y, 10.0f - 9.81f * elapsed, 1e-3f);
    int32_t frames = 0;
    do
    {
        Frame();
        w.ground->UpdateGround(true);
        ASSERT_LT(++frames, 200);
    } while (hop->UpdateState());
    EXPECT_TRUE(w.ground->get_IsGrounded()) << "ended by the landing, before its 3 s";
    EXPECT_LT(Now() - w.character->get_StateStartTime(), 2.5f);
    EXPECT_EQ(reports.size(), 1u) << "the landing report waits";
    RunActions(0.3f);
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST_F(CreatureStateTest, ATimedPoseHoldsForItsDurationAndPlacesByItsFoot)
{
    Walker w = MakeWalker("poser", 0.0f, 0.5f);
    Ref<TimedPoseState> pose = Add<TimedPoseState>(w);
    pose->priority = 2;
    pose->duration = 0.5f;
    pose->poseAnimState = 4;
    pose->footOffset = 0.5f;
    StartScripts();
    ASSERT_TRUE(pose->TryActivate());
    EXPECT_EQ(w.player->TakeCalls().back(), "start 4");
    Jump(0.3f);
    EXPECT_TRUE(pose->UpdateState());
    Jump(0.3f);
    EXPECT_FALSE(pose->UpdateState());
    EXPECT_NEAR(pose->GetFootPoint().y, w.character->GetMidPoint().y - 0.5f, 1e-5f);
    pose->SetFootPoint({1.0f, 2.0f, 0.0f});
    EXPECT_NEAR(w.character->GetMidPoint().y, 2.5f, 1e-4f);
}

TEST_F(CreatureStateTest, AnEventHitboxAttackRaisesItsEventWhenTheHitboxGoesOn)
{
    Walker w = MakeWalker("striker", 0.0f, 0.5f);
    Ref<HitboxEventAttackState> attack = Add<HitboxEventAttackState>(w);
    Ref<RederEngine::BoxCollider2D> hitbox = AddHitbox(w);
    hitbox->set_enabled(false);
    attack->hitbox = hitbox;
    int32_t raised = 0;
    attack->onHitboxOn->AddCallback(RederEngine::Events::RederAction::FromLambda([&raised] { ++raised; }));
    attack->HitboxOn();
    EXPECT_TRUE(hitbox->get_enabled());
    EXPECT_EQ(raised, 1);
}
} // namespace CharacterTests
