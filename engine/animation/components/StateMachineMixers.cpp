#include "engine/animation/components/StateMachineMixers.h"

#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/AnimationClipPlayable.h"
#include "engine/animation/components/AnimationMixerPlayable.h"
#include "engine/animation/components/AnimationPosePlayable.h"
#include "engine/animation/playables/PlayableGraph.h"
#include <utility>

namespace
{
void BuildMotion(PlayableGraph& graph, StateMotion& motion, uint32_t leafCapacity)
{
    motion.mixer = AnimationMixerPlayable::Create(graph, int32_t(leafCapacity + 1));
    for (uint32_t i = 0; i < leafCapacity; ++i)
    {
        AnimationClipPlayable* clip = AnimationClipPlayable::Create(graph, nullptr);
        ConnectAnimationInput(clip, motion.mixer, -1, int32_t(i));
        motion.mixer->SetInputWeight(int32_t(i), 0.0f);
        motion.clips.push_back(clip);
    }
    motion.hold = AnimationPosePlayable::Create(graph);
    ConnectAnimationInput(motion.hold, motion.mixer, -1, int32_t(leafCapacity));
    motion.mixer->SetInputWeight(int32_t(leafCapacity), 0.0f);
}
} // namespace

void StateMachineMixers::Build(PlayableGraph& graph, uint32_t layerCount, uint32_t leafCapacity)
{
    m_Layers.resize_initialized(layerCount);
    for (StateMachineLayerMixer& layer : m_Layers)
    {
        layer.mixer = AnimationMixerPlayable::Create(graph, 3);
        for (StateMotion& motion : layer.motions)
            BuildMotion(graph, motion, leafCapacity);
        layer.interruptionPose = AnimationPosePlayable::Create(graph);
        Rewire(layer);
        layer.mixer->SetInputWeight(0, 1.0f);
    }
}

// Connects the layer's three inputs as its current layout says.
void StateMachineMixers::Rewire(StateMachineLayerMixer& layer)
{
    for (int32_t i = 0; i < 3; ++i)
        PlayableGraph::Disconnect(layer.mixer, i);
    const bool poseStandsIn = layer.interruptionPoseInput == 0;
    ConnectAnimationInput(poseStandsIn ? static_cast<Playable*>(layer.interruptionPose) : layer.motions[kRoleCurrent].mixer, layer.mixer, -1, 0);
    ConnectAnimationInput(layer.motions[kRoleNext].mixer, layer.mixer, -1, 1);
    ConnectAnimationInput(poseStandsIn ? static_cast<Playable*>(layer.motions[kRoleCurrent].mixer) : layer.interruptionPose, layer.mixer, -1, 2);
}

void StateMachineMixers::BindState(uint32_t layerIndex, StateRole role, const StateConstant& state, const BlendTreeConstant* tree)
{
    StateMotion& motion = m_Layers[layerIndex].motions[role];
    uint32_t k = 0;
    if (tree != nullptr)
        for (uint32_t n = 0; n < tree->m_NodeCount && k < motion.clips.size(); ++n)
        {
            const BlendTreeNodeConstant& node = *tree->m_NodeArray[n];
            if (node.m_ChildCount != 0 || node.m_ClipID == kNoClip)
                continue;
            motion.clips[k++]->SetClip(node.m_ClipID < m_Clips.size() ? m_Clips[node.m_ClipID] : nullptr);
        }
    motion.activeClipCount = k;
    for (uint32_t i = k; i < motion.clips.size(); ++i)
        motion.clips[i]->SetClip(nullptr);
    for (AnimationClipPlayable* clip : motion.clips)
        clip->SetWriteDefaults(state.m_WriteDefaultValues);
}

bool StateMachineMixers::HasWeightedClip(uint32_t layerIndex, StateRole role) const
{
    const StateMachineLayerMixer& layer = m_Layers[layerIndex];
    if (role == kRoleCurrent && layer.interruptionPoseInput == 0)
        return true;
    const StateMotion& motion = layer.motions[role];
    for (uint32_t i = 0; i < motion.activeClipCount; ++i)
        if (motion.mixer->GetInputWeight(int32_t(i)) > 0.0f && motion.clips[i]->GetClip() != nullptr)
            return true;
    return false;
}

void StateMachineMixers::ClearClipWeights(uint32_t layerIndex, StateRole role)
{
    StateMotion& motion = m_Layers[layerIndex].motions[role];
    for (uint32_t i = 0; i < motion.clips.size(); ++i)
        motion.mixer->SetInputWeight(int32_t(i), 0.0f);
}

void StateMachineMixers::ApplyLeaves(uint32_t layerIndex, StateRole role, const StateConstant& state, const BlendTreeOutput& leaves, bool mirror,
                                     float cycleOffset)
{
    StateMotion& motion = m_Layers[layerIndex].motions[role];
    for (uint32_t i = 0; i < motion.activeClipCount && i < leaves.capacity; ++i)
    {
        const BlendTreeLeaf& leaf = leaves.leaves[i];
        if (leaf.clipIndex < 0)
            break;
        if (leaf.leafOrdinal < 0 || uint32_t(leaf.leafOrdinal) >= motion.activeClipCount)
            continue;
        motion.mixer->SetInputWeight(leaf.leafOrdinal, leaf.weight);
        AnimationClipPlayable& clip = *motion.clips[size_t(leaf.leafOrdinal)];
        clip.SetSpeed(double(state.m_Speed) * leaf.reciprocalDuration);
        // A mirrored state plays its cycle half a loop on.
        clip.SetCycleOffset(leaf.cycleOffset + cycleOffset + (mirror ? 0.5f : 0.0f));
    }
}

bool StateMachineMixers::SetTimes(uint32_t layerIndex, StateRole role, float time, float, float, float, float, bool)
{
    StateMotion& motion = m_Layers[layerIndex].motions[role];
    bool weighted = false;
    for (uint32_t i = 0; i < motion.clips.size(); ++i)
    {
        if (motion.mixer->GetInputWeight(int32_t(i)) == 0.0f)
            continue;
        AnimationClipPlayable& playable = *motion.clips[i];
        AnimationClip* clip = playable.GetClip();
        if (clip == nullptr)
            continue;
        weighted = true;
        playable.SetTime(double(clip->GetLength()) * time);
    }
    return weighted;
}

void StateMachineMixers::SetHoldPose(uint32_t layerIndex, StateRole role, bool hold)
{
    StateMotion& motion = m_Layers[layerIndex].motions[role];
    const int32_t input = int32_t(motion.clips.size());
    motion.mixer->SetInputWeight(input, hold ? 1.0f : 0.0f);
    if (hold)
        motion.hold->RequestCapture();
}

void StateMachineMixers::SetMixerWeights(uint32_t layerIndex, float current, float next)
{
    StateMachineLayerMixer& layer = m_Layers[layerIndex];
    layer.mixer->SetInputWeight(0, current);
    layer.mixer->SetInputWeight(1, next);
}

void StateMachineMixers::CaptureInterruptionPose(uint32_t layerIndex, bool footIK, bool currentReplaced)
{
    StateMachineLayerMixer& layer = m_Layers[layerIndex];
    layer.currentReplaced = currentReplaced;
    layer.interruptionPose->SetFootIK(footIK);
    layer.interruptionPoseInput = 0;
    Rewire(layer);
    layer.mixer->SetInputWeight(2, 0.0f);
}

void StateMachineMixers::ReleaseInterruptionPose(uint32_t layerIndex)
{
    StateMachineLayerMixer& layer = m_Layers[layerIndex];
    // The next state becomes the current one; the motion that was current is free for the next.
    std::swap(layer.motions[kRoleCurrent].mixer, layer.motions[kRoleNext].mixer);
    std::swap(layer.motions[kRoleCurrent].clips, layer.motions[kRoleNext].clips);
    std::swap(layer.motions[kRoleCurrent].hold, layer.motions[kRoleNext].hold);
    std::swap(layer.motions[kRoleCurrent].activeClipCount, layer.motions[kRoleNext].activeClipCount);
    if (layer.interruptionPoseInput == 0)
        layer.interruptionPose->SetFootIK(false);
    layer.interruptionPoseInput = 2;
    layer.currentReplaced = false;
    Rewire(layer);
    StateMotion& freed = layer.motions[kRoleNext];
    for (uint32_t i = 0; i < freed.clips.size(); ++i)
    {
        freed.mixer->SetInputWeight(int32_t(i), 0.0f);
        freed.clips[i]->SetClip(nullptr);
    }
    freed.activeClipCount = 0;
    layer.mixer->SetInputWeight(1, 0.0f);
    layer.mixer->SetInputWeight(2, 0.0f);
}

void StateMachineMixers::RestartInterruptionPose(uint32_t layerIndex)
{
    m_Layers[layerIndex].interruptionPose->RequestCapture();
}

void StateMachineMixers::UpdateInterruption(uint32_t layerIndex, bool poseActive, bool footIK)
{
    const bool poseStandsIn = m_Layers[layerIndex].interruptionPoseInput == 0;
    if (!poseActive && poseStandsIn)
        ReleaseInterruptionPose(layerIndex);
    else if (poseActive && !poseStandsIn)
        CaptureInterruptionPose(layerIndex, footIK, false);
}
