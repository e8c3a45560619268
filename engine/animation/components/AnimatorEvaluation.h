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
    // The avatar output's values, mask, motion and human poses (the Animator's).
    ravidez::AvatarOutput* avatarOutput = nullptr;
    ValueArray* values = nullptr;
    ValueArrayMask* written = nullptr;
    ValueArrayMask* rootValues = nullptr; // what the root-motion pass must write
    ValueArrayMask* otherValues = nullptr;
    RootMotionResult* motion = nullptr; // of the frame's outputs, each over the ones before by its weight
    uint32_t outputsThisFrame = 0;
    uint32_t humanPosesThisFrame = 0;
    // What the outputs asked of a humanoid's solve: foot IK and one human pose for both.
    uint8_t footIKRequested = 0;
    uint8_t secondRequest = 0;
    bool rootPassDone = false;
    bool rootWritten = false; // the root's animated values reached its Transform this frame
    // What the root-motion pass was told; the pose pass is prepared the same way.
    bool rootMotionRequested = false;
};

// The avatar output's values must be filled from the bound layout.
AnimatorEvaluation* CreateAnimatorEvaluation(Animator& animator, const AnimationSetBindings& set, const BoundAnimationSet& bound, uint32_t generation,
                                             ravidez::AvatarOutput& avatarOutput, RuntimeBaseAllocator& allocator);
void DestroyAnimatorEvaluation(AnimatorEvaluation* evaluation, RuntimeBaseAllocator& allocator);

// The frame starts from the defaults.
void BeginAnimatorFrame(AnimatorEvaluation& evaluation);
// Rebinds the tree's memory when the bindings changed since boundGeneration (updated), runs the
// root-motion pass and lays its root values and motion over the frame's by weight.
void EvaluateAnimationRootPass(AnimatorEvaluation& evaluation, AnimationPlayable& root, float weight, bool rootMotionRequested, uint32_t& boundGeneration);
// The value pass of a tree whose root pass ran this frame, laid over the frame's values by weight;
// a humanoid's human poses likewise over the frame's.
void EvaluateAnimationValuePass(AnimatorEvaluation& evaluation, AnimationPlayable& root, float weight);
