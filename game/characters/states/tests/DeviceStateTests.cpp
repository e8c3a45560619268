// The hero hanging on a rope by its climber's hand, on the real 2D world.
#include <algorithm>
#include "api/core/Time.h"
#include "api/core/math/Quaternion.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/states/AirArcState.h"
#include "game/characters/states/WalkToState.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/characters/states/DeviceState.h"
#include "game/characters/states/LaunchState.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/characters/ropes/Rope.h"
#include "game/characters/ropes/RopeClimber.h"
#include "game/characters/ropes/RopeKind.h"

namespace CharacterTests
{
class DeviceStateTest : public HeroWorldTest
{
protected:
    static constexpr int32_t kRopeSet = 9;

    void SetUp() override
    {
        HeroWorldTest::SetUp();
        MakeGround(0.0f, -1.0f, 40.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        device = rig.device;
        handle = device->handle;
        handle->climbSpeedFactor = 4;
        handle->sideThreshold = 0.5f;
        if (!RederEngine::Object::OperatorBool(handle->hand))
            handle->Setup();
        Ref<RopeKindDatabase> kinds = RopeKindDatabase::Create();
        kinds->kinds->Add(New<RopeKind>());
        RopeKindDatabase::set_Instance(kinds);
        device->horizontalAnimationSet = kRopeSet;
        // The rope set's variants play animations 40 to 43.
        Ref<WeightedPicker> set = (*rig.walker.player->animStates)[kRopeSet];
        set->entries = System::Array<WeightedEntry>::New(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            (*set->entries)[i] = New<WeightedEntry>();
            (*set->entries)[i]->value = 40 + i;
        }
        // The hanging animation plays on a pose target whose ranges are forward loops of 0-29.
        Ref<RederEngine::GameObject> object = rig.walker.character->get_gameObject();
        Ref<PoseAnimStatePlayer> player = object->AddComponent<PoseAnimStatePlayer>();
        player->animStates = rig.walker.player->animStates;
        player->set_Target(rig.walker.player->get_Target());
        target = object->AddComponent<FakePoseTarget>();
        target->rangeMode = 1;
        player->set_PoseTarget(target);
        rig.walker.body->statePlayer = player;
        for (int32_t i = 0; i < 3; ++i)
        {
            Frame();
            rig.walker.ground->UpdateGround(true);
        }
        // Grabbed between frames: no physics step runs while a test drives the state.
        rope = MakeSidewaysRope(-90.0f);
        Grab(rope);
        rig.walker.character->SetState(device);
    }
    void TearDown() override
    {
        RopeKindDatabase::set_Instance(nullptr);
        HeroWorldTest::TearDown();
    }
    // Four links of 0.5 high above the hero, each with a body, their up axes turned by the angle
    // (-90: along +x, 90: along -x).
    Ref<Rope> MakeSidewaysRope(float angle)
    {
        Ref<Rope> made = New<RederEngine::GameObject>(Str("rope"))->AddComponent<Rope>();
        made->linkLength = 0.5f;
        made->kind = 0;
        made->links = System::Array<RopeLink>::New(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str(std::to_string(i).c_str()));
            object->get_transform()->SetParent(made->get_transform(), false);
            object->get_transform()->set_position({0.5f * static_cast<float>(i), 20.0f, 0.0f});
            object->get_transform()->set_rotation(RederEngine::Quaternion::Euler(0.0f, 0.0f, angle));
            Ref<RopeLink> link = New<RopeLink>();
            link->transform = object->get_transform();
            link->body = object->AddComponent<RederEngine::Rigidbody2D>();
            link->body->SetKinematic(true);
            link->length = 0.5f;
            (*made->links)[i] = link;
        }
        return made;
    }
    void Grab(Ref<Rope> held)
    {
        handle->attached = true;
        handle->AttachToLink(held, 1);
        handle->grabTime = RederEngine::Time::get_time();
    }
    // The hand's velocity, which the hanging animation follows.
    void SetHandVelocity(float x) { handle->hand->set_velocity({x, 0.0f}); }

    HeroRig rig;
    Ref<DeviceState> device;
    Ref<RopeClimber> handle;
    Ref<Rope> rope;
    Ref<FakePoseTarget> target;
};

TEST_F(DeviceStateTest, AFirmSteerEndsTheHoldOnTheGroundAndDrivesTheHandleInTheAir)
{
    ASSERT_TRUE(rig.walker.ground->get_IsGrounded());
    rig.walk->SetSteering(0.6f);
    EXPECT_FALSE(device->UpdateState()) << "the hero walks off";
    EXPECT_FALSE(handle->get_Attached()) << "the exit let the rope go";
    EXPECT_FLOAT_EQ(handle->regrabCooldown, device->releaseCooldown);
    rig.walker.character->EndCurrentState();

    rig.walker.rigidbody->set_position({0.0f, 8.0f});
    Frame(6);
    rig.walker.ground->UpdateGround(false);
    ASSERT_FALSE(rig.walker.ground->get_IsGrounded());
    Grab(rope);
    rig.walker.character->SetState(device);
    device->ropeSwitchGroup = 5;
    RopeKindDatabase::get_Instance()->Find(0)->soundSwitch = 6; // the rope's kind
    SoundTests::TakeCalls();
    EXPECT_TRUE(device->UpdateState());
    EXPECT_FLOAT_EQ(handle->lastInput.x, 0.6f);
    const std::vector<std::string> sounds = SoundTests::TakeCalls();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "SetSwitch 5 6 " + rig.walker.character->get_gameObject()->get_name()->ToUtf8()) << "the rope's switch, each frame";
}

TEST_F(DeviceStateTest, ANeutralSteerOnAHorizontalRopePicksTheNeutralVariants)
{
    ASSERT_TRUE(handle->get_IsSideways());
    rig.walk->SetSteering(0.05f);
    SetHandVelocity(3.0f);
    ASSERT_TRUE(device->UpdateState());
    EXPECT_EQ(target->get_CurrentRangeIndex(), 42) << "moving";
    SetHandVelocity(0.0f);
    ASSERT_TRUE(device->UpdateState());
    EXPECT_EQ(target->get_CurrentRangeIndex(), 43) << "still";
}

TEST_F(DeviceStateTest, MovingLeftOnAHorizontalRopePlaysTheLoopBackwardsOneFrameIn)
{
    (*(*rig.walker.player->animStates)[kRopeSet]->entries)[0]->speed = 0.5f;
    rig.walk->SetSteering(-0.3f);
    SetHandVelocity(-3.0f);
    ASSERT_TRUE(device->UpdateState());
    Ref<FrameRange> range = target->current->range;
    EXPECT_EQ(target->get_CurrentRangeIndex(), 40);
    EXPECT_EQ(range->mode, 7);
    EXPECT_EQ(range->first, 1);
    EXPECT_EQ(range->last, 29);
    EXPECT_FLOAT_EQ(range->speed, 1.5f) << "|u| x the variant's speed";
    SetHandVelocity(-3.0f);
    ASSERT_TRUE(device->UpdateState());
    EXPECT_EQ(target->played->get_Count(), 1) << "the reversed range already shows";

    rig.walk->SetSteering(0.3f);
    SetHandVelocity(2.0f);
    ASSERT_TRUE(device->UpdateState());
    EXPECT_EQ(target->played->get_Count(), 2) << "turning round plays the range forwards again";
    EXPECT_EQ(target->current->range->first, 0);
    Grab(MakeSidewaysRope(90.0f)); // running toward -x
    ASSERT_TRUE(handle->get_IsUpwardOrLeft());
    SetHandVelocity(2.0f);
    ASSERT_TRUE(device->UpdateState());
    EXPECT_EQ(target->current->range->first, 1) << "a rope running the other way swaps the directions";
}

TEST_F(DeviceStateTest, ATappedLinkOfTheHeldRopeDrivesTheHandTowardItAndAnotherBodyEndsTheHold)
{
    WalkArgs tap{};
    tap.kind = 0;
    tap.target = rope->GetLink(3)->body;
    tap.linkIndex = 3;
    rig.walk->target = tap;
    ASSERT_TRUE(device->UpdateState());
    EXPECT_FLOAT_EQ(handle->lastInput.y, 1.0f) << "toward the higher link index";
    tap.linkIndex = 1; // the held link
    rig.walk->target = tap;
    ASSERT_TRUE(device->UpdateState());
    EXPECT_FLOAT_EQ(handle->lastInput.y, 0.0f);
    EXPECT_FALSE(rig.walk->HasTarget()) << "arrived: the target is cleared";

    tap.target = MakeSidewaysRope(-90.0f)->GetLink(3)->body;
    tap.linkIndex = 3;
    rig.walk->target = tap;
    EXPECT_FALSE(device->UpdateState()) << "a link of another rope";
    EXPECT_FALSE(handle->get_Attached());
}

TEST_F(DeviceStateTest, HoldingFreesTheRotationAndEndingItRestoresTheAngularDrag)
{
    rig.walker.character->EndCurrentState();
    Ref<RederEngine::Rigidbody2D> body = rig.walker.rigidbody;
    for (float drag : {5.0f, 30.0f})
    {
        body->set_angularDrag(drag);
        device->SetHolding(true);
        EXPECT_FLOAT_EQ(body->get_angularDrag(), std::max(drag, 20.0f));
        EXPECT_EQ(body->get_constraints(), RederEngine::RigidbodyConstraints2D::None);
        device->SetHolding(false);
        EXPECT_EQ(body->get_constraints(), RederEngine::RigidbodyConstraints2D::FreezeRotation);
        EXPECT_FLOAT_EQ(body->get_angularDrag(), drag);
    }
}
// Walking past a rope does not catch the hero: the handle takes a touched link only while the
// player's command is on that rope (a tapped link of it), and the device state then has the hero.
TEST_F(DeviceStateTest, TheHandleTakesOnlyARopeTheCommandIsOnAndTheStateThenHasTheHero)
{
    rig.walker.character->EndCurrentState();
    handle->regrabCooldown = -1.0f;
    handle->linkLayers = RederEngine::LayerMask{1};
    device->Start();
    Ref<Rope> other = MakeSidewaysRope(-90.0f);
    Ref<RederEngine::Collider2D> touched = other->GetLink(2)->transform->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();

    rig.walk->target = WalkArgs::Create(false, 3, nullptr, nullptr, 4.0f, 0.0f); // a tap on the ground
    handle->TryGrab(touched);
    EXPECT_FALSE(handle->get_Attached()) << "walking on past the rope";
    EXPECT_FALSE(device->IsActive());

    WalkArgs tap = WalkArgs::Create(true, 0, other->GetLink(3)->body, other, 1.5f, 20.0f);
    tap.linkIndex = 3;
    rig.walk->target = tap;
    handle->TryGrab(touched);
    ASSERT_TRUE(handle->get_Attached());
    EXPECT_EQ(handle->get_LinkIndex(), 2);
    EXPECT_TRUE(device->IsActive()) << "the state took the hero as the handle took the rope";
    ASSERT_TRUE(device->UpdateState());
    EXPECT_FLOAT_EQ(handle->lastInput.y, 1.0f) << "on toward the tapped link";
}

// A rope gate lets its handle clamp on only while the command does: none, a gentle steer, or a
// tapped link of that rope; it never takes the character itself.
TEST_F(DeviceStateTest, ARopeGateLetsTheHandleTakeOnlyARopeTheCommandAllows)
{
    Ref<RopeGateState> gate = rig.walker.character->get_gameObject()->AddComponent<RopeGateState>();
    gate->character = rig.walker.character;
    gate->commandSource = rig.air;
    gate->handle = handle;
    gate->Start();
    Ref<Rope> other = MakeSidewaysRope(-90.0f);
    WalkArgs tap = WalkArgs::Create(true, 0, other->GetLink(3)->body, other, 1.5f, 20.0f);
    struct Case
    {
        const char* label;
        bool assign;
        WalkArgs command;
        bool steer;
        float x;
        bool accepted;
    };
    const Case cases[] = {{"no command", false, WalkArgs{}, false, 0.0f, true},
                          {"a gentle steer", false, WalkArgs{}, true, 0.4f, true},
                          {"a firm steer", false, WalkArgs{}, true, -0.6f, false},
                          {"a tap on the ground", true, WalkArgs::Create(false, 3, nullptr, nullptr, 4.0f, 0.0f), false, 0.0f, false},
                          {"a tapped link of the rope", true, tap, false, 0.0f, true}};
    for (const Case& c : cases)
    {
        rig.walk->ClearTarget();
        if (c.steer)
            rig.walk->SetSteering(c.x);
        else if (c.assign)
            rig.walk->target = c.command;
        EXPECT_EQ(gate->AcceptsRope(other), c.accepted) << c.label;
    }
    EXPECT_FALSE(gate->AcceptsRope(rope)) << "a tapped link of another rope";
    EXPECT_TRUE(handle->ropeFilter.Get() != nullptr);
    EXPECT_FALSE(gate->TryStart());
}

// A hero drawn without a pose player or a hanging animation set still hangs and climbs.
TEST_F(DeviceStateTest, AHeroWithoutHangingAnimationsStillHangsAndClimbs)
{
    device->horizontalAnimationSet = -1;
    rig.walk->SetSteering(0.3f);
    SetHandVelocity(3.0f);
    const int32_t shown = target->get_CurrentRangeIndex();
    ASSERT_TRUE(device->UpdateState());
    EXPECT_FLOAT_EQ(handle->lastInput.x, 0.3f);
    EXPECT_EQ(target->get_CurrentRangeIndex(), shown) << "no set: the pose stays";
    rig.walker.body->statePlayer = rig.walker.player; // not a pose player
    EXPECT_EQ(device->get_PoseTarget().Get(), nullptr);
    EXPECT_TRUE(device->UpdateState()) << "the rope's sound goes on the hero's own object";
}
} // namespace CharacterTests
