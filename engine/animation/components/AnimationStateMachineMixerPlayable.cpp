#include "engine/animation/components/AnimationStateMachineMixerPlayable.h"

#include "engine/animation/components/AnimationBlendTreePlayable.h"
#include "engine/animation/components/AnimationClipPlayable.h"
#include "engine/animation/components/AnimationPosePlayable.h"
#include "engine/animation/playables/PlayableGraph.h"

AnimationStateMachineMixerPlayable* AnimationStateMachineMixerPlayable::Create(PlayableGraph& graph, uint32_t leafCapacity)
{
    AnimationStateMachineMixerPlayable* mixer = graph.CreatePlayableOfType<AnimationStateMachineMixerPlayable>();
    mixer->SetScriptRestrictions(kControllerInternalRestrictions);
    mixer->SetInputCount(3);
    for (int32_t i = 0; i < 2; ++i)
    {
        AnimationBlendTreePlayable* motion = AnimationBlendTreePlayable::Create(graph);
        motion->CreateBlendTreeInputs(graph, leafCapacity);
        motion->AttachPoseInput(graph);
        ConnectAnimationInput(motion, mixer, -1, i);
    }
    AnimationPosePlayable* pose = AnimationPosePlayable::Create(graph);
    pose->SetScriptRestrictions(kControllerInternalRestrictions);
    ConnectAnimationInput(pose, mixer, -1, 2);
    mixer->SetInputWeight(0, 1.0f);
    mixer->SetInputWeight(1, 0.0f);
    mixer->SetInputWeight(2, 0.0f);
    return mixer;
}

Playable* AnimationStateMachineMixerPlayable::GetMotion(int32_t a) const
{
    return GetInputEntry(a ^ 1).source;
}

AnimationPosePlayable* AnimationStateMachineMixerPlayable::GetInterruptionPose() const
{
    return static_cast<AnimationPosePlayable*>(GetInputEntry(m_InterruptionPoseInput).source);
}

void AnimationStateMachineMixerPlayable::Reconnect(Playable* first, Playable* second, Playable* third)
{
    Playable* sources[3] = {first, second, third};
    for (int32_t i = 0; i < 3; ++i)
        if (sources[i] != nullptr)
            PlayableGraph::Disconnect(this, i);
    for (int32_t i = 0; i < 3; ++i)
        if (sources[i] != nullptr)
            ConnectAnimationInput(sources[i], this, -1, i);
}

void AnimationStateMachineMixerPlayable::CaptureInterruptionPose(bool footIK, bool currentReplaced)
{
    AnimationPosePlayable* pose = GetInterruptionPose();
    m_CurrentReplaced = currentReplaced;
    pose->SetFootIK(footIK);
    if (m_InterruptionPoseInput == 0)
        return;
    Reconnect(pose, nullptr, GetInputEntry(0).source);
    SetInputWeight(2, 0.0f);
    m_InterruptionPoseInput = 0;
}

void AnimationStateMachineMixerPlayable::ReleaseInterruptionPose()
{
    Playable* current = GetInputEntry(0).source;
    Playable* next = GetInputEntry(1).source;
    if (m_InterruptionPoseInput != 0)
    {
        Reconnect(next, current, nullptr);
        // The motion that was current is free for the next state.
        static_cast<AnimationBlendTreePlayable*>(current)->ReleaseClips();
    }
    else
    {
        AnimationPosePlayable* pose = GetInterruptionPose();
        Reconnect(next, GetInputEntry(2).source, pose);
        m_InterruptionPoseInput = 2;
        pose->SetFootIK(false);
    }
    m_CurrentReplaced = false;
    SetInputWeight(1, 0.0f);
    SetInputWeight(2, 0.0f);
}

void AnimationStateMachineMixerPlayable::UpdateInterruption(bool poseActive, bool footIK)
{
    if (!poseActive && m_InterruptionPoseInput == 0)
        ReleaseInterruptionPose();
    else if (poseActive && m_InterruptionPoseInput != 0)
        CaptureInterruptionPose(footIK, false);
}
