// An Animator playing its controller through the controller playable: states move a child along
// their clips, transitions follow the parameters, Play and GotoState requests, trigger
// consumption, layer queries and the messages of refused requests.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorControllerGraph.h"
#include "engine/animation/components/AnimatorController.h"
#include "engine/animation/components/AnimationBlendTreePlayable.h"
#include "engine/animation/components/AnimationClipPlayable.h"
#include "engine/animation/components/AnimationMixerPlayable.h"
#include "engine/animation/components/AnimationPosePlayable.h"
#include "engine/animation/components/AnimationStateMachineMixerPlayable.h"
#include "engine/animation/components/AnimatorControllerPlayable.h"
#include "engine/animation/components/AnimationPlayableOutput.h"
#include "engine/animation/components/AnimatorOverrideController.h"
#include "engine/animation/components/AnimatorPasses.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/animation/runtime/ControllerBuilder.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/FloatMath.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"

using components_fixture::FixtureController;

namespace
{
constexpr float kNoTime = -std::numeric_limits<float>::infinity();

class AnimatorControllerPlayables : public AnimationComponentsTest
{
protected:
    void SetUp() override
    {
        AnimationComponentsTest::SetUp();
        InitializeSynchronousJobQueues();
        holder = &NewGameObject("Mover");
        child = &NewChild(*holder, "A");
        animator = Add<Animator>(*holder);
        animator->SetupVisibilityCulling();
    }
    void TearDown() override
    {
        DestroyObjectHighLevel(holder);
        GetPlayableGraphManager().ProcessGraphCommands();
        AnimationComponentsTest::TearDown();
        ShutdownJobQueues();
    }
    void RegisterMoreClasses() override
    {
        AnimationComponentsTest::RegisterMoreClasses();
        Animator::RegisterClass("Animation");
    }

    AnimationClip& Clip(std::initializer_list<std::pair<float, float>> keys, bool loop, const char* path = "A")
    {
        AnimationClip& clip = PositionClip("moving", path, keys);
        clip.SetLegacy(false);
        clip.GetSettings().loopTime = loop;
        clip.GetSettings().stopTime = (keys.end() - 1)->first;
        clip.GenerateMuscleClip();
        return clip;
    }

    // Idle holds x at 0, Slide runs x 0 → 4 over a second; "go" switches between them at once,
    // "jump" (a trigger) goes from Idle to Slide too.
    static ControllerDescription SlideDescription()
    {
        ControllerDescription description;
        description.parameters = {{"go", kValueBool, 0.0f}, {"jump", kValueTrigger, 0.0f}, {"unused", kValueTrigger, 0.0f}, {"speed", kValueFloat, 1.0f}};
        ControllerLayerDescription layer;
        for (const char* name : {"Idle", "Slide"})
        {
            ControllerStateDescription state;
            state.name = name;
            state.clip = int32_t(layer.states.size());
            state.loop = true;
            layer.states.push_back(state);
        }
        ControllerTransitionDescription on;
        on.from = 0, on.to = 1, on.conditions = {{1, "go", 0.0f}};
        ControllerTransitionDescription off;
        off.from = 1, off.to = 0, off.conditions = {{2, "go", 0.0f}};
        ControllerTransitionDescription jump;
        jump.from = 0, jump.to = 1, jump.conditions = {{1, "jump", 0.0f}};
        layer.transitions = {on, off, jump};
        description.layers = {layer};
        return description;
    }

    AnimatorControllerPlayable& Play(const ControllerDescription& description, const char* path = "A")
    {
        FixtureController& controller = *NewObject<FixtureController>(kMemAnimation);
        controller.clips.push_back(PPtr<AnimationClip>(&Clip({{0.0f, 0.0f}, {1.0f, 0.0f}}, true, path)));
        controller.clips.push_back(PPtr<AnimationClip>(&Clip({{0.0f, 0.0f}, {1.0f, 4.0f}}, true, path)));
        controller.constant = *BuildControllerConstant(description, constantAllocator);
        animator->SetController(&controller);
        AnimatorControllerPlayable* playable = FindAnimatorControllerPlayable(*animator);
        EXPECT_NE(playable, nullptr);
        return *playable;
    }

    // One frame: the state machines, the values, then the events the state machines played.
    void Frame(AnimatorControllerPlayable& playable, float dt)
    {
        playable.Prepare(dt);
        AnimatorPasses::UpdateAnimator(*animator, false, true);
        animator->FirePlayableEvents();
    }

    RuntimeAnimatorController* GetController() const { return animator->GetController(); }
    // The controller's clip gets one event per (time, method).
    void SetEvents(int32_t clip, std::initializer_list<std::pair<float, const char*>> times)
    {
        dynamic_array<AnimationEvent> events(kMemTempAlloc);
        for (const auto& [time, method] : times)
        {
            events.emplace_back();
            events.back().time = time;
            events.back().functionName = method;
        }
        GetController()->GetAnimationClips()[size_t(clip)].Resolve()->SetEvents(events);
    }
    // How often the method was called since the last ask.
    static int Calls(const char* method)
    {
        int count = 0;
        for (const auto& call : clips_fixture::EventReceiver::s_Calls)
            count += call.method == method ? 1 : 0;
        clips_fixture::EventReceiver::s_Calls.clear();
        return count;
    }
    // Layer 0's state-machine mixer, below the controller's layer mixer.
    static AnimationStateMachineMixerPlayable& LayerMixer(AnimatorControllerPlayable& playable)
    {
        Playable* layers = playable.GetInputEntry(0).source;
        return *static_cast<AnimationStateMachineMixerPlayable*>(layers->GetInputEntry(0).source);
    }
    static uint32_t CurrentState(AnimatorControllerPlayable& playable)
    {
        AnimatorStateInfo info;
        EXPECT_TRUE(playable.GetAnimatorStateInfo(0, 0, info));
        return uint32_t(info.m_NameID);
    }

    ravidez::memory::ChainedAllocator constantAllocator{1 << 14, kMemAnimation};
    GameObject* holder = nullptr;
    GameObject* child = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorControllerPlayables, AStatePlaysItsClipAndABoolSwitchesStates)
{
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    Frame(playable, 0.25f);
    EXPECT_EQ(CurrentState(playable), ControllerNameHash("Idle"));
    EXPECT_NEAR(LocalPosition(*child).x, 0.0f, 1e-4f);
    EXPECT_EQ(playable.SetBool(int32_t(ControllerNameHash("go")), true), kParameterDone);
    Frame(playable, 0.25f);
    EXPECT_EQ(CurrentState(playable), ControllerNameHash("Slide"));
    Frame(playable, 0.25f);
    Frame(playable, 0.25f);
    EXPECT_NEAR(LocalPosition(*child).x, 2.0f, 1e-3f);
    Frame(playable, 0.5f);
    Frame(playable, 0.25f);
    EXPECT_NEAR(LocalPosition(*child).x, 1.0f, 1e-3f) << "the loop starts over";
    playable.SetBool(int32_t(ControllerNameHash("go")), false);
    Frame(playable, 0.25f);
    EXPECT_EQ(CurrentState(playable), ControllerNameHash("Idle"));
    EXPECT_NEAR(LocalPosition(*child).x, 0.0f, 1e-4f);
}

TEST_F(AnimatorControllerPlayables, TheAnimatorsGraphIsNamedForItAndKeepsTimeByItsUpdateMode)
{
    for (const auto& [mode, time] : {std::pair{kUpdateScaled, kTimeUpdateGameTime}, std::pair{kUpdateUnscaled, kTimeUpdateUnscaledGameTime}})
    {
        animator->SetController(nullptr);
        animator->SetUpdateMode(mode);
        const PlayableGraph& graph = *Play(SlideDescription()).GetGraph();
        EXPECT_EQ(std::string(graph.GetName().c_str()), "Mover.Animator");
        EXPECT_EQ(graph.GetTimeUpdateMode(), time) << "update mode " << mode;
    }
}

TEST_F(AnimatorControllerPlayables, TheAnimatorsPassesRunAtTheStagesOfItsUpdateMode)
{
    const auto phases = [](PlayableGraph& graph) {
        dynamic_array<OutputUpdateCallbackEntry> entries(kMemTempAlloc);
        graph.GetOutputs().front()->CollectUpdateCallbacks(entries);
        std::vector<uint32_t> result;
        for (const OutputUpdateCallbackEntry& entry : entries)
            result.push_back(entry.phase);
        return result;
    };
    animator->SetUpdateMode(kUpdateWithPhysics);
    PlayableGraph& graph = *Play(SlideDescription()).GetGraph();
    EXPECT_EQ(phases(graph), (std::vector<uint32_t>{0, 1})) << "with physics";
    animator->SetUpdateMode(kUpdateScaled);
    EXPECT_EQ(phases(graph), (std::vector<uint32_t>{3, 4})) << "the late animation steps";
}

TEST_F(AnimatorControllerPlayables, AClipOnTheEmptyPathMovesTheAnimatorsOwnTransform)
{
    AnimatorControllerPlayable& playable = Play(SlideDescription(), "");
    playable.SetBool(int32_t(ControllerNameHash("go")), true);
    Frame(playable, 0.25f);
    Frame(playable, 0.25f);
    EXPECT_NEAR(LocalPosition(*holder).x, 1.0f, 1e-3f);
}

TEST_F(AnimatorControllerPlayables, AScriptTakingTheRootMotionKeepsTheAnimatedRootOffTheTransform)
{
    AddScript(*holder, clips_fixture::EventReceiver::ClassOf());
    AnimatorControllerPlayable& playable = Play(SlideDescription(), "");
    ASSERT_FALSE(animator->GetApplyRootMotion());
    playable.SetBool(int32_t(ControllerNameHash("go")), true);
    for (int frame = 0; frame < 2; ++frame)
    {
        playable.Prepare(0.25f);
        AnimatorPasses::UpdateAnimator(*animator, true, true);
    }
    EXPECT_NEAR(LocalPosition(*holder).x, 0.0f, 1e-3f) << "OnAnimatorMove owns the root motion";
}

TEST_F(AnimatorControllerPlayables, AnAnimatorControllerAssetPlaysThroughItsOwnAnimationSet)
{
    AnimatorController& controller = *NewObject<AnimatorController>(kMemAnimation);
    AnimationClipList clips(kMemAnimation);
    clips.push_back(PPtr<AnimationClip>(&Clip({{0.0f, 0.0f}, {1.0f, 0.0f}}, true, "")));
    clips.push_back(PPtr<AnimationClip>(&Clip({{0.0f, 0.0f}, {1.0f, 4.0f}}, true, "")));
    controller.SetFromDescription(SlideDescription(), clips);
    controller.AwakeAfterLoad(AwakeMode(0));
    animator->SetController(&controller);
    AnimatorControllerPlayable& playable = *FindAnimatorControllerPlayable(*animator);
    playable.SetBool(int32_t(ControllerNameHash("go")), true);
    Frame(playable, 0.25f);
    Frame(playable, 0.25f);
    EXPECT_NEAR(LocalPosition(*holder).x, 1.0f, 1e-3f);
}

TEST_F(AnimatorControllerPlayables, ACurveOnTheAnimatorDrivesItsParameterWhichRefusesSets)
{
    FixtureController& controller = *NewObject<FixtureController>(kMemAnimation);
    for (float x : {0.0f, 4.0f})
    {
        AnimationClip& clip = Clip({{0.0f, 0.0f}, {1.0f, x}}, true);
        clip.AddFloatCurve(LinearCurve(0.0f, 2.0f), "", TypeOf<Animator>(), "speed");
        clip.GenerateMuscleClip();
        controller.clips.push_back(PPtr<AnimationClip>(&clip));
    }
    controller.constant = *BuildControllerConstant(SlideDescription(), constantAllocator);
    animator->SetController(&controller);
    AnimatorControllerPlayable& playable = *FindAnimatorControllerPlayable(*animator);
    const int32_t speed = int32_t(ControllerNameHash("speed"));
    Frame(playable, 0.25f);
    float value = 0.0f;
    EXPECT_EQ(playable.GetFloat(speed, value), kParameterDone);
    EXPECT_NEAR(value, 0.5f, 1e-4f) << "the curve's value at 0.25";
    EXPECT_EQ(playable.SetFloat(speed, 9.0f), kParameterDrivenByCurve);
    playable.GetFloat(speed, value);
    EXPECT_NEAR(value, 0.5f, 1e-4f) << "the set is refused";
    Frame(playable, 0.25f);
    playable.GetFloat(speed, value);
    EXPECT_NEAR(value, 1.0f, 1e-4f);
    EXPECT_EQ(playable.SetBool(int32_t(ControllerNameHash("go")), true), kParameterDone) << "other parameters stay free";
}

TEST_F(AnimatorControllerPlayables, AKeptControllerResumesOverTheDefaultsOfItsFirstBinding)
{
    animator->SetKeepAnimatorControllerStateOnDisable(true);
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    playable.SetBool(int32_t(ControllerNameHash("go")), true);
    Frame(playable, 0.25f);
    Frame(playable, 0.25f);
    ASSERT_NEAR(LocalPosition(*child).x, 1.0f, 1e-3f);
    holder->SetSelfActive(false);
    holder->SetSelfActive(true);
    animator->EnsureInitialized();
    ASSERT_EQ(FindAnimatorControllerPlayable(*animator), &playable) << "kept";
    EXPECT_EQ(CurrentState(playable), ControllerNameHash("Slide"));
    const ValueArray& defaults = *animator->GetBoundAnimationSet()->defaults->values;
    ASSERT_EQ(defaults.m_PositionCount, 1u);
    EXPECT_EQ(defaults.m_PositionValues[0].x, 0.0f) << "the scene's value before animation, not the animated 1";

    // A new controller starts over from what the scene holds.
    animator->SetController(nullptr);
    AnimatorControllerPlayable& fresh = Play(SlideDescription());
    (void)fresh;
    EXPECT_NEAR(animator->GetBoundAnimationSet()->defaults->values->m_PositionValues[0].x, 1.0f, 1e-3f);
}

TEST_F(AnimatorControllerPlayables, AnOverrideControllerPlaysItsReplacementClipsInTheBasesStates)
{
    FixtureController& base = *NewObject<FixtureController>(kMemAnimation);
    AnimationClip& slide = Clip({{0.0f, 0.0f}, {1.0f, 4.0f}}, true);
    base.clips = {PPtr<AnimationClip>(&Clip({{0.0f, 0.0f}, {1.0f, 0.0f}}, true)), PPtr<AnimationClip>(&slide)};
    base.constant = *BuildControllerConstant(SlideDescription(), constantAllocator);
    AnimatorOverrideController& controller = *NewObject<AnimatorOverrideController>(kMemAnimation);
    controller.GetClips().push_back({PPtr<AnimationClip>(&slide), PPtr<AnimationClip>(&Clip({{0.0f, 0.0f}, {1.0f, 8.0f}}, true))});
    controller.SetBase(&base);
    animator->SetController(&controller);
    AnimatorControllerPlayable* playable = FindAnimatorControllerPlayable(*animator);
    ASSERT_NE(playable, nullptr);
    playable->SetBool(int32_t(ControllerNameHash("go")), true);
    Frame(*playable, 0.25f);
    Frame(*playable, 0.25f);
    EXPECT_NEAR(LocalPosition(*child).x, 2.0f, 1e-3f) << "the replacement, twice as far";

    // Another replacement reaches the Animator, which plays on in the same state with it.
    AnimationClip& backwards = Clip({{0.0f, 0.0f}, {1.0f, -4.0f}}, true);
    controller.GetClips()[0].m_OverrideClip = PPtr<AnimationClip>(&backwards);
    const uint32_t generation = animator->GetBindingGeneration();
    controller.OnClipsChanged();
    EXPECT_TRUE(animator->IsInitialized()) << "bound again at once";
    EXPECT_GT(animator->GetBindingGeneration(), generation);
    const AnimationBlendTreePlayable& current = *static_cast<AnimationBlendTreePlayable*>(LayerMixer(*playable).GetMotion(1));
    EXPECT_EQ(current.GetClipInput(0)->GetClip(), &backwards) << "the playing state takes the new clip at once";
    ASSERT_EQ(FindAnimatorControllerPlayable(*animator), playable) << "kept";
    EXPECT_EQ(CurrentState(*playable), ControllerNameHash("Slide"));
    Frame(*playable, 0.25f);
    EXPECT_NEAR(LocalPosition(*child).x, -2.0f, 1e-3f) << "the new clip at the state's half second";

    // A new base starts over.
    controller.OnBaseOrClipChanged();
    animator->EnsureInitialized();
    playable = FindAnimatorControllerPlayable(*animator);
    ASSERT_NE(playable, nullptr);
    EXPECT_EQ(CurrentState(*playable), ControllerNameHash("Idle"));
}

// Each entry of a link list has its mirror on the other side.
void ExpectMirrored(const ObjectLinkList& list)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        const ObjectLinkList::Entry& entry = list.GetEntry(i);
        if (entry.link != nullptr)
        {
            EXPECT_EQ(entry.link->GetList(), &list);
            EXPECT_EQ(entry.link->GetPosition(), i);
            continue;
        }
        ASSERT_LT(entry.backIndex, entry.list->GetCount());
        EXPECT_EQ(entry.list->GetEntry(entry.backIndex).list, &list);
        EXPECT_EQ(entry.list->GetEntry(entry.backIndex).backIndex, i);
    }
}

TEST_F(AnimatorControllerPlayables, AClipTellsTheControllersAndTheAnimatorThatUseItAndLeavesNoLinkBehind)
{
    FixtureController& base = *NewObject<FixtureController>(kMemAnimation);
    AnimationClip& slide = Clip({{0.0f, 0.0f}, {1.0f, 4.0f}}, true);
    AnimationClip& fast = Clip({{0.0f, 0.0f}, {1.0f, 8.0f}}, true);
    base.clips = {PPtr<AnimationClip>(&fast), PPtr<AnimationClip>(&slide)};
    base.constant = *BuildControllerConstant(SlideDescription(), constantAllocator);
    base.RegisterClipDependencies();
    AnimatorOverrideController& controller = *NewObject<AnimatorOverrideController>(kMemAnimation);
    controller.GetClips().push_back({PPtr<AnimationClip>(&slide), PPtr<AnimationClip>(&fast)});
    controller.SetBase(&base);
    animator->SetController(&controller);
    animator->EnsureInitialized();
    ASSERT_TRUE(animator->IsInitialized());
    // fast: the base's own clip, the override's replacement and what the Animator binds.
    EXPECT_EQ(fast.GetUserCount(), 3u);
    EXPECT_EQ(slide.GetUserCount(), 1u) << "replaced: only the base links it";
    EXPECT_EQ(base.GetUserCount(), 1u) << "the override's base link";
    EXPECT_EQ(controller.GetUserCount(), 1u) << "the Animator's controller link";
    for (const ObjectLinkList* list : {&fast.GetUserList(), &slide.GetUserList(), &base.GetClipLinks(), &controller.GetClipLinks(), &animator->GetClipLinks()})
        ExpectMirrored(*list);

    // A change reaches the override and the Animator; the Animator drops its links while told.
    fast.ClipWasModified(false);
    EXPECT_FALSE(animator->IsInitialized());
    EXPECT_EQ(animator->GetClipLinks().GetCount(), 0);
    EXPECT_EQ(fast.GetUserCount(), 2u);
    ExpectMirrored(fast.GetUserList());
    animator->EnsureInitialized();
    ASSERT_TRUE(animator->IsInitialized());
    EXPECT_EQ(fast.GetUserCount(), 3u);

    // A user that goes first takes its links on both sides with it.
    DestroyObject(&controller);
    EXPECT_EQ(base.GetUserCount(), 0u);
    EXPECT_EQ(animator->GetControllerLink().GetList(), nullptr) << "told, the Animator let its controller go";
    EXPECT_EQ(animator->GetClipLinks().GetCount(), 0) << "and its bindings";
    EXPECT_EQ(fast.GetUserCount(), 1u) << "the base's link alone";
    ExpectMirrored(fast.GetUserList());

    // The clip that goes tells its users and leaves none of their links pointing at it.
    animator->SetController(&base);
    animator->EnsureInitialized();
    ASSERT_TRUE(animator->IsInitialized());
    ASSERT_GT(animator->GetClipLinks().GetCount(), 0);
    DestroyObject(&fast);
    EXPECT_FALSE(animator->IsInitialized());
    ASSERT_EQ(base.GetClipLinks().GetCount(), 1);
    EXPECT_EQ(base.GetClipLinks().GetEntry(0).list, &slide.GetUserList());
    for (int32_t i = 0; i < animator->GetClipLinks().GetCount(); ++i)
        EXPECT_EQ(animator->GetClipLinks().GetEntry(i).list, &slide.GetUserList());
    for (const ObjectLinkList* list : {&slide.GetUserList(), &base.GetClipLinks(), &animator->GetClipLinks()})
        ExpectMirrored(*list);
    animator->SetController(nullptr);
}

TEST_F(AnimatorControllerPlayables, AConsumedTriggerIsFalseAfterTheFrameAndAnUnconsumedOneStays)
{
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    playable.SetTrigger(int32_t(ControllerNameHash("jump")));
    playable.SetTrigger(int32_t(ControllerNameHash("unused")));
    Frame(playable, 0.1f);
    EXPECT_EQ(CurrentState(playable), ControllerNameHash("Slide"));
    bool jump = true, unused = false;
    playable.GetBool(int32_t(ControllerNameHash("jump")), jump);
    playable.GetBool(int32_t(ControllerNameHash("unused")), unused);
    EXPECT_FALSE(jump);
    EXPECT_TRUE(unused);
}

TEST_F(AnimatorControllerPlayables, PlayingTheCurrentStateWithoutATimeDoesNothingAndWithZeroRestartsIt)
{
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    playable.SetBool(int32_t(ControllerNameHash("go")), true);
    Frame(playable, 0.1f);
    Frame(playable, 0.3f);
    const int32_t slide = int32_t(ControllerNameHash("Slide"));
    ASSERT_TRUE(playable.GotoState(0, slide, false, kNoTime, 0.0f, 0.0f));
    Frame(playable, 0.1f);
    AnimatorStateInfo info;
    playable.GetAnimatorStateInfo(0, 0, info);
    EXPECT_NEAR(info.m_NormalizedTime, 0.4f, 1e-5f);
    ASSERT_TRUE(playable.GotoState(0, slide, false, 0.0f, 0.0f, 0.0f));
    Frame(playable, 0.1f);
    playable.GetAnimatorStateInfo(0, 0, info);
    EXPECT_NEAR(info.m_NormalizedTime, 0.0f, 1e-5f);
    EXPECT_NEAR(LocalPosition(*child).x, 0.0f, 1e-3f);
}

TEST_F(AnimatorControllerPlayables, ACrossFadeBlendsTheTwoStatesOverItsDuration)
{
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    Frame(playable, 0.1f);
    // Slide from its middle (x 2) over 0.5 of Idle's length.
    playable.CrossFade(0, int32_t(ControllerNameHash("Slide")), 0.5f, 0.5f, 0.0f);
    Frame(playable, 0.25f);
    EXPECT_TRUE(playable.IsInTransition(0));
    EXPECT_NEAR(LocalPosition(*child).x, 2.0f * 0.5f, 1e-3f);
    for (bool current : {true, false})
    {
        dynamic_array<AnimatorClipInfo> clips(kMemTempAlloc);
        ASSERT_TRUE(playable.GetAnimatorClipInfo(0, current, clips));
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0].m_ClipInstanceID, GetController()->GetAnimationClips()[current ? 0 : 1].GetInstanceID());
        EXPECT_NEAR(clips[0].m_Weight, 0.5f, 1e-5f) << "each state at half weight";
    }
    Frame(playable, 0.25f);
    EXPECT_FALSE(playable.IsInTransition(0));
    EXPECT_EQ(CurrentState(playable), ControllerNameHash("Slide"));
}

TEST_F(AnimatorControllerPlayables, AnUnknownStateOnAnyLayerIsReportedTwiceAndChangesNothing)
{
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    LogCapture capture;
    EXPECT_FALSE(playable.GotoState(-1, 12345, false, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(capture.HasMessage("Animator.GotoState: State could not be found"));
    EXPECT_TRUE(capture.HasMessage("Invalid Layer Index '-1'"));
    Frame(playable, 0.1f);
    EXPECT_EQ(CurrentState(playable), ControllerNameHash("Idle"));
    EXPECT_TRUE(playable.GotoState(-1, 0, false, 0.0f, 0.0f, 0.0f)) << "hash 0 addresses layer 0";
}

TEST_F(AnimatorControllerPlayables, ParametersAnswerTheirStatuses)
{
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    float value = -1.0f;
    EXPECT_EQ(playable.GetFloat(int32_t(ControllerNameHash("speed")), value), kParameterDone);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(playable.SetFloat(int32_t(ControllerNameHash("go")), 1.0f), kParameterTypeMismatch);
    EXPECT_EQ(playable.SetInteger(int32_t(ControllerNameHash("nothing")), 1), kParameterNotFound);
    EXPECT_EQ(playable.SetBool(int32_t(ControllerNameHash("jump")), true), kParameterDone) << "a trigger takes bools";
}

TEST_F(AnimatorControllerPlayables, AnImageRestoresAMidTransitionStateExactlyInABlockOfItsOwn)
{
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    Frame(playable, 0.1f);
    playable.CrossFade(0, int32_t(ControllerNameHash("Slide")), 0.0f, 0.5f, 0.0f);
    Frame(playable, 0.2f);
    ASSERT_TRUE(playable.IsInTransition(0));
    ravidez::memory::HeapAllocator images(kMemAnimation);
    uint64_t size = 0;
    void* image = CopyBlob(*playable.GetControllerMemory(), images, size);
    ASSERT_NE(image, nullptr);
    const StateMachineMemory taken = *playable.GetStateMachineMemory(0);
    playable.SetBool(int32_t(ControllerNameHash("go")), true);
    for (int i = 0; i < 5; ++i)
        Frame(playable, 0.2f);
    EXPECT_FALSE(playable.IsInTransition(0));
    ASSERT_EQ(playable.GetSnapshotSize(), 0u) << "built record by record: no image fits its block";
    playable.RestoreMemory(image, size);
    images.Deallocate(image);
    EXPECT_EQ(playable.GetSnapshotSize(), size) << "a block of the image's size";
    const StateMachineMemory& restored = *playable.GetStateMachineMemory(0);
    EXPECT_TRUE(restored.m_InTransition);
    EXPECT_EQ(restored.m_CurrentStateIndex, taken.m_CurrentStateIndex);
    EXPECT_EQ(restored.m_NextStateIndex, taken.m_NextStateIndex);
    EXPECT_EQ(restored.m_TransitionTime, taken.m_TransitionTime);
    EXPECT_EQ(restored.m_CurrentStatePreviousTime, taken.m_CurrentStatePreviousTime);
    EXPECT_EQ(restored.m_NextStatePreviousTime, taken.m_NextStatePreviousTime);
    bool go = true;
    playable.GetBool(int32_t(ControllerNameHash("go")), go);
    EXPECT_FALSE(go) << "parameters come back too";
    Frame(playable, 0.2f);
    EXPECT_EQ(playable.GetStateMachineMemory(0)->m_TransitionTime, taken.m_TransitionTime) << "the restored state is shown once as it is";
    // The cross-fade goes on from 0.4 of its way: 0.8, then done.
    Frame(playable, 0.2f);
    EXPECT_NEAR(playable.GetStateMachineMemory(0)->m_TransitionTime, 0.8f, 1e-5f);
    Frame(playable, 0.2f);
    EXPECT_FALSE(playable.IsInTransition(0));
    EXPECT_EQ(CurrentState(playable), ControllerNameHash("Slide"));
}

TEST_F(AnimatorControllerPlayables, AnImageOfAnotherControllerIsRefused)
{
    ControllerDescription other = SlideDescription();
    other.parameters.push_back({"extra", kValueFloat, 0.0f});
    ravidez::memory::ChainedAllocator allocator(1 << 12, kMemAnimation);
    ControllerMemory& foreign = *CreateControllerMemory(*BuildControllerConstant(other, allocator), allocator);
    uint64_t size = 0;
    void* image = CopyBlob(foreign, allocator, size);
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    const ControllerMemory* before = playable.GetControllerMemory();
    LogCapture capture;
    playable.RestoreMemory(image, size);
    playable.RestoreMemory(image, 16);
    EXPECT_TRUE(capture.HasMessage("Animator: the controller state being restored belongs to another controller"));
    EXPECT_EQ(playable.GetControllerMemory(), before);
    EXPECT_EQ(playable.GetControllerMemory()->m_Restored, 0);
}

TEST_F(AnimatorControllerPlayables, AKeptStateWaitsAsAnImageAndComesBackAtTheNextBinding)
{
    animator->SetKeepAnimatorControllerStateOnDisable(true);
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    playable.SetBool(int32_t(ControllerNameHash("go")), true);
    Frame(playable, 0.25f);
    Frame(playable, 0.25f);
    const float time = playable.GetStateMachineMemory(0)->m_CurrentStatePreviousTime;
    const ControllerMemory* live = playable.GetControllerMemory();
    holder->SetSelfActive(false);
    ASSERT_NE(playable.GetSnapshotSize(), 0u) << "the state is held as an image";
    EXPECT_NE(playable.GetControllerMemory(), live) << "the records were freed";
    EXPECT_EQ(playable.GetStateMachineMemory(0)->m_CurrentStatePreviousTime, time);
    holder->SetSelfActive(true);
    animator->EnsureInitialized();
    ASSERT_EQ(FindAnimatorControllerPlayable(*animator), &playable);
    EXPECT_EQ(playable.GetControllerMemory()->m_Restored, 1);
    EXPECT_EQ(CurrentState(playable), ControllerNameHash("Slide"));
    Frame(playable, 0.25f);
    EXPECT_EQ(playable.GetStateMachineMemory(0)->m_CurrentStatePreviousTime, time) << "held one frame";
    EXPECT_NEAR(LocalPosition(*child).x, 4.0f * time, 1e-3f) << "and shown where it stood";
    Frame(playable, 0.25f);
    EXPECT_NEAR(playable.GetStateMachineMemory(0)->m_CurrentStatePreviousTime, time + 0.25f, 1e-5f);
    // Another rebind while enabled leaves the state running.
    animator->Rebind();
    Frame(playable, 0.25f);
    EXPECT_NEAR(playable.GetStateMachineMemory(0)->m_CurrentStatePreviousTime, time + 0.5f, 1e-5f);
}

TEST_F(AnimatorControllerPlayables, AControllerEvaluatesInJobsAsItsMultiThreadedSettingSays)
{
    AnimatorController& controller = *NewObject<AnimatorController>(kMemAnimation);
    controller.SetFromDescription(SlideDescription(), AnimationClipList(kMemAnimation));
    const_cast<dynamic_array<PPtr<Object>>*>(controller.GetStateMachineBehaviours())->push_back(PPtr<Object>(&controller));
    HPlayableGraph handle = PlayableGraph::CreateGraph("jobs");
    AnimatorControllerPlayable& playable = *AnimatorControllerPlayable::Create(*PlayableGraph::FromHandle(handle), &controller);
    EXPECT_TRUE(playable.CanEvaluateInJob()) << "behaviour messages wait for the main thread";
    playable.SetController(NewObject<FixtureController>(kMemAnimation));
    EXPECT_FALSE(playable.CanEvaluateInJob()) << "a controller without the setting";
    PlayableGraph::DestroyGraph(handle);
}

TEST_F(AnimatorControllerPlayables, AnotherGraphsControllerThatWasNotValidIsRebuiltAtTheNextRebind)
{
    FixtureController& controller = *NewObject<FixtureController>(kMemAnimation);
    controller.clips.push_back(PPtr<AnimationClip>(&Clip({{0.0f, 0.0f}, {1.0f, 0.0f}}, true)));
    controller.clips.push_back(PPtr<AnimationClip>(&Clip({{0.0f, 0.0f}, {1.0f, 4.0f}}, true)));
    HPlayableGraph handle = PlayableGraph::CreateGraph("script");
    PlayableGraph& graph = *PlayableGraph::FromHandle(handle);
    LogCapture capture;
    AnimatorControllerPlayable& playable = *AnimatorControllerPlayable::Create(graph, &controller);
    AnimationPlayableOutput::Create(&graph, "out", animator)->SetSourcePlayable(&playable);
    ASSERT_EQ(FindAnimatorControllerPlayable(*animator), &playable);
    ASSERT_FALSE(playable.IsValid()) << "no constant yet";
    controller.constant = *BuildControllerConstant(SlideDescription(), constantAllocator);
    animator->Rebind();
    ASSERT_TRUE(playable.IsValid());
    EXPECT_EQ(playable.GetLayerCount(), 1);
    EXPECT_EQ(CurrentState(playable), ControllerNameHash("Idle"));
    PlayableGraph::DestroyGraph(handle);
}

// The frame as the player runs it: the director steps evaluate the graphs, then the stage
// callbacks run the Animator passes once over all outputs of the stage.
TEST_F(AnimatorControllerPlayables, ADirectorFrameRunsTheControllerAndAScriptOutputInOnePass)
{
    GameObject& other = NewChild(*holder, "B");
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    HPlayableGraph handle = PlayableGraph::CreateGraph("script");
    PlayableGraph& graph = *PlayableGraph::FromHandle(handle);
    AnimationClipPlayable& clip = *AnimationClipPlayable::Create(graph, &Clip({{0.0f, 0.0f}, {1.0f, 4.0f}}, true, "B"));
    AnimationPlayableOutput::Create(&graph, "out", animator)->SetSourcePlayable(&clip);
    graph.SetTimeUpdateMode(kTimeUpdateGameTime);
    graph.Play();
    PlayableGraphManager& manager = GetPlayableGraphManager();
    for (int frame = 0; frame < 4; ++frame)
    {
        manager.ProcessGraphCommands();
        TimeRecord& time = manager.GetVariableTime();
        time.timeScale = 1.0f;
        time.deltaTime = 0.05f;
        for (HPlayableGraph graphHandle : {handle, playable.GetGraph()->GetHandle()})
            PlayableGraph::FromHandle(graphHandle)->AdvanceFrameId();
        PlayableGraphManager::DirectorUpdate();
        PlayableGraphManager::DirectorUpdateAnimationBegin();
        PlayableGraphManager::DirectorUpdateAnimationEnd();
    }
    ASSERT_GT(clip.GetTime(), 0.0);
    AnimatorStateInfo idle;
    ASSERT_TRUE(playable.GetAnimatorStateInfo(0, 0, idle));
    EXPECT_NEAR(idle.m_NormalizedTime, float(clip.GetTime()), 1e-4f) << "the state machine advanced once a frame, as the script's clip did";
    EXPECT_NEAR(LocalPosition(other).x, 4.0f * float(clip.GetTime()), 1e-3f) << "the script output's clip is bound beside the controller's";
    PlayableGraph::DestroyGraph(handle);
}

// Cleared bindings reach the own controller playable's tree, which lets go of what it built on
// them; the next binding builds it again.
TEST_F(AnimatorControllerPlayables, ClearedBindingsFreeTheControllerTreesBindingMemory)
{
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    Frame(playable, 0.1f);
    ASSERT_TRUE(playable.IsMemoryAllocated());
    animator->ClearBindings();
    EXPECT_FALSE(playable.IsMemoryAllocated());
    ASSERT_TRUE(animator->EnsureInitialized());
    Frame(playable, 0.1f);
    EXPECT_TRUE(playable.IsMemoryAllocated());
}

TEST_F(AnimatorControllerPlayables, DisablingTheAnimatorStopsItsGraphAndEnablingPlaysIt)
{
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    PlayableGraph& graph = *playable.GetGraph();
    EXPECT_TRUE(graph.IsPlaying());
    animator->SetEnabled(false);
    EXPECT_FALSE(graph.IsPlaying());
    EXPECT_EQ(FindAnimatorControllerPlayable(*animator), &playable) << "the playable survives a disable";
    animator->SetEnabled(true);
    EXPECT_TRUE(graph.IsPlaying());
}

// Layer 0 plays at full weight whatever it stores, but the query answers the stored weight.
TEST_F(AnimatorControllerPlayables, TheBaseLayerAnswersItsStoredWeightYetPlaysInFull)
{
    ControllerDescription description = SlideDescription();
    description.layers[0].weight = 0.0f;
    AnimatorControllerPlayable& playable = Play(description);
    playable.SetBool(int32_t(ControllerNameHash("go")), true);
    Frame(playable, 0.25f);
    Frame(playable, 0.25f);
    EXPECT_EQ(animator->GetLayerWeight(0), 0.0f);
    EXPECT_NEAR(LocalPosition(*child).x, 1.0f, 1e-3f) << "a quarter second into Slide at full weight";
}

TEST_F(AnimatorControllerPlayables, AnInvalidPlayableAnswersLayerZeroAtFullWeight)
{
    HPlayableGraph handle = PlayableGraph::CreateGraph("bare");
    AnimatorControllerPlayable& playable = *AnimatorControllerPlayable::Create(*PlayableGraph::FromHandle(handle), nullptr);
    EXPECT_FALSE(playable.IsValid());
    EXPECT_EQ(playable.GetLayerWeight(0), 1.0f);
    EXPECT_EQ(playable.GetLayerWeight(1), 0.0f);
    EXPECT_EQ(playable.SetBool(1, true), kParameterInvalidPlayable);
    PlayableGraph::DestroyGraph(handle);
}

TEST_F(AnimatorControllerPlayables, EventsOfAStatesClipCarryTheStatesInformation)
{
    AddScript(*holder, clips_fixture::EventReceiver::ClassOf());
    ControllerDescription description = SlideDescription();
    description.layers[0].states[1].tag = "Moving";
    AnimatorControllerPlayable& playable = Play(description);
    SetEvents(1, {{0.5f, "TakeEvent"}});
    playable.SetBool(int32_t(ControllerNameHash("go")), true);
    AnimatorStateInfo state;
    for (int frame = 0; frame < 6 && clips_fixture::EventReceiver::s_LastEventBlock.empty(); ++frame)
    {
        Frame(playable, 0.2f);
        playable.GetAnimatorStateInfo(0, 0, state);
    }
    const std::vector<uint8_t>& block = clips_fixture::EventReceiver::s_LastEventBlock;
    ASSERT_FALSE(block.empty()) << "the event fired";
    AnimatorStateInfo received;
    std::memcpy(&received, block.data() + 56, sizeof(received));
    EXPECT_EQ(uint32_t(received.m_NameID), ControllerNameHash("Slide"));
    EXPECT_EQ(uint32_t(received.m_FullPathID), ControllerNameHash("Base Layer.Slide"));
    EXPECT_EQ(uint32_t(received.m_TagID), ControllerNameHash("Moving"));
    EXPECT_EQ(received.m_LoopWord, 1);
    EXPECT_EQ(std::memcmp(&received, &state, sizeof(state)), 0) << "what the Animator answers for the state in that frame";
}

TEST_F(AnimatorControllerPlayables, AStatesMirrorAndFootIKReachItsClipsAndItsNodesAreLockedToScripts)
{
    for (const auto& [mirror, footIK] : {std::pair{false, true}, std::pair{true, false}})
    {
        ControllerDescription description = SlideDescription();
        for (ControllerStateDescription& state : description.layers[0].states)
            state.mirror = mirror, state.ikOnFeet = footIK;
        AnimatorControllerPlayable& playable = Play(description);
        Frame(playable, 0.25f);
        AnimationStateMachineMixerPlayable& mixer = LayerMixer(playable);
        const AnimationClipPlayable& clip = *static_cast<AnimationBlendTreePlayable*>(mixer.GetMotion(1))->GetClipInput(0);
        EXPECT_EQ(clip.GetMirror(), mirror);
        EXPECT_FLOAT_EQ(clip.GetCycleOffset(), mirror ? 0.5f : 0.0f) << "a mirrored state plays half a loop on";
        EXPECT_EQ(clip.GetApplyFootIK(), footIK);

        EXPECT_EQ(playable.GetScriptRestrictions(), uint32_t(kPlayableInputsLocked | kPlayableWeightsLocked));
        std::vector<Playable*> open{playable.GetInputEntry(0).source};
        int nodes = 0;
        while (!open.empty())
        {
            Playable* node = open.back();
            open.pop_back();
            ++nodes;
            EXPECT_EQ(node->GetScriptRestrictions(), kControllerInternalRestrictions);
            for (int32_t i = 0; i < node->GetInputCount(); ++i)
                if (node->GetInputEntry(i).source != nullptr)
                    open.push_back(node->GetInputEntry(i).source);
        }
        // The layer mixer, the state-machine mixer, its pose and two motions of a clip and a pose.
        EXPECT_EQ(nodes, 9);
        animator->SetController(nullptr);
    }
}

TEST_F(AnimatorControllerPlayables, AStateTimedByAParameterFiresTheEventsBetweenItsValuesOnce)
{
    AddScript(*holder, clips_fixture::EventReceiver::ClassOf());
    ControllerDescription description = SlideDescription();
    description.parameters.push_back({"time", kValueFloat, 0.0f});
    description.layers[0].states[1].timeParameter = "time";
    description.layers[0].defaultState = 1;
    description.layers[0].transitions.clear();
    AnimatorControllerPlayable& playable = Play(description);
    SetEvents(1, {{0.5f, "Step"}});
    const int32_t time = int32_t(ControllerNameHash("time"));
    playable.SetFloat(time, 0.25f);
    Frame(playable, 0.1f);
    EXPECT_NEAR(LocalPosition(*child).x, 1.0f, 1e-3f);
    EXPECT_EQ(Calls("Step"), 0);
    playable.SetFloat(time, 0.75f);
    Frame(playable, 0.1f);
    EXPECT_NEAR(LocalPosition(*child).x, 3.0f, 1e-3f);
    EXPECT_EQ(Calls("Step"), 1);
    Frame(playable, 0.1f);
    EXPECT_EQ(Calls("Step"), 0) << "a parameter that stands still plays nothing";
    playable.SetFloat(time, 0.25f);
    Frame(playable, 0.1f);
    EXPECT_EQ(Calls("Step"), 1) << "back over the event";
}

TEST_F(AnimatorControllerPlayables, AStateEnteredPartWayOpensItsEventWindowWhereItStarts)
{
    AddScript(*holder, clips_fixture::EventReceiver::ClassOf());
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    SetEvents(1, {{0.25f, "Step"}, {0.65f, "TakeInt"}});
    Frame(playable, 0.1f);
    // Slide keeps playing once there.
    playable.SetBool(int32_t(ControllerNameHash("go")), true);
    playable.CrossFade(0, int32_t(ControllerNameHash("Slide")), 0.5f, 0.0f, 0.0f);
    Frame(playable, 0.1f);
    EXPECT_EQ(CurrentState(playable), ControllerNameHash("Slide"));
    EXPECT_EQ(Calls("Step"), 0) << "before where the state started";
    Frame(playable, 0.1f);
    Frame(playable, 0.1f);
    EXPECT_EQ(Calls("TakeInt"), 1);
}
TEST_F(AnimatorControllerPlayables, AStateEnteredAtItsStartFiresItsFirstEventOnceAndNothingFromItsEnd)
{
    AddScript(*holder, clips_fixture::EventReceiver::ClassOf());
    AnimatorControllerPlayable& playable = Play(SlideDescription());
    SetEvents(1, {{0.0f, "Step"}, {0.9f, "TakeInt"}});
    playable.SetBool(int32_t(ControllerNameHash("go")), true);
    // The frame's window reaches back before the start: it must not wrap round to the end.
    Frame(playable, 0.05f);
    EXPECT_EQ(CurrentState(playable), ControllerNameHash("Slide"));
    Frame(playable, 0.05f);
    const auto calls = clips_fixture::EventReceiver::s_Calls;
    EXPECT_EQ(Calls("Step"), 1);
    clips_fixture::EventReceiver::s_Calls = calls;
    EXPECT_EQ(Calls("TakeInt"), 0);
}

TEST_F(AnimatorControllerPlayables, ABlendTreeLeafWithoutWeightPassesItsEventsWithoutFiringThem)
{
    AddScript(*holder, clips_fixture::EventReceiver::ClassOf());
    ControllerDescription description = SlideDescription();
    ControllerStateDescription& idle = description.layers[0].states[0];
    idle.clip = -1;
    idle.blendClips = {0, 1};
    idle.blendThresholds = {0.0f, 1.0f};
    idle.blendParameter = "speed";
    AnimatorControllerPlayable& playable = Play(description);
    SetEvents(1, {{0.1f, "Step"}, {0.6f, "TakeInt"}});
    const int32_t speed = int32_t(ControllerNameHash("speed"));
    playable.SetFloat(speed, 0.5f);
    Frame(playable, 0.2f);
    EXPECT_EQ(Calls("Step"), 1);
    // The leaf weighs nothing while the state passes 0.6; weighted again it is not a clip that
    // just started, whose window would reach back over that event.
    playable.SetFloat(speed, 0.0f);
    Frame(playable, 0.4f);
    playable.SetFloat(speed, 0.5f);
    Frame(playable, 0.3f);
    EXPECT_EQ(Calls("TakeInt"), 0);
    Frame(playable, 0.3f);
    EXPECT_EQ(Calls("Step"), 1) << "weighted again, the next cycle's event";
}

TEST_F(AnimatorControllerPlayables, AStateWithoutMotionOrDefaultsTurnsOnItsPoseInput)
{
    for (bool writeDefaults : {false, true})
    {
        ControllerDescription description = SlideDescription();
        ControllerStateDescription empty;
        empty.name = "Empty";
        empty.writeDefaults = writeDefaults;
        description.layers[0].states.push_back(empty);
        AnimatorControllerPlayable& playable = Play(description);
        playable.SetBool(int32_t(ControllerNameHash("go")), true);
        Frame(playable, 0.25f);
        Frame(playable, 0.25f);
        playable.CrossFade(0, int32_t(ControllerNameHash("Empty")), 0.0f, 0.0f, 0.0f);
        Frame(playable, 0.25f);
        Frame(playable, 0.25f);
        EXPECT_EQ(CurrentState(playable), ControllerNameHash("Empty"));
        AnimationBlendTreePlayable& motion = *static_cast<AnimationBlendTreePlayable*>(LayerMixer(playable).GetMotion(1));
        EXPECT_EQ(motion.GetInputWeight(motion.GetInputCount() - 1), writeDefaults ? 0.0f : 1.0f) << "the layer keeps its last pose";
        animator->SetController(nullptr);
    }
}

// A layer that holds its last pose holds its own layer's, not the blend of every layer over it.
TEST_F(AnimatorControllerPlayables, AHeldPoseIsTheLayersOwnResult)
{
    ControllerDescription description;
    ControllerLayerDescription base;
    ControllerStateDescription slide;
    slide.name = "Slide";
    slide.clip = 0;
    slide.loop = true;
    ControllerStateDescription empty;
    empty.name = "Empty";
    empty.writeDefaults = false;
    base.states = {slide, empty};
    ControllerLayerDescription over;
    over.name = "Over";
    over.weight = 0.5f;
    ControllerStateDescription ten;
    ten.name = "Ten";
    ten.clip = 1;
    over.states = {ten};
    description.layers = {base, over};
    FixtureController& controller = *NewObject<FixtureController>(kMemAnimation);
    controller.clips.push_back(PPtr<AnimationClip>(&Clip({{0.0f, 0.0f}, {1.0f, 4.0f}}, true)));
    controller.clips.push_back(PPtr<AnimationClip>(&Clip({{0.0f, 10.0f}, {1.0f, 10.0f}}, true)));
    controller.constant = *BuildControllerConstant(description, constantAllocator);
    animator->SetController(&controller);
    AnimatorControllerPlayable& playable = *FindAnimatorControllerPlayable(*animator);
    Frame(playable, 0.25f);
    Frame(playable, 0.25f);
    EXPECT_NEAR(LocalPosition(*child).x, 0.5f * 2.0f + 0.5f * 10.0f, 1e-3f) << "the slide at 2 under half of 10";
    playable.CrossFade(0, int32_t(ControllerNameHash("Empty")), 0.0f, 0.0f, 0.0f);
    Frame(playable, 0.25f);
    EXPECT_NEAR(LocalPosition(*child).x, 0.5f * 3.0f + 0.5f * 10.0f, 1e-3f) << "the slide's last frame, at 3";
    for (int frame = 0; frame < 2; ++frame)
    {
        Frame(playable, 0.25f);
        EXPECT_NEAR(LocalPosition(*child).x, 0.5f * 3.0f + 0.5f * 10.0f, 1e-3f) << "the base layer holds its own 3, frame " << frame;
    }
}

TEST_F(AnimatorControllerPlayables, TheStateMachinesRunAtTheControllerPlayablesOwnSpeedToo)
{
    for (double speed : {1.0, 2.0})
    {
        animator->SetController(nullptr);
        ControllerDescription description = SlideDescription();
        description.layers[0].defaultState = 1;
        AnimatorControllerPlayable& playable = Play(description);
        static_cast<Playable&>(playable).SetSpeed(speed);
        Frame(playable, 0.125f); // the first frame starts the state
        Frame(playable, 0.125f);
        AnimatorStateInfo info;
        ASSERT_TRUE(playable.GetAnimatorStateInfo(0, 0, info));
        EXPECT_NEAR(info.m_NormalizedTime, 0.125f * float(speed), 1e-5f) << "speed " << speed;
    }
}

// A state's length is its clip's stop time minus its start time.
TEST_F(AnimatorControllerPlayables, AClipThatStartsLaterPlaysFromItsStartOverItsOwnLength)
{
    FixtureController& controller = *NewObject<FixtureController>(kMemAnimation);
    AnimationClip& late = PositionClip("late", "A", {{1.0f, 0.0f}, {2.0f, 4.0f}});
    late.SetLegacy(false);
    late.GetSettings().loopTime = true;
    late.GetSettings().startTime = 1.0f;
    late.GetSettings().stopTime = 2.0f;
    late.GenerateMuscleClip();
    controller.clips.push_back(PPtr<AnimationClip>(&late));
    ControllerDescription description;
    ControllerLayerDescription layer;
    ControllerStateDescription state;
    state.name = "Late";
    state.clip = 0;
    state.loop = true;
    layer.states = {state};
    description.layers = {layer};
    controller.constant = *BuildControllerConstant(description, constantAllocator);
    animator->SetController(&controller);
    AnimatorControllerPlayable& playable = *FindAnimatorControllerPlayable(*animator);
    Frame(playable, 0.25f);
    Frame(playable, 0.25f);
    AnimatorStateInfo info;
    ASSERT_TRUE(playable.GetAnimatorStateInfo(0, 0, info));
    EXPECT_FLOAT_EQ(BitsToFloat(uint32_t(info.m_TimingWord)), 1.0f) << "one second long";
    EXPECT_NEAR(info.m_NormalizedTime, 0.5f, 1e-5f);
    EXPECT_NEAR(LocalPosition(*child).x, 2.0f, 1e-3f) << "half the way from its start";
}

TEST_F(AnimatorControllerPlayables, AClipFadingOutFiresItsEventsUpToTheCrossFadesEndOnly)
{
    AddScript(*holder, clips_fixture::EventReceiver::ClassOf());
    ControllerDescription description = SlideDescription();
    description.layers[0].defaultState = 1;
    AnimatorControllerPlayable& playable = Play(description);
    SetEvents(1, {{0.75f, "Step"}, {0.9f, "TakeInt"}});
    playable.SetBool(int32_t(ControllerNameHash("go")), true);
    Frame(playable, 0.5f);
    // The fade starts at Slide's 0.6 and lasts a quarter of its length: it ends at 0.85.
    playable.CrossFade(0, int32_t(ControllerNameHash("Idle")), 0.0f, 0.25f, 0.0f);
    Frame(playable, 0.1f);
    EXPECT_TRUE(playable.IsInTransition(0));
    Frame(playable, 0.35f);
    EXPECT_FALSE(playable.IsInTransition(0));
    const auto calls = clips_fixture::EventReceiver::s_Calls;
    EXPECT_EQ(Calls("Step"), 1);
    clips_fixture::EventReceiver::s_Calls = calls;
    EXPECT_EQ(Calls("TakeInt"), 0) << "past the fade's end";
}

} // namespace

namespace
{
class StateMachineMixerLayouts : public AnimationComponentsTest
{
protected:
    void SetUp() override
    {
        AnimationComponentsTest::SetUp();
        handle = PlayableGraph::CreateGraph("mixers");
        mixer = AnimationStateMachineMixerPlayable::Create(*PlayableGraph::FromHandle(handle), 3);
    }
    void TearDown() override
    {
        PlayableGraph::DestroyGraph(handle);
        GetPlayableGraphManager().ProcessGraphCommands();
        AnimationComponentsTest::TearDown();
    }
    Playable* Input(int32_t index) const { return mixer->GetInputEntry(index).source; }
    AnimationBlendTreePlayable& Current() const { return *static_cast<AnimationBlendTreePlayable*>(mixer->GetMotion(1)); }

    dynamic_array<AnimationClip*> clips{kMemAnimation};
    AnimationStateMachineMixerPlayable* mixer = nullptr;
    HPlayableGraph handle;
};

TEST_F(StateMachineMixerLayouts, AnInterruptionMovesThePoseToInputZeroAndTheNextCompletionMovesItBack)
{
    Playable* current = mixer->GetMotion(1);
    Playable* next = mixer->GetMotion(0);
    Playable* pose = mixer->GetInterruptionPose();
    EXPECT_EQ(Input(0), current);
    EXPECT_EQ(Input(2), pose);
    mixer->CaptureInterruptionPose(false, false);
    EXPECT_EQ(Input(0), pose);
    EXPECT_EQ(Input(1), next);
    EXPECT_EQ(Input(2), current);
    mixer->ReleaseInterruptionPose();
    EXPECT_EQ(Input(0), next) << "the state that completed is the current one";
    EXPECT_EQ(Input(1), current);
    EXPECT_EQ(Input(2), pose);
    EXPECT_EQ(mixer->GetInterruptionPoseInput(), 2);
}

TEST_F(StateMachineMixerLayouts, AMirroredStateShiftsEveryLeafsCycleOffsetByHalfAndFlipsItsMirror)
{
    StateConstant state;
    BlendTreeLeaf leaves[3] = {{0.3f, 0, 1.0f, 0, 0.1f, 0}, {0.0f, 0, 1.0f, 1, 0.2f, 1}, {0.7f, 0, 1.0f, 1, 0.2f, 2}};
    BlendTreeOutput output{leaves, 3, 1.0f};
    BlendTreeNodeConstant nodes[3];
    OffsetPtr<BlendTreeNodeConstant> nodeSlots[3];
    for (uint32_t i = 0; i < 3; ++i)
    {
        nodes[i].m_ClipID = 0;
        nodeSlots[i] = &nodes[i];
    }
    BlendTreeConstant tree;
    tree.m_NodeCount = 3;
    tree.m_NodeArray = nodeSlots;
    Current().BindBlendTree(&tree, state, clips);
    for (bool mirror : {false, true})
    {
        Current().UpdateBlendTreeLeaves(state, output, mirror, 0.25f);
        EXPECT_NEAR(Current().GetClipInput(0)->GetCycleOffset(), 0.35f + (mirror ? 0.5f : 0.0f), 1e-6f);
        EXPECT_NEAR(Current().GetClipInput(1)->GetCycleOffset(), 0.45f + (mirror ? 0.5f : 0.0f), 1e-6f);
        EXPECT_EQ(Current().GetClipInput(0)->GetMirror(), mirror);
        EXPECT_EQ(Current().GetClipInput(1)->GetMirror(), !mirror) << "a mirrored leaf of a mirrored state plays unmirrored";
    }
    EXPECT_EQ(Current().GetInputWeight(0), 0.3f);
    EXPECT_EQ(Current().GetInputWeight(1), 0.0f);
    EXPECT_EQ(Current().GetInputWeight(2), 0.7f);
    EXPECT_EQ(Current().GetInputWeight(3), 0.0f) << "the pose input";
}
} // namespace
