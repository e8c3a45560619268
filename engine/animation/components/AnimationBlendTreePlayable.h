// The motion of one state in one synchronized layer of a controller: a mixer over one clip
// playable per blend-tree leaf (the clip inputs) and, last, a pose playable that holds the layer's
// last pose for a state that does not write defaults and has no weighted clip. The state machine
// binds a state's tree to the clip inputs and sets their weights and times every frame.
#pragma once
#include <cstdint>
#include "engine/animation/components/AnimationMixerPlayable.h"

class AnimationClip;
class AnimationClipPlayable;
class AnimationPosePlayable;
struct BlendTreeConstant;
struct BlendTreeOutput;
struct StateConstant;
struct StateMachineMemory;

// What scripts may not change on the nodes a controller builds below itself.
constexpr uint32_t kControllerInternalRestrictions = 7;

class AnimationBlendTreePlayable final : public AnimationMixerPlayable
{
public:
    static AnimationBlendTreePlayable* Create(PlayableGraph& graph);

    // n clip inputs with no clip, at weight 0.
    void CreateBlendTreeInputs(PlayableGraph& graph, uint32_t n);
    // The pose input after the clip inputs, at weight 0.
    void AttachPoseInput(PlayableGraph& graph);
    // The tree's clip leaves in node order take the clip inputs (null tree: no motion); the inputs
    // left over lose their clips.
    void BindBlendTree(const BlendTreeConstant* blendTree, const StateConstant& state, const dynamic_array<AnimationClip*>& clipTable);
    // The evaluated leaves become the clip inputs' weights, speeds, mirrors and cycle offsets.
    void UpdateBlendTreeLeaves(const StateConstant& state, const BlendTreeOutput& leaves, bool mirror, float cycleOffset);
    // Sets the weighted clips' times from the state's; true when a clip input has weight.
    bool UpdateBlendTreeClipTimes(float duration, float speedModifier, bool parameterDriven, float time, float normalizedTime,
                                  float previousNormalizedTime);
    void SetPoseInputActive(bool on);

    // A bound clip input with weight.
    uint32_t CountWeightedClips() const;
    void ClearClipWeights();
    // Every clip input at weight 0 and without clip.
    void ReleaseClips();
    void SetStateMachineMemory(const StateMachineMemory* memory) { m_StateMachineMemory = memory; }

    uint32_t GetClipInputCount() const { return GetInputCount() > 0 ? uint32_t(GetInputCount() - 1) : 0; }
    AnimationClipPlayable* GetClipInput(uint32_t index) const;
    AnimationPosePlayable* GetPoseInput() const;
    uint32_t GetActiveClipCount() const { return m_ActiveClipCount; }
    bool GetIKOnFeet() const { return m_IKOnFeet; }
    float GetStateSpeed() const { return m_Speed; }

private:
    bool m_IKOnFeet = false;
    bool m_WriteDefaults = true;
    float m_Speed = 1.0f;
    uint32_t m_ActiveClipCount = 0;
    const StateMachineMemory* m_StateMachineMemory = nullptr;
};
