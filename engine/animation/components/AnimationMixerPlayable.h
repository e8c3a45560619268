// Blends its inputs by their weights: each input with weight above 0 evaluates into its own
// result, the weighted sum is completed with the defaults where the weights fall short of 1
// (integers take the heaviest input), and one input at weight 1 passes its result through
// untouched. The controller's blend-tree and state-machine mixers blend the same way.
#pragma once
#include <cstdint>
#include "engine/animation/components/AnimationPlayable.h"

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    static AnimationMixerPlayable* Create(PlayableGraph& graph, int32_t inputCount);
    ManagedClass* GetScriptType() const override { return AnimationScriptClass("AnimationMixerPlayable"); }

    void AllocateMemory(const AnimationBindingContext& context) override;
    void FreeMemory() override;
    void ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
    void ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;

private:
    typedef void (AnimationPlayable::*Pass)(const AnimationBindingContext&, const AnimationPassInput&, AnimationResultHolder&);
    void Blend(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out, Pass pass);

    dynamic_array<ravidez::AnimationNodeResult*> m_Results{kMemAnimation};
    ValueArrayWeight* m_Weights = nullptr;
};
