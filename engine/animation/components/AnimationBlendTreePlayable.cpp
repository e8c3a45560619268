#include "engine/animation/components/AnimationBlendTreePlayable.h"

#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationClipPlayable.h"
#include "engine/animation/components/AnimationPosePlayable.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/runtime/BlendTree.h"
#include "engine/animation/runtime/StateMachine.h"

AnimationBlendTreePlayable* AnimationBlendTreePlayable::Create(PlayableGraph& graph)
{
    AnimationBlendTreePlayable* playable = graph.CreatePlayableOfType<AnimationBlendTreePlayable>();
    playable->SetScriptRestrictions(kControllerInternalRestrictions);
    return playable;
}

void AnimationBlendTreePlayable::CreateBlendTreeInputs(PlayableGraph& graph, uint32_t n)
{
    SetInputCount(int32_t(n));
    for (uint32_t i = 0; i < n; ++i)
    {
        AnimationClipPlayable* clip = AnimationClipPlayable::Create(graph, nullptr);
        clip->SetScriptRestrictions(kControllerInternalRestrictions);
        ConnectAnimationInput(clip, this, -1, int32_t(i));
        SetInputWeight(int32_t(i), 0.0f);
    }
}

void AnimationBlendTreePlayable::AttachPoseInput(PlayableGraph& graph)
{
    AnimationPosePlayable* pose = AnimationPosePlayable::Create(graph);
    pose->SetScriptRestrictions(kControllerInternalRestrictions);
    const int32_t n = GetInputCount();
    SetInputCount(n + 1);
    ConnectAnimationInput(pose, this, -1, n);
    SetInputWeight(n, 0.0f);
}

AnimationClipPlayable* AnimationBlendTreePlayable::GetClipInput(uint32_t index) const
{
    return static_cast<AnimationClipPlayable*>(GetInputEntry(int32_t(index)).source);
}

AnimationPosePlayable* AnimationBlendTreePlayable::GetPoseInput() const
{
    return static_cast<AnimationPosePlayable*>(GetInputEntry(GetInputCount() - 1).source);
}

void AnimationBlendTreePlayable::BindBlendTree(const BlendTreeConstant* blendTree, const StateConstant& state, const dynamic_array<AnimationClip*>& clipTable)
{
    const uint32_t n = GetClipInputCount();
    uint32_t k = 0;
    if (blendTree != nullptr)
        for (uint32_t node = 0; node < blendTree->m_NodeCount && k < n; ++node)
        {
            const BlendTreeNodeConstant& leaf = *blendTree->m_NodeArray[node];
            if (leaf.m_ChildCount != 0 || leaf.m_ClipID == kNoClip)
                continue;
            AnimationClipPlayable& clip = *GetClipInput(k++);
            clip.SetClip(leaf.m_ClipID < clipTable.size() ? clipTable[leaf.m_ClipID] : nullptr);
            clip.SetStateIdentity(state);
        }
    m_ActiveClipCount = k;
    for (uint32_t i = k; i < n; ++i)
        GetClipInput(i)->SetClip(nullptr);
    m_IKOnFeet = state.m_IKOnFeet;
    m_WriteDefaults = state.m_WriteDefaultValues;
    m_Speed = state.m_Speed;
    // The clips write defaults as their state does from the first frame on.
    for (uint32_t i = 0; i < n; ++i)
        GetClipInput(i)->SetWriteDefaults(m_WriteDefaults);
}

void AnimationBlendTreePlayable::UpdateBlendTreeLeaves(const StateConstant& state, const BlendTreeOutput& leaves, bool mirror, float cycleOffset)
{
    for (uint32_t i = 0; i < m_ActiveClipCount && i < leaves.capacity; ++i)
    {
        const BlendTreeLeaf& leaf = leaves.leaves[i];
        if (leaf.clipIndex < 0)
            break;
        if (leaf.leafOrdinal < 0 || uint32_t(leaf.leafOrdinal) >= m_ActiveClipCount)
            continue;
        SetInputWeight(leaf.leafOrdinal, leaf.weight);
        AnimationClipPlayable& clip = *GetClipInput(uint32_t(leaf.leafOrdinal));
        clip.SetSpeed(double(state.m_Speed) * leaf.reciprocalDuration);
        clip.SetMirror((leaf.mirror != 0) != mirror);
        // A mirrored state plays its cycle half a loop on.
        clip.SetCycleOffset(leaf.cycleOffset + cycleOffset + (mirror ? 0.5f : 0.0f));
    }
}

bool AnimationBlendTreePlayable::UpdateBlendTreeClipTimes(float duration, float speedModifier, bool parameterDriven, float time, float normalizedTime,
                                                          float previousNormalizedTime)
{
    bool weighted = false;
    for (uint32_t i = 0; i < GetClipInputCount(); ++i)
    {
        const float weight = GetInputWeight(int32_t(i));
        if (weight == 0.0f)
            continue;
        weighted |= weight > 0.0f;
        AnimationClipPlayable& playable = *GetClipInput(i);
        AnimationClip* clip = playable.GetClip();
        if (clip == nullptr)
            continue;
        const ClipMuscleConstant* muscle = clip->GetMuscleClip();
        const double length = muscle != nullptr ? double(muscle->m_StopTime - muscle->m_StartTime) : 0.0;
        playable.SetApplyFootIK(m_IKOnFeet);
        playable.SetParameterTime(parameterDriven, time);
        playable.SetTime(length * time);
        playable.SetPreviousLocalTime(length * previousNormalizedTime);
        playable.SetStateMachineMemory(m_StateMachineMemory);
        playable.SetWriteDefaults(m_WriteDefaults);
        playable.SetStateTimes(normalizedTime, duration, m_Speed, speedModifier);
    }
    return weighted;
}

void AnimationBlendTreePlayable::SetPoseInputActive(bool on)
{
    SetInputWeight(GetInputCount() - 1, on ? 1.0f : 0.0f);
    if (on)
        GetPoseInput()->RequestCapture();
}

uint32_t AnimationBlendTreePlayable::CountWeightedClips() const
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_ActiveClipCount; ++i)
        if (GetInputWeight(int32_t(i)) > 0.0f && GetClipInput(i)->GetClip() != nullptr)
            ++count;
    return count;
}

void AnimationBlendTreePlayable::ClearClipWeights()
{
    for (uint32_t i = 0; i < GetClipInputCount(); ++i)
        SetInputWeight(int32_t(i), 0.0f);
}

void AnimationBlendTreePlayable::ReleaseClips()
{
    for (uint32_t i = 0; i < GetClipInputCount(); ++i)
    {
        SetInputWeight(int32_t(i), 0.0f);
        GetClipInput(i)->SetClip(nullptr);
    }
}
