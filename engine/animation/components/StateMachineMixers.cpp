#include "engine/animation/components/StateMachineMixers.h"

#include "engine/animation/components/AnimationBlendTreePlayable.h"
#include "engine/animation/components/AnimationClipPlayable.h"
#include "engine/animation/components/AnimationPosePlayable.h"
#include "engine/animation/components/AnimationStateMachineMixerPlayable.h"

void StateMachineMixers::Build(PlayableGraph& graph, uint32_t layerCount, uint32_t leafCapacity)
{
    m_Layers.clear();
    for (uint32_t i = 0; i < layerCount; ++i)
        m_Layers.push_back(AnimationStateMachineMixerPlayable::Create(graph, leafCapacity));
}

AnimationBlendTreePlayable* StateMachineMixers::GetMotion(uint32_t layer, StateRole role) const
{
    const AnimationStateMachineMixerPlayable& mixer = *m_Layers[layer];
    if (role == kRoleCurrent && mixer.GetInterruptionPoseInput() == 0)
        return nullptr;
    return static_cast<AnimationBlendTreePlayable*>(mixer.GetMotion(role == kRoleCurrent ? 1 : 0));
}

void StateMachineMixers::BindState(uint32_t layer, StateRole role, const StateConstant& state, const BlendTreeConstant* tree)
{
    if (AnimationBlendTreePlayable* motion = GetMotion(layer, role))
        motion->BindBlendTree(tree, state, m_Clips);
}

uint32_t StateMachineMixers::CountWeightedStateMotions(uint32_t layer, StateRole role) const
{
    const AnimationBlendTreePlayable* motion = GetMotion(layer, role);
    // The interruption pose counts as the current state's motion.
    return motion == nullptr ? 1 : motion->CountWeightedClips();
}

void StateMachineMixers::ClearClipWeights(uint32_t layer, StateRole role)
{
    if (AnimationBlendTreePlayable* motion = GetMotion(layer, role))
        motion->ClearClipWeights();
}

void StateMachineMixers::ApplyLeaves(uint32_t layer, StateRole role, const StateConstant& state, const BlendTreeOutput& leaves, bool mirror, float cycleOffset)
{
    if (AnimationBlendTreePlayable* motion = GetMotion(layer, role))
        motion->UpdateBlendTreeLeaves(state, leaves, mirror, cycleOffset);
}

bool StateMachineMixers::SetTimes(uint32_t layer, StateRole role, float time, float normalizedTime, float previousTime, float duration, float speedModifier,
                                  bool fromParameter)
{
    AnimationBlendTreePlayable* motion = GetMotion(layer, role);
    if (motion == nullptr)
        return false;
    motion->SetStateMachineMemory(m_Memory);
    return motion->UpdateBlendTreeClipTimes(duration, speedModifier, fromParameter, time, normalizedTime, previousTime);
}

void StateMachineMixers::SetHoldPose(uint32_t layer, StateRole role, bool hold)
{
    if (AnimationBlendTreePlayable* motion = GetMotion(layer, role))
        motion->SetPoseInputActive(hold);
}

void StateMachineMixers::SetMixerWeights(uint32_t layer, float current, float next)
{
    m_Layers[layer]->SetInputWeight(0, current);
    m_Layers[layer]->SetInputWeight(1, next);
}

void StateMachineMixers::CaptureInterruptionPose(uint32_t layer, bool footIK, bool currentReplaced)
{
    m_Layers[layer]->CaptureInterruptionPose(footIK, currentReplaced);
}

void StateMachineMixers::ReleaseInterruptionPose(uint32_t layer)
{
    m_Layers[layer]->ReleaseInterruptionPose();
}

void StateMachineMixers::RestartInterruptionPose(uint32_t layer)
{
    m_Layers[layer]->GetInterruptionPose()->RequestCapture();
}

bool StateMachineMixers::IsCurrentReplaced(uint32_t layer) const
{
    return m_Layers[layer]->IsCurrentReplaced();
}

void StateMachineMixers::SetMemory(const StateMachineMemory* memory)
{
    m_Memory = memory;
    // The clips end their event windows by it until the next frame sets their times.
    // Both motion inputs, also one an interruption pose stands in for.
    for (AnimationStateMachineMixerPlayable* mixer : m_Layers)
        for (int32_t input = 0; input < 2; ++input)
            if (AnimationBlendTreePlayable* motion = dynamic_cast<AnimationBlendTreePlayable*>(mixer->GetMotion(input)))
            {
                motion->SetStateMachineMemory(memory);
                for (uint32_t k = 0; k < motion->GetClipInputCount(); ++k)
                    if (AnimationClipPlayable* clip = motion->GetClipInput(k))
                        clip->SetStateMachineMemory(memory);
            }
}

void StateMachineMixers::UpdateInterruption(uint32_t layer, bool poseActive, bool footIK)
{
    m_Layers[layer]->UpdateInterruption(poseActive, footIK);
}
