// Holds a captured result and plays it back: on request it stores the result it is handed after
// the next evaluation (a controller hands each layer's own), and from then on writes the stored
// values, root motion and human poses, or the defaults in place of the values when asked to.
#pragma once
#include "engine/animation/components/AnimationPlayable.h"

class AnimationPosePlayable final : public AnimationPlayable
{
public:
    static AnimationPosePlayable* Create(PlayableGraph& graph);
    ManagedClass* GetScriptType() const override { return AnimationScriptClass("AnimationPosePlayable"); }

    void RequestCapture() { m_CaptureRequested = true; }
    bool IsCaptureRequested() const { return m_CaptureRequested; }
    void SetTakeValuesFromDefaults(bool on) { m_TakeValuesFromDefaults = on; }
    void SetFootIK(bool on) { m_FootIK = on; }

    void AllocateMemory(const AnimationBindingContext& context) override;
    void FreeMemory() override;
    void ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
    void ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
    void AfterEvaluation(const AnimationBindingContext& context, const ravidez::AnimationNodeResult* result) override;

private:
    ravidez::AnimationNodeResult* m_Stored = nullptr;
    bool m_CaptureRequested = false;
    bool m_TakeValuesFromDefaults = false;
    bool m_FootIK = false;
};
