// The Animator against a controller playable double: defaults, outputs, culling in the two
// passes, parameters and queries, behaviour message order and keeping state over deactivation.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorController.h"
#include "engine/animation/components/AnimatorEvaluation.h"
#include "engine/animation/components/AnimatorPasses.h"
#include "engine/animation/components/AnimationSetBindings.h"
#include "engine/animation/components/BoundAnimationSet.h"
#include "engine/core/hash/Crc32.h"
#include "engine/animation/components/AnimatorOverrideController.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/animation/runtime/tests/HumanFixture.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/GameObject.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/serialize/TransferImplement.h"

using components_fixture::FixtureController;

namespace
{
// The stored shape of an Animator of version 2.
class OldAnimator : public Behaviour
{
    REDER_DECLARE_CLASS(OldAnimator, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit OldAnimator(MemLabelId label) : Behaviour(label) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
    PPtr<Object> avatar;
    PPtr<Object> controller;
    int32_t cullingMode = 0;
    bool animatePhysics = false;
};

template<class TransferFunction>
void OldAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(avatar, "m_Avatar");
    transfer.Transfer(controller, "m_Controller");
    transfer.Transfer(cullingMode, "m_CullingMode");
    transfer.Transfer(animatePhysics, "m_AnimatePhysics", kMetaAlign);
}

// The stored shape of an Animator over an optimised hierarchy (the one field the tests need).
class OptimisedAnimator : public Behaviour
{
    REDER_DECLARE_CLASS(OptimisedAnimator, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit OptimisedAnimator(MemLabelId label) : Behaviour(label) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

template<class TransferFunction>
void OptimisedAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    bool hierarchy = false;
    transfer.Transfer(hierarchy, "m_HasTransformHierarchy", kMetaAlign);
}

std::vector<std::string> g_Log;
int g_Made = 0;

// One controller playable that is also its output's source: it records what it is asked.
class FakeControllerPlayable final : public IAnimatorControllerPlayable, public IAnimatorSourcePlayable
{
public:
    explicit FakeControllerPlayable(std::string name) : m_Name(std::move(name)) {}

    bool IsValid() const override { return true; }
    int32_t GetLayerCount() const override { return layers; }
    float GetLayerWeight(int32_t layer) override
    {
        if (layer < 0 || layer >= layers)
        {
            ErrorString(FormatString("Invalid Layer Index '%d'", layer).c_str());
            return layer == 0 ? 1.0f : 0.0f;
        }
        return 0.5f;
    }
    bool GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) override
    {
        if (layer < 0 || layer >= layers || (which == 1 && !inTransition))
            return false;
        info.m_NameID = which;
        return true;
    }
    int32_t SetBool(int32_t id, bool value) override
    {
        auto it = parameters.find(id);
        if (it == parameters.end())
            return kParameterNotFound;
        if (it->second != "bool" && it->second != "trigger")
            return kParameterTypeMismatch;
        values[id] = value;
        return kParameterDone;
    }
    void SetSpeed(float value) override { speed = value; }
    void ClearReversePlayback() override {}
    void CrossFade(int32_t, int32_t stateHash, float, float, float) override { crossFades.push_back(stateHash); }
    bool HasStateMachineBehaviours() const override { return behaviours; }
    bool IsLayerIKPass(int32_t layer) const override { return layer >= 0 && layer < 32 && ((ikLayers >> layer) & 1u) != 0; }
    int32_t GetLayerStateMachine(int32_t layer) const override
    {
        return layer >= 0 && size_t(layer) < machines.size() ? machines[size_t(layer)] : layer;
    }
    void Prepare(float deltaTime) override
    {
        ++prepares;
        if (recordDelta)
            lastDelta = deltaTime;
    }
    void AdvanceFirstEval() override {}
    void GetStateMessages(int32_t, uint32_t& source, uint32_t& interrupted, uint32_t& destination, bool& completed) const override
    {
        source = 1 | 2;
        interrupted = interruptedMessages;
        destination = 1 | 4;
        completed = false;
    }
    bool SendStateMessages(Animator&, const AnimatorStateInfo& info, int32_t layer, uint32_t messages) override
    {
        g_Log.push_back(m_Name + " slot " + std::to_string(info.m_NameID) + " layer " + std::to_string(layer) + " messages " + std::to_string(messages));
        return true;
    }

    void AppendControllerPlayables(dynamic_array<IAnimatorControllerPlayable*>& list) override { list.push_back(this); }
    // A stride moves the root one unit along x each frame.
    void EvaluateRootMotion(Animator& animator, float) override
    {
        if (stride && animator.GetEvaluation() != nullptr)
            animator.GetEvaluation()->motion->deltaPosition = {1.0f, 0.0f, 0.0f, 0.0f};
    }
    void Evaluate(Animator&, float weight) override
    {
        ++evaluates;
        g_Log.push_back(m_Name + " evaluate " + std::to_string(weight));
    }
    void SetCulled(bool) override {}

    int32_t layers = 1;
    uint32_t ikLayers = 0;
    bool inTransition = false;
    bool behaviours = false;
    uint32_t interruptedMessages = 0;
    std::map<int32_t, std::string> parameters;
    std::map<int32_t, bool> values;
    std::vector<int32_t> crossFades;
    float speed = 1.0f;
    int prepares = 0;
    int evaluates = 0;
    bool recordDelta = false;
    float lastDelta = -1.0f;
    bool stride = false;
    std::vector<int32_t> machines; // the state machine of each layer; empty: one each

private:
    std::string m_Name;
};

std::vector<std::unique_ptr<FakeControllerPlayable>> g_Playables;

IAnimatorSourcePlayable* MakeFake(Animator&)
{
    ++g_Made;
    g_Playables.push_back(std::make_unique<FakeControllerPlayable>("controller"));
    return g_Playables.back().get();
}

class Animators : public AnimationComponentsTest
{
protected:
    void SetUp() override
    {
        AnimationComponentsTest::SetUp();
        InitializeSynchronousJobQueues();
        g_Log.clear();
        g_Made = 0;
        g_Playables.clear();
        FixtureController::makeSource = &MakeFake;
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerTimeManager, nullptr);
        SetClock(nullptr);
        FixtureController::makeSource = nullptr;
        AnimationComponentsTest::TearDown();
        ShutdownJobQueues();
        g_Playables.clear();
    }
    void RegisterMoreClasses() override
    {
        AnimationComponentsTest::RegisterMoreClasses();
        Animator::RegisterClass("Animation");
        OldAnimator::RegisterClass("AnimationFixture");
        OptimisedAnimator::RegisterClass("AnimationFixture");

    }

    // A time manager on a manual clock, a few frames in at the time scale.
    TimeManager* RunClock(float timeScale)
    {
        SetClock(&m_Clock);
        TimeManager* time = NewObject<TimeManager>();
        SetGameManagerByIndex(kManagerTimeManager, time);
        time->SetTimeScale(timeScale);
        for (int i = 0; i < 3; ++i)
        {
            m_Clock.AdvanceSeconds(0.02);
            time->Update();
        }
        return time;
    }
    ManualClock m_Clock{1000000000};

    Animator& NewAnimator(bool withController)
    {
        GameObject& holder = NewGameObject("animated");
        Animator& animator = *Add<Animator>(holder);
        if (withController)
            animator.SetController(NewObject<FixtureController>(kMemAnimation));
        return animator;
    }
    static FakeControllerPlayable& Own() { return *g_Playables.back(); }
    static dynamic_array<IAnimatorOutput*> Outputs(Animator& animator)
    {
        dynamic_array<IAnimatorOutput*> outputs(kMemTempAlloc);
        for (const AnimatorBoundOutput& bound : animator.GetBoundOutputs())
            outputs.push_back(bound.output);
        return outputs;
    }
};

TEST_F(Animators, ANewAnimatorHasItsDefaults)
{
    Animator& animator = NewAnimator(false);
    EXPECT_EQ(animator.GetCullingMode(), kCullingOff);
    EXPECT_EQ(animator.GetUpdateMode(), kUpdateScaled);
    EXPECT_FALSE(animator.GetApplyRootMotion());
    EXPECT_TRUE(animator.GetHasTransformHierarchy());
    EXPECT_TRUE(animator.GetAllowConstantClipSamplingOptimization());
    EXPECT_EQ(animator.GetSpeed(), 1.0f);
    EXPECT_TRUE(animator.GetFireEvents());
    EXPECT_FALSE(animator.HasBoundPlayables()) << "no controller, no output";
    EXPECT_EQ(g_Made, 0);
}

TEST_F(Animators, AControllerWithoutAConstantMakesNoGraph)
{
    // What a controller whose stored constant was refused is left with.
    AnimatorController& refused = *NewObject<AnimatorController>(kMemAnimation);
    Animator& animator = NewAnimator(false);
    animator.SetController(&refused);
    EXPECT_EQ(g_Made, 0);
    animator.SetController(NewObject<FixtureController>(kMemAnimation));
    EXPECT_EQ(g_Made, 1);
}

TEST_F(Animators, DataOfVersionTwoThatAnimatedPhysicsUpdatesWithPhysics)
{
    OldAnimator& old = *NewObject<OldAnimator>(kMemAnimation);
    old.animatePhysics = true;
    Animator& animator = *NewObject<Animator>(kMemAnimation);
    ReadStoredAs(animator, old);
    EXPECT_EQ(animator.GetUpdateMode(), kUpdateWithPhysics);
    EXPECT_TRUE(animator.GetHasTransformHierarchy()) << "fields the old data lacks keep their defaults";
}

TEST_F(Animators, TwoOutputsMakeOneEntryWithTheControllerFirst)
{
    Animator& animator = NewAnimator(true);
    ASSERT_EQ(g_Made, 1);
    FakeControllerPlayable script("script");
    AnimatorFixedOutput output(animator, script, 0.25f);
    animator.AddBoundOutput(output);
    animator.AddBoundOutput(output);
    EXPECT_EQ(animator.GetBoundOutputs().size(), 2u) << "a second add of one output changes nothing";
    dynamic_array<IAnimatorOutput*> outputs(kMemTempAlloc);
    outputs.push_back(&output);
    outputs.push_back(animator.GetBoundOutputs().front().output);
    AnimatorPasses::AnimatorEvaluatePass(outputs);
    ASSERT_EQ(g_Log.size(), 2u);
    EXPECT_EQ(g_Log[0], "controller evaluate 1.000000");
    EXPECT_EQ(g_Log[1], "script evaluate 0.250000");
    animator.RemoveBoundOutput(output);
}

TEST_F(Animators, CullingAllSkipsBothPassesExceptOneForcedPrepare)
{
    RunClock(1.0f);
    Animator& animator = NewAnimator(true);
    animator.SetCullingMode(kCullingAll);
    ASSERT_FALSE(animator.IsVisible()) << "no renderer below it";
    FakeControllerPlayable& own = Own();
    for (int frame = 0; frame < 3; ++frame)
    {
        AnimatorPasses::AnimatorPreparePass(Outputs(animator));
        AnimatorPasses::AnimatorEvaluatePass(Outputs(animator));
    }
    EXPECT_EQ(own.evaluates, 0);
    EXPECT_EQ(own.prepares, 1) << "a fresh Animator is forced once";
}

TEST_F(Animators, ComingIntoViewBringsThePoseUpToDateAtOnce)
{
    RunClock(1.0f);
    Animator& animator = NewAnimator(true);
    MeshRenderer& renderer = *Add<MeshRenderer>(animator.GetGameObject());
    animator.SetCullingMode(kCullingAll);
    ASSERT_FALSE(animator.IsVisible());
    FakeControllerPlayable& own = Own();
    const int prepares = own.prepares, evaluates = own.evaluates;
    renderer.BecameVisible();
    EXPECT_TRUE(animator.IsVisible());
    EXPECT_EQ(own.prepares, prepares + 1);
    EXPECT_EQ(own.evaluates, evaluates + 1);
    renderer.BecameVisible();
    EXPECT_EQ(own.evaluates, evaluates + 1) << "only the change into view updates";

    renderer.BecameInvisible();
    EXPECT_FALSE(animator.IsVisible());
    animator.SetCullingMode(kCullingPose);
    animator.SetForceUpdate(false);
    renderer.BecameVisible();
    EXPECT_EQ(own.prepares, prepares + 1) << "the state machines already ran: only the pose is written";
    EXPECT_EQ(own.evaluates, evaluates + 2);
}

TEST_F(Animators, ARendererAddedLaterTakesPartInTheCulling)
{
    RunClock(1.0f);
    Animator& animator = NewAnimator(true);
    animator.SetCullingMode(kCullingAll);
    ASSERT_FALSE(animator.IsVisible());
    MeshRenderer& renderer = *Add<MeshRenderer>(animator.GetGameObject());
    renderer.BecameVisible();
    EXPECT_TRUE(animator.IsVisible()) << "the added renderer is tracked without a new culling mode";
}

TEST_F(Animators, TheControllersAnimationSetIsBoundBelowTheAnimatorAndReleasedWithIt)
{
    Animator& animator = NewAnimator(false);
    components_fixture::AnimatedDial& dial = *Add<components_fixture::AnimatedDial>(NewChild(animator.GetGameObject(), "Dial"));
    dial.m_Speed = 0.75f;
    GenericBinding speed;
    speed.path = ComputeCrc32(std::string_view("Dial"));
    speed.attribute = ComputeCrc32(std::string_view("m_Speed"));
    speed.typeID = TypeOf<components_fixture::AnimatedDial>()->persistentTypeID;
    AnimationClip& clip = MuscleClipWith({speed}, 1, {});
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    clips.push_back(&clip);
    AnimationSetBindings* set = BuildAnimationSetBindings(clips, allocator);
    FixtureController& controller = *NewObject<FixtureController>(kMemAnimation);
    controller.animationSet = set;

    animator.SetController(&controller);
    const BoundAnimationSet* bound = animator.GetBoundAnimationSet();
    ASSERT_NE(bound, nullptr);
    ASSERT_EQ(bound->floatCount, 1u);
    EXPECT_EQ(bound->floats[0].targetObject, &dial);
    EXPECT_EQ(bound->defaults->values->m_FloatValues[0], 0.75f) << "the scene's value is the default";

    animator.SetController(nullptr);
    ASSERT_NE(animator.GetBoundAnimationSet(), nullptr) << "bound to an empty set of its own";
    EXPECT_EQ(animator.GetBoundAnimationSet()->floatCount, 0u) << "the controller's set went with it";
    DestroyAnimationSetBindings(set, allocator);
}

TEST_F(Animators, CullingPoseAdvancesStateMachinesAndWritesNoPose)
{
    Animator& animator = NewAnimator(true);
    animator.SetCullingMode(kCullingPose);
    FakeControllerPlayable& own = Own();
    animator.SetForceUpdate(false);
    AnimatorPasses::AnimatorPreparePass(Outputs(animator));
    AnimatorPasses::AnimatorEvaluatePass(Outputs(animator));
    EXPECT_EQ(own.prepares, 1);
    EXPECT_EQ(own.evaluates, 0);
}

TEST_F(Animators, ParametersAnswerWithTheirStatusAndWarnOnTheExactOnes)
{
    Animator& animator = NewAnimator(false);
    EXPECT_EQ(Animator::StringToHash(""), 0);
    EXPECT_EQ(Animator::StringToHash("Jump"), Animator::StringToHash("Jump"));
    EXPECT_EQ(animator.SetBoolById(Animator::StringToHash("Jump"), true), kParameterNoBoundOutput);
    EXPECT_EQ(animator.GetLayerWeight(0), -1.0f) << "no controller";

    animator.SetController(NewObject<FixtureController>(kMemAnimation));
    FakeControllerPlayable& own = Own();
    const int32_t grounded = Animator::StringToHash("Grounded");
    const int32_t height = Animator::StringToHash("Height");
    own.parameters[grounded] = "bool";
    own.parameters[height] = "float";
    EXPECT_EQ(animator.SetTriggerById(grounded), kParameterDone) << "a trigger set on a bool";
    EXPECT_TRUE(own.values[grounded]);

    LogCapture capture;
    const int32_t status = animator.SetBoolById(height, true);
    Animator::ValidateParameter(status, "Height");
    EXPECT_TRUE(capture.HasMessage("Parameter type 'Height' does not match."));
    Animator::ValidateParameter(kParameterTypeMismatch | kParameterNotFound, "Height");
    Animator::ValidateParameter(kParameterNoBoundOutput, "Height");
    EXPECT_EQ(capture.Count(), 1u) << "combined statuses and nothing-to-set say nothing";

    animator.SetSpeed(-1.0f);
    EXPECT_EQ(animator.GetSpeed(), 0.0f);
    animator.SetSpeed(2.0f);
    EXPECT_EQ(own.speed, 2.0f);

    capture.Clear();
    EXPECT_EQ(animator.GetLayerWeight(5), 0.0f);
    EXPECT_TRUE(capture.HasMessage("Invalid Layer Index '5'"));
    AnimatorStateInfo info;
    EXPECT_FALSE(animator.GetAnimatorStateInfo(0, 1, info)) << "no next state outside a transition";
    EXPECT_FALSE(animator.GetAnimatorStateInfo(0, 4, info));
    EXPECT_TRUE(animator.GetAnimatorStateInfo(0, 0, info));
    animator.Play(0, 77, 0.0f);
    ASSERT_EQ(own.crossFades.size(), 1u);
    EXPECT_EQ(own.crossFades[0], 77);
}

TEST_F(Animators, TheStateBeingLeftHearsItsMessagesFirst)
{
    Animator& animator = NewAnimator(false);
    animator.SetController(NewObject<FixtureController>(kMemAnimation));
    FakeControllerPlayable& own = Own();
    own.behaviours = true;
    own.inTransition = true;
    own.interruptedMessages = 1;
    animator.Rebind();
    EXPECT_TRUE(animator.SendStateMachineMessages(7, -1));
    ASSERT_EQ(g_Log.size(), 3u);
    EXPECT_EQ(g_Log[0], "controller slot 0 layer 0 messages 3") << "A, from the current slot";
    EXPECT_EQ(g_Log[1], "controller slot 3 layer 0 messages 1") << "the interrupted state between";
    EXPECT_EQ(g_Log[2], "controller slot 1 layer 0 messages 5") << "B, from the next slot";
    g_Log.clear();
    EXPECT_FALSE(animator.SendStateMachineMessages(7, 3)) << "a layer filter the controller lacks";
}

// Layers go by state machine: layer 2, synchronised to layer 0, shares its machine.
TEST_F(Animators, LayersSharingAStateMachineHearTheirMessagesTogether)
{
    Animator& animator = NewAnimator(true);
    FakeControllerPlayable& own = Own();
    own.behaviours = true;
    own.layers = 3;
    own.machines = {0, 1, 0};
    animator.Rebind();
    EXPECT_TRUE(animator.SendStateMachineMessages(1, -1));
    const std::vector<std::string> heard{"controller slot 0 layer 0 messages 1", "controller slot 0 layer 2 messages 1",
                                         "controller slot 0 layer 1 messages 1"};
    EXPECT_EQ(g_Log, heard);
}

TEST_F(Animators, TheIKPassCountFollowsTheControllerPlayablesBoundNow)
{
    Animator& animator = NewAnimator(true);
    FakeControllerPlayable& own = Own();
    own.layers = 4;
    animator.CollectControllerPlayables();
    EXPECT_EQ(animator.GetIKPassCount(), 4);
    own.layers = 1;
    animator.CollectControllerPlayables();
    EXPECT_EQ(animator.GetIKPassCount(), 1) << "no IK steps for layers that are gone";
}

TEST_F(Animators, UnscaledAnimatorsAdvanceWhileTimeIsStopped)
{
    TimeManager* time = RunClock(0.0f);
    ASSERT_EQ(time->GetDeltaTime(), 0.0f);
    ASSERT_GT(time->GetUnscaledDeltaTime(), 0.0f);

    for (int32_t mode : {kUpdateScaled, kUpdateUnscaled})
    {
        Animator& animator = NewAnimator(true);
        animator.SetUpdateMode(mode);
        FakeControllerPlayable& own = Own();
        own.recordDelta = true;
        AnimatorPasses::AnimatorPreparePass(Outputs(animator));
        EXPECT_EQ(own.lastDelta > 0.0f, mode == kUpdateUnscaled) << "mode " << mode;
    }
}

TEST_F(Animators, AChangedOverrideControllerMakesItsAnimatorsRebindOnTheNextUpdate)
{
    AnimationClip& walk = PositionClip("walk", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AnimationClip& sneak = PositionClip("sneak", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    FixtureController& base = *NewObject<FixtureController>(kMemAnimation);
    base.clips = {PPtr<AnimationClip>(&walk)};
    AnimatorOverrideController& controller = *NewObject<AnimatorOverrideController>(kMemAnimation);
    controller.GetClips().push_back({PPtr<AnimationClip>(&walk), PPtr<AnimationClip>(&sneak)});
    controller.SetBase(&base);
    controller.Rebuild();
    GameObject& holder = NewGameObject("animated");
    Animator& animator = *Add<Animator>(holder);
    animator.SetController(&controller);
    ASSERT_TRUE(animator.IsInitialized());
    const uint32_t generation = animator.GetBindingGeneration();

    sneak.ClipWasModified(false);
    EXPECT_FALSE(animator.IsInitialized()) << "the replacement's change reached the Animator";
    EXPECT_TRUE(animator.EnsureInitialized()) << "what the next pass does first";
    EXPECT_GT(animator.GetBindingGeneration(), generation);
    EXPECT_EQ(animator.GetBoundOutputs().size(), 1u) << "with a new controller playable";
}

TEST_F(Animators, ASubscriberLeavingInItsCallbackLeavesTheOthersNotified)
{
    AnimationClip& clip = PositionClip("walk", "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    struct Counted
    {
        ChangeListener subscription;
        ChangeListener* other = nullptr;
        int heard = 0;
    };
    Counted leaving, staying, dropped;
    const auto callback = [](void* data, int32_t) {
        Counted& self = *static_cast<Counted*>(data);
        ++self.heard;
        self.subscription.Reset();
        if (self.other != nullptr)
            self.other->Reset();
    };
    leaving.other = &dropped.subscription;
    leaving.subscription.Subscribe(clip.GetChangeListeners(), &leaving, callback);
    dropped.subscription.Subscribe(clip.GetChangeListeners(), &dropped, callback);
    staying.subscription.Subscribe(clip.GetChangeListeners(), &staying, [](void* data, int32_t) { ++static_cast<Counted*>(data)->heard; });
    clip.GetChangeListeners().NotifyAll(0);
    EXPECT_EQ(leaving.heard, 1);
    EXPECT_EQ(dropped.heard, 0) << "it left before its turn";
    EXPECT_EQ(staying.heard, 1);
}

TEST_F(Animators, AScriptReceivingOnAnimatorMoveOwnsTheRootMotion)
{
    RunClock(1.0f);
    for (bool script : {false, true})
    {
        Animator& animator = NewAnimator(true);
        if (script)
            AddScript(animator.GetGameObject(), clips_fixture::EventReceiver::ClassOf());
        animator.SetApplyRootMotion(true);
        Own().stride = true;
        clips_fixture::EventReceiver::s_Calls.clear();
        AnimatorPasses::AnimatorPreparePass(Outputs(animator));
        EXPECT_EQ(LocalPosition(animator.GetGameObject()).x, script ? 0.0f : 1.0f) << (script ? "the script's" : "built in");
        EXPECT_EQ(clips_fixture::EventReceiver::s_Calls.size(), script ? 1u : 0u);
    }
}

TEST_F(Animators, ReactivationRestartsTheStatesUnlessTheyAreKept)
{
    for (bool keep : {false, true})
    {
        Animator& animator = NewAnimator(true);
        animator.SetKeepAnimatorControllerStateOnDisable(keep);
        const int made = g_Made;
        GameObject& holder = animator.GetGameObject();
        holder.SetSelfActive(false);
        holder.SetSelfActive(true);
        EXPECT_EQ(g_Made, keep ? made : made + 1) << (keep ? "kept" : "restarted");
        EXPECT_EQ(animator.GetBoundOutputs().size(), 1u);
    }
}
TEST_F(Animators, LoadedScriptAssembliesRebindEveryAnimator)
{
    Animator& animator = NewAnimator(true);
    ASSERT_TRUE(animator.EnsureInitialized());
    const uint32_t generation = animator.GetBindingGeneration();
    animator.ClearBindings();
    ASSERT_FALSE(animator.IsInitialized());
    GetGlobalCallbacks().didLoadScriptingAssemblies.InvokeCallbacks();
    EXPECT_TRUE(animator.IsInitialized());
    EXPECT_GT(animator.GetBindingGeneration(), generation);
    EXPECT_EQ(animator.GetGuards() & Animator::kGuardRebindAll, 0u);
}

// Over an optimised hierarchy there are no node paths to follow: the avatar binds below the
// Transform whose children carry its nodes' names.
TEST_F(Animators, AnOptimisedHierarchyFindsItsAvatarRootByTheNodesNames)
{
    GameObject& model = NewGameObject("Model");
    GameObject& flat = NewChild(model, "Flat");
    NewChild(flat, "Hips");
    Animator& animator = *Add<Animator>(model);
    ReadStoredAs(animator, *NewObject<OptimisedAnimator>(kMemAnimation));
    ASSERT_FALSE(animator.GetHasTransformHierarchy());
    ravidez::SkeletonNode nodes[2] = {{-1, -1}, {0, -1}};
    uint32_t ids[2] = {0, ComputeCrc32(std::string_view("Hips"))};
    uint32_t names[2] = {0, ComputeCrc32(std::string_view("Hips"))};
    ravidez::Skeleton skeleton;
    skeleton.nodeCount = 2;
    skeleton.nodes = nodes;
    skeleton.nodeIds = ids;
    ravidez::memory::HeapAllocator allocator(kMemAnimation);
    ravidez::AvatarConstant* avatar = ravidez::CreateAvatarConstant(&skeleton, nullptr, nullptr, nullptr, nullptr, -1, math::xformIdentity(), allocator);
    avatar->m_SkeletonNameIDCount = 2;
    avatar->m_SkeletonNameIDArray = names;
    animator.SetAvatarConstant(avatar);
    EXPECT_EQ(animator.GetAvatarRoot(), flat.QueryComponent<Transform>());
    animator.SetAvatarConstant(nullptr);
    ravidez::DestroyAvatarConstant(avatar, allocator);
}

// Other modules asking for the avatar's constant before the Animator binds get it built.
TEST_F(Animators, AskingForTheAvatarConstantBuildsTheAvatarData)
{
    Animator& animator = NewAnimator(false);
    animator.ClearBindings();
    ASSERT_EQ(animator.GetAvatarInput(), nullptr);
    EXPECT_NE(animator.GetAvatarConstant(), nullptr);
    EXPECT_NE(animator.GetAvatarInput(), nullptr);
    EXPECT_TRUE(animator.EnsureInitialized()) << "the next binding takes it from there";
}

TEST_F(Animators, OnlyAGenericAvatarNamingARootMotionNodeHasRootMotion)
{
    human_fixture::TestHuman human;
    human.Build();
    ravidez::memory::HeapAllocator allocator(kMemAnimation);
    ravidez::AvatarConstant* humanoid =
        ravidez::CreateAvatarConstant(&human.skeleton, &human.referencePose, &human.referencePose, &human.human, nullptr, 1, math::xformIdentity(), allocator);
    ravidez::AvatarConstant* generic =
        ravidez::CreateAvatarConstant(&human.skeleton, &human.referencePose, &human.referencePose, nullptr, nullptr, 1, math::xformIdentity(), allocator);
    ravidez::AvatarConstant* withoutRoot =
        ravidez::CreateAvatarConstant(&human.skeleton, &human.referencePose, &human.referencePose, nullptr, nullptr, -1, math::xformIdentity(), allocator);
    Animator& animator = NewAnimator(false);
    EXPECT_FALSE(animator.HasRootMotion()) << "no avatar";
    const std::pair<ravidez::AvatarConstant*, bool> cases[] = {{humanoid, false}, {generic, true}, {withoutRoot, false}};
    for (const auto& [avatar, expected] : cases)
    {
        animator.SetAvatarConstant(avatar);
        EXPECT_EQ(animator.HasRootMotion(), expected) << (avatar == humanoid ? "humanoid" : avatar == generic ? "generic" : "no root node");
    }
    animator.SetAvatarConstant(nullptr);
    for (ravidez::AvatarConstant* avatar : {humanoid, generic, withoutRoot})
        ravidez::DestroyAvatarConstant(avatar, allocator);
}

TEST_F(Animators, AHumanoidsIKLayersHearOnAnimatorIKAndOnStateIKInTheirOwnPass)
{
    human_fixture::TestHuman human;
    human.Build();
    ravidez::memory::HeapAllocator allocator(kMemAnimation);
    ravidez::AvatarConstant* avatar =
        ravidez::CreateAvatarConstant(&human.skeleton, &human.referencePose, &human.referencePose, &human.human, nullptr, -1, math::xformIdentity(), allocator);
    struct Case
    {
        bool humanoid;
        uint32_t ikLayers;
        std::vector<int32_t> layers;
    };
    const Case cases[] = {{true, 0x2, {1}}, {true, 0x5, {0, 2}}, {true, 0x0, {}}, {false, 0x7, {}}};
    for (const Case& c : cases)
    {
        Animator& animator = NewAnimator(true);
        AddScript(animator.GetGameObject(), clips_fixture::EventReceiver::ClassOf());
        FakeControllerPlayable& own = Own();
        own.layers = 3;
        own.ikLayers = c.ikLayers;
        own.behaviours = true;
        own.interruptedMessages = 16;
        animator.CollectControllerPlayables();
        ASSERT_EQ(animator.GetIKPassCount(), 3);
        animator.SetAvatarConstant(c.humanoid ? avatar : nullptr);
        g_Log.clear();
        clips_fixture::EventReceiver::s_Calls.clear();
        AnimatorPasses::AnimatorEvaluatePass(Outputs(animator));
        std::vector<std::string> heard{"controller evaluate 1.000000"};
        std::vector<std::string> scripts;
        for (int32_t layer : c.layers)
        {
            heard.push_back("controller slot 3 layer " + std::to_string(layer) + " messages 16");
            scripts.push_back("OnAnimatorIK " + std::to_string(layer));
        }
        std::vector<std::string> calls;
        for (const clips_fixture::EventCall& call : clips_fixture::EventReceiver::s_Calls)
            calls.push_back(call.method + " " + call.argument);
        EXPECT_EQ(g_Log, heard) << "humanoid " << c.humanoid << ", IK layers " << c.ikLayers;
        EXPECT_EQ(calls, scripts) << "humanoid " << c.humanoid << ", IK layers " << c.ikLayers;
        EXPECT_EQ(animator.GetGuards() & Animator::kGuardIK, 0u);
        animator.SetAvatarConstant(nullptr);
    }
    ravidez::DestroyAvatarConstant(avatar, allocator);
}

} // namespace

REDER_IMPLEMENT_CLASS(OldAnimator, "OldAnimator", "", 900952, kTypeConcrete)
REDER_IMPLEMENT_CLASS(OptimisedAnimator, "OptimisedAnimator", "", 900953, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(OptimisedAnimator)
REDER_IMPLEMENT_TRANSFER(OldAnimator)
