// The leaf of an animation graph: samples one clip at the playable's local time (looping, cycle
// offset and playing backwards through the clip's settings) into the values its parent asks for.
// The sample buffers live in the playable's block allocator and are rebuilt on every rebind.
#pragma once
#include <cstdint>
#include "engine/animation/clips/AnimationEvent.h"
#include "engine/animation/clips/Motion.h"
#include "engine/animation/components/AnimationPlayable.h"
#include "engine/animation/runtime/Clip.h"
#include "engine/animation/runtime/ClipRootMotion.h"
#include "engine/animation/runtime/ClipTime.h"
#include "engine/objects/PPtr.h"

class AnimationClip;
struct StateConstant;
struct StateMachineMemory;

class AnimationClipPlayable final : public AnimationPlayable
{
public:
    // A legacy clip is reported and still played.
    static AnimationClipPlayable* Create(PlayableGraph& graph, AnimationClip* clip);
    ManagedClass* GetScriptType() const override { return AnimationScriptClass("AnimationClipPlayable"); }

    // A new clip rebinds; the playable hears the clip's changes (a rebind) and its destruction
    // (no clip).
    void SetClip(AnimationClip* clip);
    AnimationClip* GetClip() const;
    void SetCycleOffset(float offset) { m_CycleOffset = offset; }
    float GetCycleOffset() const { return m_CycleOffset; }
    void SetMirror(bool on) { m_Mirror = on; }
    bool GetMirror() const { return m_Mirror; }
    void SetWriteDefaults(bool on) { m_WriteDefaults = on; }
    void SetApplyFootIK(bool on) { m_ApplyFootIK = on; }
    bool GetApplyFootIK() const { return m_ApplyFootIK; }
    void SetRemoveStartOffset(bool on) { m_RemoveStartOffset = on; }

    // The previous local time is the time before the last set, or before the advance of a frame
    // whose time was not set; a state machine sets it itself, from the state's previous time.
    void SetTime(double time) override;
    void AdvanceTime(double deltaTime) override;
    void SetPreviousLocalTime(double time) { m_PreviousLocalTime = time; }
    double GetPreviousLocalTime() const { return m_PreviousLocalTime; }
    // A state machine that drives the state's time from a parameter: event windows then run
    // between its last two values. Not driven: both -1.
    void SetParameterTime(bool parameterDriven, float time);
    float GetPreviousParameterTime() const { return m_ParameterTimes[0]; }
    float GetParameterTime() const { return m_ParameterTimes[1]; }
    // The layer's memory, whose transition ends the window of a clip fading out (null outside a
    // controller).
    void SetStateMachineMemory(const StateMachineMemory* memory) { m_StateMachineMemory = memory; }
    // The state playing the clip, handed to its events.
    void SetStateIdentity(const StateConstant& state);
    void SetStateTimes(float normalizedTime, float duration, float speed, float speedModifier);
    const AnimatorStateInfo& GetStateInfo() const { return m_StateInfo; }

    void* GetPlayedAsset() const override { return GetClip(); }

    void AllocateMemory(const AnimationBindingContext& context) override;
    void FreeMemory() override;
    void ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
    void ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
    void CollectClips(dynamic_array<AnimationClip*>& clips) override;
    void CollectClipPlayables(dynamic_array<AnimationPlayable*>& list) override;
    void CollectReferencedObjects(GenericSlowGarbageCollector& collector) override;
    void SetPreviousWeight(float weight) override { m_PreviousWeight = weight; }
    // Reports the clip, when it has events, while it has weight and on the frames its weight
    // rises from or falls to 0; a rise moves the start just before the first instant so that an
    // event there fires.
    void CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight) override;

    // Where the local time falls in the clip: the mapping every sampling uses.
    ClipTimeResult MapTime(double localTime) const;

private:
    const float* Sample(double localTime);
    ClipTimeState TimeState(bool writeRootTransform) const;
    void PostProcessPassFloats(const ValueArrayMask& required, bool additive, ValueArray& values) const;
    // Only a looping clip has a seam to blend across.
    bool LoopBlends() const { return m_Constant->m_LoopTime && m_Constant->m_LoopBlend; }
    float GravityWeight(const AnimationBindingContext& context, const AnimationPassInput& input, const ravidez::AnimationNodeResult& result) const;
    void ExtractMotion(const AnimationBindingContext& context, const AnimationPassInput& input, const float* current, bool currentOnly,
                       RootMotionResult& motion);
    void RootValuesWithDeltas(const AnimationBindingContext& context, const AnimationPassInput& input, const float* sample,
                              ravidez::AnimationNodeResult& result) const;
    void WriteAbsoluteRoot(const AnimationBindingContext& context, const AnimationPassInput& input, ravidez::AnimationNodeResult& result) const;
    // A humanoid's pose from the sample (its difference from the clip's reference pose when
    // additive, with the limb goals left at the identity).
    void SampleHumanPose(const float* sample, bool additive, ravidez::AnimationNodeResult& result) const;
    void MarkAnimatedSlots();
    static void OnClipNotification(void* userData, int32_t code);

    PPtr<AnimationClip> m_Clip;
    ChangeListener m_ClipSubscription;
    const ClipMuscleConstant* m_Constant = nullptr;
    const AnimationSetClip* m_Tables = nullptr;
    ClipMemory* m_Memory = nullptr;
    ClipOutput* m_Output = nullptr;
    // The sample at the previous time, for root motion.
    ClipMemory* m_PreviousMemory = nullptr;
    ClipOutput* m_PreviousOutput = nullptr;
    ClipMotionState m_Motion;
    // The slots the clip has curves for, and its start, stop and reference values there, for
    // additive playing and loop blending.
    ValueArrayMask* m_Animated = nullptr;
    ValueArray* m_StartValues = nullptr;
    ValueArray* m_StopValues = nullptr;
    ValueArray* m_ReferenceValues = nullptr;
    double m_PreviousLocalTime = 0.0;
    float m_CycleOffset = 0.0f;
    float m_PreviousWeight = 0.0f;
    bool m_Mirror = false;
    bool m_WriteDefaults = true;
    // previous, current
    float m_ParameterTimes[2] = {-1.0f, -1.0f};
    const StateMachineMemory* m_StateMachineMemory = nullptr;
    AnimatorStateInfo m_StateInfo;
    bool m_ApplyFootIK = true;
    bool m_RemoveStartOffset = false;
    bool m_RootPassDone = false;
};
