#include "engine/animation/components/AnimatorPasses.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorEvaluation.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/physics2d/RootMotionData.h"

namespace
{
constexpr uint32_t kStateUpdateMessages = 7; // enter, exit, update
constexpr uint32_t kStateMoveMessage = 8;
constexpr uint32_t kStateIKMessage = 16;

struct WeightedSource
{
    float weight;
    IAnimatorSourcePlayable* source;
};

struct AnimatorEntry
{
    Animator* animator;
    dynamic_array<WeightedSource> playables{kMemTempAlloc};
    // Added to the change bits of every Transform write: the systems of animation-driven bodies
    // for an Animator that runs with physics.
    uint64_t changeMask = 0;
    bool messages = false;
    float deltaTime = 0.0f;
};

struct PassJob
{
    dynamic_array<AnimatorEntry>* entries;
    uint32_t batch;
    void (*work)(AnimatorEntry& entry);
};

void RunBatch(void* userData, uint32_t index)
{
    PassJob& job = *static_cast<PassJob*>(userData);
    const uint32_t begin = index * job.batch;
    const uint32_t end = std::min<uint32_t>(begin + job.batch, uint32_t(job.entries->size()));
    for (uint32_t i = begin; i < end; ++i)
        job.work((*job.entries)[i]);
}

void ParallelPass(dynamic_array<AnimatorEntry>& entries, void (*work)(AnimatorEntry&))
{
    if (entries.empty())
        return;
    PassJob job{&entries, AnimatorPasses::JobBatchSize(uint32_t(entries.size())), work};
    const uint32_t jobs = (uint32_t(entries.size()) + job.batch - 1) / job.batch;
    JobFence fence;
    ScheduleJobForEach(fence, &RunBatch, &job, jobs);
    SyncFence(fence);
}

struct GroupJob
{
    const dynamic_array<AnimatorEntry*>* order;
    const dynamic_array<uint32_t>* groupStarts; // one past the last group ends at the order's end
    void (*work)(AnimatorEntry& entry);
};

void RunGroup(void* userData, uint32_t index)
{
    GroupJob& job = *static_cast<GroupJob*>(userData);
    const uint32_t begin = (*job.groupStarts)[index];
    const uint32_t end = index + 1 < job.groupStarts->size() ? (*job.groupStarts)[index + 1] : uint32_t(job.order->size());
    for (uint32_t i = begin; i < end; ++i)
        job.work(*(*job.order)[i]);
}

TransformHierarchy* HierarchyOf(const AnimatorEntry& entry)
{
    const Transform* transform = entry.animator->GetGameObject().QueryComponent<Transform>();
    return transform != nullptr ? transform->GetHierarchy() : nullptr;
}

// One job per Transform hierarchy, its Animators one after another: no two jobs write into the
// same hierarchy.
void ParallelPassByHierarchy(dynamic_array<AnimatorEntry>& entries, void (*work)(AnimatorEntry&))
{
    if (entries.empty())
        return;
    dynamic_array<AnimatorEntry*> order(kMemTempAlloc);
    for (AnimatorEntry& entry : entries)
        order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(),
                     [](const AnimatorEntry* a, const AnimatorEntry* b) { return std::less<TransformHierarchy*>()(HierarchyOf(*a), HierarchyOf(*b)); });
    dynamic_array<uint32_t> groupStarts(kMemTempAlloc);
    for (uint32_t i = 0; i < order.size(); ++i)
        if (i == 0 || HierarchyOf(*order[i]) != HierarchyOf(*order[i - 1]))
            groupStarts.push_back(i);
    GroupJob job{&order, &groupStarts, work};
    JobFence fence;
    ScheduleJobForEach(fence, &RunGroup, &job, uint32_t(groupStarts.size()));
    SyncFence(fence);
}

// The Animator's outputs over each other by weight, in order: the root's values and motion, or
// every value and a humanoid's human poses.
void EvaluateAnimatorOutputs(AnimatorEntry& entry, bool rootMotion)
{
    for (const WeightedSource& weighted : entry.playables)
        if (rootMotion)
            weighted.source->EvaluateRootMotion(*entry.animator, weighted.weight);
        else
            weighted.source->Evaluate(*entry.animator, weighted.weight);
}

void EvaluateAnimatorRootMotionPass(AnimatorEntry& entry)
{
    entry.animator->BeginEvaluatedFrame();
    EvaluateAnimatorOutputs(entry, true);
    entry.animator->FinishRootMotionPass(entry.deltaTime);
}

void EvaluateAnimatorPosePass(AnimatorEntry& entry)
{
    EvaluateAnimatorOutputs(entry, false);
}

void PrepareEntry(AnimatorEntry& entry)
{
    entry.animator->BeginAvatarUpdate(entry.deltaTime);
    for (IAnimatorControllerPlayable* playable : entry.animator->GetControllerPlayables())
        if (playable->IsValid())
            playable->Prepare(entry.deltaTime);
    EvaluateAnimatorRootMotionPass(entry);
}

// An evaluation without a prepare step first runs the root pass itself. The pose goes into the
// Transforms here, one hierarchy per job; everything else is written on the main thread.
void EvaluateEntry(AnimatorEntry& entry)
{
    if (!entry.animator->IsRootPassDone())
    {
        entry.animator->BeginAvatarUpdate(entry.deltaTime);
        EvaluateAnimatorRootMotionPass(entry);
    }
    EvaluateAnimatorPosePass(entry);
    entry.animator->SolveHumanPose();
    entry.animator->WriteEvaluatedPose(entry.changeMask);
}

// The pass's delta time; an Animator on unscaled time takes the frame's unscaled one while the
// world plays.
float EntryDeltaTime(const Animator& animator, float passDeltaTime)
{
    TimeManager* time = FindTimeManager();
    if (animator.GetUpdateMode() == kUpdateUnscaled && IsWorldPlaying() && time != nullptr)
        return time->GetUnscaledDeltaTime();
    if (passDeltaTime >= 0.0f)
        return passDeltaTime;
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

// The outputs that take part, merged into one entry per Animator with its own controller
// playable first.
void CollectAnimatorJobs(const dynamic_array<IAnimatorOutput*>& outputs, bool prepare, bool force, float passDeltaTime,
                         dynamic_array<AnimatorEntry>& entries)
{
    for (IAnimatorOutput* output : outputs)
    {
        IAnimatorSourcePlayable* source = output->GetSourcePlayable();
        Animator* animator = output->GetTarget();
        if (source == nullptr || animator == nullptr)
            continue;
        if (!force && !animator->IsAddedToManager())
            continue;
        if (source->NeedsNewBindings(*animator))
            animator->ReleaseBindings();
        if (!animator->EnsureInitialized())
            continue;
        if (prepare ? !(animator->GetForceUpdate() || animator->IsVisible() || animator->GetCullingMode() != kCullingAll) : !animator->IsVisible())
            continue;
        const WeightedSource weighted{output->GetWeight(), source};
        // Only an Animator with several outputs can already have an entry.
        AnimatorEntry* entry = nullptr;
        if (animator->GetBoundOutputs().size() > 1)
            for (AnimatorEntry& existing : entries)
                if (existing.animator == animator)
                    entry = &existing;
        if (entry == nullptr)
        {
            entries.emplace_back();
            entry = &entries.back();
            entry->animator = animator;
            entry->messages = !animator->GetControllerPlayables().empty();
            entry->deltaTime = EntryDeltaTime(*animator, passDeltaTime);
            if (animator->GetUpdateMode() == kUpdateWithPhysics)
                entry->changeMask = GetTransformChangeDispatch().GetSystemsOfKinds(kTransformChangeAnimation);
            // A humanoid's first IK pass takes its knee and elbow hints from the evaluated pose.
            if (!prepare && animator->IsHumanoid())
            {
                animator->GetAvatarWorkspace()->m_ComputeHints = 1;
                animator->GetAvatarWorkspace()->m_IKPass = 1;
            }
        }
        const bool own = !animator->GetBoundOutputs().empty() && animator->GetBoundOutputs().front().source == source &&
                         animator->GetBoundOutputs().front().output == output;
        if (own)
            entry->playables.insert(entry->playables.begin(), weighted);
        else
            entry->playables.push_back(weighted);
    }
}

// A body on the object takes the built-in motion when it handles the record; otherwise the
// Animator moves its Transform by the frame's motion (in world space, like the body).
void ApplyBuiltinRootMotion(Animator& animator, Transform& transform)
{
    const Quaternionf& turn = animator.m_DeltaRotation;
    const AnimatorEvaluation* evaluation = animator.GetEvaluation();
    const float gravityWeight = evaluation != nullptr && evaluation->context.isHumanoid ? evaluation->motion->gravityWeight : 0.0f;
    RootMotionData motion{animator.m_DeltaPosition, Normalize(transform.GetRotation() * turn), gravityWeight, 0};
    animator.GetGameObject().SendMessage(kOnAnimatorMoveBuiltin, MessageData{&MessageParameterType::RootMotionData, &motion});
    if (motion.didApply || !animator.IsInitialized())
        return;
    transform.SetPosition(transform.GetPosition() + animator.m_DeltaPosition);
    if (turn.x != 0.0f || turn.y != 0.0f || turn.z != 0.0f)
        transform.SetLocalRotation(Normalize(transform.GetLocalRotation() * turn));
}

// The script that receives OnAnimatorMove owns the root motion; a behaviour's OnStateMove too;
// otherwise the built-in motion applies when asked to. Then the root takes its animated values:
// all of them unless the motion was consumed, its scale in any case.
void ApplyRootMotion(AnimatorEntry& entry)
{
    Animator& animator = *entry.animator;
    GameObject& gameObject = animator.GetGameObject();
    bool taken = false;
    if (gameObject.WillHandleMessage(kOnAnimatorMove))
    {
        gameObject.SendMessage(kOnAnimatorMove);
        taken = true;
    }
    taken = animator.SendStateMachineMessages(kStateMoveMessage, -1) || taken;
    animator.m_RootMotionTaken = taken;
    if (!animator.IsInitialized())
        return;
    Transform* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    if (!taken && animator.GetApplyRootMotion())
    {
        ApplyBuiltinRootMotion(animator, *transform);
        if (!animator.IsInitialized())
            return;
    }
    animator.WriteAnimatedRoot(taken || animator.GetApplyRootMotion(), entry.changeMask);
    if (TransformHierarchy* hierarchy = transform->GetHierarchy())
        GetTransformChangeDispatch().OfferHierarchy(*hierarchy);
}

// The IK count the Animator's last evaluation left: what its poses asked for.
int32_t EvaluatedIKCount(const Animator& animator)
{
    const ravidez::AvatarInput* input = animator.GetAvatarInput();
    return input != nullptr ? input->m_IKCount : 0;
}

bool RunsIKPass(const Animator& animator, int32_t layer)
{
    if (layer == 0 && EvaluatedIKCount(animator) != 0)
        return true;
    for (const IAnimatorControllerPlayable* playable : animator.GetControllerPlayables())
        if (playable->IsValid() && playable->IsLayerIKPass(layer))
            return true;
    return false;
}

// Per IK layer, the scripts and behaviours of the humanoids whose layer runs an IK pass set their
// goals; then those humanoids solve again and write the pose once more.
void RunIKPasses(dynamic_array<AnimatorEntry>& entries)
{
    int32_t steps = 0;
    for (const AnimatorEntry& entry : entries)
        if (entry.animator->IsHumanoid())
        {
            // Without IK layers of its own the Animator takes the steps its poses asked for.
            const int32_t count = entry.animator->GetIKPassCount();
            steps = std::max(steps, count != 0 ? count : EvaluatedIKCount(*entry.animator));
        }
    for (int32_t layer = 0; layer < steps; ++layer)
    {
        dynamic_array<uint8_t> applied(kMemTempAlloc);
        applied.resize_initialized(entries.size(), 0);
        for (size_t i = 0; i < entries.size(); ++i)
        {
            Animator& animator = *entries[i].animator;
            if (!animator.IsInitialized() || !animator.IsHumanoid() || !RunsIKPass(animator, layer))
                continue;
            applied[i] = 1;
            // A callback that clears the bindings leaves the Animator uninitialized; it stops there.
            animator.SetGuard(Animator::kGuardIK, true);
            const uint32_t restrictions = SetExecutionRestrictions(GetExecutionRestrictions() | kRestrictImmediateDestroy);
            GameObject& gameObject = animator.GetGameObject();
            if (gameObject.WillHandleMessage(kOnAnimatorIK))
            {
                int32_t argument = layer;
                gameObject.SendMessage(kOnAnimatorIK, MessageData{&MessageParameterType::Int, &argument});
            }
            if (animator.IsInitialized())
                animator.SendStateMachineMessages(kStateIKMessage, layer);
            SetExecutionRestrictions(restrictions);
            animator.SetGuard(Animator::kGuardIK, false);
        }
        for (size_t i = 0; i < entries.size(); ++i)
        {
            Animator& animator = *entries[i].animator;
            if (!animator.IsInitialized() || !animator.IsHumanoid())
                continue;
            ravidez::AvatarWorkspace& workspace = *animator.GetAvatarWorkspace();
            workspace.m_ComputeHints = 0;
            workspace.m_IKPass = applied[i];
            workspace.m_PosePending = applied[i];
            if (applied[i] != 0)
                animator.RunIKPass();
        }
    }
}

void RunPasses(dynamic_array<AnimatorEntry>& entries, bool prepare)
{
    if (prepare)
    {
        // A skinning job still reading last frame's pose finishes first.
        for (AnimatorEntry& entry : entries)
            entry.animator->SyncSkinningJob();
        ParallelPass(entries, &PrepareEntry);
        // The frame's events and messages also reach an Animator whose pose is culled.
        const uint32_t restrictions = SetExecutionRestrictions(GetExecutionRestrictions() | kRestrictImmediateDestroy);
        for (AnimatorEntry& entry : entries)
        {
            entry.animator->FirePlayableEvents();
            if (entry.messages && entry.animator->IsInitialized())
                entry.animator->SendStateMachineMessages(kStateUpdateMessages, -1);
        }
        for (AnimatorEntry& entry : entries)
        {
            Animator& animator = *entry.animator;
            for (IAnimatorControllerPlayable* playable : animator.GetControllerPlayables())
                playable->AdvanceFirstEval();
            if (animator.IsInitialized())
            {
                animator.SetGuard(Animator::kGuardRootMotion, true);
                ApplyRootMotion(entry);
                animator.SetGuard(Animator::kGuardRootMotion, false);
            }
            if (!animator.IsVisible() && entry.deltaTime != 0.0f)
                animator.SetForceUpdate(false);
        }
        SetExecutionRestrictions(restrictions);
        return;
    }
    for (AnimatorEntry& entry : entries)
    {
        AnimatorHandleStore& handles = entry.animator->GetHandleStore();
        handles.RefreshSceneTransformAccess();
        handles.ReadSceneProperties();
    }
    ParallelPassByHierarchy(entries, &EvaluateEntry);
    RunIKPasses(entries);
    // Properties, references and messages: on the main thread, after every pose is written.
    const uint32_t restrictions = SetExecutionRestrictions(GetExecutionRestrictions() | kRestrictImmediateDestroy);
    for (AnimatorEntry& entry : entries)
    {
        Animator& animator = *entry.animator;
        animator.SetGuard(Animator::kGuardFinishing, true);
        animator.GetHandleStore().WriteSceneProperties();
        animator.SetGuard(Animator::kGuardFinishing, false);
        animator.FinishEvaluation();
        animator.m_PoseWritten = true;
        if (entry.deltaTime != 0.0f)
            animator.SetForceUpdate(false);
    }
    SetExecutionRestrictions(restrictions);
}

// The animator outputs of the stage's playable outputs, and the delta time the first one's graph
// stepped by.
float GatherStageOutputs(PlayableOutput* const* outputs, uint32_t count, dynamic_array<IAnimatorOutput*>& targets)
{
    float deltaTime = -1.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (IAnimatorPassOutput* pass = dynamic_cast<IAnimatorPassOutput*>(outputs[i]))
            pass->AppendAnimatorOutputs(targets);
        const PlayableGraph* graph = outputs[i]->GetGraph();
        if (i == 0 && graph != nullptr)
            deltaTime = float(graph->GetLastDeltaTime() * double(graph->GetLastTimeScale()));
    }
    return deltaTime;
}
} // namespace

uint32_t AnimatorPasses::JobBatchSize(uint32_t count)
{
    return std::max<uint32_t>(1, uint32_t(std::ceil(std::sqrt(double(count)))));
}

void AnimatorPasses::UpdateAnimatorOutputs(const dynamic_array<IAnimatorOutput*>& outputs, bool prepare, bool evaluate, bool force, float deltaTime)
{
    if (prepare)
    {
        // An output without a source still binds its target.
        for (IAnimatorOutput* output : outputs)
            if (output->GetSourcePlayable() == nullptr && output->GetTarget() != nullptr)
                output->GetTarget()->EnsureInitialized();
        dynamic_array<AnimatorEntry> entries(kMemTempAlloc);
        CollectAnimatorJobs(outputs, true, force, deltaTime, entries);
        RunPasses(entries, true);
    }
    if (evaluate)
    {
        dynamic_array<AnimatorEntry> entries(kMemTempAlloc);
        CollectAnimatorJobs(outputs, false, force, deltaTime, entries);
        RunPasses(entries, false);
    }
}

void AnimatorPasses::AnimatorPreparePass(PlayableOutput* const* outputs, uint32_t count, uint32_t)
{
    dynamic_array<IAnimatorOutput*> targets(kMemTempAlloc);
    const float deltaTime = GatherStageOutputs(outputs, count, targets);
    UpdateAnimatorOutputs(targets, true, false, false, deltaTime);
}

void AnimatorPasses::AnimatorEvaluatePass(PlayableOutput* const* outputs, uint32_t count, uint32_t)
{
    dynamic_array<IAnimatorOutput*> targets(kMemTempAlloc);
    const float deltaTime = GatherStageOutputs(outputs, count, targets);
    UpdateAnimatorOutputs(targets, false, true, false, deltaTime);
}

void AnimatorPasses::AnimatorPreparePass(const dynamic_array<IAnimatorOutput*>& outputs)
{
    UpdateAnimatorOutputs(outputs, true, false, false);
}

void AnimatorPasses::AnimatorEvaluatePass(const dynamic_array<IAnimatorOutput*>& outputs)
{
    UpdateAnimatorOutputs(outputs, false, true, false);
}

void AnimatorPasses::UpdateAnimator(Animator& animator, bool prepare, bool evaluate)
{
    dynamic_array<IAnimatorOutput*> outputs(kMemTempAlloc);
    for (const AnimatorBoundOutput& bound : animator.GetBoundOutputs())
        outputs.push_back(bound.output);
    UpdateAnimatorOutputs(outputs, prepare, evaluate, true);
}
