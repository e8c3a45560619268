// Takes the avatar's scale out of the root motion its input produces: a humanoid's motion is in
// units of its human scale, which this divides away (1 for generic avatars); in an absolute-root
// pass the root position is divided instead.
#pragma once
#include "engine/animation/components/AnimationPlayable.h"

class AnimationRemoveScalePlayable final : public AnimationPlayable
{
public:
    static AnimationRemoveScalePlayable* Create(PlayableGraph& graph);
    ManagedClass* GetScriptType() const override { return AnimationScriptClass("AnimationRemoveScalePlayable"); }

    void ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
};
