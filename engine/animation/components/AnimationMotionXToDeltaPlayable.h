// Turns the absolute root transform its input animates into root motion: with absolute motion,
// the move from the Animator's Transform to the animated root (both carried to the hierarchy's
// root); otherwise the move from the root the previous frame animated. Without root motion and
// without absolute motion, the animated root is re-based on the Transform's place at its first
// animated frame. Its clips include a root clip of its own, so the root is always bound.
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
    void CollectClips(dynamic_array<AnimationClip*>& clips) override;
    // The shared clip with root position and rotation curves on the empty path.
    static AnimationClip& GetRootClip();

private:
    void Rebase(const math::xform& node, bool hasPosition, bool hasRotation, int32_t positionSlot, int32_t rotationSlot, ValueArray& values);

    math::xform m_Reference = math::xformIdentity();
    bool m_HasReference = false;
    bool m_AbsoluteMotion = true;
};
