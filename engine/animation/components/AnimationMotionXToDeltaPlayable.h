// Turns the absolute root transform its input animates into root motion: with absolute motion,
// the move from the Animator's Transform to the animated root (both carried to the hierarchy's
// root); otherwise the move from the root the previous frame animated.
#pragma once
#include "engine/animation/components/AnimationPlayable.h"

class AnimationMotionXToDeltaPlayable final : public AnimationPlayable
{
public:
    static AnimationMotionXToDeltaPlayable* Create(PlayableGraph& graph);
    ManagedClass* GetScriptType() const override { return AnimationScriptClass("AnimationMotionXToDeltaPlayable"); }

    bool IsAbsoluteMotion() const { return m_AbsoluteMotion; }
    void SetAbsoluteMotion(bool on) { m_AbsoluteMotion = on; }

    void ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;

private:
    math::xform m_Reference = math::xformIdentity();
    bool m_HasReference = false;
    bool m_AbsoluteMotion = true;
};
