// Launch pads (cool-down, impulse cap, kind launches, refusing receivers, the spawn element) and
// the creature jump states (the jump table with its gravity factors, the air-jump counter, jumps
// out of chain states).
#include <gtest/gtest.h>
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "game/characters/states/CreatureJumpStates.h"
#include "game/framework/kinds/ObjectKindTable.h"
#include "game/framework/kinds/KindTag.h"
#include "game/world/elements/LaunchPad.h"
#include "game/world/elements/LaunchPadSpawnElement.h"
#include "game/world/elements/AttachmentRegistry.h"
#include "game/world/elements/tests/ObjectProbes.h"
#include "game/world/elements/tests/ObjectTestWorld.h"

namespace CharacterTests
{
using RederEngine::BoxCollider2D;
using RederEngine::GameObject;
using RederEngine::Rigidbody2D;
using RederEngine::Transform;
using RederEngine::Vector2;

class LaunchPadTest : public ObjectWorldTest
{
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        animator = MakeWalker("pad animation", 50.0f, 50.0f);
        pad = MakePad();
        Tick(0.5f); // past the first cool-down
    }
    Ref<LaunchPad> MakePad()
    {
        Ref<GameObject> object = New<GameObject>(Str("pad"));
        object->AddComponent<BoxCollider2D>()->set_isTrigger(true);
        Ref<LaunchPad> made = object->AddComponent<LaunchPad>();
        Ref<Transform> point = New<GameObject>(Str("launch point"))->get_transform();
        point->SetParent(object->get_transform(), false);
        made->launchPoint = point;
        made->launchSpeed = 20.0f;
        made->kindLaunchSpeed = 30.0f;
        made->maxImpulse = 1000.0f;
        made->launchKind = 0;
        made->launchAnimState = 3;
        made->kindAnimState = 4;
        made->padAnimator = animator.player;
        made->Launched = LaunchHandler::FromLambda([this](bool kind, Ref<Rigidbody2D>) { events.push_back(kind ? "kind" : "plain"); });
        return made;
    }
    // A dynamic box of the mass; a kind-1 tag on the kind layer makes it related to kind 0.
    Ref<BoxCollider2D> MakeBody(float mass, bool related, bool trigger)
    {
        Ref<GameObject> object = New<GameObject>(Str("body"));
        object->get_transform()->set_position({3.0f, 3.0f, 0.0f});
        Ref<Rigidbody2D> body = object->AddComponent<Rigidbody2D>();
        body->set_gravityScale(0.0f);
        Ref<BoxCollider2D> box = object->AddComponent<BoxCollider2D>();
        box->set_isTrigger(trigger);
        body->set_mass(mass);
        if (related)
        {
            object->set_layer(ObjectKindTable::kDamageSourceLayer);
            object->AddComponent<KindTag>()->kind = 1;
        }
        return box;
    }
    Vector2 Velocity(const Ref<BoxCollider2D>& box) { return box->get_attachedRigidbody()->get_velocity(); }

    Walker animator;
    Ref<LaunchPad> pad;
    std::vector<std::string> events;
};

TEST_F(LaunchPadTest, ABodyIsPlacedAboveThePointAndThrownAlongItsUpAxisOncePerCoolDown)
{
    Ref<BoxCollider2D> box = MakeBody(1.0f, false, false);
    animator.player->TakeCalls();
    pad->OnTriggerEnter2D(box);
    EXPECT_EQ(Text(Velocity(box)), Text(Vector2{0.0f, 20.0f}));
    EXPECT_EQ(Text(box->get_attachedRigidbody()->get_position()), Text(Vector2{0.0f, 1.5f}));
    EXPECT_EQ(animator.player->TakeCalls(), (std::vector<std::string>{"variant 3"}));
    EXPECT_EQ(events, (std::vector<std::string>{"plain"}));

    box->get_attachedRigidbody()->set_velocity({0.0f, 0.0f});
    Tick(0.25f);
    pad->OnTriggerEnter2D(box);
    EXPECT_EQ(Text(Velocity(box)), Text(Vector2{0.0f, 0.0f})) << "within 0.3 s of the launch";
    Tick(0.1f);
    pad->OnTriggerEnter2D(box);
    EXPECT_EQ(Velocity(box).y, 20.0f);

    Ref<Transform> point = pad->launchPoint;
    point->set_localEulerDegrees({0.0f, 0.0f, -90.0f}); // up points along +x
    Tick(0.5f);
    pad->OnTriggerEnter2D(box);
    EXPECT_NEAR(Velocity(box).x, 20.0f, 1e-4f);
    EXPECT_NEAR(Velocity(box).y, 0.0f, 1e-4f);
}

TEST_F(LaunchPadTest, TheSpeedIsCappedByTheImpulse)
{
    pad->maxImpulse = 100.0f;
    Ref<BoxCollider2D> box = MakeBody(10.0f, false, false);
    pad->OnTriggerEnter2D(box);
    EXPECT_NEAR(Velocity(box).y, 10.0f, 1e-5f);
}

TEST_F(LaunchPadTest, TriggersLaunchOnlyForTheRelatedKind)
{
    Ref<BoxCollider2D> plain = MakeBody(1.0f, false, true);
    pad->OnTriggerEnter2D(plain);
    EXPECT_EQ(Velocity(plain).y, 0.0f) << "an ordinary trigger is ignored";
    EXPECT_TRUE(events.empty());

    Ref<BoxCollider2D> related = MakeBody(1.0f, true, true);
    animator.player->TakeCalls();
    pad->OnTriggerEnter2D(related);
    EXPECT_EQ(Velocity(related).y, 30.0f);
    EXPECT_EQ(animator.player->TakeCalls(), (std::vector<std::string>{"variant 4"}));
    EXPECT_EQ(events, (std::vector<std::string>{"kind"}));

    Ref<BoxCollider2D> kinematic = MakeBody(1.0f, false, false);
    kinematic->get_attachedRigidbody()->SetKinematic(true);
    Tick(0.5f);
    pad->OnTriggerEnter2D(kinematic);
    EXPECT_EQ(Velocity(kinematic).y, 0.0f);
}

TEST_F(LaunchPadTest, ARefusingReceiverLeavesEverythingAsItWas)
{
    Ref<BoxCollider2D> box = MakeBody(1.0f, false, false);
    Ref<LaunchProbe> receiver = box->get_gameObject()->AddComponent<LaunchProbe>();
    animator.player->TakeCalls();
    const float stamp = pad->lastLaunch;
    pad->OnTriggerEnter2D(box);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->lastDelay, 0.2f);
    EXPECT_EQ(Velocity(box).y, 0.0f);
    EXPECT_EQ(Text(box->get_attachedRigidbody()->get_position()), Text(Vector2{3.0f, 3.0f}));
    EXPECT_TRUE(animator.player->TakeCalls().empty());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pad->lastLaunch, stamp);

    receiver->answer = true;
    pad->OnTriggerEnter2D(box);
    EXPECT_EQ(Velocity(box).y, 20.0f) << "no cool-down was stamped by the refusal";

    Ref<LaunchReceiverRelay> relay = New<GameObject>(Str("relay"))->AddComponent<LaunchReceiverRelay>();
    relay->target = receiver;
    relay->set_Position({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(receiver->position.z, 3.0f);
    EXPECT_TRUE(relay->OnLaunch(pad, true, box, 0.5f));
    EXPECT_EQ(receiver->calls, 3);
}

TEST_F(LaunchPadTest, TheSpawnElementPlacesAPadWiresItsLaunchesAndSwitchesIt)
{
    Ref<LaunchPadSpawnElement> element = MakeElement<LaunchPadSpawnElement>("pad spawn");
    element->padPrefab = pad;
    element->pointX = 2.0f;
    element->pointY = 1.0f;
    element->addKinematicBody = true;
    Ref<GameTests::WireProbe> probe = MakeProbe("p");
    WireOutputs(element, probe, 4);
    element->StartInLevel(runtime);
    Ref<LaunchPad> spawned = element->spawnedPad;
    ASSERT_TRUE(RederEngine::Object::OperatorBool(spawned));
    EXPECT_NE(spawned.Get(), pad.Get());
    EXPECT_EQ(spawned->get_transform()->get_parent().Get(), runtime->get_Root().Get());
    EXPECT_EQ(spawned->get_transform()->get_localPosition().x, 2.0f);
    EXPECT_EQ(spawned->kindLaunchSpeed, -1.0f);
    EXPECT_EQ(Log(), "p:2 p:3");
    EXPECT_TRUE(Cast<Rigidbody2D>((*probe->values)[0])->IsKinematic());

    Ref<BoxCollider2D> related = MakeBody(1.0f, true, false);
    spawned->lastLaunch = -1.0f;
    spawned->OnTriggerEnter2D(related);
    EXPECT_EQ(Velocity(related).y, -1.0f) << "the unset kind speed throws down the launch axis";
    EXPECT_EQ(Log(), "p:0");
    Tick(0.5f);
    spawned->OnTriggerEnter2D(MakeBody(1.0f, false, false));
    EXPECT_EQ(Log(), "p:1");

    // An edited scene's registry (inactive, so that it does not remove itself as in play) holds
    // the object registered for an owner.
    Ref<GameObject> editing = New<GameObject>(Str("registry"));
    editing->SetActive(false);
    Ref<AttachmentRegistry> registry = editing->AddComponent<AttachmentRegistry>();
    StaticsOf<AttachmentRegistry>().instance = registry;
    Ref<GameObject> owner = New<GameObject>(Str("owner"));
    Ref<GameObject> shown = New<GameObject>(Str("shown"));
    registry->Attach(owner, shown->get_transform(), nullptr);
    EXPECT_FALSE(LaunchPadSpawnElement::GetOrAddKinematicBody(owner, 1)) << "mode 2 only";
    Ref<Rigidbody2D> added = LaunchPadSpawnElement::GetOrAddKinematicBody(owner, 2);
    ASSERT_TRUE(RederEngine::Object::OperatorBool(added));
    EXPECT_EQ(added->get_gameObject().Get(), shown.Get()) << "on the registered object, not the owner";
    EXPECT_TRUE(added->IsKinematic());
    EXPECT_EQ(LaunchPadSpawnElement::GetOrAddKinematicBody(owner, 2).Get(), added.Get()) << "an existing body is kept";
    EXPECT_FALSE(LaunchPadSpawnElement::GetOrAddKinematicBody(New<GameObject>(Str("loose")), 2)) << "nothing registered";
    StaticsOf<AttachmentRegistry>().instance = nullptr;

    element->OnInput(1, nullptr);
    EXPECT_FALSE(spawned->GetComponent<BoxCollider2D>()->get_enabled());
    EXPECT_EQ(spawned->lastLaunch, Now());
    element->OnInput(0, nullptr);
    EXPECT_TRUE(spawned->GetComponent<BoxCollider2D>()->get_enabled());
}

class CreatureJumpTest : public ObjectWorldTest
{
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        walker = MakeWalker("jumper", 0.0f, 0.0f);
        walker.rigidbody->set_gravityScale(2.0f);
    }
    template<class T>
    Ref<T> AddJump()
    {
        Ref<T> state = walker.character->get_gameObject()->AddComponent<T>();
        state->character = walker.character;
        state->priority = 5;
        StartScripts();
        return state;
    }
    void SetGrounded(bool on)
    {
        walker.ground->grounded = on;
        if (on)
            walker.ground->groundedUntil = Now();
        else
            walker.ground->lastAirborneTime = Now();
    }
    float Vy() { return walker.rigidbody->get_velocity().y; }

    Walker walker;
};

TEST_F(CreatureJumpTest, TheJumpTableGivesEachJumpItsSpeedAndGravityFactor)
{
    Ref<MultiJumpState> jumps = AddJump<MultiJumpState>();
    jumps->jumps = System::Array<Vector2>::New(2);
    (*jumps->jumps)[0] = {20.0f, 1.0f};
    (*jumps->jumps)[1] = {15.0f, 0.5f};
    std::vector<int32_t> raised;
    jumps->onJump->AddCallback(RederEngine::Events::RederAction1<int32_t>::FromLambda([&raised](int32_t index) { raised.push_back(index); }));
    EXPECT_EQ(jumps->savedGravityScale, 2.0f);

    SetGrounded(true);
    Tick(0.3f);
    ASSERT_TRUE(jumps->TryActivate());
    EXPECT_EQ(Vy(), 20.0f);
    EXPECT_EQ(walker.rigidbody->get_gravityScale(), 2.0f);
    EXPECT_FALSE(walker.ground->grounded) << "the body left the ground";

    Tick(0.1f);
    EXPECT_FALSE(jumps->TryJump()) << "0.1 s after the last jump";
    Tick(0.1f);
    ASSERT_TRUE(jumps->TryJump());
    EXPECT_EQ(jumps->jumpIndex, 1);
    EXPECT_EQ(Vy(), 15.0f);
    EXPECT_EQ(walker.rigidbody->get_gravityScale(), 1.0f);
    Tick(0.3f);
    EXPECT_FALSE(jumps->TryJump()) << "past the table";
    EXPECT_EQ(raised, (std::vector<int32_t>{0, 1}));

    EXPECT_FALSE(jumps->UpdateState());
    EXPECT_EQ(walker.rigidbody->get_gravityScale(), 1.0f) << "still airborne";
    SetGrounded(true);
    EXPECT_FALSE(jumps->UpdateState());
    EXPECT_EQ(walker.rigidbody->get_gravityScale(), 2.0f) << "landing restores the saved gravity";
}

TEST_F(CreatureJumpTest, AOneJumpTableRefusesAJumpInAFallAfterAGroundContact)
{
    Ref<MultiJumpState> jumps = AddJump<MultiJumpState>(); // the default table: one ground jump
    SetGrounded(true);
    Tick(0.3f);
    SetGrounded(false); // walked off a ledge: the ground was touched after the last jump
    walker.rigidbody->set_velocity({0.0f, -3.0f});
    EXPECT_FALSE(jumps->TryJump());
    EXPECT_EQ(Vy(), -3.0f) << "no jump, and no index fault";
}

TEST_F(CreatureJumpTest, TheCounterAllowsItsAirJumpsThenWaitsForALanding)
{
    Ref<CounterJumpState> jumps = AddJump<CounterJumpState>();
    jumps->airJumps = 1;
    SetGrounded(true);
    walker.ground->lastAirborneTime = Now() - 1.0f;
    Tick(0.1f);
    ASSERT_TRUE(jumps->TryJump());
    EXPECT_NEAR(Vy(), 20.0f, 1e-4f);
    Tick(0.1f);
    walker.rigidbody->set_velocity({0.0f, -3.0f});
    ASSERT_TRUE(jumps->TryJump()) << "the one air jump";
    EXPECT_NEAR(Vy(), 20.0f, 1e-4f) << "the impulse sets the vertical speed";
    Tick(0.1f);
    EXPECT_FALSE(jumps->CanJump());
    EXPECT_FALSE(jumps->TryJump());

    SetGrounded(true); // landed just now
    walker.ground->lastAirborneTime = Now();
    Tick(0.05f);
    EXPECT_FALSE(jumps->CanGroundJump()) << "not stood for 0.15 s";
    EXPECT_TRUE(jumps->TryJump()) << "the refilled counter still jumps";
    EXPECT_EQ(jumps->airJumpsLeft, 0);
}

TEST_F(CreatureJumpTest, AChainStateOpensTheGroundJumpInTheAir)
{
    Ref<ChainJumpState> jumps = AddJump<ChainJumpState>();
    Ref<ScriptedState> dash = AddState(walker, "dash", 1);
    dash->keepRunning = true;
    jumps->chainStates = New<System::Collections::Generic::List<CharacterState>>();
    jumps->chainStates->Add(dash);
    SetGrounded(false);
    Tick(0.5f);
    jumps->Update();
    EXPECT_FALSE(jumps->CanGroundJump());
    walker.character->SetState(dash);
    jumps->Update();
    EXPECT_TRUE(jumps->CanGroundJump());
    ASSERT_TRUE(jumps->TryActivate()) << "the dash gives way";
    EXPECT_NEAR(Vy(), 20.0f, 1e-4f);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(walker.character->get_CurrentState())) << "the jump does not become current";
}
} // namespace CharacterTests
