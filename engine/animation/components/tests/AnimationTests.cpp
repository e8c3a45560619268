// The legacy Animation component: playing and cross-fading by name, queues, layer blending of
// transforms, rotations and properties, additive states and rebinding after a target goes away.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "engine/animation/components/AnimationStateNetworkProvider.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/Transform.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"

using components_fixture::AnimatedDial;

namespace
{
class LegacyAnimation : public AnimationComponentsTest
{
protected:
    // Curves on an Animator must find the class.
    void RegisterMoreClasses() override
    {
        AnimationComponentsTest::RegisterMoreClasses();
        Animator::RegisterClass("Animation");
    }
    // Plays the state at its time and weight, alone or beside others, and samples.
    static void Pose(AnimationState& state, float time, float weight, int32_t layer = 0)
    {
        state.SetFlag(AnimationState::kEnabled, true);
        state.SetTime(time);
        state.m_Weight = weight;
        if (state.m_Layer != layer)
        {
            state.m_Layer = layer;
            state.m_PendingDirty |= 2;
        }
    }
    static void Sample(Animation& animation)
    {
        for (int32_t i = 0; i < animation.GetStateCount(); ++i)
            animation.GetStateAtIndex(i)->m_PendingDirty = 0;
        animation.Sample();
    }
};

TEST_F(LegacyAnimation, LoopingAndOnceClipsSampleTheirWrappedTime)
{
    GameObject& holder = NewGameObject("slider");
    AnimationClip& loop = PositionClip("loop", "", {{0.0f, 0.0f}, {2.0f, 4.0f}}, kWrapModeLoop);
    AnimationClip& once = PositionClip("once", "", {{0.0f, 0.0f}, {2.0f, 4.0f}}, kWrapModeOnce);
    Animation& animation = NewAnimation(holder, {&loop, &once});
    AnimationState& looping = *animation.GetState(core::string("loop"));
    Pose(looping, 2.0f, 1.0f);
    animation.Sample();
    EXPECT_FLOAT_EQ(LocalPosition(holder).x, 0.0f) << "loop at its end is its start";
    EXPECT_NE(loop.GetPositionCurves()[0].identityHash, 0u) << "the curve keeps its identity's hash";
    looping.Stop();
    Pose(*animation.GetState(core::string("once")), 2.0f, 1.0f);
    animation.Sample();
    EXPECT_FLOAT_EQ(LocalPosition(holder).x, 4.0f);
}

// More blending states than the fast path holds: the frame after such a frame builds its states
// afresh, so a state's own curves are sampled, not the ones of the state that held its slot.
TEST_F(LegacyAnimation, AFrameAfterTooManyStatesSamplesTheStatesPlayingNow)
{
    GameObject& holder = NewGameObject("crowd");
    GameObject& arm = NewChild(holder, "Arm");
    std::vector<AnimationClip*> clips{&PositionClip("a", "", {{0.0f, 1.0f}, {1.0f, 1.0f}}), &PositionClip("z", "Arm", {{0.0f, 5.0f}, {1.0f, 5.0f}})};
    for (int i = 0; i < 32; ++i)
        clips.push_back(&PositionClip(("m" + std::to_string(10 + i)).c_str(), "Arm", {{0.0f, 0.0f}, {1.0f, 0.0f}}));
    Animation& animation = *Add<Animation>(holder);
    for (AnimationClip* clip : clips)
        animation.AddClip(*clip);
    AnimationState& a = *animation.GetState(core::string("a"));
    AnimationState& z = *animation.GetState(core::string("z"));
    Pose(z, 0.5f, 1.0f);
    Sample(animation);
    ASSERT_FLOAT_EQ(LocalPosition(arm).x, 5.0f);
    // All of them: a, then z, take the first slots before the build gives up.
    for (int32_t i = 0; i < animation.GetStateCount(); ++i)
        Pose(*animation.GetStateAtIndex(i), 0.5f, 1.0f);
    Sample(animation);
    for (int32_t i = 0; i < animation.GetStateCount(); ++i)
        animation.GetStateAtIndex(i)->Stop();
    Pose(a, 0.5f, 1.0f);
    Sample(animation);
    EXPECT_FLOAT_EQ(LocalPosition(holder).x, 1.0f) << "a drives the root, not z's curves in a's slot";
}

// Thirty-two blending states with more states after them take the pass over all states, where a
// resting state between two layer-1 states keeps them in one group.
TEST_F(LegacyAnimation, ThirtyTwoBlendingStatesWithMoreToExamineBlendOverAllStates)
{
    GameObject& holder = NewGameObject("crowd");
    NewChild(holder, "Arm");
    Animation& animation = *Add<Animation>(holder);
    std::vector<std::string> others;
    for (int i = 0; i < 30; ++i)
        others.push_back("m" + std::to_string(10 + i));
    animation.AddClip(PositionClip("a", "", {{0.0f, 10.0f}, {1.0f, 10.0f}}));
    animation.AddClip(PositionClip("x", "Arm", {{0.0f, 0.0f}, {1.0f, 0.0f}}));
    animation.AddClip(PositionClip("b", "", {{0.0f, 20.0f}, {1.0f, 20.0f}}));
    for (const std::string& name : others)
        animation.AddClip(PositionClip(name.c_str(), "Arm", {{0.0f, 0.0f}, {1.0f, 0.0f}}));
    animation.AddClip(PositionClip("y", "Arm", {{0.0f, 0.0f}, {1.0f, 0.0f}}));
    AnimationState& a = *animation.GetState(core::string("a"));
    AnimationState& resting = *animation.GetState(core::string("x"));
    AnimationState& b = *animation.GetState(core::string("b"));
    Pose(a, 0.5f, 0.7f, 2);
    resting.m_Layer = 1;
    resting.m_PendingDirty |= 2;
    Pose(b, 0.5f, 1.0f, 1);
    for (const std::string& name : others)
        Pose(*animation.GetState(core::string(name.c_str())), 0.5f, 1.0f);
    Sample(animation);
    EXPECT_NEAR(LocalPosition(holder).x, (0.7f * 10.0f + 20.0f) / 1.7f, 1e-4f) << "a and b share their layer's weight";
}

TEST_F(LegacyAnimation, HigherLayersTakeWeightFirst)
{
    GameObject& holder = NewGameObject("mixed");
    AnimationClip& a = PositionClip("A", "", {{0.0f, 10.0f}, {1.0f, 10.0f}});
    AnimationClip& b = PositionClip("B", "", {{0.0f, 0.0f}, {1.0f, 0.0f}});
    Animation& animation = NewAnimation(holder, {&a, &b});
    Pose(*animation.GetState(core::string("A")), 0.5f, 0.7f, 1);
    Pose(*animation.GetState(core::string("B")), 0.5f, 1.0f, 0);
    animation.Sample();
    EXPECT_NEAR(LocalPosition(holder).x, 7.0f, 1e-5f) << "A 0.7, B 0.3";

    Pose(*animation.GetState(core::string("A")), 0.5f, 0.3f, 0);
    animation.GetState(core::string("B"))->Stop();
    animation.Sample();
    EXPECT_NEAR(LocalPosition(holder).x, 10.0f, 1e-5f) << "one state of weight 0.3 drives fully";
}

TEST_F(LegacyAnimation, OppositeQuaternionsBlendToTheSameRotation)
{
    GameObject& holder = NewGameObject("turning");
    const Quaternionf q = Normalize(Quaternionf(0.0f, 0.3826834f, 0.0f, 0.9238795f));
    AnimationClip& plus = RotationClip("plus", q);
    AnimationClip& minus = RotationClip("minus", Quaternionf(-q.x, -q.y, -q.z, -q.w));
    Animation& animation = NewAnimation(holder, {&plus, &minus});
    Pose(*animation.GetState(core::string("plus")), 0.5f, 1.0f);
    Pose(*animation.GetState(core::string("minus")), 0.5f, 1.0f);
    animation.Sample();
    const Quaternionf result = holder.QueryComponent<Transform>()->GetLocalRotation();
    EXPECT_NEAR(std::fabs(Dot(result, q)), 1.0f, 1e-5f);
}

TEST_F(LegacyAnimation, AdditiveStatesAddTheirChangeAtMostOnce)
{
    GameObject& holder = NewGameObject("layered");
    AnimationClip& base = PositionClip("base", "", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    AnimationClip& bump = PositionClip("bump", "", {{0.0f, 5.0f}, {1.0f, 7.0f}});
    Animation& animation = NewAnimation(holder, {&base, &bump});
    AnimationState& additive = *animation.GetState(core::string("bump"));
    Pose(*animation.GetState(core::string("base")), 0.5f, 1.0f);
    Pose(additive, 1.0f, 2.0f);
    additive.m_BlendMode = 1;
    animation.Sample();
    EXPECT_NEAR(LocalPosition(holder).x, 3.0f, 1e-5f) << "1 + (7 - 5) with the weight 2 counted as 1";
}

TEST_F(LegacyAnimation, CrossFadesOfAThousandthOfASecondOrLessAreInstant)
{
    GameObject& holder = NewGameObject("fader");
    AnimationClip& a = PositionClip("A", "", {{0.0f, 0.0f}, {1.0f, 1.0f}}, kWrapModeLoop);
    AnimationClip& b = PositionClip("B", "", {{0.0f, 0.0f}, {1.0f, 1.0f}}, kWrapModeLoop);
    Animation& animation = NewAnimation(holder, {&a, &b});
    animation.Play(core::string("A"), kStopSameLayer);
    animation.CrossFade(core::string("B"), 0.001f, kStopSameLayer);
    EXPECT_FALSE(animation.GetState(core::string("A"))->IsEnabled());
    EXPECT_EQ(animation.GetState(core::string("B"))->m_Weight, 1.0f);

    animation.CrossFade(core::string("A"), 0.0011f, kStopSameLayer);
    AnimationState& fading = *animation.GetState(core::string("A"));
    EXPECT_TRUE(fading.HasFlag(AnimationState::kFading));
    EXPECT_TRUE(animation.GetState(core::string("B"))->HasFlag(AnimationState::kStopWhenFaded));
}

TEST_F(LegacyAnimation, UnknownNamesAndIndexesChangeNothing)
{
    GameObject& holder = NewGameObject("named");
    AnimationClip& a = PositionClip("A", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    Animation& animation = NewAnimation(holder, {&a});
    LogCapture capture;
    animation.Play(core::string("Missing"), kStopSameLayer);
    EXPECT_TRUE(capture.HasMessage("The animation state Missing could not be played because it couldn't be found!\nPlease attach an animation clip "
                                   "with the name 'Missing' or call this function only for existing animations."));
    EXPECT_EQ(animation.CrossFadeQueued(core::string("Missing"), 0.0f, 0, 0), nullptr);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_EQ(animation.GetStateAtIndex(-1), nullptr);
    EXPECT_EQ(animation.GetStateAtIndex(1), nullptr);
    capture.Clear();
    EXPECT_EQ(animation.GetState(core::string("Missing")), nullptr);
    EXPECT_EQ(capture.Count(), 0u) << "a lookup alone says nothing";
}

TEST_F(LegacyAnimation, AClipTellsItsStatesOfChangesAndLeavesNoneHoldingItWhenItGoes)
{
    AnimationClip& walk = PositionClip("Walk", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    GameObject& first = NewGameObject("first");
    GameObject& second = NewGameObject("second");
    AnimationState& kept = *NewAnimation(first, {&walk}).GetStateAtIndex(0);
    NewAnimation(second, {&walk});
    ASSERT_EQ(walk.GetClipUsers().size(), 2u);

    AnimationCurve longer;
    longer.AddKey(Keyframe(0.0f, 0.0f));
    longer.AddKey(Keyframe(3.0f, 1.0f));
    walk.AddFloatCurve(longer, "", nullptr, "x");
    kept.m_PendingDirty = 0;
    walk.ClipWasModified(false);
    EXPECT_EQ(kept.m_StopTime, 3.0f) << "the state reads the new range";
    EXPECT_EQ(kept.m_PendingDirty & 1, 1) << "and rebinds";

    DestroyObjectHighLevel(&second);
    ASSERT_EQ(walk.GetClipUsers().size(), 1u) << "a state that goes first unlinks itself";
    EXPECT_EQ(walk.GetClipUsers()[0], &kept);

    DestroyObject(&walk);
    EXPECT_EQ(kept.m_Clip, nullptr) << "no state holds the clip that went";
    EXPECT_EQ(kept.m_PendingDirty & 1, 1);
}

TEST_F(LegacyAnimation, NonLegacyClipsGetNoState)
{
    GameObject& holder = NewGameObject("modern");
    AnimationClip& clip = PositionClip("Modern", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    clip.SetLegacy(false);
    LogCapture capture;
    Animation& animation = NewAnimation(holder, {&clip});
    EXPECT_EQ(animation.GetStateCount(), 0);
    EXPECT_TRUE(capture.HasMessage("The AnimationClip 'Modern' used by the Animation component 'modern' must be marked as Legacy."));
}

TEST_F(LegacyAnimation, AQueuedCloneWaitsForALoopAndGoesWhenItEnds)
{
    GameObject& holder = NewGameObject("queue");
    AnimationClip& loop = PositionClip("loop", "", {{0.0f, 0.0f}, {1.0f, 1.0f}}, kWrapModeLoop);
    AnimationClip& once = PositionClip("once", "", {{0.0f, 0.0f}, {0.5f, 1.0f}}, kWrapModeOnce);
    Animation& animation = NewAnimation(holder, {&loop, &once});
    animation.Play(core::string("loop"), kStopSameLayer);
    AnimationState* clone = animation.CrossFadeQueued(core::string("once"), 0.0f, 0, 0);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_Name, core::string("once - Queued Clone"));
    EXPECT_EQ(animation.GetStateCount(), 3);
    animation.UpdateAnimation(0.1);
    EXPECT_FALSE(clone->IsEnabled()) << "a repeating state never ends";
    animation.GetState(core::string("loop"))->Stop();
    animation.UpdateAnimation(0.2);
    EXPECT_TRUE(clone->IsEnabled());
    animation.UpdateAnimation(1.0);
    EXPECT_EQ(animation.GetStateCount(), 2) << "the clone is gone right after the update that ended it";
}

TEST_F(LegacyAnimation, FloatCurvesDriveNativeFieldsAndAMissingTargetDrivesNothing)
{
    GameObject& holder = NewGameObject("root");
    GameObject& child = NewChild(holder, "dial");
    AnimatedDial& dial = *Add<AnimatedDial>(child);
    AnimationClip& clip = PositionClip("props", "dial", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    AnimationCurve speed;
    speed.AddKey(Keyframe(0.0f, 3.0f));
    speed.AddKey(Keyframe(1.0f, 3.0f));
    // The unbound curve first: the bound ones after it move down when it is dropped.
    clip.AddFloatCurve(speed, "nowhere", TypeOf<AnimatedDial>(), "m_Speed");
    clip.AddFloatCurve(speed, "dial", TypeOf<AnimatedDial>(), "m_Speed");
    AnimationCurve tint;
    tint.AddKey(Keyframe(0.0f, 0.25f));
    tint.AddKey(Keyframe(1.0f, 0.25f));
    clip.AddFloatCurve(tint, "dial", TypeOf<AnimatedDial>(), "m_Color.r");
    clip.ClipWasModified(false);
    Animation& animation = NewAnimation(holder, {&clip});
    Pose(*animation.GetState(core::string("props")), 0.5f, 1.0f);
    animation.Sample();
    EXPECT_EQ(dial.m_Speed, 3.0f);
    EXPECT_EQ(dial.m_Color.r, 0.25f);
    EXPECT_FLOAT_EQ(LocalPosition(child).x, 1.0f);
    EXPECT_EQ(dial.awakeCount, 1) << "the dial hears once for its run of values";
    EXPECT_EQ(animation.GetBoundCurves().size(), 3u) << "the curve with no target is left out";

    DestroyObjectHighLevel(&dial);
    animation.Sample();
    EXPECT_EQ(animation.GetBoundCurves().size(), 1u) << "rebound without the destroyed dial";
}

// The root's own active flag takes its curve; curves on an Animator take nothing.
TEST_F(LegacyAnimation, AClipSwitchesItsOwnGameObjectAndLeavesAnAnimatorAlone)
{
    GameObject& holder = NewGameObject("root");
    Animator& animator = *Add<Animator>(holder);
    AnimationClip& clip = PositionClip("off", "", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    AnimationCurve off;
    off.AddKey(Keyframe(0.0f, 0.0f));
    off.AddKey(Keyframe(1.0f, 0.0f));
    clip.AddFloatCurve(off, "", TypeOf<GameObject>(), "m_IsActive");
    clip.AddFloatCurve(off, "", TypeOf<Animator>(), "m_Enabled");
    clip.ClipWasModified(false);
    Animation& animation = NewAnimation(holder, {&clip});
    Pose(*animation.GetState(core::string("off")), 0.5f, 1.0f);
    animation.Sample();
    EXPECT_FALSE(holder.IsSelfActive());
    EXPECT_TRUE(animator.GetEnabled()) << "an Animator's curve binds to nothing";
}

// More blending states than the fast path holds: the next frame's few states build their own
// masks, not the ones of the states before.
TEST_F(LegacyAnimation, AFrameOfTooManyStatesLeavesNoStaleMasksBehind)
{
    GameObject& holder = NewGameObject("root");
    NewChild(holder, "a");
    GameObject& b = NewChild(holder, "b");
    NewChild(holder, "c");
    std::vector<AnimationClip*> clips{&PositionClip("a", "a", {{0.0f, 1.0f}, {1.0f, 1.0f}}), &PositionClip("zz", "b", {{0.0f, 2.0f}, {1.0f, 2.0f}})};
    for (int i = 0; i < 31; ++i)
        clips.push_back(&PositionClip(("m" + std::to_string(i)).c_str(), "c", {{0.0f, 3.0f}, {1.0f, 3.0f}}));
    Animation& animation = *Add<Animation>(holder);
    for (AnimationClip* clip : clips)
        animation.AddClip(*clip);
    animation.EnsureStates();
    const auto only = [&](std::initializer_list<const char*> names) {
        for (AnimationClip* clip : clips)
            animation.GetState(core::string(clip->GetName()))->SetFlag(AnimationState::kEnabled, false);
        for (const char* name : names)
            Pose(*animation.GetState(core::string(name)), 0.5f, 1.0f);
        Sample(animation);
    };
    only({"a"});
    for (AnimationClip* clip : clips)
        Pose(*animation.GetState(core::string(clip->GetName())), 0.5f, 1.0f);
    Sample(animation);
    only({"zz"});
    EXPECT_FLOAT_EQ(LocalPosition(b).x, 2.0f);
}

TEST_F(LegacyAnimation, FloatCurvesDriveTheFieldsOfAScript)
{
    using clips_fixture::AnimatedScript;
    GameObject& holder = NewGameObject("root");
    MonoBehaviour& behaviour = AddScript(holder, AnimatedScript::ClassOf());
    MonoScript* found = FindMonoScriptByClass(AnimatedScript::ClassOf());
    const PPtr<MonoScript> script(found != nullptr ? found : CreateMonoScriptForClass(AnimatedScript::ClassOf()));
    // Two clips blended 0.6 to 0.4: numbers mix, the enum takes the heavier state's value.
    AnimationClip* clips[2];
    const float values[2][4] = {{2.0f, 3.0f, 1.0f, 3.0f}, {1.0f, 1.0f, 1.0f, 5.0f}};
    for (int32_t c = 0; c < 2; ++c)
    {
        clips[c] = &PositionClip(c == 0 ? "heavy" : "light", "", {{0.0f, 0.0f}, {1.0f, 0.0f}});
        const char* fields[4] = {"speed", "count", "on", "day"};
        for (int32_t f = 0; f < 4; ++f)
        {
            AnimationCurve curve;
            curve.AddKey(Keyframe(0.0f, values[c][f]));
            curve.AddKey(Keyframe(1.0f, values[c][f]));
            clips[c]->AddFloatCurve(curve, "", TypeOf<MonoBehaviour>(), fields[f], script);
        }
        clips[c]->ClipWasModified(false);
    }
    Animation& animation = NewAnimation(holder, {clips[0], clips[1]});
    Pose(*animation.GetState(core::string("heavy")), 0.5f, 0.6f);
    Pose(*animation.GetState(core::string("light")), 0.5f, 0.4f);
    animation.Sample();
    const AnimatedScript& managed = *static_cast<AnimatedScript*>(behaviour.GetInstance());
    EXPECT_FLOAT_EQ(managed.speed, 1.6f);
    EXPECT_EQ(managed.count, 2) << "2.2 rounded";
    EXPECT_TRUE(managed.on);
    EXPECT_EQ(managed.day, System::DayOfWeek(3));
}

TEST_F(LegacyAnimation, CullingByRenderersWithoutAnyRendererSeesNothing)
{
    GameObject& holder = NewGameObject("unseen");
    AnimationClip& clip = PositionClip("A", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    Animation& animation = NewAnimation(holder, {&clip});
    EXPECT_TRUE(animation.IsInManagerList()) << "states exist and it always animates";
    animation.SetCullingType(1);
    EXPECT_FALSE(animation.IsVisible());
    animation.SetCullingType(0);
    EXPECT_TRUE(animation.IsVisible());
}

TEST_F(LegacyAnimation, OnlyAnEnabledActiveAnimationWithStatesThatCanBeSeenIsListed)
{
    Animation& empty = *Add<Animation>(NewGameObject("empty"));
    EXPECT_FALSE(empty.IsInManagerList()) << "no states";

    GameObject& holder = NewGameObject("listed");
    AnimationClip& clip = PositionClip("A", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    Animation& animation = NewAnimation(holder, {&clip});
    EXPECT_TRUE(animation.IsInManagerList());
    animation.SetEnabled(false);
    EXPECT_FALSE(animation.IsInManagerList());
    animation.SetEnabled(true);
    holder.Deactivate(kDeactivateNormal);
    EXPECT_FALSE(animation.IsInManagerList());
    holder.Activate();
    EXPECT_TRUE(animation.IsInManagerList());

    // Culled by its renderer: it joins when the renderer comes into view and updates at once.
    MeshRenderer& renderer = *Add<MeshRenderer>(holder);
    animation.SetCullingType(1);
    EXPECT_FALSE(animation.IsInManagerList());
    Pose(*animation.GetState(core::string("A")), 0.5f, 1.0f);
    renderer.BecameVisible();
    EXPECT_TRUE(animation.IsInManagerList());
    EXPECT_FLOAT_EQ(LocalPosition(holder).x, 0.5f);
    renderer.BecameInvisible();
    EXPECT_FALSE(animation.IsInManagerList());
}

TEST_F(LegacyAnimation, StateRecordsRoundTripAndKeepThePadding)
{
    GameObject& holder = NewGameObject("synced");
    AnimationClip& a = PositionClip("A", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClip& b = PositionClip("B", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    Animation& animation = NewAnimation(holder, {&a, &b});
    IAnimationStateNetworkProvider* provider = GetAnimationStateNetworkProvider();
    ASSERT_NE(provider, nullptr);
    Pose(*animation.GetState(core::string("B")), 0.3f, 0.25f);
    uint8_t buffer[24];
    memset(buffer, 0xAB, sizeof(buffer));
    EXPECT_EQ(provider->GetStateCount(animation), 2);
    provider->WriteStates(animation, buffer, sizeof(buffer), 7);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[12], 1);
    EXPECT_EQ(buffer[13], 0xAB) << "padding keeps the caller's bytes";
    animation.GetState(core::string("B"))->Stop();
    provider->ReadStates(animation, buffer, 12, 2);
    EXPECT_FALSE(animation.GetState(core::string("B"))->IsEnabled()) << "a 12-byte buffer holds one record";
    provider->ReadStates(animation, buffer, sizeof(buffer), 2);
    AnimationState& restored = *animation.GetState(core::string("B"));
    EXPECT_TRUE(restored.IsEnabled());
    EXPECT_EQ(restored.m_Weight, 0.25f);
    EXPECT_FLOAT_EQ(float(restored.m_Time), 0.3f);
}
} // namespace
