// Animation graphs evaluated into an Animator: clip playables sampling through the Animator's
// bindings, mixers blending by weight, and outputs laid over each other.
#include <cstring>
#include <algorithm>
#include <gtest/gtest.h>
#include "engine/animation/runtime/HumanPose.h"
#include "engine/animation/components/AnimatorEvaluation.h"
#include "engine/animation/components/AnimatorHandleStore.h"
#include <cmath>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/clips/AnimationEvents.h"
#include "engine/animation/components/AnimationClipPlayable.h"
#include "engine/animation/components/AnimationLayerMixerPlayable.h"
#include "engine/animation/components/AnimationMixerPlayable.h"
#include "engine/animation/components/AnimationMotionXToDeltaPlayable.h"
#include "engine/animation/components/AnimationOffsetPlayable.h"
#include "engine/animation/components/AnimationPosePlayable.h"
#include "engine/animation/components/AnimationRemoveScalePlayable.h"
#include "engine/animation/components/AnimationPlayableOutput.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorPasses.h"
#include "engine/animation/components/SkeletonBinding.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/renderer/RendererAnimationBindings.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/animation/components/AvatarMask.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/runtime/HumanConstant.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/player/scenes/UnusedAssetCollection.h"
#include "engine/objects/ObjectRegistry.h"

namespace
{
// Moves the root by a fixed delta, carrying the body one unit up and turned a quarter about x.
class StridePlayable final : public AnimationPlayable
{
public:
    void ProcessRootMotion(const AnimationBindingContext&, const AnimationPassInput&, AnimationResultHolder& out) override
    {
        out.result->m_Motion->deltaPosition = {2.0f, 0.0f, 4.0f, 0.0f};
        out.result->m_Motion->auxiliaryX.t = {0.0f, 1.0f, 0.0f, 0.0f};
        out.result->m_Motion->auxiliaryX.q = {std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f)};
        out.result->m_MotionValid = 1;
    }
};

// Remembers the body mask each pass hands it.
class MaskProbePlayable final : public AnimationPlayable
{
public:
    void ProcessRootMotion(const AnimationBindingContext&, const AnimationPassInput& input, AnimationResultHolder&) override { Record(input); }
    void ProcessAnimation(const AnimationBindingContext&, const AnimationPassInput& input, AnimationResultHolder&) override { Record(input); }
    void Record(const AnimationPassInput& input)
    {
        seen = input.bodyMask != nullptr;
        if (seen)
            mask = *input.bodyMask;
    }
    bool seen = false;
    HumanPoseMask mask;
};

// A renderer's material property through its property block, as the renderer module animates it,
// under the custom binding index of animated material properties.
class PropertyBlockBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        static_cast<Renderer*>(bound.targetObject)->GetOrCreatePropertyBlockSheet().SetFloat(7, value);
    }
    void SetObjectReferenceValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetObjectReferenceValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding&) const override
    {
        return !isObjectReference && attribute == "material._Glow";
    }
    const AnimationValueType* BindValue(Object&, const GenericBinding&, BoundCurve&) const override { return &kAnimationFloatValue; }
};

class AnimationGraphs : public AnimationComponentsTest
{
protected:
    void SetUp() override
    {
        AnimationComponentsTest::SetUp();
        InitializeSynchronousJobQueues();
        handle = PlayableGraph::CreateGraph("animation");
        graph = PlayableGraph::FromHandle(handle);
        holder = &NewGameObject("animated");
        childA = &NewChild(*holder, "A");
        childB = &NewChild(*holder, "B");
        animator = Add<Animator>(*holder);
        animator->SetupVisibilityCulling();
    }
    void TearDown() override
    {
        PlayableGraph::DestroyGraph(handle);
        GetPlayableGraphManager().ProcessGraphCommands();
        AnimationComponentsTest::TearDown();
        ShutdownJobQueues();
    }
    void RegisterMoreClasses() override
    {
        AnimationComponentsTest::RegisterMoreClasses();
        Animator::RegisterClass("Animation");
    }

    // A playable clip moving the path's local x through the keys.
    AnimationClip& Clip(const char* path, std::initializer_list<std::pair<float, float>> keys, bool loop = false)
    {
        AnimationClip& clip = PositionClip("moving", path, keys);
        clip.SetLegacy(false);
        clip.GetSettings().loopTime = loop;
        clip.GetSettings().stopTime = (keys.end() - 1)->first;
        clip.GenerateMuscleClip();
        return clip;
    }
    // A clip holding both children at x.
    AnimationClip& OnBothChildren(float x)
    {
        AnimationClip& clip = Clip("A", {{0.0f, x}, {1.0f, x}});
        AnimationCurveVec3 still;
        still.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(x, 0.0f, 0.0f)));
        still.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(x, 0.0f, 0.0f)));
        clip.AddPositionCurve(still, "B");
        clip.GenerateMuscleClip();
        return clip;
    }
    static AnimationCurve Constant(float value)
    {
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, value));
        curve.AddKey(Keyframe(1.0f, value));
        return curve;
    }
    AnimationClipPlayable& PlayableOf(AnimationClip& clip, double time)
    {
        AnimationClipPlayable& playable = *AnimationClipPlayable::Create(*graph, &clip);
        playable.SetTime(time);
        return playable;
    }
    AnimationPlayableOutput& Output(Playable& source, float weight = 1.0f)
    {
        AnimationPlayableOutput& output = *AnimationPlayableOutput::Create(graph, "out", animator);
        output.SetSourcePlayable(&source);
        output.SetWeight(weight);
        return output;
    }
    void Evaluate() { AnimatorPasses::UpdateAnimator(*animator, false, true); }

    HPlayableGraph handle;
    PlayableGraph* graph = nullptr;
    GameObject* holder = nullptr;
    GameObject* childA = nullptr;
    GameObject* childB = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimationGraphs, AClipThroughAMixerMovesTheChildAlongItsCurve)
{
    AnimationClipPlayable& clip = PlayableOf(Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}}), 0.25);
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 1);
    PlayableGraph::Connect(&clip, &mixer, 0, 0);
    mixer.SetInputWeight(0, 1.0f);
    Output(mixer);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 1.0f, 1e-4f);
    ASSERT_NE(animator->GetEvaluation(), nullptr);

    clip.SetTime(0.5);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 2.0f, 1e-4f) << "the next frame samples the new time";
}

TEST_F(AnimationGraphs, AClipsSampleBuffersShareOneBlockAndMixersChainExactBlocks)
{
    AnimationClipPlayable& clip = PlayableOf(Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}}), 0.25);
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 1);
    PlayableGraph::Connect(&clip, &mixer, 0, 0);
    mixer.SetInputWeight(0, 1.0f);
    Output(mixer);
    Evaluate();
    const auto* block = clip.GetBindingAllocator().GetFirstBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->next, nullptr) << "the size pass reserved every buffer up front";
    EXPECT_EQ(block->usableSize % 16, 0u);
    EXPECT_NEAR(LocalPosition(*childA).x, 1.0f, 1e-4f);

    // Without a reservation each request opens a block of its own size.
    const auto* mixerBlock = mixer.GetBindingAllocator().GetFirstBlock();
    ASSERT_NE(mixerBlock, nullptr);
    EXPECT_LT(mixerBlock->usableSize, 4096u);
}

TEST_F(AnimationGraphs, AStreamHandleIsBoundThoughNoClipAnimatesIt)
{
    components_fixture::AnimatedDial& dial = *Add<components_fixture::AnimatedDial>(*childB);
    dial.m_Speed = 0.75f;
    AnimatorHandleStore& handles = animator->GetHandleStore();
    const int32_t speed = handles.AddStreamPropertyHandle("B", TypeOf<components_fixture::AnimatedDial>(), "m_Speed", kStreamPropertyFloat);
    Output(PlayableOf(Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}}), 0.25));
    Evaluate();
    ASSERT_NE(animator->GetEvaluation(), nullptr);
    const int32_t slot = handles.GetStreamHandles()[size_t(speed)].valueIndex;
    ASSERT_GE(slot, 0) << "the handles clip put the property into the stream";
    EXPECT_EQ(animator->GetEvaluation()->context.defaultValues->m_FloatValues[slot], 0.75f) << "its scene value";
    EXPECT_NEAR(LocalPosition(*childA).x, 1.0f, 1e-4f) << "the clip plays as before";
    EXPECT_EQ(dial.m_Speed, 0.75f) << "the handle's curve is not written";
}

TEST_F(AnimationGraphs, EvaluatingTheGraphAdvancesItsClipsAndRunsTheAnimatorPasses)
{
    AnimationClipPlayable& clip = *AnimationClipPlayable::Create(*graph, &Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}}));
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 1);
    PlayableGraph::Connect(&clip, &mixer, 0, 0);
    mixer.SetInputWeight(0, 1.0f);
    Output(mixer);
    GetPlayableGraphManager().EvaluateNow(handle, 0.25);
    EXPECT_NEAR(clip.GetTime(), 0.25, 1e-9);
    EXPECT_NEAR(LocalPosition(*childA).x, 1.0f, 1e-4f);
    GetPlayableGraphManager().EvaluateNow(handle, 0.25);
    EXPECT_NEAR(LocalPosition(*childA).x, 2.0f, 1e-4f);
}

// What the old tree animated goes back to the scene's own value before the new tree binds, so the
// new bindings do not take the last animated value as their default.
TEST_F(AnimationGraphs, ANewTreeUnderTheOutputStartsFromTheScenesOwnValues)
{
    childB->QueryComponent<Transform>()->SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 1);
    AnimationClipPlayable& onB = *AnimationClipPlayable::Create(*graph, &Clip("B", {{0.0f, 1.0f}, {1.0f, 1.0f}}));
    PlayableGraph::Connect(&onB, &mixer, 0, 0);
    mixer.SetInputWeight(0, 1.0f);
    Output(mixer);
    GetPlayableGraphManager().EvaluateNow(handle, 0.1);
    ASSERT_NEAR(LocalPosition(*childB).x, 1.0f, 1e-4f);

    PlayableGraph::Disconnect(&mixer, 0);
    PlayableGraph::Connect(AnimationClipPlayable::Create(*graph, &Clip("A", {{0.0f, 2.0f}, {1.0f, 2.0f}})), &mixer, 0, 0);
    GetPlayableGraphManager().EvaluateNow(handle, 0.1);
    GetPlayableGraphManager().EvaluateNow(handle, 0.1);
    EXPECT_NEAR(LocalPosition(*childA).x, 2.0f, 1e-4f);
    EXPECT_NEAR(LocalPosition(*childB).x, 3.0f, 1e-4f) << "back to its own value, which the new bindings keep";
}

TEST_F(AnimationGraphs, DeactivationDropsTheMaterialValuesTheAnimatorWroteIntoPropertyBlocks)
{
    static const PropertyBlockBinding binding;
    GetGenericAnimationBindingCache().RegisterCustomBinding(TypeOf<Renderer>(), kRendererMaterialPropertyBindingCode, &binding);
    MeshRenderer& renderer = *Add<MeshRenderer>(*childA);
    AnimationClip& glow = Clip("B", {{0.0f, 0.0f}, {1.0f, 0.0f}});
    glow.AddFloatCurve(Constant(0.5f), "A", TypeOf<MeshRenderer>(), "material._Glow");
    glow.GenerateMuscleClip();
    Output(PlayableOf(glow, 0.0));
    Evaluate();
    ASSERT_NE(renderer.GetPropertyBlockSheet(), nullptr) << "the curve wrote the block";
    holder->SetSelfActive(false);
    EXPECT_EQ(renderer.GetPropertyBlockSheet(), nullptr);
}

// Many Animators evaluate in worker jobs; what they write into components, and the notice of it,
// happens on the main thread afterwards.
TEST_F(AnimationGraphs, PropertyWritesAndTheirNoticesRunOnTheMainThread)
{
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(3);
    dynamic_array<IAnimatorOutput*> outputs(kMemTempAlloc);
    std::vector<components_fixture::AnimatedDial*> dials;
    for (int i = 0; i < 8; ++i)
    {
        GameObject& rig = NewGameObject("rig");
        dials.push_back(Add<components_fixture::AnimatedDial>(NewChild(rig, "Dial")));
        Animator& rigAnimator = *Add<Animator>(rig);
        rigAnimator.SetupVisibilityCulling();
        AnimationClip& clip = Clip("A", {{0.0f, 0.0f}, {1.0f, 0.0f}});
        clip.AddFloatCurve(LinearCurve(0.0f, 1.0f), "Dial", TypeOf<components_fixture::AnimatedDial>(), "m_Speed");
        clip.GenerateMuscleClip();
        AnimationPlayableOutput& output = *AnimationPlayableOutput::Create(graph, "out", &rigAnimator);
        output.SetSourcePlayable(&PlayableOf(clip, 0.5));
        outputs.push_back(&output.GetAnimatorOutput());
    }
    AnimatorPasses::AnimatorEvaluatePass(outputs);
    for (const components_fixture::AnimatedDial* dial : dials)
    {
        EXPECT_NEAR(dial->m_Speed, 0.5f, 1e-4f);
        EXPECT_EQ(dial->awakeCount, 1);
        EXPECT_FALSE(dial->awakeOffMainThread);
    }
    ShutdownJobQueues();
    InitializeSynchronousJobQueues();
}

// The root takes its animated values right after root motion, in the prepare pass: an Animator
// culled to its root motion (no pose pass) still moves, and the rotation goes in normalised.
TEST_F(AnimationGraphs, ThePreparePassWritesTheAnimatedRootNormalised)
{
    animator->SetCullingMode(kCullingPose);
    ASSERT_FALSE(animator->IsVisible());
    AnimationClip& root = Clip("", {{0.0f, 3.0f}, {1.0f, 3.0f}});
    AnimationCurveQuat turn;
    turn.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, 2.0f, 0.0f, 2.0f)));
    turn.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, 2.0f, 0.0f, 2.0f)));
    root.AddRotationCurve(turn, "");
    root.GenerateMuscleClip();
    Output(PlayableOf(root, 0.5));
    AnimatorPasses::UpdateAnimator(*animator, true, false);
    EXPECT_NEAR(LocalPosition(*holder).x, 3.0f, 1e-4f);
    const Quaternionf q = holder->QueryComponent<Transform>()->GetLocalRotation();
    EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-5f);
}

// An Animator running with physics tells the systems of animation-driven bodies about its writes.
TEST_F(AnimationGraphs, AnAnimatorWithPhysicsMarksItsWritesForAnimatedBodies)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int32_t bodies = dispatch.RegisterSystem("animated bodies", kTransformChangeAnimation);
    ASSERT_GE(bodies, 0);
    // A body on A: its system watches A's Transform.
    const TransformAccess body = childA->QueryComponent<Transform>()->GetTransformAccess();
    dispatch.SetSystemInterested(*body.hierarchy, body.index, bodies, true);
    AnimationClipPlayable& clip = PlayableOf(Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}}), 0.25);
    Output(clip);
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    const std::pair<int32_t, double> frames[] = {{kUpdateScaled, 0.5}, {kUpdateWithPhysics, 0.75}};
    for (const auto& [mode, time] : frames)
    {
        animator->SetUpdateMode(mode);
        dispatch.GetChangedTransforms(bodies, changed);
        clip.SetTime(time);
        Evaluate();
        changed.clear();
        dispatch.GetChangedTransforms(bodies, changed);
        EXPECT_EQ(changed.empty(), mode != kUpdateWithPhysics) << "update mode " << mode;
    }
    dispatch.UnregisterSystem(bodies);
}

TEST_F(AnimationGraphs, AClipSwappedInPlaysOnTheNextFrame)
{
    AnimationClipPlayable& clip = PlayableOf(Clip("A", {{0.0f, 4.0f}, {1.0f, 4.0f}}), 0.0);
    Output(clip);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 4.0f, 1e-4f);
    clip.SetClip(&Clip("B", {{0.0f, 2.0f}, {1.0f, 2.0f}}));
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childB).x, 2.0f, 1e-4f) << "the Animator binds the new clip's paths";
}

// Every set moves the previous time along; a frame advances it only when nothing set the time.
TEST_F(AnimationGraphs, EachTimeSetStartsTheClipsNextWindowWhereTheLastOneEnded)
{
    AnimationClipPlayable& clip = *AnimationClipPlayable::Create(*graph, &Clip("A", {{0.0f, 4.0f}, {1.0f, 4.0f}}));
    Output(clip);
    clip.SetTime(0.25);
    clip.SetTime(0.5);
    EXPECT_EQ(clip.GetPreviousLocalTime(), 0.25) << "the second set runs from the first";
    GetPlayableGraphManager().EvaluateNow(handle, 0.25);
    EXPECT_EQ(clip.GetTime(), 0.5) << "a set frame does not advance";
    GetPlayableGraphManager().EvaluateNow(handle, 0.25);
    EXPECT_EQ(clip.GetPreviousLocalTime(), 0.5);
    EXPECT_NEAR(clip.GetTime(), 0.75, 1e-9);
    clip.SetClip(&Clip("B", {{0.0f, 2.0f}, {1.0f, 2.0f}}));
    EXPECT_NEAR(clip.GetTime(), 0.75, 1e-9) << "a new clip keeps the playable's time";
}

TEST_F(AnimationGraphs, TheClipsAGraphPlaysOrAScriptMadeItForStayThroughAnUnusedAssetCollection)
{
    AnimationClip& played = Clip("A", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    AnimationClip& held = Clip("A", {{0.0f, 2.0f}, {1.0f, 2.0f}});
    AnimationClip& loose = Clip("A", {{0.0f, 3.0f}, {1.0f, 3.0f}});
    const InstanceID ids[] = {played.GetInstanceID(), held.GetInstanceID(), loose.GetInstanceID()};
    Output(PlayableOf(played, 0.0));
    AnimationClipPlayable::Create(*graph, &held)->RetainClip(&held);
    AnimationClipPlayable& unheld = *AnimationClipPlayable::Create(*graph, &loose);
    CollectAndUnloadUnusedAssets(false, false);
    EXPECT_TRUE(IsRegisteredInstanceID(ids[0])) << "played by an output";
    EXPECT_TRUE(IsRegisteredInstanceID(ids[1])) << "retained like a script's playable";
    EXPECT_FALSE(IsRegisteredInstanceID(ids[2])) << "held by nothing that plays it";
    EXPECT_EQ(unheld.GetClip(), nullptr) << "its playable heard it go";
}

// A clip changed under a playable takes nothing of its old data into the next evaluation.
TEST_F(AnimationGraphs, AClipChangedUnderItsPlayablePlaysItsNewCurves)
{
    AnimationClip& clip = Clip("A", {{0.0f, 1.0f}, {1.0f, 1.0f}});
    AnimationClipPlayable& playable = PlayableOf(clip, 0.0);
    Output(playable);
    Evaluate();
    ASSERT_NEAR(LocalPosition(*childA).x, 1.0f, 1e-4f);
    clip.ClearCurves();
    AnimationCurveVec3 moved;
    moved.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(5.0f, 0.0f, 0.0f)));
    moved.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(5.0f, 0.0f, 0.0f)));
    clip.AddPositionCurve(moved, "A");
    clip.ClipWasModified();
    EXPECT_FALSE(playable.IsMemoryAllocated()) << "let go at once";
    clip.GenerateMuscleClip();
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 5.0f, 1e-4f);
}

TEST_F(AnimationGraphs, AnAnimatorThatUnbindsFreesWhatItsPlayablesBuiltForIt)
{
    AnimationClipPlayable& clip = PlayableOf(Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}}), 0.25);
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 1);
    PlayableGraph::Connect(&clip, &mixer, 0, 0);
    mixer.SetInputWeight(0, 1.0f);
    Output(mixer);
    Evaluate();
    ASSERT_TRUE(clip.IsMemoryAllocated());
    animator->ClearBindings();
    EXPECT_FALSE(mixer.IsMemoryAllocated());
    EXPECT_FALSE(clip.IsMemoryAllocated());
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 1.0f, 1e-4f) << "and builds it again at the next";
}

TEST_F(AnimationGraphs, MixersBlendByWeightAndCompleteWithTheDefaults)
{
    AnimationClip& toFour = Clip("A", {{0.0f, 4.0f}, {1.0f, 4.0f}});
    AnimationClip& toTwo = Clip("A", {{0.0f, 2.0f}, {1.0f, 2.0f}});
    childA->QueryComponent<Transform>()->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    struct Case
    {
        float first, second, expected;
    } cases[] = {
        {1.0f, 0.0f, 4.0f},                          // a lone full-weight input passes through
        {0.5f, 0.5f, 3.0f},                          // the weighted sum
        {0.999f, 0.0f, 0.999f * 4.0f + 0.001f * 10.0f}, // completed with the scene's value
    };
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(&PlayableOf(toFour, 0.0), &mixer, 0, 0);
    PlayableGraph::Connect(&PlayableOf(toTwo, 0.0), &mixer, 0, 1);
    Output(mixer);
    Evaluate(); // binds with the scene's value of 10 as the default
    for (const Case& c : cases)
    {
        mixer.SetInputWeight(0, c.first);
        mixer.SetInputWeight(1, c.second);
        Evaluate();
        EXPECT_NEAR(LocalPosition(*childA).x, c.expected, 1e-4f) << c.first << " / " << c.second;
    }
}

TEST_F(AnimationGraphs, LayersOverrideOrAddOntoTheLayersBelow)
{
    AnimationClip& base = Clip("A", {{0.0f, 4.0f}, {1.0f, 4.0f}});
    AnimationClip& over = Clip("A", {{0.0f, 2.0f}, {1.0f, 2.0f}});
    AnimationClip& rising = Clip("A", {{0.0f, 0.0f}, {1.0f, 2.0f}}); // played at 0.5: 1 above its start
    struct Case
    {
        bool additive;
        float weight;
        float expected;
    } cases[] = {
        {false, 0.5f, 3.0f}, // halfway from the base to the override
        {false, 1.0f, 2.0f},
        {true, 1.0f, 5.0f},  // the difference from the clip's start on top
        {true, 0.5f, 4.5f},
    };
    for (const Case& c : cases)
    {
        AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 2);
        PlayableGraph::Connect(&PlayableOf(base, 0.0), &layers, 0, 0);
        PlayableGraph::Connect(&PlayableOf(c.additive ? rising : over, 0.5), &layers, 0, 1);
        layers.SetInputWeight(0, 1.0f);
        layers.SetInputWeight(1, c.weight);
        layers.SetLayerAdditive(1, c.additive);
        AnimationPlayableOutput& output = Output(layers);
        Evaluate();
        EXPECT_NEAR(LocalPosition(*childA).x, c.expected, 1e-4f) << (c.additive ? "additive " : "override ") << c.weight;
        graph->DestroyOutput(&output);
    }
}

// A mixer under an additive layer sums differences: the weight it lacks adds no default.
TEST_F(AnimationGraphs, AMixerUnderAnAdditiveLayerFillsNoDefaults)
{
    childA->QueryComponent<Transform>()->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 2);
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 1);
    PlayableGraph::Connect(&PlayableOf(Clip("A", {{0.0f, 4.0f}, {1.0f, 4.0f}}), 0.0), &layers, 0, 0);
    PlayableGraph::Connect(&PlayableOf(Clip("A", {{0.0f, 0.0f}, {1.0f, 2.0f}}), 0.5), &mixer, 0, 0);
    PlayableGraph::Connect(&mixer, &layers, 0, 1);
    mixer.SetInputWeight(0, 0.5f);
    layers.SetInputWeight(0, 1.0f);
    layers.SetInputWeight(1, 1.0f);
    layers.SetLayerAdditive(1, true);
    Output(layers);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 4.5f, 1e-4f) << "half the rise of 1, and nothing of the scene's 10";
}

// A mixer whose input count grows keeps playing the inputs it has, and one whose inputs all lost
// their weight moves nothing.
TEST_F(AnimationGraphs, AGrowingMixerKeepsItsInputsAndAnEmptyOneStopsTheRoot)
{
    animator->SetApplyRootMotion(true);
    AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 2);
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(graph->CreatePlayableOfType<StridePlayable>(), &mixer, 0, 0);
    PlayableGraph::Connect(&PlayableOf(Clip("A", {{0.0f, 4.0f}, {1.0f, 4.0f}}), 0.0), &mixer, 0, 1);
    PlayableGraph::Connect(&mixer, &layers, 0, 0);
    PlayableGraph::Connect(&PlayableOf(Clip("B", {{0.0f, 1.0f}, {1.0f, 1.0f}}), 0.0), &layers, 0, 1);
    mixer.SetInputWeight(0, 0.5f);
    mixer.SetInputWeight(1, 0.5f);
    layers.SetInputWeight(0, 1.0f);
    layers.SetInputWeight(1, 1.0f);
    Output(layers);
    for (int32_t inputs : {2, 3})
    {
        mixer.SetInputCount(inputs);
        AnimatorPasses::UpdateAnimator(*animator, true, true);
        EXPECT_NEAR(animator->m_DeltaPosition.x, 1.0f, 1e-5f) << "half the stride, with " << inputs << " inputs";
        EXPECT_NEAR(LocalPosition(*childA).x, 2.0f, 1e-4f) << "half the clip's 4, with " << inputs << " inputs";
    }
    mixer.SetInputWeight(0, 0.0f);
    mixer.SetInputWeight(1, 0.0f);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_EQ(animator->m_DeltaPosition, Vector3f::zero) << "last frame's stride is not walked again";
}

TEST_F(AnimationGraphs, InputsInTheirStartDelayPlayNothingYet)
{
    AnimationClipPlayable& delayed = PlayableOf(Clip("A", {{0.0f, 2.0f}, {1.0f, 2.0f}}), 0.0);
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(&PlayableOf(Clip("A", {{0.0f, 4.0f}, {1.0f, 4.0f}}), 0.0), &mixer, 0, 0);
    PlayableGraph::Connect(&delayed, &mixer, 0, 1);
    mixer.SetInputWeight(0, 0.5f);
    mixer.SetInputWeight(1, 0.5f);
    delayed.SetDelay(1.0);
    Output(mixer);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 0.5f * 4.0f, 1e-4f) << "the other half from the scene's 0";
}

// An absolute-root pass takes the root from the layers that move it: a second layer masked away
// from the root bone does not.
TEST_F(AnimationGraphs, AMaskedLayerLeavesTheAbsoluteRootToTheLayersBelow)
{
    animator->SetApplyRootMotion(true);
    AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(&PlayableOf(Clip("", {{0.0f, 3.0f}, {1.0f, 3.0f}}), 0.0), &layers, 0, 0);
    AnimationClip& other = Clip("", {{0.0f, 7.0f}, {1.0f, 7.0f}});
    AnimationCurveVec3 arm;
    arm.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(1.0f, 0.0f, 0.0f)));
    arm.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(1.0f, 0.0f, 0.0f)));
    other.AddPositionCurve(arm, "A");
    other.GenerateMuscleClip();
    PlayableGraph::Connect(&PlayableOf(other, 0.0), &layers, 0, 1);
    layers.SetInputWeight(0, 1.0f);
    layers.SetInputWeight(1, 1.0f);
    layers.SetLayerMasks(1, FullHumanPoseMask(), dynamic_array<LayerMaskEntry>(1, LayerMaskEntry{ComputeCrc32(std::string_view("A")), 1.0f}, kMemTempAlloc));
    AnimationMotionXToDeltaPlayable& toDelta = *AnimationMotionXToDeltaPlayable::Create(*graph);
    PlayableGraph::Connect(&layers, &toDelta, 0, 0);
    Output(toDelta);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_NEAR(LocalPosition(*holder).x, 3.0f, 1e-5f) << "the first layer's root, not the masked one's 7";
    EXPECT_NEAR(LocalPosition(*childA).x, 1.0f, 1e-5f) << "the masked layer still moves its path";
}

TEST_F(AnimationGraphs, AMaskedLayerOnlyTakesItsPaths)
{
    AnimationClip& base = OnBothChildren(4.0f);
    AnimationClip& over = OnBothChildren(2.0f);
    AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(&PlayableOf(base, 0.0), &layers, 0, 0);
    PlayableGraph::Connect(&PlayableOf(over, 0.0), &layers, 0, 1);
    layers.SetInputWeight(0, 1.0f);
    layers.SetInputWeight(1, 1.0f);
    AvatarMask& mask = *NewObject<AvatarMask>(kMemAnimation);
    dynamic_array<TransformMaskElement> elements(kMemTempAlloc);
    elements.push_back({core::string("A"), 1.0f});
    elements.push_back({core::string("B"), 0.0f});
    mask.SetElements(elements);
    layers.SetLayerMaskFromAvatarMask(1, mask);
    Output(layers);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 2.0f, 1e-4f) << "in the mask";
    EXPECT_NEAR(LocalPosition(*childB).x, 4.0f, 1e-4f) << "weight 0: the layer below stays";
}

TEST_F(AnimationGraphs, AMaskedLayerFollowsItsMaskWhenItReloadsOrGoes)
{
    AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(&PlayableOf(OnBothChildren(4.0f), 0.0), &layers, 0, 0);
    PlayableGraph::Connect(&PlayableOf(OnBothChildren(2.0f), 0.0), &layers, 0, 1);
    layers.SetInputWeight(0, 1.0f);
    layers.SetInputWeight(1, 1.0f);
    AvatarMask& mask = *NewObject<AvatarMask>(kMemAnimation);
    dynamic_array<TransformMaskElement> elements(kMemTempAlloc);
    elements.push_back({core::string("A"), 1.0f});
    mask.SetElements(elements);
    layers.SetLayerMaskFromAvatarMask(1, mask);
    layers.SetLayerMaskFromAvatarMask(1, mask);
    EXPECT_EQ(mask.GetUserCount(), 1u) << "one registration per mixer";
    Output(layers);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childB).x, 4.0f, 1e-4f) << "B is outside the mask";

    elements[0].m_Path = "B";
    mask.SetElements(elements);
    mask.AwakeAfterLoad(kAwakeAfterLoad);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childB).x, 2.0f, 1e-4f) << "the reloaded mask holds B";
    EXPECT_NEAR(LocalPosition(*childA).x, 4.0f, 1e-4f);

    DestroyObject(&mask);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 2.0f, 1e-4f) << "without its mask the layer takes every path";
    EXPECT_EQ(layers.GetLayer(1)->source, nullptr);

    AvatarMask& kept = *NewObject<AvatarMask>(kMemAnimation);
    layers.SetLayerMaskFromAvatarMask(0, kept);
    layers.SetInputCount(0);
    EXPECT_EQ(kept.GetUserCount(), 0u) << "a layer that goes stops following its mask";
}

TEST_F(AnimationGraphs, EachLayerEvaluatesUnderTheBodyMaskOfItsAvatarMask)
{
    AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(&PlayableOf(OnBothChildren(4.0f), 0.0), &layers, 0, 0);
    MaskProbePlayable& probe = *graph->CreatePlayableOfType<MaskProbePlayable>();
    PlayableGraph::Connect(&probe, &layers, 0, 1);
    layers.SetInputWeight(0, 1.0f);
    layers.SetInputWeight(1, 1.0f);
    AvatarMask& mask = *NewObject<AvatarMask>(kMemAnimation);
    mask.SetBodyPart(5, false);
    layers.SetLayerMaskFromAvatarMask(1, mask);
    EXPECT_EQ(layers.GetLayer(0)->bodyMask, FullHumanPoseMask()) << "a new layer moves the whole body";
    EXPECT_EQ(layers.GetLayer(1)->bodyMask, mask.GetHumanPoseMask());
    Output(layers);
    Evaluate();
    ASSERT_TRUE(probe.seen);
    EXPECT_EQ(probe.mask, mask.GetHumanPoseMask()) << "the layer's own mask reaches its input";
    EXPECT_FALSE(probe.mask.Test(40));
    EXPECT_TRUE(probe.mask.Test(0));
}

TEST_F(AnimationGraphs, AnAdditiveLayerMovesTheRootByItsDifferenceFromTheStart)
{
    holder->QueryComponent<Transform>()->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(&PlayableOf(Clip("", {{0.0f, 4.0f}, {1.0f, 4.0f}}), 0.0), &layers, 0, 0);
    PlayableGraph::Connect(&PlayableOf(Clip("", {{0.0f, 1.0f}, {1.0f, 3.0f}}), 0.5), &layers, 0, 1);
    layers.SetInputWeight(0, 1.0f);
    layers.SetInputWeight(1, 1.0f);
    layers.SetLayerAdditive(1, true);
    Output(layers);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*holder).x, 5.0f, 1e-4f) << "4 below, plus 2 - 1 at the half";
}

TEST_F(AnimationGraphs, AnAdditiveClipWithAReferencePoseIsMeasuredFromThatPose)
{
    // Base 4; the additive clip is at 2 at its half and starts at 1.
    struct Case
    {
        const char* name;
        bool hasReference;
        bool referenceGiven;
        const char* referencePath;
        float expected;
    };
    const Case cases[] = {
        {"no reference pose: from the start", false, true, "", 5.0f},
        {"the reference clip at 0.5 is 5", true, true, "", 1.0f},
        {"reference flag without a clip: from the start", true, false, "", 5.0f},
        {"a reference clip that leaves the root alone gives 0", true, true, "A", 6.0f},
    };
    for (const Case& c : cases)
    {
        AnimationClip& reference = PositionClip("reference", c.referencePath, {{0.0f, 0.0f}, {1.0f, 10.0f}});
        reference.SetLegacy(false);
        AnimationClip& additive = Clip("", {{0.0f, 1.0f}, {1.0f, 3.0f}});
        additive.GetSettings().hasAdditiveReferencePose = c.hasReference;
        additive.GetSettings().additiveReferencePoseClip = c.referenceGiven ? PPtr<Object>(&reference) : PPtr<Object>();
        additive.GetSettings().additiveReferencePoseTime = 0.5f;
        additive.GenerateMuscleClip();

        AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 2);
        PlayableGraph::Connect(&PlayableOf(Clip("", {{0.0f, 4.0f}, {1.0f, 4.0f}}), 0.0), &layers, 0, 0);
        PlayableGraph::Connect(&PlayableOf(additive, 0.5), &layers, 0, 1);
        layers.SetInputWeight(0, 1.0f);
        layers.SetInputWeight(1, 1.0f);
        layers.SetLayerAdditive(1, true);
        AnimationPlayableOutput& output = Output(layers);
        Evaluate();
        EXPECT_NEAR(LocalPosition(*holder).x, c.expected, 1e-4f) << c.name;
        graph->DestroyOutput(&output);
    }
}

TEST_F(AnimationGraphs, AReferencePoseConvertsBetweenQuaternionAndEulerRotations)
{
    // The additive clip turns A by 90 degrees about y; its reference pose by 45, in the other form.
    const float half = std::sqrt(0.5f);
    const auto quaternionClip = [&](float degrees) {
        const float h = degrees * 0.5f * 0.017453292f;
        AnimationCurveQuat curve;
        curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0.0f, std::sin(h), 0.0f, std::cos(h))));
        curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, std::sin(h), 0.0f, std::cos(h))));
        AnimationClip& clip = NewClip();
        clip.AddRotationCurve(curve, "A");
        clip.SetLegacy(false);
        return &clip;
    };
    const auto eulerClip = [&](float degrees) {
        AnimationCurveVec3 curve;
        curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, degrees, 0.0f)));
        curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, degrees, 0.0f)));
        AnimationClip& clip = NewClip();
        clip.AddEulerCurve(curve, "A");
        clip.SetLegacy(false);
        return &clip;
    };
    const std::pair<AnimationClip*, AnimationClip*> cases[] = {{quaternionClip(90.0f), eulerClip(45.0f)}, {eulerClip(90.0f), quaternionClip(45.0f)}};
    for (const auto& [additive, reference] : cases)
    {
        additive->GetSettings().hasAdditiveReferencePose = true;
        additive->GetSettings().additiveReferencePoseClip = PPtr<Object>(reference);
        additive->GenerateMuscleClip();
        AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 1);
        PlayableGraph::Connect(&PlayableOf(*additive, 0.5), &layers, 0, 0);
        layers.SetInputWeight(0, 1.0f);
        layers.SetLayerAdditive(0, true);
        AnimationPlayableOutput& output = Output(layers);
        Evaluate();
        const Quaternionf turned = childA->QueryComponent<Transform>()->GetLocalRotation();
        EXPECT_NEAR(std::fabs(turned.y), std::sin(0.125f * 3.14159265f), 1e-4f) << "45 degrees past the reference";
        EXPECT_NEAR(std::fabs(turned.w), std::cos(0.125f * 3.14159265f), 1e-4f);
        EXPECT_GT(std::fabs(turned.w), half);
        graph->DestroyOutput(&output);
        childA->QueryComponent<Transform>()->SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    }
}

TEST_F(AnimationGraphs, WeightedKeysKeepTheirShapeInAGeneratedClip)
{
    AnimationCurveVec3 curve;
    KeyframeTpl<Vector3f> from(0.0f, Vector3f(0.0f, 0.0f, 0.0f));
    from.weightedMode = kWeightedOut;
    from.outWeight = Vector3f(0.8f, 0.8f, 0.8f);
    KeyframeTpl<Vector3f> to(1.0f, Vector3f(4.0f, 0.0f, 0.0f));
    to.weightedMode = kWeightedIn;
    to.inWeight = Vector3f(0.1f, 0.1f, 0.1f);
    curve.AddKey(from);
    curve.AddKey(to);
    const float weighted = curve.Evaluate(0.3f).x;
    ASSERT_GT(std::fabs(weighted - 0.864f), 0.1f) << "the weights must change the shape for the test to tell";

    AnimationClip& clip = NewClip();
    clip.AddPositionCurve(curve, "A");
    clip.SetLegacy(false);
    clip.GenerateMuscleClip();
    Output(PlayableOf(clip, 0.3));
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, weighted, 0.02f) << "not the plain Hermite segment (0.864)";
}

TEST_F(AnimationGraphs, ALoneLayerPassesThroughUnlessItIsAdditive)
{
    childA->QueryComponent<Transform>()->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    AnimationClip& rising = Clip("A", {{0.0f, 0.0f}, {1.0f, 2.0f}});
    AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 1);
    PlayableGraph::Connect(&PlayableOf(rising, 0.5), &layers, 0, 0);
    layers.SetInputWeight(0, 0.0f);
    Output(layers);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 1.0f, 1e-4f) << "the full result at weight 0";

    layers.SetLayerAdditive(0, true);
    layers.SetInputWeight(0, 1.0f);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 11.0f, 1e-4f) << "blended additively over the scene's value";
}

TEST_F(AnimationGraphs, AStateThatWritesNoDefaultsPassesTheLowerValuesThrough)
{
    components_fixture::AnimatedDial& dial = *Add<components_fixture::AnimatedDial>(NewChild(*holder, "Dial"));
    dial.m_Speed = 7.0f;
    const TypeRecord* dialType = TypeOf<components_fixture::AnimatedDial>();
    AnimationClip& below = Clip("A", {{0.0f, 4.0f}, {1.0f, 4.0f}});
    below.AddFloatCurve(Constant(1.0f), "Dial", dialType, "m_Speed");
    below.GenerateMuscleClip();
    AnimationClip& fast = Clip("A", {{0.0f, 4.0f}, {1.0f, 4.0f}});
    fast.AddFloatCurve(Constant(3.0f), "Dial", dialType, "m_Speed");
    fast.GenerateMuscleClip();
    AnimationClip& still = Clip("A", {{0.0f, 4.0f}, {1.0f, 4.0f}});

    // The top layer mixes a clip with a speed curve and one without.
    AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 2);
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 2);
    AnimationClipPlayable& withoutSpeed = PlayableOf(still, 0.0);
    PlayableGraph::Connect(&PlayableOf(fast, 0.0), &mixer, 0, 0);
    PlayableGraph::Connect(&withoutSpeed, &mixer, 0, 1);
    mixer.SetInputWeight(0, 0.5f);
    mixer.SetInputWeight(1, 0.5f);
    PlayableGraph::Connect(&PlayableOf(below, 0.0), &layers, 0, 0);
    PlayableGraph::Connect(&mixer, &layers, 0, 1);
    layers.SetInputWeight(0, 1.0f);
    layers.SetInputWeight(1, 1.0f);
    Output(layers);
    Evaluate();
    EXPECT_NEAR(dial.m_Speed, 5.0f, 1e-4f) << "writing defaults: the mixer fills the missing half with the scene's 7";

    withoutSpeed.SetWriteDefaults(false);
    Evaluate();
    EXPECT_NEAR(dial.m_Speed, 2.0f, 1e-4f) << "the lower layer's 1 passes through as animated";
}

TEST_F(AnimationGraphs, ALaterOutputStartsFromTheEarlierOnesValues)
{
    Output(PlayableOf(Clip("A", {{0.0f, 4.0f}, {1.0f, 4.0f}}), 0.0));
    Output(PlayableOf(Clip("B", {{0.0f, 2.0f}, {1.0f, 2.0f}}), 0.0), 0.5f);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 4.0f, 1e-4f) << "the second output leaves A as the first made it";
    EXPECT_NEAR(LocalPosition(*childB).x, 1.0f, 1e-4f) << "half of B over its scene value 0";
}

TEST_F(AnimationGraphs, OnlyALoopingClipBlendsItsValuesAcrossTheSeam)
{
    for (bool loop : {false, true})
    {
        AnimationClip& clip = Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}}, loop);
        clip.GetSettings().loopBlend = true;
        clip.GenerateMuscleClip();
        AnimationPlayableOutput& output = Output(PlayableOf(clip, 0.5));
        Evaluate();
        // Halfway a loop-blended clip has spread half of its stop-to-start gap of -4.
        EXPECT_NEAR(LocalPosition(*childA).x, loop ? 0.0f : 2.0f, 1e-4f) << (loop ? "looping" : "played once");
        graph->DestroyOutput(&output);
    }
}

TEST_F(AnimationGraphs, ClipTimeFollowsLoopingCycleOffsetAndDirection)
{
    AnimationClip& looping = Clip("A", {{0.0f, 0.0f}, {2.0f, 4.0f}}, true);
    AnimationClip& once = Clip("B", {{0.0f, 0.0f}, {2.0f, 4.0f}});
    AnimationClipPlayable& loopPlayable = PlayableOf(looping, 0.0);
    AnimationClipPlayable& oncePlayable = PlayableOf(once, 0.0);
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(&loopPlayable, &mixer, 0, 0);
    PlayableGraph::Connect(&oncePlayable, &mixer, 0, 1);
    Output(mixer);
    Evaluate();

    loopPlayable.SetCycleOffset(0.25f);
    ClipTimeResult wrapped = loopPlayable.MapTime(5.0);
    EXPECT_FLOAT_EQ(wrapped.normalizedTime, 0.75f);
    EXPECT_FLOAT_EQ(wrapped.cycle, 2.0f);
    EXPECT_FLOAT_EQ(oncePlayable.MapTime(3.0).normalizedTime, 1.0f) << "held at the end";
    EXPECT_FLOAT_EQ(oncePlayable.MapTime(-1.0).normalizedTime, 0.0f) << "held at the start";
    oncePlayable.SetSpeed(-1.0);
    EXPECT_FLOAT_EQ(oncePlayable.MapTime(0.5).normalizedTime, 0.75f) << "backwards: 1 - u";
}

TEST_F(AnimationGraphs, EventWindowsOpenJustBeforeTheStartWhenTheWeightRises)
{
    AnimationClip& withEvents = Clip("A", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    events.emplace_back();
    events.back().functionName = "Step";
    withEvents.SetEvents(events);
    AnimationClip& silent = Clip("B", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClipPlayable& forward = PlayableOf(withEvents, 0.0);
    AnimationClipPlayable& backward = PlayableOf(withEvents, 0.0);
    backward.SetSpeed(-1.0);
    AnimationClipPlayable& quiet = PlayableOf(silent, 0.0);
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 3);
    PlayableGraph::Connect(&forward, &mixer, 0, 0);
    PlayableGraph::Connect(&backward, &mixer, 0, 1);
    PlayableGraph::Connect(&quiet, &mixer, 0, 2);
    Output(mixer);
    Evaluate();

    for (AnimationClipPlayable* playable : {&forward, &backward, &quiet})
        playable->SetTime(0.25);
    dynamic_array<AnimationEventClip> list(kMemTempAlloc);
    mixer.SetInputWeight(0, 0.3f);
    mixer.SetInputWeight(1, 0.3f);
    mixer.SetInputWeight(2, 0.3f);
    mixer.CollectEventClips(list, 1.0f);
    ASSERT_EQ(list.size(), 2u) << "the clip without events is never reported";
    EXPECT_NEAR(list[0].startTime, -1e-6f, 1e-9f);
    EXPECT_NEAR(list[0].endTime, 0.25f, 1e-6f);
    EXPECT_NEAR(list[0].weight, 0.3f, 1e-6f);
    EXPECT_NEAR(list[1].startTime, 1.0f + 1e-6f, 1e-7f) << "backwards: from the end, moved later";

    list.clear();
    mixer.CollectEventClips(list, 1.0f);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].startTime, 0.0f) << "only the frame the weight rose is moved";
}

TEST_F(AnimationGraphs, TheAnimatorFiresTheEventsItsClipsPlayed)
{
    AddScript(*holder, clips_fixture::EventReceiver::ClassOf());
    AnimationClip& clip = Clip("A", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    events.emplace_back();
    events.back().time = 0.25f;
    events.back().functionName = "Step";
    clip.SetEvents(events);
    Output(PlayableOf(clip, 0.5));
    const auto steps = [] {
        return std::count_if(clips_fixture::EventReceiver::s_Calls.begin(), clips_fixture::EventReceiver::s_Calls.end(),
                             [](const clips_fixture::EventCall& call) { return call.method == "Step"; });
    };
    clips_fixture::EventReceiver::s_Calls.clear();
    animator->SetFireEvents(false);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_EQ(steps(), 0);
    animator->SetFireEvents(true);
    // Events belong to the pass that advances the Animator: a culled pose still fires them.
    animator->SetCullingMode(kCullingPose);
    ASSERT_FALSE(animator->IsVisible());
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_EQ(steps(), 1);
}

TEST_F(AnimationGraphs, EventsComeAtFullWeightWhateverTheOutputsWeight)
{
    AddScript(*holder, clips_fixture::EventReceiver::ClassOf());
    AnimationClip& clip = Clip("A", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    events.emplace_back();
    events.back().time = 0.25f;
    events.back().functionName = "TakeEvent";
    clip.SetEvents(events);
    Output(PlayableOf(clip, 0.5), 0.25f);
    clips_fixture::EventReceiver::s_Calls.clear();
    clips_fixture::EventReceiver::s_LastEventBlock.clear();
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    ASSERT_EQ(clips_fixture::EventReceiver::s_LastEventBlock.size(), size_t(kManagedAnimationEventFieldBytes));
    float weight = 0.0f;
    std::memcpy(&weight, clips_fixture::EventReceiver::s_LastEventBlock.data() + 96, sizeof(weight));
    EXPECT_EQ(weight, 1.0f) << "the clip info's weight: the output's 0.25 blends the pose only";
}

TEST_F(AnimationGraphs, EventsGivenToABoundClipFireThroughItsLink)
{
    AddScript(*holder, clips_fixture::EventReceiver::ClassOf());
    AnimationClip& clip = Clip("A", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClip& other = Clip("B", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    Output(PlayableOf(clip, 0.5));
    const auto steps = [] {
        const auto count = std::count_if(clips_fixture::EventReceiver::s_Calls.begin(), clips_fixture::EventReceiver::s_Calls.end(),
                                         [](const clips_fixture::EventCall& call) { return call.method == "Step"; });
        clips_fixture::EventReceiver::s_Calls.clear();
        return count;
    };
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    ASSERT_TRUE(animator->IsInitialized());
    EXPECT_EQ(clip.GetUserCount(), 1u) << "binding links the Animator to the clips it plays";
    EXPECT_EQ(other.GetUserCount(), 0u);

    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    events.emplace_back();
    events.back().time = 0.25f;
    events.back().functionName = "Step";
    other.SetEvents(events);
    clips_fixture::EventReceiver::s_Calls.clear();
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_EQ(steps(), 0) << "a clip the Animator does not play";

    clip.SetEvents(events);
    ASSERT_TRUE(animator->IsInitialized()) << "new events keep the bindings";
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_EQ(steps(), 1);

    // A changed avatar, like a changed clip, clears the bindings; clearing them drops the links.
    ObjectLinkList avatarUsers(nullptr);
    ObjectLinkList animatorLinks(animator);
    ObjectLinkList::AddMutual(avatarUsers, animatorLinks);
    avatarUsers.SendMessage(kDidModifyAvatar);
    EXPECT_FALSE(animator->IsInitialized());
    EXPECT_EQ(clip.GetUserCount(), 0u);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_TRUE(animator->IsInitialized());
    clip.SetName("Renamed");
    EXPECT_FALSE(animator->IsInitialized()) << "the clip's own change message arrives through the new link";
}

TEST_F(AnimationGraphs, EventsFireWhenTheClipTimeRunsBackOverThem)
{
    AddScript(*holder, clips_fixture::EventReceiver::ClassOf());
    AnimationClip& clip = Clip("A", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    dynamic_array<AnimationEvent> events(kMemTempAlloc);
    for (const auto& [time, method] : {std::pair{0.2f, "TakeFloat"}, std::pair{0.3f, "TakeInt"}, std::pair{0.5f, "Step"}})
    {
        events.emplace_back();
        events.back().time = time;
        events.back().functionName = method;
    }
    clip.SetEvents(events);
    AnimationClipPlayable& playable = PlayableOf(clip, 0.5);
    Output(playable);
    const auto fired = [] {
        std::vector<std::string> names;
        for (const auto& call : clips_fixture::EventReceiver::s_Calls)
            if (call.method != "OnAnimatorMove")
                names.push_back(call.method);
        clips_fixture::EventReceiver::s_Calls.clear();
        return names;
    };
    GetPlayableGraphManager().EvaluateNow(handle, 0.0);
    EXPECT_EQ(fired(), (std::vector<std::string>{"TakeFloat", "TakeInt", "Step"})) << "the first frame runs from 0 up to the time set";

    playable.SetTime(0.2); // sought back between frames
    GetPlayableGraphManager().EvaluateNow(handle, 0.0);
    EXPECT_EQ(fired(), (std::vector<std::string>{"TakeInt", "TakeFloat"})) << "last first; the event at the window's start does not fire again";

    playable.SetTime(0.2);
    GetPlayableGraphManager().EvaluateNow(handle, 0.0);
    EXPECT_TRUE(fired().empty()) << "an empty window";
}

TEST_F(AnimationGraphs, AnOffsetMovesAndTurnsTheRoot)
{
    const float half = std::sqrt(0.5f);
    AnimationOffsetPlayable& offset = *AnimationOffsetPlayable::Create(*graph, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, half, 0.0f, half});
    PlayableGraph::Connect(&PlayableOf(Clip("A", {{0.0f, 4.0f}, {1.0f, 4.0f}}), 0.0), &offset, 0, 0);
    // Clips on the root at weight 0 make the root's values bound.
    AnimationClip& turning = RotationClip("turning", Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    turning.SetLegacy(false);
    turning.GenerateMuscleClip();
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 3);
    PlayableGraph::Connect(&offset, &mixer, 0, 0);
    PlayableGraph::Connect(&PlayableOf(Clip("", {{0.0f, 9.0f}, {1.0f, 9.0f}}), 0.0), &mixer, 0, 1);
    PlayableGraph::Connect(&PlayableOf(turning, 0.0), &mixer, 0, 2);
    mixer.SetInputWeight(0, 1.0f);
    mixer.SetInputWeight(1, 0.0f);
    mixer.SetInputWeight(2, 0.0f);
    Output(mixer);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*holder).x, 1.0f, 1e-5f) << "the unanimated root is the origin";
    const Quaternionf turned = holder->QueryComponent<Transform>()->GetLocalRotation();
    EXPECT_NEAR(turned.y, half, 1e-5f);
    EXPECT_NEAR(turned.w, half, 1e-5f);
    EXPECT_NEAR(LocalPosition(*childA).x, 4.0f, 1e-5f) << "other values pass";

    offset.SetRotation({0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(offset.GetRotation().w, 1.0f) << "a rotation without length is identity";
}

TEST_F(AnimationGraphs, APoseHoldsTheResultItCaptured)
{
    childA->QueryComponent<Transform>()->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    AnimationClipPlayable& clip = PlayableOf(Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}}), 0.25);
    AnimationPosePlayable& pose = *AnimationPosePlayable::Create(*graph);
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(&clip, &mixer, 0, 0);
    PlayableGraph::Connect(&pose, &mixer, 0, 1);
    mixer.SetInputWeight(0, 1.0f);
    mixer.SetInputWeight(1, 0.0f);
    Output(mixer);
    pose.RequestCapture();
    Evaluate();
    EXPECT_FALSE(pose.IsCaptureRequested());

    clip.SetTime(0.75);
    mixer.SetInputWeight(0, 0.0f);
    mixer.SetInputWeight(1, 1.0f);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 1.0f, 1e-4f) << "the captured frame, not the clip's new time";
    pose.SetTakeValuesFromDefaults(true);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*childA).x, 10.0f, 1e-4f) << "the scene's value in place of the stored one";
}

TEST_F(AnimationGraphs, APoseReplaysTheRootMotionItCaptured)
{
    animator->SetApplyRootMotion(true);
    AnimationPosePlayable& pose = *AnimationPosePlayable::Create(*graph);
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 3);
    PlayableGraph::Connect(graph->CreatePlayableOfType<StridePlayable>(), &mixer, 0, 0);
    PlayableGraph::Connect(&pose, &mixer, 0, 1);
    // A clip to bind for, at no weight.
    PlayableGraph::Connect(&PlayableOf(Clip("A", {{0.0f, 1.0f}, {1.0f, 1.0f}}), 0.0), &mixer, 0, 2);
    mixer.SetInputWeight(0, 1.0f);
    Output(mixer);
    pose.RequestCapture();
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    mixer.SetInputWeight(0, 0.0f);
    mixer.SetInputWeight(1, 1.0f);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_NEAR(animator->m_DeltaPosition.x, 2.0f, 1e-5f) << "the captured stride";
    EXPECT_NEAR(animator->m_DeltaPosition.z, 4.0f, 1e-5f);
}

TEST_F(AnimationGraphs, RootMotionMovesTheAnimatorByTheClipsRootDelta)
{
    holder->QueryComponent<Transform>()->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    animator->SetApplyRootMotion(true);
    AnimationClipPlayable& walk = PlayableOf(Clip("", {{0.0f, 0.0f}, {1.0f, 4.0f}}), 0.0);
    walk.SetTime(0.5); // played from 0 to 0.5 this frame
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(&walk, &mixer, 0, 0);
    PlayableGraph::Connect(&PlayableOf(Clip("A", {{0.0f, 0.0f}, {1.0f, 0.0f}}), 0.0), &mixer, 0, 1);
    mixer.SetInputWeight(0, 0.5f);
    mixer.SetInputWeight(1, 0.5f);
    Output(mixer);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_NEAR(animator->m_DeltaPosition.x, 1.0f, 1e-4f) << "half the walk's 2: the other clip stands still";
    EXPECT_EQ(animator->m_Velocity, Vector3f::zero) << "no clock: a frame without time has no speed";
    EXPECT_NEAR(LocalPosition(*holder).x, 11.0f, 1e-4f) << "moved by the motion, not set to the curve";

    mixer.SetInputWeight(0, 1.0f);
    mixer.SetInputWeight(1, 0.0f);
    walk.SetTime(0.75);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_NEAR(LocalPosition(*holder).x, 12.0f, 1e-4f) << "the walk alone, from the last set's 0.5 to 0.75";
}

// The frame's motion is in the world: the Animator's own frame turned by its turned parent.
TEST_F(AnimationGraphs, RootMotionUnderATurnedParentIsTheWorldsMove)
{
    GameObject& parent = NewGameObject("parent");
    const float half = 0.25f * 3.14159265f; // a quarter turn about y
    parent.QueryComponent<Transform>()->SetLocalRotation(Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
    Transform& transform = *holder->QueryComponent<Transform>();
    transform.SetParent(parent.QueryComponent<Transform>(), false);
    transform.SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    animator->SetApplyRootMotion(true);
    AnimationClipPlayable& walk = PlayableOf(Clip("", {{0.0f, 0.0f}, {1.0f, 4.0f}}), 0.0);
    walk.SetTime(0.5);
    Output(walk);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_NEAR(animator->m_DeltaPosition.x, 0.0f, 1e-4f);
    EXPECT_NEAR(animator->m_DeltaPosition.z, -2.0f, 1e-4f) << "the walk's 2 along x, turned with the parent";
    EXPECT_NEAR(transform.GetPosition().z, -2.0f, 1e-4f);
    EXPECT_NEAR(transform.GetLocalPosition().x, 2.0f, 1e-4f) << "along the parent's own x";
}

TEST_F(AnimationGraphs, AScriptTakingTheRootMotionGetsItWithoutApplyRootMotion)
{
    AddScript(*holder, clips_fixture::EventReceiver::ClassOf());
    clips_fixture::EventReceiver::s_Calls.clear();
    AnimationClipPlayable& walk = PlayableOf(Clip("", {{0.0f, 0.0f}, {1.0f, 4.0f}}), 0.0);
    walk.SetTime(0.5);
    Output(walk);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_EQ(clips_fixture::EventReceiver::s_Calls.size(), 1u);
    EXPECT_NEAR(animator->m_DeltaPosition.x, 2.0f, 1e-4f) << "the script reads the walk's move";
    EXPECT_NEAR(holder->QueryComponent<Transform>()->GetPosition().x, 0.0f, 1e-4f) << "and moves the object itself";
}

// The feet pivot and the body come out in the world, taken through the avatar's place before it moved.
TEST_F(AnimationGraphs, ThePivotAndTheBodyOfTheMotionAreTakenIntoTheWorld)
{
    GameObject& parent = NewGameObject("parent");
    const float half = 0.25f * 3.14159265f; // a quarter turn about y, twice the size
    Transform& parentTransform = *parent.QueryComponent<Transform>();
    parentTransform.SetLocalRotation(Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
    parentTransform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    Transform& transform = *holder->QueryComponent<Transform>();
    transform.SetParent(&parentTransform, false);
    transform.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(graph->CreatePlayableOfType<StridePlayable>(), &mixer, 0, 0);
    // A clip to bind for, at no weight.
    PlayableGraph::Connect(&PlayableOf(Clip("A", {{0.0f, 1.0f}, {1.0f, 1.0f}}), 0.0), &mixer, 0, 1);
    mixer.SetInputWeight(0, 1.0f);
    Output(mixer);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_EQ(animator->m_PivotPosition, Vector3f::zero) << "no root motion applied: nothing written";

    animator->SetApplyRootMotion(true);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    ASSERT_NE(animator->GetAvatarMemory(), nullptr);
    animator->GetAvatarMemory()->m_Pivot = {1.0f, 0.0f, 0.0f, 0.0f};
    const Vector3f start = transform.GetPosition();
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    // The parent turns x into -z and doubles it.
    EXPECT_NEAR(animator->m_PivotPosition.x, start.x, 1e-4f);
    EXPECT_NEAR(animator->m_PivotPosition.z, start.z - 2.0f, 1e-4f);
    EXPECT_NEAR(animator->m_BodyPosition.x, start.x, 1e-4f);
    EXPECT_NEAR(animator->m_BodyPosition.y, start.y + 2.0f, 1e-4f);
    EXPECT_NEAR(animator->m_BodyPosition.z, start.z, 1e-4f) << "the frame's stride does not move it";
    const Quaternionf expected = parentTransform.GetRotation() * Quaternionf(std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f));
    EXPECT_NEAR(std::abs(Dot(animator->m_BodyRotation, expected)), 1.0f, 1e-5f);
}

TEST_F(AnimationGraphs, RootMotionGivesTheFramesTurnAndSpeeds)
{
    // Frames of 0.02 s of game time.
    ManualClock clock{1000000000};
    SetClock(&clock);
    TimeManager* time = NewObject<TimeManager>();
    SetGameManagerByIndex(kManagerTimeManager, time);
    for (int i = 0; i < 3; ++i)
    {
        clock.AdvanceSeconds(0.02);
        time->Update();
    }
    const float dt = time->GetDeltaTime();
    ASSERT_GT(dt, 0.0f);

    // A walk along x that turns a quarter about y over its second.
    AnimationClip& walk = PositionClip("turning", "", {{0.0f, 0.0f}, {1.0f, 4.0f}});
    AnimationCurveQuat turn;
    turn.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf::identity()));
    turn.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f))));
    walk.AddRotationCurve(turn, "");
    walk.ClipWasModified(false);
    walk.SetLegacy(false);
    walk.GetSettings().stopTime = 1.0f;
    walk.GenerateMuscleClip();
    animator->SetApplyRootMotion(true);
    AnimationClipPlayable& playing = PlayableOf(walk, 0.0);
    playing.SetTime(0.5);
    Output(playing);
    AnimatorPasses::UpdateAnimator(*animator, true, true);

    const Quaternionf q = animator->m_DeltaRotation;
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
    EXPECT_NEAR(q.z, 0.0f, 1e-5f);
    EXPECT_GT(q.y, 0.1f) << "the clip turns the root";
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    const float angle = 2.0f * std::atan2(q.y, q.w);
    EXPECT_NEAR(animator->m_AngularVelocity.y, angle / dt, 1e-2f);
    ASSERT_GT(std::fabs(animator->m_DeltaPosition.x) + std::fabs(animator->m_DeltaPosition.z), 0.5f);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(animator->m_Velocity[c], animator->m_DeltaPosition[c] / dt, 1e-2f) << c;
    const Quaternionf applied = holder->QueryComponent<Transform>()->GetLocalRotation();
    EXPECT_NEAR(applied.y, q.y, 1e-5f) << "the Animator's Transform turns with the motion";

    SetGameManagerByIndex(kManagerTimeManager, nullptr);
    SetClock(nullptr);
}

// An Animator with root motion on an object with a Rigidbody: the body takes the motion.
class RootMotionBodies : public AnimationGraphs
{
protected:
    void RegisterMoreClasses() override
    {
        AnimationGraphs::RegisterMoreClasses();
        RegisterPhysicsClasses();
    }
    void SetUp() override
    {
        AnimationGraphs::SetUp();
        time = NewObject<TimeManager>();
        time->ResetToDefaults();
        time->ResetTime(true);
        SetGameManagerByIndex(kManagerTimeManager, time);
        physics = NewObject<PhysicsManager>();
        physics->ResetToDefaults();
        SetGameManagerByIndex(kManagerPhysicsManager, physics);
    }
    void TearDown() override
    {
        DestroyObjectHighLevel(holder);
        SetGameManagerByIndex(kManagerPhysicsManager, nullptr);
        SetGameManagerByIndex(kManagerTimeManager, nullptr);
        DestroyObject(physics);
        DestroyObject(time);
        AnimationGraphs::TearDown();
    }
    TimeManager* time = nullptr;
    PhysicsManager* physics = nullptr;
};

TEST_F(RootMotionBodies, TheBodyTakesTheWalkAndTheAnimatorLeavesTheTransform)
{
    for (bool kinematic : {true, false})
    {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        if (holder->QueryComponent<Rigidbody>() == nullptr)
        {
            holder->QueryComponent<Transform>()->SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
            core::string error;
            AddComponent(*holder, TypeOf<Rigidbody>(), nullptr, error);
            AddComponent(*holder, TypeOf<BoxCollider>(), nullptr, error);
        }
        Rigidbody& body = *holder->QueryComponent<Rigidbody>();
        ASSERT_NE(body.GetActor(), nullptr);
        body.SetIsKinematic(kinematic);
        body.SetUseGravity(false);
        animator->SetApplyRootMotion(true);
        // A walk along x that turns a quarter about y over its second.
        AnimationClip& turning = PositionClip("turning", "", {{0.0f, 0.0f}, {1.0f, 4.0f}});
        AnimationCurveQuat turn;
        turn.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf::identity()));
        turn.AddKey(KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f))));
        turning.AddRotationCurve(turn, "");
        turning.ClipWasModified(false);
        turning.SetLegacy(false);
        turning.GetSettings().stopTime = 1.0f;
        turning.GenerateMuscleClip();
        AnimationClipPlayable& walk = PlayableOf(turning, 0.0);
        walk.SetTime(0.25);
        AnimationPlayableOutput& output = Output(walk);
        AnimatorPasses::UpdateAnimator(*animator, true, true);

        const Vector3f step = animator->m_DeltaPosition;
        const Quaternionf turned = animator->m_DeltaRotation;
        ASSERT_GT(step.x, 0.5f);
        ASSERT_GT(turned.y, 0.05f);
        EXPECT_NEAR(LocalPosition(*holder).x, 10.0f, 1e-5f) << "the Animator does not move a Transform whose body took the motion";
        EXPECT_EQ(holder->QueryComponent<Transform>()->GetLocalRotation().y, 0.0f);
        if (kinematic)
        {
            const physx::PxTransform target = body.GetActor()->getGlobalPose();
            EXPECT_NEAR(target.p.x, 10.0f + step.x, 1e-4f) << "the kinematic target";
            EXPECT_NEAR(target.p.z, step.z, 1e-4f);
            EXPECT_NEAR(target.q.y, turned.y, 1e-5f) << "turned to the frame's rotation";
        }
        else
        {
            const Vector3f velocity = body.GetVelocity();
            EXPECT_NEAR(velocity.x, step.x * time->GetInverseDeltaTime(), 1e-3f) << "driven over the step";
            EXPECT_NEAR(velocity.z, step.z * time->GetInverseDeltaTime(), 1e-3f);
        }
        graph->DestroyOutput(&output);
    }
}

TEST_F(AnimationGraphs, AValuePassWithoutAPrepareStepRunsTheRootPassItself)
{
    animator->SetApplyRootMotion(true);
    AnimationClipPlayable& walk = PlayableOf(Clip("", {{0.0f, 0.0f}, {1.0f, 4.0f}}), 0.0);
    Output(walk);
    // Each pass plays the walk from the time set before to the time set now.
    double previous = 0.0;
    for (double time : {0.5, 0.75})
    {
        walk.SetTime(time);
        AnimatorPasses::UpdateAnimator(*animator, false, true);
        EXPECT_NEAR(animator->m_DeltaPosition.x, 4.0f * float(time - previous), 1e-4f) << "the pass at " << time << " ran its own root pass";
        previous = time;
    }
}

TEST_F(AnimationGraphs, AnOutputOutlivesItsAnimatorAndBindsAnewForTheNext)
{
    AnimationClipPlayable& clip = PlayableOf(Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}}), 0.25);
    AnimationPlayableOutput& output = Output(clip);
    Evaluate();
    DestroyObjectHighLevel(holder);
    EXPECT_EQ(output.GetTarget(), nullptr);

    GameObject& next = NewGameObject("next");
    GameObject& nextChild = NewChild(next, "A");
    animator = Add<Animator>(next);
    animator->SetupVisibilityCulling();
    output.SetTarget(animator);
    clip.SetTime(0.5);
    Evaluate();
    EXPECT_NEAR(LocalPosition(nextChild).x, 2.0f, 1e-4f);

    // The same target again: registered anew, still once.
    output.SetTarget(animator);
    const auto& bound = animator->GetBoundOutputs();
    EXPECT_EQ(std::count_if(bound.begin(), bound.end(), [&](const AnimatorBoundOutput& entry) { return entry.output == &output.GetAnimatorOutput(); }), 1);
    clip.SetTime(0.75);
    Evaluate();
    EXPECT_NEAR(LocalPosition(nextChild).x, 3.0f, 1e-4f);
}

TEST_F(AnimationGraphs, RemovingTheScaleDividesAHumanoidsMotionByItsHumanScale)
{
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    ravidez::SkeletonNode nodes[1] = {{-1, -1}};
    uint32_t ids[1] = {0u};
    ravidez::Skeleton skeleton;
    skeleton.nodeCount = 1;
    skeleton.nodes = nodes;
    skeleton.nodeIds = ids;
    ravidez::HumanConstant human;
    human.skeleton = &skeleton;
    human.scale = 2.0f;
    const ravidez::AvatarConstant* avatar = ravidez::CreateAvatarConstant(&skeleton, nullptr, nullptr, &human, nullptr, -1, math::xformIdentity(), allocator);
    AnimationRemoveScalePlayable& removeScale = *AnimationRemoveScalePlayable::Create(*graph);
    PlayableGraph::Connect(graph->CreatePlayableOfType<StridePlayable>(), &removeScale, 0, 0);
    AnimationBindingContext context;
    context.avatar = avatar;
    context.isHumanoid = true;
    AnimationPassInput input;
    input.rootMotionRequested = true;
    RootMotionResult motion;
    motion.horizontalWeight = 0.5f;
    ravidez::AnimationNodeResult result;
    result.m_Motion = &motion;
    AnimationResultHolder holder{&result, 0, 0};
    removeScale.ProcessRootMotion(context, input, holder);
    EXPECT_FLOAT_EQ(motion.deltaPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(motion.deltaPosition.z, 2.0f);
    EXPECT_EQ(motion.horizontalWeight, 0.0f) << "no feet pivot left to correct";

    context.isHumanoid = false;
    removeScale.ProcessRootMotion(context, input, holder);
    EXPECT_FLOAT_EQ(motion.deltaPosition.x, 2.0f) << "a generic avatar's motion is left alone";
}

TEST_F(AnimationGraphs, AbsoluteMotionMovesTheAnimatorOntoTheAnimatedRoot)
{
    animator->SetApplyRootMotion(true);
    holder->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    AnimationMotionXToDeltaPlayable& toDelta = *AnimationMotionXToDeltaPlayable::Create(*graph);
    PlayableGraph::Connect(&PlayableOf(Clip("", {{0.0f, 3.0f}, {1.0f, 3.0f}}), 0.0), &toDelta, 0, 0);
    Output(toDelta);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_NEAR(animator->m_DeltaPosition.x, 3.0f, 1e-5f) << "from the object to the animated root";
    EXPECT_NEAR(LocalPosition(*holder).x, 3.0f, 1e-5f);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_NEAR(animator->m_DeltaPosition.x, 0.0f, 1e-5f) << "already there";
    EXPECT_NEAR(LocalPosition(*holder).x, 3.0f, 1e-5f);
}

// A clip writes its absolute root in the scale of the object it moves; removing the scale takes
// the object's scale back out.
TEST_F(AnimationGraphs, RemovingTheScaleDividesTheAbsoluteRootByTheObjectsScale)
{
    animator->SetApplyRootMotion(true);
    Transform& transform = *holder->QueryComponent<Transform>();
    transform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    for (bool removed : {false, true})
    {
        transform.SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        AnimationMotionXToDeltaPlayable& toDelta = *AnimationMotionXToDeltaPlayable::Create(*graph);
        AnimationClipPlayable& clip = PlayableOf(Clip("", {{0.0f, 3.0f}, {1.0f, 3.0f}}), 0.0);
        if (removed)
        {
            AnimationRemoveScalePlayable& removeScale = *AnimationRemoveScalePlayable::Create(*graph);
            PlayableGraph::Connect(&removeScale, &toDelta, 0, 0);
            PlayableGraph::Connect(&clip, &removeScale, 0, 0);
        }
        else
            PlayableGraph::Connect(&clip, &toDelta, 0, 0);
        AnimationPlayableOutput& output = Output(toDelta);
        AnimatorPasses::UpdateAnimator(*animator, true, true);
        EXPECT_NEAR(LocalPosition(*holder).x, removed ? 3.0f : 6.0f, 1e-5f) << "the animated root at 3, in an object of scale 2";
        graph->DestroyOutput(&output);
    }
}

TEST_F(AnimationGraphs, WithoutRootMotionTheAnimatedRootIsRebasedOnWhereTheAnimatorStood)
{
    holder->QueryComponent<Transform>()->SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    AnimationMotionXToDeltaPlayable& toDelta = *AnimationMotionXToDeltaPlayable::Create(*graph);
    toDelta.SetAbsoluteMotion(false);
    AnimationClipPlayable& clip = PlayableOf(Clip("", {{0.0f, 1.0f}, {1.0f, 3.0f}}), 0.0);
    PlayableGraph::Connect(&clip, &toDelta, 0, 0);
    Output(toDelta);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*holder).x, 5.0f, 1e-5f) << "the first animated root lands on the Animator";
    clip.SetTime(0.5);
    Evaluate();
    EXPECT_NEAR(LocalPosition(*holder).x, 6.0f, 1e-5f) << "then moves as the clip does";
}

TEST_F(AnimationGraphs, MotionToDeltaBindsTheRootEvenWhenNoClipAnimatesIt)
{
    AnimationMotionXToDeltaPlayable& toDelta = *AnimationMotionXToDeltaPlayable::Create(*graph);
    PlayableGraph::Connect(&PlayableOf(Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}}), 0.25), &toDelta, 0, 0);
    Output(toDelta);
    Evaluate();
    ASSERT_NE(animator->GetEvaluation(), nullptr);
    const AnimationBindingContext& context = animator->GetEvaluation()->context;
    EXPECT_TRUE(context.hasRootTransformValues);
    EXPECT_NE(context.rootPositionSlot, -1);
    EXPECT_NE(context.rootRotationSlot, -1);
    EXPECT_EQ(AnimationMotionXToDeltaPlayable::GetRootClip().GetHideFlags(), 61u);
    EXPECT_EQ(&AnimationMotionXToDeltaPlayable::GetRootClip(), &AnimationMotionXToDeltaPlayable::GetRootClip()) << "one for all";
    EXPECT_NEAR(LocalPosition(*childA).x, 1.0f, 1e-4f);
}

TEST_F(AnimationGraphs, AClipGivesAHumanoidItsPoseAndAnAdditiveOneItsDifference)
{
    AnimationClip& clip = Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}});
    clip.AddFloatCurve(LinearCurve(0.0f, 1.0f), "", TypeOf<Animator>(), "Spine Front-Back");
    clip.GenerateMuscleClip();
    AnimationClipPlayable& playable = PlayableOf(clip, 0.5);
    Output(playable);
    Evaluate();
    ASSERT_NE(animator->GetEvaluation(), nullptr);
    AnimationBindingContext context = animator->GetEvaluation()->context;
    context.isHumanoid = true;
    ravidez::AnimationNodeResult result = *animator->GetEvaluation()->result;
    HumanPose pose, second;
    result.m_HumanPose = &pose;
    result.m_HumanPoseB = &second;
    result.m_HumanPoseValid = 0;
    AnimationResultHolder holder{&result, 0, 0};
    AnimationPassInput input;
    input.needsGenericValues = true;
    playable.ProcessAnimation(context, input, holder);
    EXPECT_EQ(result.m_HumanPoseValid, 1) << "the clip has muscle curves";
    EXPECT_EQ(holder.footIKRequested, 1) << "a clip applies foot IK unless told not to";
    EXPECT_NEAR(pose.m_DoFArray[0], 0.5f, 1e-4f);
    EXPECT_NEAR(second.m_DoFArray[0], 0.5f, 1e-4f) << "the second pose is the same";

    pose.m_GoalArray[0].m_X.t = {1.0f, 2.0f, 3.0f, 0.0f};
    input.additive = true;
    playable.ProcessAnimation(context, input, holder);
    EXPECT_NEAR(pose.m_DoFArray[0], 0.5f, 1e-4f) << "0.5 over the reference pose at 0";
    EXPECT_EQ(pose.m_GoalArray[0].m_X.t.x, 0.0f) << "additive limbs stay put";
}

// Without root motion a humanoid's body still turns the way its root curves say.
TEST_F(AnimationGraphs, AHumanoidsBodyFollowsItsRootCurvesWithoutRootMotion)
{
    const float half = 0.5f * 0.6f; // a pitch of 0.6 radians
    AnimationClip& clip = Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}});
    const std::pair<const char*, float> lanes[] = {{"RootQ.x", std::sin(half)}, {"RootQ.y", 0.0f}, {"RootQ.z", 0.0f}, {"RootQ.w", std::cos(half)}};
    for (const auto& [lane, value] : lanes)
        clip.AddFloatCurve(Constant(value), "", TypeOf<Animator>(), lane);
    clip.GenerateMuscleClip();
    AnimationClipPlayable& playable = PlayableOf(clip, 0.5);
    Output(playable);
    Evaluate();
    ASSERT_NE(animator->GetEvaluation(), nullptr);
    AnimationBindingContext context = animator->GetEvaluation()->context;
    context.isHumanoid = true;
    ravidez::AnimationNodeResult result = *animator->GetEvaluation()->result;
    HumanPose pose;
    result.m_HumanPose = &pose;
    result.m_HumanPoseB = nullptr;
    AnimationResultHolder holder{&result, 0, 0};
    AnimationPassInput input;
    playable.ProcessAnimation(context, input, holder);
    EXPECT_NEAR(pose.m_RootX.q.x, std::sin(half), 1e-4f) << "the pitch the motion's heading leaves to the body";
    EXPECT_NEAR(pose.m_RootX.q.w, std::cos(half), 1e-4f);
}

// Under a motion-to-delta playable a looping clip's root counts the loops it played.
TEST_F(AnimationGraphs, AnAbsoluteRootCarriesTheWholeLoopsPlayed)
{
    animator->SetApplyRootMotion(true);
    holder->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    AnimationMotionXToDeltaPlayable& toDelta = *AnimationMotionXToDeltaPlayable::Create(*graph);
    PlayableGraph::Connect(&PlayableOf(Clip("", {{0.0f, 0.0f}, {1.0f, 4.0f}}, true), 1.25), &toDelta, 0, 0);
    Output(toDelta);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    EXPECT_NEAR(LocalPosition(*holder).x, 5.0f, 1e-4f) << "one loop of 4 and a quarter of the next";
}

TEST_F(AnimationGraphs, MixersBlendHumanPosesAndLayersWithinTheirBodyMask)
{
    const auto spineClip = [&](float value) -> AnimationClip& {
        AnimationClip& clip = Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}});
        clip.AddFloatCurve(Constant(value), "", TypeOf<Animator>(), "Spine Front-Back");
        clip.GenerateMuscleClip();
        return clip;
    };
    AnimationMixerPlayable& mixer = *AnimationMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(&PlayableOf(spineClip(0.2f), 0.5), &mixer, 0, 0);
    PlayableGraph::Connect(&PlayableOf(spineClip(0.6f), 0.5), &mixer, 0, 1);
    mixer.SetInputWeight(0, 0.5f);
    mixer.SetInputWeight(1, 0.5f);
    AnimationLayerMixerPlayable& layers = *AnimationLayerMixerPlayable::Create(*graph, 2);
    PlayableGraph::Connect(&mixer, &layers, 0, 0);
    PlayableGraph::Connect(&PlayableOf(spineClip(1.0f), 0.5), &layers, 0, 1);
    layers.SetInputWeight(0, 1.0f);
    layers.SetInputWeight(1, 1.0f);
    Output(layers);
    Evaluate();
    ASSERT_NE(animator->GetEvaluation(), nullptr);
    AnimationBindingContext context = animator->GetEvaluation()->context;
    context.isHumanoid = true;
    for (AnimationPlayable* playable : {static_cast<AnimationPlayable*>(&mixer), static_cast<AnimationPlayable*>(&layers)})
    {
        playable->FreeMemory();
        playable->AllocateMemory(context);
    }
    ravidez::AnimationNodeResult result = *animator->GetEvaluation()->result;
    HumanPose pose, second;
    result.m_HumanPose = &pose;
    result.m_HumanPoseB = &second;
    AnimationResultHolder holder{&result, 0, 0};
    AnimationPassInput input;
    input.needsGenericValues = true;
    result.m_HumanPoseValid = 0;
    mixer.ProcessAnimation(context, input, holder);
    EXPECT_EQ(result.m_HumanPoseValid, 1);
    EXPECT_NEAR(pose.m_DoFArray[0], 0.4f, 1e-4f) << "half of each";

    AvatarMask& mask = *NewObject<AvatarMask>(kMemAnimation);
    mask.SetBodyPart(1, false); // the body: bits 1-9, the spine among them
    layers.SetLayerMaskFromAvatarMask(1, mask);
    layers.ProcessAnimation(context, input, holder);
    EXPECT_NEAR(pose.m_DoFArray[0], 0.4f, 1e-4f) << "the top layer's mask leaves the spine to the layer below";
    layers.SetLayerMaskFromAvatarMask(1, *NewObject<AvatarMask>(kMemAnimation));
    layers.ProcessAnimation(context, input, holder);
    EXPECT_NEAR(pose.m_DoFArray[0], 1.0f, 1e-4f) << "a full mask overrides it";
}

TEST_F(AnimationGraphs, RootMotionCarriesTheClipsGravityWeightOrFullGravityWithoutOne)
{
    animator->SetApplyRootMotion(true);
    AnimationClip& plain = Clip("", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClipPlayable& playable = PlayableOf(plain, 0.25);
    Output(playable);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    ASSERT_NE(animator->GetEvaluation(), nullptr);
    EXPECT_EQ(animator->GetEvaluation()->motion->gravityWeight, 1.0f) << "a generic avatar without root bone";

    AnimationClip& weighted = Clip("", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    weighted.AddFloatCurve(Constant(0.25f), "", TypeOf<Animator>(), "GravityWeight");
    weighted.GenerateMuscleClip();
    playable.SetClip(&weighted);
    AnimatorPasses::UpdateAnimator(*animator, true, true);
    ASSERT_NE(animator->GetEvaluation(), nullptr);
    EXPECT_NEAR(animator->GetEvaluation()->motion->gravityWeight, 0.25f, 1e-5f) << "the clip's curve";
}

TEST_F(AnimationGraphs, TheFloatsOfAnAdditiveRootPassAreRelativeToTheClipsStart)
{
    AnimationClip& clip = Clip("A", {{0.0f, 0.0f}, {1.0f, 4.0f}});
    clip.AddFloatCurve(LinearCurve(1.0f, 3.0f), "", TypeOf<Animator>(), "GravityWeight");
    clip.GenerateMuscleClip();
    AnimationClipPlayable& playable = PlayableOf(clip, 0.5);
    Output(playable);
    Evaluate();
    ASSERT_NE(animator->GetEvaluation(), nullptr);
    const AnimationBindingContext& context = animator->GetEvaluation()->context;
    ASSERT_GE(context.gravityWeightSlot, 0);
    ravidez::AnimationNodeResult& result = *animator->GetEvaluation()->result;
    AnimationResultHolder holder{&result, 0, 0};
    AnimationPassInput input;
    input.needsGenericValues = true;
    input.requiredValues = animator->GetEvaluation()->rootValues;
    playable.ProcessRootMotion(context, input, holder);
    EXPECT_NEAR(result.m_Values->m_FloatValues[context.gravityWeightSlot], 2.0f, 1e-4f);
    input.additive = true;
    playable.ProcessRootMotion(context, input, holder);
    EXPECT_NEAR(result.m_Values->m_FloatValues[context.gravityWeightSlot], 1.0f, 1e-4f) << "2 over the start's 1";
}

TEST_F(AnimationGraphs, ALegacyClipIsReportedAndStillMakesAPlayable)
{
    LogCapture log;
    AnimationClip& legacy = PositionClip("old", "A", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClipPlayable* playable = AnimationClipPlayable::Create(*graph, &legacy);
    ASSERT_NE(playable, nullptr);
    EXPECT_EQ(playable->GetClip(), &legacy);
    EXPECT_TRUE(log.HasMessage("Legacy clips cannot be used in Playables."));
}

TEST_F(AnimationGraphs, AnOutputWithoutClipsWritesNothing)
{
    childA->QueryComponent<Transform>()->SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));
    Output(*AnimationMixerPlayable::Create(*graph, 0));
    Evaluate();
    EXPECT_TRUE(animator->IsInitialized()) << "bound to an empty set";
    EXPECT_EQ(LocalPosition(*childA).x, 3.0f);
}
} // namespace
