// Blends its inputs by their weights: each input with weight above 0 (and out of its start delay)
// evaluates into one scratch result, the weighted sum is completed with the defaults where the
// weights fall short of 1 (integers take the heaviest input; additive passes take no defaults),
// and one input at weight 1 passes its result through untouched. The controller's blend-tree and
// state-machine mixers blend the same way.
#pragma once
#include <cstdint>
#include "engine/animation/components/AnimationPlayable.h"

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    static AnimationMixerPlayable* Create(PlayableGraph& graph, int32_t inputCount);
    ManagedClass* GetScriptType() const override { return AnimationScriptClass("AnimationMixerPlayable"); }

    bool ConnectInput(Playable* source, int32_t inputPort, int32_t sourcePort) override;
    void AllocateMemory(const AnimationBindingContext& context) override;
    void FreeMemory() override;
    void ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
    void ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;

private:
    typedef void (AnimationPlayable::*Pass)(const AnimationBindingContext&, const AnimationPassInput&, AnimationResultHolder&);
    // The inputs that take part this pass, and their weights.
    void CollectActiveInputs();
    void Blend(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out, bool rootPass);
    void Empty(const AnimationBindingContext& context, const AnimationPassInput& input, ravidez::AnimationNodeResult& result, bool rootPass) const;
    void Prepare(const AnimationBindingContext& context, const AnimationPassInput& input, ravidez::AnimationNodeResult& result, bool rootPass);
    void BlendInput(const AnimationBindingContext& context, const AnimationPassInput& input, const AnimationResultHolder& scratch,
                    AnimationResultHolder& out, float weight, bool rootPass);
    void Finish(const AnimationBindingContext& context, const AnimationPassInput& input, ravidez::AnimationNodeResult& result, float total,
                bool rootPass) const;

    ValueArrayWeight* m_Weights = nullptr;
    // The float marks the root-motion pass left, kept through the value pass.
    ValueArrayMask* m_OwnMask = nullptr;
    ravidez::AnimationNodeResult* m_Scratch = nullptr;
    dynamic_array<float> m_ActiveWeights{kMemAnimation};
    dynamic_array<AnimationPlayable*> m_ActiveInputs{kMemAnimation};
};
