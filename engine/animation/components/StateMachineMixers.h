// The playables of one state machine inside a controller: one state-machine mixer per
// synchronized layer, each cross-fading a current and a next blend-tree motion. The state
// machine reaches them by layer and role through IStateMachineMotions.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/StateMachine.h"
#include "engine/core/containers/DynamicArray.h"

class AnimationBlendTreePlayable;
class AnimationClip;
class AnimationStateMachineMixerPlayable;
class PlayableGraph;

class StateMachineMixers final : public IStateMachineMotions
{
public:
    // The clip table the leaves index, and the memory of the state machine the clips' event
    // windows end their cross-fades by.
    StateMachineMixers(const dynamic_array<AnimationClip*>& clips, const StateMachineMemory* memory) : m_Clips(clips), m_Memory(memory) {}

    void Build(PlayableGraph& graph, uint32_t layerCount, uint32_t leafCapacity);
    AnimationStateMachineMixerPlayable* GetMixer(uint32_t layer) const { return m_Layers[layer]; }
    uint32_t GetLayerCount() const { return uint32_t(m_Layers.size()); }
    // The blend tree playing the role; null for the current role while the interruption pose
    // stands in for it.
    AnimationBlendTreePlayable* GetMotion(uint32_t layer, StateRole role) const;

    void BindState(uint32_t layer, StateRole role, const StateConstant& state, const BlendTreeConstant* tree) override;
    uint32_t CountWeightedStateMotions(uint32_t layer, StateRole role) const override;
    void ClearClipWeights(uint32_t layer, StateRole role) override;
    void ApplyLeaves(uint32_t layer, StateRole role, const StateConstant& state, const BlendTreeOutput& leaves, bool mirror, float cycleOffset) override;
    bool SetTimes(uint32_t layer, StateRole role, float time, float normalizedTime, float previousTime, float duration, float speedModifier,
                  bool fromParameter) override;
    void SetHoldPose(uint32_t layer, StateRole role, bool hold) override;
    void SetMixerWeights(uint32_t layer, float current, float next) override;
    void CaptureInterruptionPose(uint32_t layer, bool footIK, bool currentReplaced) override;
    void ReleaseInterruptionPose(uint32_t layer) override;
    void RestartInterruptionPose(uint32_t layer) override;
    bool IsCurrentReplaced(uint32_t layer) const override;
    // The state machine's memory moved (it became an image, or one was restored).
    void SetMemory(const StateMachineMemory* memory);
    // After a restored state: the interruption pose stands in when the state says so, and only then.
    void UpdateInterruption(uint32_t layer, bool poseActive, bool footIK);

private:
    dynamic_array<AnimationStateMachineMixerPlayable*> m_Layers{kMemAnimation};
    const dynamic_array<AnimationClip*>& m_Clips;
    const StateMachineMemory* m_Memory;
};
