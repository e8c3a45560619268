// The hero hanging on a rope by its handle, on the real 2D world.
#include <algorithm>
#include "api/physics2d/Rigidbody2D.h"
#include "game/audio/tests/SoundLog.h"
#include "game/characters/HeroAbilities.h"
#include "game/characters/RopeHandle.h"
#include "game/characters/WalkToState.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/tests/HeroRig.h"
#include "game/contraptions/Contraption.h"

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
        handle->maxSpeed = 4.0f;
        handle->rope = New<RederEngine::GameObject>(Str("rope"))->AddComponent<Contraption>();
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
        rig.walker.character->SetState(device);
    }
    HeroRig rig;
    Ref<DeviceState> device;
    Ref<RopeHandle> handle;
    Ref<FakePoseTarget> target;
};

TEST_F(DeviceStateTest, AFirmSteerEndsTheHoldOnTheGroundAndDrivesTheHandleInTheAir)
{
    ASSERT_TRUE(rig.walker.ground->get_IsGrounded());
    rig.walk->SetSteering(0.6f);
    EXPECT_FALSE(device->UpdateState()) << "the hero walks off";
    EXPECT_FALSE(handle->rope) << "the exit released the handle";
    rig.walker.character->EndCurrentState();

    handle->rope = New<RederEngine::GameObject>(Str("rope"))->AddComponent<Contraption>();
    rig.walker.rigidbody->set_position({0.0f, 8.0f});
    Frame(6);
    rig.walker.ground->UpdateGround(false);
    ASSERT_FALSE(rig.walker.ground->get_IsGrounded());
    rig.walker.character->SetState(device);
    device->ropeSwitchGroup = 5;
    device->ropeSwitchState = 6;
    SoundTests::TakeCalls();
    EXPECT_TRUE(device->UpdateState());
    EXPECT_FLOAT_EQ(handle->input.x, 0.6f);
    const std::vector<std::string> sounds = SoundTests::TakeCalls();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "SetSwitch 5 6 " + rig.walker.character->get_gameObject()->get_name()->ToUtf8()) << "the rope's switch, each frame";
}

TEST_F(DeviceStateTest, ANeutralSteerOnAHorizontalRopePicksTheNeutralVariants)
{
    rig.walk->SetSteering(0.05f);
    rig.walker.rigidbody->set_velocity({3.0f, 0.0f});
    ASSERT_TRUE(device->UpdateState());
    EXPECT_EQ(target->get_CurrentRangeIndex(), 42) << "moving";
    rig.walker.rigidbody->set_velocity({0.0f, 0.0f});
    ASSERT_TRUE(device->UpdateState());
    EXPECT_EQ(target->get_CurrentRangeIndex(), 43) << "still";
}

TEST_F(DeviceStateTest, MovingLeftOnAHorizontalRopePlaysTheLoopBackwardsOneFrameIn)
{
    (*(*rig.walker.player->animStates)[kRopeSet]->entries)[0]->speed = 0.5f;
    rig.walk->SetSteering(-0.3f);
    rig.walker.rigidbody->set_velocity({-3.0f, 0.0f});
    ASSERT_TRUE(device->UpdateState());
    Ref<FrameRange> range = target->current->range;
    EXPECT_EQ(target->get_CurrentRangeIndex(), 40);
    EXPECT_EQ(range->mode, 7);
    EXPECT_EQ(range->first, 1);
    EXPECT_EQ(range->last, 29);
    EXPECT_FLOAT_EQ(range->speed, 1.5f) << "|u| x the variant's speed";
    rig.walker.rigidbody->set_velocity({-3.0f, 0.0f});
    ASSERT_TRUE(device->UpdateState());
    EXPECT_EQ(target->played->get_Count(), 1) << "the reversed range already shows";

    rig.walk->SetSteering(0.3f);
    rig.walker.rigidbody->set_velocity({2.0f, 0.0f});
    ASSERT_TRUE(device->UpdateState());
    EXPECT_EQ(target->played->get_Count(), 2) << "turning round plays the range forwards again";
    EXPECT_EQ(target->current->range->first, 0);
    handle->reversed = true;
    rig.walker.rigidbody->set_velocity({2.0f, 0.0f});
    ASSERT_TRUE(device->UpdateState());
    EXPECT_EQ(target->current->range->first, 1) << "a reversed rope swaps the directions";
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
} // namespace CharacterTests
