// What one Animator needs to evaluate the animation playables that target it: the binding context
// its playables read, the result each output's tree fills, and the values of the frame, which
// start at the bound defaults, take each output over the ones before by its weight and are
// written back into the scene at the end.
#pragma once
#include <cstdint>
#include "engine/animation/components/AnimationPlayable.h"

class Transform;

struct AnimatorEvaluation
{
    AnimationBindingContext context;
    ravidez::AnimationNodeResult* result = nullptr;
    ValueArray* values = nullptr;
    ValueArrayMask* written = nullptr;
    ValueArrayMask* rootValues = nullptr; // what the root-motion pass must write
    ValueArrayMask* otherValues = nullptr;
    uint32_t outputsThisFrame = 0;
};

AnimatorEvaluation* CreateAnimatorEvaluation(Animator& animator, const AnimationSetBindings& set, const BoundAnimationSet& bound, uint32_t generation,
                                             RuntimeBaseAllocator& allocator);
void DestroyAnimatorEvaluation(AnimatorEvaluation* evaluation, RuntimeBaseAllocator& allocator);

// The frame starts from the defaults.
void BeginAnimatorFrame(AnimatorEvaluation& evaluation);
// Rebinds the tree's memory when the bindings changed since boundGeneration (updated), runs
// both passes and lays the result over the frame's values by weight.
void EvaluateAnimationTree(AnimatorEvaluation& evaluation, AnimationPlayable& root, float weight, uint32_t& boundGeneration);
// The frame's values into the bound properties and Transforms; the root's position and rotation
// are left to root motion when skipRoot is set.
void WriteAnimatorFrame(const AnimatorEvaluation& evaluation, const BoundAnimationSet& bound, Transform& root, bool skipRoot);
