// The pose animators' shared clock, easing, delays and pause, and a slot row's shrinking, on the
// scene double.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/bodies/PoseAnimatorBase.h"
#include "game/world/bodies/KinematicBodyPoseAnimator.h"
#include "game/presentation/controls/SlotRow.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/tests/SceneDouble.h"

namespace
{
namespace RE = RederEngine;

class PoseAnimatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetInput();
        target = New<RE::GameObject>(Str("Target"))->get_transform();
        animator = target->get_gameObject()->AddComponent<LocalPositionPoseAnimator>();
        animator->target = target;
        animator->positions = System::Array<RE::Vector3>::New(2);
        (*animator->positions)[1] = {10.0f, 0.0f, 0.0f};
    }
    void TearDown() override { GameTests::ResetScene(); }
    void Frame(float scaled, float unscaled)
    {
        GameTests::Scene().deltaTime = scaled;
        GameTests::Input().unscaledDeltaTime = unscaled;
        animator->Tick();
    }
    float X() { return target->get_localPosition().x; }

    Ref<RE::Transform> target;
    Ref<LocalPositionPoseAnimator> animator;
};

TEST_F(PoseAnimatorTest, DurationIsTheReciprocalOfSpeed)
{
    EXPECT_FLOAT_EQ(animator->get_Duration(), 0.2f);
    animator->set_Duration(2.0f);
    EXPECT_FLOAT_EQ(animator->speed, 0.5f);
}

TEST_F(PoseAnimatorTest, QuadraticInSquaresTheRemainingFractionAndArrivalDisables)
{
    animator->ease = 3;
    animator->set_Duration(1.0f);
    animator->MoveTo(1);
    EXPECT_TRUE(animator->get_enabled());
    Frame(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(X(), 10.0f - 10.0f * 0.25f) << "half the time left, a quarter of the way left";
    Frame(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(X(), 10.0f);
    EXPECT_FALSE(animator->get_enabled());
    animator->MoveTo(1);
    EXPECT_FALSE(animator->get_enabled()) << "the same state again is ignored";
}

TEST_F(PoseAnimatorTest, TheUnscaledBitFollowsRealTimeAndAPauseFreezesTheDelay)
{
    animator->modeFlags = PoseAnimatorBase::kUnscaledBit;
    animator->set_Duration(1.0f);
    animator->MoveToAfterDelay(1, 0.5f);
    animator->set_Paused(true);
    Frame(1.0f, 1.0f);
    EXPECT_EQ(animator->delay, 0.5f);
    EXPECT_TRUE(animator->get_Unscaled()) << "pausing keeps the clock bit";
    animator->set_Paused(false);
    Frame(1.0f, 0.5f);
    EXPECT_EQ(X(), 0.0f) << "the delay ends; the move starts next frame";
    Frame(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(X(), 5.0f) << "unscaled: the stopped game clock does not matter";
}

TEST_F(PoseAnimatorTest, AGroupJumpsEveryAnimatorToTheFirstState)
{
    target->set_localPosition({3.0f, 3.0f, 3.0f});
    Ref<PoseAnimatorGroup> group = New<PoseAnimatorGroup>();
    group->animators = System::Array<PoseAnimatorBase>::New(1);
    (*group->animators)[0] = animator;
    group->JumpAllToFirst();
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(animator->state, 0);
    group->MoveAllTo(1);
    EXPECT_EQ(animator->state, 1);
}

// The slots are clones of the template, which carry its two states.
TEST(SlotRowShrinkTest, ShrinkingKeepsTheFirstSlotsAndDestroysTheRestSilently)
{
    GameTests::ResetScene();
    Ref<RE::GameObject> rowObject = New<RE::GameObject>(Str("Row"));
    Ref<SlotRow> row = rowObject->AddComponent<SlotRow>();
    row->container = rowObject->get_transform();
    row->templates = System::Array<SpriteStateSwitcher>::New(1);
    Ref<SpriteStateSwitcher> slotTemplate = New<RE::GameObject>(Str("Slot"))->AddComponent<SpriteStateSwitcher>();
    slotTemplate->states = System::Array<SpriteState>::New(2);
    (*slotTemplate->states)[0] = New<SpriteState>();
    (*slotTemplate->states)[1] = New<SpriteState>();
    (*row->templates)[0] = slotTemplate;
    int fired = 0;
    row->onCountChanged = New<SlotCountEvent>();
    row->onCountChanged->AddCallback(RE::Events::RederAction1<int32_t>::FromLambda([&](int32_t) { ++fired; }));
    row->Awake();
    row->SetSlotCount(5);
    row->SetCount(5);
    fired = 0;
    Ref<SpriteStateSwitcher> kept = row->GetSlot(1);
    Ref<RE::GameObject> dropped = row->GetSlot(4)->get_gameObject();
    row->SetSlotCount(2);
    EXPECT_EQ(row->get_SlotCount(), 2);
    EXPECT_EQ(row->get_Count(), 2);
    EXPECT_EQ(row->GetSlot(1).Get(), kept.Get());
    EXPECT_EQ(kept->current, 1) << "a carried-over slot keeps its state";
    EXPECT_FALSE(dropped);
    EXPECT_EQ(fired, 0);
    GameTests::ResetScene();
}
} // namespace
