// The creature behaviour pieces on the real 2D world: zone wandering and its actions, the contact
// attack's timing, the motion state base and the body contact sensor.
#include <gtest/gtest.h>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/characters/body/BodyContactSensor.h"
#include "game/characters/states/ZoneWanderState.h"
#include "game/characters/states/ContactAttackState.h"
#include "game/framework/kinds/KindTag.h"
#include "game/characters/states/tests/CreatureProbes.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Object;
using RederEngine::Vector2;

class CreaturePieceTest : public CharacterWorldTest
{
protected:
    template<class T>
    Ref<T> Add(Walker& walker)
    {
        Ref<T> state = walker.character->get_gameObject()->template AddComponent<T>();
        state->character = walker.character;
        return state;
    }
    static Ref<ActionRecord> Action(int32_t kind, float amount)
    {
        Ref<ActionRecord> action = New<ActionRecord>();
        action->kind = kind;
        action->amount = amount;
        return action;
    }
    static Ref<WanderZone> Zone(RederEngine::Rect area, Ref<CharacterState> target, int32_t action)
    {
        Ref<WanderZone> zone = New<WanderZone>();
        zone->area = area;
        zone->target = target;
        zone->action = action;
        return zone;
    }
};

TEST_F(CreaturePieceTest, ActionRecordsReadAsTheirKindAndAmount)
{
    EXPECT_EQ(Action(0, 3.0f)->ToString()->ToUtf8(), "0");
    EXPECT_EQ(Action(4, 2.5f)->ToString()->ToUtf8(), "4 2.5");
}

TEST_F(CreaturePieceTest, EachWanderActionWalksAndSetsTheNextDecision)
{
    struct Case
    {
        int32_t kind;
        float amount;
        bool facingRight;
        float direction; // 0: standing
        float decisionIn; // NaN: unchanged
    };
    const float unchanged = std::nanf("");
    for (const Case c : {Case{0, 3.0f, true, -1.0f, 0.2f}, Case{1, 0.5f, true, 0.5f, unchanged}, Case{4, 2.0f, true, -1.0f, 2.0f},
                         Case{5, 3.0f, true, 0.0f, 0.2f}, Case{3, 1.5f, true, 1.0f, 1.5f}, Case{3, 1.5f, false, -1.0f, 1.5f}})
    {
        Walker w = MakeWalker("creature", 0.0f, 0.5f);
        w.character->get_Model()->set_localScale({c.facingRight ? 1.0f : -1.0f, 1.0f, 1.0f});
        Ref<ZoneWanderState> wander = Add<ZoneWanderState>(w);
        wander->actions = System::Array<ActionRecord>::New(1);
        (*wander->actions)[0] = Action(c.kind, c.amount);
        wander->nextDecision = -5.0f;
        wander->RunAction(0, Box(0));
        const float now = RederEngine::Time::get_time();
        if (c.direction == 0.0f)
            EXPECT_FALSE(w.body->get_IsWalking()) << c.kind;
        else
        {
            EXPECT_TRUE(w.body->get_IsWalking()) << c.kind;
            EXPECT_EQ(w.body->get_WalkDirection(), c.direction) << c.kind;
            EXPECT_EQ(w.body->get_WalkSpeed(), w.character->walkSpeed) << c.kind;
        }
        if (std::isnan(c.decisionIn))
            EXPECT_EQ(wander->nextDecision, -5.0f) << c.kind;
        else
            EXPECT_NEAR(wander->nextDecision, now + c.decisionIn, 1e-5f) << c.kind;
    }
}

TEST_F(CreaturePieceTest, WanderDecisionsTakeOnlyZonesHoldingTheTargetAheadAndWaitForTheirTime)
{
    Walker w = MakeWalker("creature", 0.0f, 0.5f);
    Walker prey = MakeWalker("prey", 2.0f, 0.5f);
    Ref<ZoneWanderState> wander = Add<ZoneWanderState>(w);
    Ref<ScriptedState> chase = AddState(w, "chase", 1);
    wander->actions = System::Array<ActionRecord>::New(1);
    (*wander->actions)[0] = Action(2, 1.0f); // walk ahead for a second
    wander->zones = System::Array<WanderZone>::New(2);
    (*wander->zones)[0] = Zone({0.0f, -1.0f, 5.0f, 2.0f}, wander, 0);   // ahead: walk
    (*wander->zones)[1] = Zone({-5.0f, -1.0f, 5.0f, 2.0f}, chase, -1);  // behind: chase

    wander->Decide();
    EXPECT_FALSE(w.body->get_IsWalking()) << "no target, no decision";
    w.character->target = prey.character;
    wander->Decide();
    EXPECT_TRUE(w.body->get_IsWalking()) << "the target stands ahead";
    EXPECT_GT(wander->nextDecision, RederEngine::Time::get_time());

    w.character->get_Model()->set_localScale({-1.0f, 1.0f, 1.0f}); // now the target is behind
    wander->Decide();
    EXPECT_NE(w.character->get_CurrentState().Get(), chase.Get()) << "before the decision time nothing changes";
    Tick(1.1f);
    wander->Decide();
    EXPECT_EQ(w.character->get_CurrentState().Get(), chase.Get());
}

TEST_F(CreaturePieceTest, AContactAttackWarmsUpPlaysHoldsAndStrikesRelatedObjectsAfterItsAnimation)
{
    Ref<ObjectKindTable> table = ObjectKindTable::Create();
    const int32_t prey = table->AddKind();
    const int32_t biter = table->AddKind();
    table->kinds->get_Item(biter)->relatedKinds = System::Array<int32_t>::New(1);
    (*table->kinds->get_Item(biter)->relatedKinds)[0] = prey;
    ObjectKindTable::set_Instance(table);

    Walker w = MakeWalker("creature", 0.0f, 0.5f);
    Ref<ContactAttackState> attack = Add<ContactAttackState>(w);
    Ref<ScriptedState> next = AddState(w, "next", 0);
    Ref<ScriptedState> bite = AddState(w, "bite", 0);
    attack->nextState = next;
    attack->attackState = bite;
    attack->kind = biter;
    attack->animationState = 3;
    attack->warmUp = 0.45f;
    attack->holdTime = 1.0f;
    w.character->SetState(attack);
    w.player->TakeCalls();

    Ref<GameObject> other = New<GameObject>(Str("other"));
    Ref<RederEngine::BoxCollider2D> otherCollider = other->AddComponent<RederEngine::BoxCollider2D>();
    Ref<KindReceiver> receiver = other->AddComponent<KindReceiver>();
    receiver->kind = prey;
    int32_t hits = 0;
    receiver->received = KindMessageHandler::FromLambda([&hits](Ref<KindMessage>, int32_t) { ++hits; });

    auto step = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i)
        {
            Tick(0.1f);
            attack->UpdateState();
        }
    };
    step(4);
    EXPECT_TRUE(w.player->TakeCalls().empty()) << "warming up";
    EXPECT_EQ(attack->get_Priority(), 1);
    step(1);
    EXPECT_EQ(w.player->get_CurrentIndex(), 3) << "the attack animation";
    EXPECT_NEAR(attack->attackUntil, 1.0f, 1e-4f) << "its length of 0.5 s after 0.5 s";
    attack->Contact(otherCollider);
    EXPECT_EQ(hits, 0) << "not before the animation is over";

    step(10);
    EXPECT_EQ(attack->get_Priority(), 5) << "after the animation";
    EXPECT_EQ(w.character->get_CurrentState().Get(), attack.Get()) << "no target, no hand-over";
    receiver->kind = biter;
    attack->Contact(otherCollider);
    EXPECT_EQ(hits, 0) << "an unrelated kind";
    receiver->kind = prey;
    other->set_layer(table->get_Layer() + 1);
    attack->Contact(otherCollider);
    EXPECT_EQ(hits, 0) << "off the kind table's layer";
    other->set_layer(table->get_Layer());
    attack->Contact(otherCollider);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(w.character->get_CurrentState().Get(), bite.Get());
    EXPECT_EQ(attack->elapsed, 0.0f);

    Walker target = MakeWalker("target", 3.0f, 0.5f);
    w.character->target = target.character;
    w.character->SetState(attack);
    step(15);
    EXPECT_EQ(w.character->get_CurrentState().Get(), next.Get()) << "handed over after warm-up and hold";
    ObjectKindTable::set_Instance(nullptr);
}

TEST_F(CreaturePieceTest, AMotionStateStopsToIdleWithoutSpeedAndMovesOnceGivenOne)
{
    Walker w = MakeWalker("creature", 0.0f, 0.5f);
    Ref<PlainMotionState> motion = Add<PlainMotionState>(w);
    EXPECT_FALSE(motion->HasSpeed());
    motion->SetSpeed(2.0f);
    EXPECT_EQ(motion->mode, MotionStateBase::kMoving);
    EXPECT_TRUE(motion->HasSpeed());
    w.body->Walk(-1, 2.0f);
    motion->Stop();
    EXPECT_EQ(motion->mode, MotionStateBase::kIdle);
    EXPECT_FALSE(motion->HasSpeed());
    EXPECT_FALSE(w.body->get_IsWalking());
    EXPECT_EQ(motion->get_Model().Get(), w.character->get_Model().Get());
}

TEST_F(CreaturePieceTest, TheContactSensorSortsSideContactsAndKeepsStaleFlagsUntilANewContact)
{
    MakeGround(0.0f, -0.5f, 20.0f, 1.0f);
    Ref<RederEngine::BoxCollider2D> wall = MakeGround(1.0f, 1.5f, 1.0f, 3.0f);
    Ref<RederEngine::Rigidbody2D> wallBody = wall->get_gameObject()->AddComponent<RederEngine::Rigidbody2D>();
    wallBody->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
    Walker w = MakeWalker("creature", -0.02f, 0.5f);
    w.rigidbody->set_velocity({1.0f, 0.0f});
    Frame(10);

    Ref<BodyContactSensor> sensor = w.character->get_gameObject()->AddComponent<BodyContactSensor>();
    sensor->body = w.rigidbody;
    sensor->contactCollider = w.rigidbody->get_gameObject()->GetComponent<RederEngine::BoxCollider2D>();
    sensor->maxNormalY = 0.5f;
    sensor->Scan();
    EXPECT_EQ(sensor->contactFlags, BodyContactSensor::kRight | BodyContactSensor::kPushRight) << "the floor is left out";

    wallBody->set_bodyType(RederEngine::RigidbodyType2D::Static);
    Ref<RederEngine::Collider2D> wallCollider = wall;
    sensor->filter = System::PredicateOf<RederEngine::Collider2D>::FromLambda([wallCollider](Ref<RederEngine::Collider2D> c) { return c.Get() != wallCollider.Get(); });
    sensor->Scan();
    EXPECT_EQ(sensor->contactFlags, BodyContactSensor::kStale | BodyContactSensor::kRight | BodyContactSensor::kPushRight) << "nothing new: the old flags stay, stale";
    EXPECT_TRUE(sensor->HasAnyFlag(BodyContactSensor::kRight | BodyContactSensor::kLeft));

    sensor->Release();
    EXPECT_FALSE(sensor->get_Condition());
    EXPECT_NEAR(sensor->get_TimeBecameFalse(), RederEngine::Time::get_time() - 0.001f, 1e-6f);
    EXPECT_FALSE(Object::OperatorBool(sensor->get_ContactBody()));
    sensor->timeBecameFalse = 7.0f;
    sensor->Release();
    EXPECT_EQ(sensor->get_TimeBecameFalse(), 7.0f) << "nothing held, nothing released";
}

TEST_F(CreaturePieceTest, SideAndDropTestsEmptyTheContactsTheyReject)
{
    struct Case
    {
        Vector2 normal;
        Vector2 point;
        float x;
        bool kept;
    };
    for (const Case c : {Case{{-1.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, true}, Case{{-1.0f, 0.0f}, {1.0f, 0.0f}, 2.0f, false},
                         Case{{1.0f, 0.0f}, {-1.0f, 0.0f}, 0.0f, true}, Case{{1.0f, 0.0f}, {-1.0f, 0.0f}, -2.0f, false}})
    {
        RederEngine::ContactPoint2D contact{};
        contact.normal = c.normal;
        contact.point = c.point;
        EXPECT_EQ(BodyContactSensor::SideContact(contact, c.x).normal.x != 0.0f, c.kept) << c.normal.x << " " << c.x;
    }
    Walker w = MakeWalker("creature", 0.0f, 1.0f);
    Ref<BodyContactSensor> sensor = w.character->get_gameObject()->AddComponent<BodyContactSensor>();
    sensor->body = w.rigidbody;
    RederEngine::ContactPoint2D below{};
    below.normal = {0.0f, -1.0f};
    below.point = {0.0f, 0.7f};
    EXPECT_EQ(sensor->DropContact(below).normal.y, 0.0f) << "down and 0.3 below";
    below.point = {0.0f, 0.8f};
    EXPECT_EQ(sensor->DropContact(below).normal.y, -1.0f) << "only 0.2 below";
    below.normal = {0.0f, 1.0f};
    below.point = {0.0f, 0.0f};
    EXPECT_EQ(sensor->DropContact(below).normal.y, 1.0f) << "an upward normal";
}
} // namespace CharacterTests
