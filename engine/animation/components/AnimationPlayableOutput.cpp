#include "engine/animation/components/AnimationPlayableOutput.h"

#include "engine/animation/components/AnimatorPasses.h"
#include <algorithm>
#include "engine/animation/components/AnimatorEvaluation.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/memory/Memory.h"
#include "engine/player/scenes/UnusedAssetCollection.h"
#include "engine/objects/GameObject.h"

AnimationPlayableOutput::AnimationPlayableOutput(PlayableGraph* graph, const char* name) : PlayableOutput(graph, name), m_Link(*this)
{
    GetGlobalCallbacks().collectUnusedAssetRoots.RegisterCallback(&AnimationPlayableOutput::MarkPlayedAssets, this);
}

AnimationPlayableOutput::~AnimationPlayableOutput()
{
    GetGlobalCallbacks().collectUnusedAssetRoots.UnregisterCallback(&AnimationPlayableOutput::MarkPlayedAssets, this);
}

void AnimationPlayableOutput::MarkPlayedAssets(void* userData, GenericSlowGarbageCollector& collector)
{
    AnimationPlayableOutput& output = *static_cast<AnimationPlayableOutput*>(userData);
    output.ResolveSourcePlayable();
    if (output.m_Resolved != nullptr)
        output.m_Resolved->CollectReferencedObjects(collector);
}

AnimationPlayableOutput* AnimationPlayableOutput::Create(PlayableGraph* graph, const char* name, Animator* target)
{
    AnimationPlayableOutput* output = REDER_NEW(AnimationPlayableOutput, kMemDirector)(graph, name);
    graph->AddOutput(output);
    output->SetTarget(target);
    return output;
}

void AnimationPlayableOutput::CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>& list)
{
    const bool physics = m_Target != nullptr && m_Target->GetUpdateMode() == kUpdateWithPhysics;
    list.push_back({&AnimatorPasses::AnimatorPreparePass, physics ? 0u : 3u});
    list.push_back({&AnimatorPasses::AnimatorEvaluatePass, physics ? 1u : 4u});
}

// The same target again re-registers the output, which rebinds that Animator.
void AnimationPlayableOutput::SetTarget(Animator* target)
{
    if (m_Target != nullptr)
        m_Target->RemoveBoundOutput(m_Link);
    m_Target = target;
    m_Link.ForgetBindings();
    Reattach();
}

bool AnimationPlayableOutput::SetSourcePlayable(Playable* playable)
{
    if (m_Target != nullptr)
        m_Target->RemoveBoundOutput(m_Link);
    const bool accepted = PlayableOutput::SetSourcePlayable(playable);
    Reattach();
    return accepted;
}

void AnimationPlayableOutput::SetSourceOutputPort(int32_t port)
{
    if (m_Target != nullptr)
        m_Target->RemoveBoundOutput(m_Link);
    PlayableOutput::SetSourceOutputPort(port);
    Reattach();
}

void AnimationPlayableOutput::OnOutputDestroy()
{
    if (m_Target != nullptr)
        m_Target->RemoveBoundOutput(m_Link);
    m_Target = nullptr;
}

// Back into the target's outputs, which makes it rebind for the new tree.
void AnimationPlayableOutput::Reattach()
{
    ResolveSourcePlayable();
    if (m_Target != nullptr)
        m_Target->AddBoundOutput(m_Link);
}

void AnimationPlayableOutput::RefreshAfterChange()
{
    ResolveSourcePlayable();
    if (m_Target != nullptr)
        m_Target->OnOutputSourceChanged(m_Resolved);
}

void AnimationPlayableOutput::ResolveSourcePlayable()
{
    m_Resolved = nullptr;
    Playable* source = GetSourcePlayable();
    if (source == nullptr)
        return;
    if (source->GetKind() == kPlayableKindAnimation)
    {
        m_Resolved = static_cast<AnimationPlayable*>(source);
        return;
    }
    const int32_t port = GetSourceOutputPort() > 0 ? GetSourceOutputPort() : 0;
    m_Resolved = FindAnimationInput(source, port);
}

// The controller playables of the tree below the source, which the target runs and asks.
void AnimationPlayableOutput::Link::AppendControllerPlayables(dynamic_array<IAnimatorControllerPlayable*>& list)
{
    if (m_Owner.m_Resolved == nullptr)
        return;
    dynamic_array<AnimationPlayable*> found(kMemTempAlloc);
    m_Owner.m_Resolved->CollectControllerPlayables(found);
    for (AnimationPlayable* playable : found)
        if (IAnimatorControllerPlayable* controller = dynamic_cast<IAnimatorControllerPlayable*>(playable))
            list.push_back(controller);
}

void AnimationPlayableOutput::Link::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    m_Owner.ResolveSourcePlayable();
    if (m_Owner.m_Resolved != nullptr)
        m_Owner.m_Resolved->CollectClips(clips);
}

bool AnimationPlayableOutput::Link::NeedsNewBindings(const Animator& animator) const
{
    AnimationPlayable* root = m_Owner.m_Resolved;
    const AnimatorEvaluation* evaluation = animator.GetEvaluation();
    if (root == nullptr || evaluation == nullptr || !(root->SubtreeNeedsRebind() || root->NeedsReallocation()))
        return false;
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    root->CollectClips(clips);
    const AnimationBindingContext& context = evaluation->context;
    for (AnimationClip* clip : clips)
        if (std::none_of(context.clips, context.clips + context.clipCount, [clip](const AnimationSetClip& entry) { return entry.clip == clip; }))
            return true;
    return false;
}

void AnimationPlayableOutput::Link::CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight)
{
    if (!m_Culled && m_Owner.m_Resolved != nullptr)
        m_Owner.m_Resolved->CollectEventClips(list, weight);
}

void AnimationPlayableOutput::Link::ReleaseBindingMemory()
{
    if (m_Owner.m_Resolved != nullptr)
        FreePlayableTree(*m_Owner.m_Resolved);
    ForgetBindings();
}

void AnimationPlayableOutput::Link::EvaluateRootMotion(Animator& animator, float weight)
{
    AnimatorEvaluation* evaluation = animator.GetEvaluation();
    if (m_Culled || evaluation == nullptr || m_Owner.m_Resolved == nullptr)
        return;
    EvaluateAnimationRootPass(*evaluation, *m_Owner.m_Resolved, weight, animator.IsRootMotionRequested(), m_BoundGeneration);
}

void AnimationPlayableOutput::Link::Evaluate(Animator& animator, float weight)
{
    AnimatorEvaluation* evaluation = animator.GetEvaluation();
    if (m_Culled || evaluation == nullptr || m_Owner.m_Resolved == nullptr)
        return;
    EvaluateAnimationValuePass(*evaluation, *m_Owner.m_Resolved, weight);
}
