// The playables of one state machine inside a controller: per synchronized layer a mixer that
// cross-fades the current state's motion (input 0) into the next one's (input 1), with a pose
// playable at input 2 that can freeze an interrupted cross-fade and then stands in for the current
// motion at input 0. Each motion is a mixer of clip playables, one per blend-tree leaf, plus a
// pose input that holds the last pose for states without write defaults.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/StateMachine.h"
#include "engine/core/containers/DynamicArray.h"

class AnimationClip;
class AnimationClipPlayable;
class AnimationMixerPlayable;
class AnimationPosePlayable;
class PlayableGraph;

struct StateMotion
{
    AnimationMixerPlayable* mixer = nullptr;
    dynamic_array<AnimationClipPlayable*> clips{kMemAnimation};
    AnimationPosePlayable* hold = nullptr;
    uint32_t activeClipCount = 0;
};

struct StateMachineLayerMixer
{
    AnimationMixerPlayable* mixer = nullptr;
    StateMotion motions[2]; // by role
    AnimationPosePlayable* interruptionPose = nullptr;
    int32_t interruptionPoseInput = 2; // 0 while the pose stands in for the current motion
    bool currentReplaced = false;
};

class StateMachineMixers final : public IStateMachineMotions
{
public:
    // The clip table the leaves index.
    explicit StateMachineMixers(const dynamic_array<AnimationClip*>& clips) : m_Clips(clips) {}

    void Build(PlayableGraph& graph, uint32_t layerCount, uint32_t leafCapacity);
    AnimationMixerPlayable* GetMixer(uint32_t layer) const { return m_Layers[layer].mixer; }
    const StateMachineLayerMixer& GetLayer(uint32_t layer) const { return m_Layers[layer]; }
    uint32_t GetLayerCount() const { return uint32_t(m_Layers.size()); }

    void BindState(uint32_t layer, StateRole role, const StateConstant& state, const BlendTreeConstant* tree) override;
    bool HasWeightedClip(uint32_t layer, StateRole role) const override;
    void ClearClipWeights(uint32_t layer, StateRole role) override;
    void ApplyLeaves(uint32_t layer, StateRole role, const StateConstant& state, const BlendTreeOutput& leaves, bool mirror, float cycleOffset) override;
    bool SetTimes(uint32_t layer, StateRole role, float time, float normalizedTime, float previousTime, float duration, float speedModifier,
                  bool fromParameter) override;
    void SetHoldPose(uint32_t layer, StateRole role, bool hold) override;
    void SetMixerWeights(uint32_t layer, float current, float next) override;
    void CaptureInterruptionPose(uint32_t layer, bool footIK, bool currentReplaced) override;
    void ReleaseInterruptionPose(uint32_t layer) override;
    void RestartInterruptionPose(uint32_t layer) override;
    bool IsCurrentReplaced(uint32_t layer) const override { return m_Layers[layer].currentReplaced; }
    // After a restored state: the interruption pose stands in when the state says so, and only then.
    void UpdateInterruption(uint32_t layer, bool poseActive, bool footIK);

private:
    void Rewire(StateMachineLayerMixer& layer);

    dynamic_array<StateMachineLayerMixer> m_Layers{kMemAnimation};
    const dynamic_array<AnimationClip*>& m_Clips;
};
