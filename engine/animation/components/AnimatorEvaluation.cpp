#include "engine/animation/components/AnimatorEvaluation.h"

#include "engine/animation/components/Animator.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/Transform.h"

namespace
{
void MarkRootSlots(const AnimationBindingContext& context, ValueArrayMask& mask, uint8_t value)
{
    if (context.rootPositionSlot != -1)
        mask.m_PositionValues[context.rootPositionSlot] = value;
    if (context.rootRotationSlot != -1)
        mask.m_QuaternionValues[context.rootRotationSlot] = value;
    if (context.rootScaleSlot != -1)
        mask.m_ScaleValues[context.rootScaleSlot] = value;
    if (context.gravityWeightSlot != -1)
        mask.m_FloatValues[context.gravityWeightSlot] = value;
}
} // namespace

AnimatorEvaluation* CreateAnimatorEvaluation(Animator& animator, const AnimationSetBindings& set, const BoundAnimationSet& bound, uint32_t generation,
                                             ravidez::AvatarOutput& avatarOutput, RuntimeBaseAllocator& allocator)
{
    const ValueArrayConstant& constant = *bound.defaults->layout;
    AnimatorEvaluation* evaluation = allocator.ConstructArray<AnimatorEvaluation>(1);
    if (evaluation == nullptr)
        FatalErrorString("Out of memory for an Animator's evaluation");
    AnimationBindingContext& context = evaluation->context;
    context.bindingGeneration = generation;
    context.valueConstant = &constant;
    context.defaultValues = bound.defaults->values;
    context.defaultValueSet = bound.defaults;
    context.avatar = animator.GetAvatarConstant();
    context.floatBindingCount = set.floatBindingCount;
    context.floatBindings = set.floatBindings;
    context.discreteBindingCount = set.discreteBindingCount;
    context.discreteBindings = set.discreteBindings;
    context.objectReferenceBindingCount = set.objectReferenceBindingCount;
    context.objectReferenceBindings = set.objectReferenceBindings;
    context.clips = set.animationSet->clips;
    context.clipCount = set.animationSet->clipCount;
    context.gravityWeightSlot = set.animationSet->gravityWeightSlot;
    context.objectReferenceStride = set.animationSet->objectReferenceStride;
    context.rootPositionSlot = bound.rootPositionSlot;
    context.rootRotationSlot = bound.rootRotationSlot;
    context.rootScaleSlot = bound.rootScaleSlot;
    context.hasRootTransformValues = bound.rootPositionSlot != -1 || bound.rootRotationSlot != -1 || bound.rootScaleSlot != -1;
    context.constantBindingsDropped = bound.constantBindingsDropped;
    context.isHumanoid = context.avatar != nullptr && ravidez::HasHumanNodes(*context.avatar);
    context.animator = &animator;

    const uint32_t flags = context.skipSecondPose ? ravidez::kNodeResultSingleHumanPose : 0;
    evaluation->result = ravidez::CreateAnimationNodeResult(constant, context.isHumanoid, flags, allocator);
    evaluation->avatarOutput = &avatarOutput;
    evaluation->values = avatarOutput.m_DynamicValues;
    evaluation->written = avatarOutput.m_DynamicValuesMask;
    evaluation->motion = avatarOutput.m_MotionOutput;
    evaluation->rootValues = CreateValueArrayMask(constant, allocator);
    evaluation->otherValues = CreateValueArrayMask(constant, allocator);
    if (evaluation->result == nullptr || evaluation->values == nullptr || evaluation->written == nullptr || evaluation->motion == nullptr ||
        evaluation->rootValues == nullptr || evaluation->otherValues == nullptr)
        FatalErrorString("Out of memory for an Animator's evaluation");
    SetValueArrayMask(*evaluation->rootValues, 0);
    MarkRootSlots(context, *evaluation->rootValues, 1);
    SetValueArrayMask(*evaluation->otherValues, 1);
    MarkRootSlots(context, *evaluation->otherValues, 0);
    return evaluation;
}

void DestroyAnimatorEvaluation(AnimatorEvaluation* evaluation, RuntimeBaseAllocator& allocator)
{
    if (evaluation == nullptr)
        return;
    DestroyValueArrayMask(evaluation->otherValues, allocator);
    DestroyValueArrayMask(evaluation->rootValues, allocator);
    ravidez::DestroyAnimationNodeResult(evaluation->result, allocator);
    allocator.Deallocate(evaluation);
}

void BeginAnimatorFrame(AnimatorEvaluation& evaluation)
{
    ValueArrayCopy(*evaluation.context.defaultValues, *evaluation.values);
    SetValueArrayMask(*evaluation.written, 0);
    ResetRootMotionResult(*evaluation.motion);
    evaluation.outputsThisFrame = 0;
    evaluation.humanPosesThisFrame = 0;
    evaluation.footIKRequested = 0;
    evaluation.secondRequest = 0;
    ravidez::AvatarOutput& output = *evaluation.avatarOutput;
    if (evaluation.context.isHumanoid && output.m_HumanPoseBaseOutput != nullptr)
    {
        ResetHumanPose(*output.m_HumanPoseBaseOutput);
        ResetHumanPose(*output.m_HumanPoseOutput);
    }
    evaluation.rootPassDone = false;
    evaluation.rootWritten = false;
}

namespace
{
// The root-motion pass needs the root's values only (and the gravity weight, its one generic
// value), the pose pass the others; later outputs start from what the earlier ones made.
AnimationPassInput PrepareAnimatorPass(const AnimatorEvaluation& evaluation, bool rootOnly, bool rootMotionRequested)
{
    static const HumanPoseMask fullBody = FullHumanPoseMask();
    AnimationPassInput input;
    input.defaultValues = evaluation.outputsThisFrame == 0 ? nullptr : evaluation.values;
    input.needsGenericValues = rootOnly && evaluation.context.gravityWeightSlot != -1;
    input.requiredValues = rootOnly ? evaluation.rootValues : evaluation.otherValues;
    input.poseSettings = evaluation.context.animator != nullptr ? evaluation.context.animator->GetAvatarInput() : nullptr;
    input.bodyMask = &fullBody;
    input.rootMotionRequested = rootMotionRequested;
    return input;
}
} // namespace

void EvaluateAnimationRootPass(AnimatorEvaluation& evaluation, AnimationPlayable& root, float weight, bool rootMotionRequested, uint32_t& boundGeneration)
{
    const AnimationBindingContext& context = evaluation.context;
    const bool full = boundGeneration != context.bindingGeneration;
    if (full || root.SubtreeNeedsRebind() || root.NeedsReallocation() || !root.IsMemoryAllocated())
        RebindPlayableTree(root, context, full);
    boundGeneration = context.bindingGeneration;
    // Poses asked to capture take what their layers last produced before anything moves on.
    if (root.IsCapturePending())
        root.AfterEvaluation(context, nullptr);

    evaluation.rootMotionRequested = rootMotionRequested;
    AnimationPassInput input = PrepareAnimatorPass(evaluation, true, rootMotionRequested);
    AnimationResultHolder holder{evaluation.result, 0, 0};
    ravidez::AnimationNodeResult& result = *evaluation.result;
    SetValueArrayMask(*result.m_ValuesMask, 0);
    ResetNodeMotion(result);
    root.ProcessRootMotion(context, input, holder);
    ValueArrayLayerBlend(*context.defaultValues, *result.m_Values, *result.m_ValuesMask, false, *evaluation.values, *evaluation.written, weight);
    if (rootMotionRequested && result.m_MotionValid != 0)
        BlendRootMotionResult(*evaluation.motion, *result.m_Motion, context.isHumanoid, FullHumanPoseMask(), weight);
    ++evaluation.outputsThisFrame;
}

namespace
{
// The first output's poses are taken as they are; later ones blend over them by their weight.
void LayHumanPosesOver(AnimatorEvaluation& evaluation, const AnimationResultHolder& holder, float weight)
{
    evaluation.footIKRequested |= holder.footIKRequested;
    evaluation.secondRequest |= holder.secondRequest;
    const ravidez::AnimationNodeResult& result = *holder.result;
    ravidez::AvatarOutput& output = *evaluation.avatarOutput;
    if (result.m_HumanPoseValid == 0 || result.m_HumanPose == nullptr || output.m_HumanPoseBaseOutput == nullptr)
        return;
    // An avatar input that copies the first pose over the second keeps no second one apart.
    const ravidez::AvatarInput* input = evaluation.context.animator != nullptr ? evaluation.context.animator->GetAvatarInput() : nullptr;
    const bool secondKept = result.m_HumanPoseB != nullptr && (input == nullptr || input->m_PoseCopy == 0);
    const HumanPose& second = secondKept ? *result.m_HumanPoseB : *result.m_HumanPose;
    const float w = evaluation.humanPosesThisFrame == 0 ? 1.0f : weight;
    BlendHumanPoseMasked(*output.m_HumanPoseBaseOutput, *result.m_HumanPose, FullHumanPoseMask(), w);
    BlendHumanPoseMasked(*output.m_HumanPoseOutput, second, FullHumanPoseMask(), w);
    ++evaluation.humanPosesThisFrame;
}
} // namespace

void EvaluateAnimationValuePass(AnimatorEvaluation& evaluation, AnimationPlayable& root, float weight)
{
    const AnimationBindingContext& context = evaluation.context;
    if (!root.IsMemoryAllocated())
        return;
    AnimationPassInput input = PrepareAnimatorPass(evaluation, false, evaluation.rootMotionRequested);
    AnimationResultHolder holder{evaluation.result, 0, 0};
    ravidez::AnimationNodeResult& result = *evaluation.result;
    SetValueArrayMask(*result.m_ValuesMask, 0);
    if (context.isHumanoid)
        ResetNodeHumanPoses(result);
    root.ProcessAnimation(context, input, holder);
    ValueArrayMaskAnd(*evaluation.otherValues, *result.m_ValuesMask);
    ValueArrayLayerBlend(*context.defaultValues, *result.m_Values, *result.m_ValuesMask, false, *evaluation.values, *evaluation.written, weight);
    if (context.isHumanoid)
        LayHumanPosesOver(evaluation, holder, weight);
    root.AfterEvaluation(context, &result);
}

