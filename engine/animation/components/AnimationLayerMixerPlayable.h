// Stacks its inputs as layers: each layer with weight above 0 (and out of its start delay)
// evaluates over the values of the layers below it and then overrides them, or adds onto them
// when additive, by its weight. A lone non-additive layer passes its full result through whatever
// its weight. Every layer's own result is kept, for the pose playables that capture it.
#pragma once
#include <cstdint>
#include "engine/animation/components/AnimationPlayable.h"
#include "engine/animation/runtime/HumanPose.h"

class AvatarMask;

// A path the layer may animate (weight above 0) or not.
struct LayerMaskEntry
{
    uint32_t pathHash;
    float weight;
};

struct AnimationLayer
{
    float weight = 0.0f;
    bool additive = false;
    dynamic_array<LayerMaskEntry> skeletonMask{kMemAnimation}; // empty: every path
    // The parts of a human body the layer moves: its pose and, with bit 0, its root motion.
    HumanPoseMask bodyMask = FullHumanPoseMask();
    // The mask the layer copied its masks from; it tells the mixer when it changes or goes.
    const AvatarMask* source = nullptr;
};

class AnimationLayerMixerPlayable final : public AnimationPlayable
{
public:
    static AnimationLayerMixerPlayable* Create(PlayableGraph& graph, int32_t inputCount);
    ManagedClass* GetScriptType() const override { return AnimationScriptClass("AnimationLayerMixerPlayable"); }

    void SetInputCount(int32_t count, System::Exception** exception = nullptr) override;
    void SetInputWeight(int32_t index, float weight) override;
    bool ConnectInput(Playable* source, int32_t inputPort, int32_t sourcePort) override;
    // Out-of-range layers are ignored. The layer weight follows every input weight change; a
    // controller sets it apart from the input weight, which it scales by its automatic weights.
    void SetLayerWeight(int32_t index, float weight);
    void SetLayerAdditive(int32_t index, bool additive);
    // Only the paths of the mask with weight above 0 (floats always) take the layer; the
    // playables rebind.
    void SetLayerMasks(int32_t index, const HumanPoseMask& bodyMask, const dynamic_array<LayerMaskEntry>& skeletonMask);
    // The mask's skeleton mask and body parts; the layer follows the mask when it loads again,
    // and takes every path when it goes away.
    void SetLayerMaskFromAvatarMask(int32_t index, const AvatarMask& mask);
    ~AnimationLayerMixerPlayable() override;
    const AnimationLayer* GetLayer(int32_t index) const;
    // What the layer's input produced in the last evaluation; null before allocation.
    const ravidez::AnimationNodeResult* GetLayerResult(int32_t index) const;

    void AllocateMemory(const AnimationBindingContext& context) override;
    void FreeMemory() override;
    void ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
    void ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out) override;
    void CollectEventClips(dynamic_array<AnimationEventClip>& list, float weight) override;

private:
    typedef void (AnimationPlayable::*Pass)(const AnimationBindingContext&, const AnimationPassInput&, AnimationResultHolder&);
    void SyncLayers();
    void CopyAvatarMask(size_t index, const AvatarMask& mask);
    // Leaves the mask's users unless another layer still copies it.
    void ReleaseMaskSource(const AvatarMask* mask);
    static void OnAvatarMaskChanged(void* user, const AvatarMask& mask, bool goingAway);
    void Blend(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out, bool rootPass);
    void EvaluateSingleLayer(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out, bool rootPass);
    void PostSingle(const AnimationBindingContext& context, const AnimationPassInput& input, ravidez::AnimationNodeResult& result, bool rootPass);
    void BlendRootPassLayer(const AnimationBindingContext& context, const AnimationPassInput& layerInput, size_t layer, float weight,
                            ravidez::AnimationNodeResult& result);
    void BlendValuePassLayer(const AnimationBindingContext& context, const AnimationPassInput& layerInput, const AnimationResultHolder& holder, size_t layer,
                             float weight, AnimationResultHolder& out);
    static void BlendLayerPose(const AnimationBindingContext& context, const ravidez::AnimationNodeResult& layer, const AnimationLayer& settings, float weight, ravidez::AnimationNodeResult& result);
    void BuildLayerMask(const AnimationBindingContext& context, const AnimationLayer& layer, ValueArrayMask& mask) const;
    static bool LayerAffectsRoot(const AnimationBindingContext& context, const AnimationLayer& layer, size_t index);

    dynamic_array<ravidez::AnimationNodeResult*> m_Results{kMemAnimation};
    dynamic_array<ValueArrayMask*> m_LayerMasks{kMemAnimation};
    dynamic_array<uint8_t> m_AffectsRoot{kMemAnimation};
    // What the layers below leave to the next one: the values the result held, then each layer's.
    ValueArray* m_DefaultValues = nullptr;
    dynamic_array<AnimationLayer> m_Layers{kMemAnimation};
};
