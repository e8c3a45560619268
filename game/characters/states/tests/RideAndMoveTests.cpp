// Riding another character and moving free of the ground: mounting rules, shared health and
// relayed damage, steering inputs, the directed move and the swoop chase.
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "game/characters/body/HealthMeter.h"
#include "game/characters/states/AirArcState.h"
#include "game/characters/states/ApproachState.h"
#include "game/characters/states/DirectedMoveStates.h"
#include "game/characters/states/HoldState.h"
#include "game/characters/states/tests/CreatureProbes.h"
#include "game/characters/states/RangedAttackStates.h"
#include "game/characters/states/WalkToState.h"
#include "game/world/logic/InputWires.h"
#include "game/characters/states/RideState.h"
#include "game/characters/core/tests/CreatureAttackWorld.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace CharacterTests
{
using RederEngine::Object;
using RederEngine::Vector2;

class RideAndMoveTest : public CreatureAttackTest
{
protected:
    void SetUp() override
    {
        CreatureAttackTest::SetUp();
        rider = MakeWalker("rider", 0.0f, 0.5f);
        mount = MakeWalker("mount", 3.0f, 0.5f);
        mount.character->get_gameObject()->set_layer(12);
        mountState = Add<EmptyState>(mount);
        ride = Add<RideState>(rider);
        ride->priority = 5;
        ride->set_enabled(false);
        StartScripts();
        Tick(0.5f); // the remount delay counts from time 0
        taken = 0.0f;
        onDamage = System::ActionOf<float>::FromLambda([this](float amount) { taken += amount; });
    }
    Walker rider;
    Walker mount;
    Ref<EmptyState> mountState;
    Ref<RideState> ride;
    Ref<System::ActionOf<float>> onDamage;
    float taken;
};

TEST_F(RideAndMoveTest, AMountIsRefusedWhileRidingAndFor03SecondsAfterADismount)
{
    ASSERT_TRUE(ride->Mount(mountState, onDamage));
    EXPECT_TRUE(ride->get_enabled());
    EXPECT_EQ(rider.character->get_gameObject()->get_layer(), 12) << "the mount's layer";
    EXPECT_FALSE(ride->Mount(mountState, onDamage)) << "riding already";
    Jump(0.1f);
    rider.character->Update();
    EXPECT_FALSE(Object::OperatorBool(rider.character->get_CurrentState())) << "no mounting animation: the state is dropped at once";
    EXPECT_TRUE(ride->get_enabled()) << "riding goes on";
    ride->Dismount();
    EXPECT_EQ(rider.character->get_gameObject()->get_layer(), 8) << "its own layer back";
    Jump(0.2f);
    EXPECT_FALSE(ride->Mount(mountState, onDamage)) << "0.2 s after the dismount";
    Jump(0.15f);
    EXPECT_TRUE(ride->Mount(mountState, onDamage));
}

TEST_F(RideAndMoveTest, DamageReachesTheMountThroughTheSharedHealthAndTheRelays)
{
    ride->SetFlag(RideState::kShareHealth, true);
    mount.character->health->set_max(8.0f);
    mount.character->health->value = 6.0f;
    ASSERT_TRUE(ride->Mount(mountState, onDamage));
    EXPECT_FLOAT_EQ(rider.character->health->get_max(), 8.0f);
    EXPECT_FLOAT_EQ(rider.character->health->get_value(), 6.0f);
    rider.character->health->set_value(4.0f);
    EXPECT_FLOAT_EQ(mount.character->health->get_value(), 4.0f) << "at once";

    ride->RelayHit(false);
    EXPECT_FLOAT_EQ(taken, 0.0f);
    ride->RelayHit(true);
    EXPECT_FLOAT_EQ(taken, 1.0f);
    ride->Update();
    EXPECT_FLOAT_EQ(taken, 1.0f) << "a live rider relays nothing";
    rider.character->health->set_value(0.0f);
    ride->Update();
    EXPECT_FLOAT_EQ(taken, 10001.0f) << "a dead rider: 10000 on the next update";

    Ref<RederEngine::BoxCollider2D> spikes = MakeGround(30.0f, 0.0f, 1.0f, 1.0f);
    Ref<RederEngine::Collision2D> collision = New<RederEngine::Collision2D>();
    collision->m_Collider = spikes->GetInstanceID();
    spikes->set_isTrigger(true);
    ride->RelayKillByCollision(collision, true);
    EXPECT_FLOAT_EQ(taken, 10001.0f) << "a trigger relays no kill";
    spikes->set_isTrigger(false);
    ride->RelayKillByCollision(collision, false);
    EXPECT_FLOAT_EQ(taken, 10001.0f) << "nor does a clear flag";
    ride->RelayKillByCollision(collision, true);
    EXPECT_FLOAT_EQ(taken, 110001.0f);

    ride->Dismount();
    rider.character->health->set_value(2.0f);
    EXPECT_FLOAT_EQ(mount.character->health->get_value(), 0.0f) << "no longer shared";
    ride->RelayKill();
    EXPECT_FLOAT_EQ(taken, 110001.0f) << "no callback after the dismount";
}

TEST_F(RideAndMoveTest, SteeringInputsNeedTheirFlags)
{
    ride->flags = RideState::kSteerByWalk;
    ride->HandleInput(0, Box(0.7f));
    EXPECT_FLOAT_EQ(ride->steerX, 0.0f) << "without flag 2";
    ride->SetFlag(RideState::kInputSteersX | RideState::kInputSteersY, true);
    ride->HandleInput(0, Box(0.7f));
    ride->HandleInput(1, Box(-0.4f));
    EXPECT_FLOAT_EQ(ride->steerX, 0.7f);
    EXPECT_FLOAT_EQ(ride->steerY, -0.4f);
    ride->Update();
    EXPECT_TRUE(rider.body->get_IsWalking()) << "steering through the walk";
    EXPECT_GT(rider.body->get_WalkDirection(), 0.0f);
    ride->SetMountAnimState(2.5f);
    EXPECT_EQ(ride->mountAnimState, 2) << "halves to even";
    EXPECT_FALSE(ride->PressAction(0)) << "no receivers";
}

// Level wiring reaches states and players that are not level elements through their numbered input.
TEST_F(RideAndMoveTest, WiresReachEveryStateAndPlayerWithANumberedInput)
{
    auto wire = [](Ref<Object> receiver, int32_t id) {
        Ref<InputWire> w = New<InputWire>();
        w->receiver = receiver;
        w->wireInputId = id;
        return w;
    };
    Ref<System::Collections::Generic::List<Object>> receivers = New<System::Collections::Generic::List<Object>>();
    receivers->Add(Add<WalkToState>(rider));
    receivers->Add(Add<ApproachState>(rider));
    receivers->Add(Add<AirArcState>(rider));
    receivers->Add(Add<HeroAirState>(rider));
    receivers->Add(Add<CurvedRideState>(rider));
    receivers->Add(Add<ProjectileThrowState>(rider));
    receivers->Add(Add<TrackedProjectileThrowState>(rider));
    receivers->Add(Add<DirectedMoveState>(rider));
    receivers->Add(Add<HomingFlyerState>(rider));
    receivers->Add(rider.player);
    StartScripts();
    for (int32_t i = 0; i < receivers->get_Count(); ++i)
        EXPECT_EQ(wire((*receivers)[i], 1)->get_Receiver().Get(), (*receivers)[i].Get()) << i;

    ride->SetFlag(RideState::kInputSteersX, true);
    wire(ride, 0)->Send(Box(0.7f));
    EXPECT_FLOAT_EQ(ride->steerX, 0.7f);

    Ref<WalkToState> walk = Cast<WalkToState>((*receivers)[0]);
    Ref<System::Object> reply = wire(walk, 1)->Send(Box(RederEngine::Vector3{4.0f, 0.5f, 0.0f}));
    EXPECT_FLOAT_EQ(Unbox<float>(reply), 4.0f / rider.character->walkSpeed) << "the expected walk time";

    Ref<ApproachState> approach = Cast<ApproachState>((*receivers)[1]);
    wire(approach, 1)->Send(Box(0.0f));
    EXPECT_FALSE(approach->get_enabled());

    Ref<DirectedMoveState> move = Cast<DirectedMoveState>((*receivers)[7]);
    wire(move, 0)->Send(Box(RederEngine::Vector3{3.0f, 4.0f, 0.0f}));
    EXPECT_FLOAT_EQ(move->moveAmount, 5.0f);

    Ref<HomingFlyerState> flyer = Cast<HomingFlyerState>((*receivers)[8]);
    wire(flyer, 2)->Send(mount.character->GetComponent<RederEngine::Collider2D>());
    ASSERT_EQ(flyer->prey->get_Count(), 1);
    EXPECT_EQ((*flyer->prey)[0].Get(), mount.rigidbody.Get()) << "the collider's body is the prey";
    EXPECT_TRUE(flyer->TryStart());
}

TEST_F(RideAndMoveTest, AHolderGrabsACarrierWhoseHoldableIsNotItsFirstScript)
{
    Ref<HoldState> hold = Add<HoldState>(rider);
    hold->grabLayer = 9;
    Ref<RederEngine::GameObject> carrier = New<RederEngine::GameObject>(Str("carrier"));
    carrier->set_layer(9);
    Ref<RederEngine::Collider2D> collider = carrier->AddComponent<RederEngine::BoxCollider2D>();
    carrier->AddComponent<DamageProbe>(); // the first script is no holdable
    Ref<HoldProbe> holdable = carrier->AddComponent<HoldProbe>();
    hold->OnTriggerEnter2D(collider);
    EXPECT_EQ(holdable->grabs, 1);
    EXPECT_EQ(hold->held.Get(), static_cast<Holdable*>(holdable.Get()));
    EXPECT_EQ(rider.character->get_Model()->get_parent().Get(), carrier->get_transform().Get());
}

TEST_F(RideAndMoveTest, ADirectedMoveDrivesAlongItsDirectionAtItsLengthTimesTheWalkSpeed)
{
    Ref<DirectedMoveState> move = Add<DirectedMoveState>(rider);
    EXPECT_FALSE(move->TryStart()) << "no direction";
    rider.rigidbody->set_gravityScale(0.0f);
    rider.rigidbody->set_position({0.0f, 5.0f});
    move->HandleInput(0, Box(RederEngine::Vector3{3.0f, 4.0f, 0.0f}));
    EXPECT_FLOAT_EQ(move->moveAmount, 5.0f);
    ASSERT_TRUE(rider.character->TryChangeState(move));
    for (int32_t i = 0; i < 240; ++i)
    {
        Frame();
        move->UpdateState();
    }
    const Vector2 v = rider.rigidbody->get_velocity();
    EXPECT_NEAR(v.x, 0.6f * 10.0f, 0.3f);
    EXPECT_NEAR(v.y, 0.8f * 10.0f, 0.4f);
    EXPECT_NEAR(v.y / v.x, 4.0f / 3.0f, 1e-3f) << "along (0.6, 0.8)";
    EXPECT_GT(rider.character->get_Model()->get_localScale().x, 0.0f) << "faces its travel";

    move->HandleInput(1, Box(0.0f));
    move->HandleInput(2, Box(0.0f));
    rider.player->TakeCalls();
    EXPECT_FALSE(move->UpdateState()) << "(0, 0) ends it";
    EXPECT_FALSE(rider.body->get_IsWalking());
    move->enableValue = std::nanf("");
    EXPECT_FALSE(move->get_Enabled());
}

// A direction shorter than 1 scales the push itself: half the push from rest, and a brake
// between its own target speed and the walk speed.
TEST_F(RideAndMoveTest, ADirectedMoveShorterThanOnePushesLessAndBrakesAboveItsSpeed)
{
    Ref<DirectedMoveState> move = Add<DirectedMoveState>(rider);
    rider.rigidbody->set_gravityScale(0.0f);
    rider.rigidbody->set_position({0.0f, 5.0f});
    const float walk = rider.character->walkSpeed;
    const Vector2 along{0.6f, 0.8f};
    auto pushFrom = [&](float length, float speed) {
        rider.rigidbody->set_velocity({along.x * speed, along.y * speed});
        move->HandleInput(0, Box(RederEngine::Vector3{along.x * length, along.y * length, 0.0f}));
        EXPECT_TRUE(move->UpdateState());
        Frame();
        const Vector2 v = rider.rigidbody->get_velocity();
        return v.x * along.x + v.y * along.y - speed;
    };
    const float full = pushFrom(1.0f, 0.0f);
    ASSERT_GT(full, 0.0f);
    EXPECT_NEAR(pushFrom(0.5f, 0.0f), 0.5f * full, 0.02f * full);
    EXPECT_NEAR(pushFrom(0.5f, 0.8f * walk), -0.3f * full, 0.02f * full) << "brakes toward half the walk speed";
    EXPECT_NEAR(pushFrom(1.0f, 1.1f * walk), 0.0f, 0.02f * full) << "above the walk speed it no longer pushes";
}

TEST_F(RideAndMoveTest, ASwoopClimbsBelowItsTargetAndFliesAtItFromAbove)
{
    Ref<SwoopChaseState> swoop = Add<SwoopChaseState>(rider);
    rider.rigidbody->set_gravityScale(0.0f);
    mount.rigidbody->set_simulated(false);
    mount.character->get_transform()->set_position({3.0f, 6.0f, 0.0f});
    rider.character->SetTarget(mount.character);
    ASSERT_TRUE(swoop->TryStart());
    for (int32_t i = 0; i < 10; ++i)
    {
        Frame();
        ASSERT_TRUE(swoop->UpdateState());
    }
    Vector2 v = rider.rigidbody->get_velocity();
    EXPECT_GT(v.y, 1.0f) << "below the target's top: climbs";
    EXPECT_NEAR(v.x, 0.0f, 1e-3f) << "straight up";

    rider.rigidbody->set_position({0.0f, 12.0f});
    rider.rigidbody->set_velocity({0.0f, 0.0f});
    Frame();
    for (int32_t i = 0; i < 30; ++i)
    {
        Frame();
        swoop->UpdateState();
    }
    v = rider.rigidbody->get_velocity();
    EXPECT_GT(v.x, 0.5f) << "above: toward the target";
    EXPECT_LT(v.y, -0.5f);
    Ref<ScriptedState> reach = AddState(rider, "reach", 1);
    Ref<ScriptedState> companion = AddState(rider, "companion", 1);
    companion->wantsStart = true;
    swoop->reachState = reach;
    swoop->companionState = companion;
    swoop->reachDistance = 1.0f;
    rider.rigidbody->set_position({3.0f, 7.2f}); // mid point 0.2 above the target's top
    Frame();
    TakeLog();
    ASSERT_TRUE(swoop->UpdateState());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"reach enter", "companion polled in"})) << "within reach: enters the reach state";
    rider.character->ClearTarget();
    EXPECT_FALSE(swoop->UpdateState()) << "no target: ends";
}

TEST_F(RideAndMoveTest, CurvedRidesShapeTheirInputsWithTwoCurves)
{
    Ref<CurvedRideState> curved = Add<CurvedRideState>(rider);
    StartScripts(); // its start-up checks the curves
    ASSERT_TRUE(curved->curves);
    ASSERT_EQ(curved->curves->get_Length(), 2);
    EXPECT_NE((*curved->curves)[0].Get(), (*curved->curves)[1].Get()) << "two distinct defaults";
    curved->SetFlag(RideState::kInputSteersX | RideState::kInputSteersY, true);
    curved->HandleInput(0, Box(0.25f));
    EXPECT_NEAR(curved->steerX, 0.25f, 1e-5f) << "the default passes values through";

    Ref<System::Array<RederEngine::AnimationCurve>> three = System::Array<RederEngine::AnimationCurve>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*three)[i] = RederEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f * static_cast<float>(i + 1));
    curved->curves = three;
    curved->EnsureCurves();
    ASSERT_EQ(curved->curves->get_Length(), 2);
    EXPECT_EQ((*curved->curves)[1].Get(), (*three)[1].Get()) << "the first two kept";
    curved->HandleInput(1, Box(0.5f));
    EXPECT_NEAR(curved->steerY, 2.0f, 1e-4f);
    EXPECT_THROW(curved->HandleInput(2, Box(0.5f)), ThrownException) << "no third curve";
}
} // namespace CharacterTests
