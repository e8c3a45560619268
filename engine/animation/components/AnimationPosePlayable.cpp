#include "engine/animation/components/AnimationPosePlayable.h"

#include "engine/animation/playables/PlayableGraph.h"
#include "engine/core/logging/LogAssert.h"

namespace
{
TransformSlots RootSlots(const AnimationBindingContext& context)
{
    return {context.rootPositionSlot, context.rootRotationSlot, context.rootScaleSlot};
}

const ValueArray& DefaultsOf(const AnimationBindingContext& context, const AnimationPassInput& input)
{
    return input.defaultValues != nullptr ? *input.defaultValues : *context.defaultValues;
}
} // namespace

AnimationPosePlayable* AnimationPosePlayable::Create(PlayableGraph& graph)
{
    return graph.CreatePlayableOfType<AnimationPosePlayable>();
}

void AnimationPosePlayable::AllocateMemory(const AnimationBindingContext& context)
{
    AnimationPlayable::AllocateMemory(context);
    if (context.valueConstant == nullptr)
        return;
    m_Stored = ravidez::CreateAnimationNodeResult(*context.valueConstant, false, 0, GetBindingAllocator());
    if (m_Stored == nullptr)
        FatalErrorString("Out of memory for an animation pose");
    SetValueArrayMask(*m_Stored->m_ValuesMask, 0);
}

void AnimationPosePlayable::FreeMemory()
{
    ReleaseBindingBlock();
    m_Stored = nullptr;
    AnimationPlayable::FreeMemory();
}

void AnimationPosePlayable::ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    ravidez::AnimationNodeResult& result = *out.result;
    if (m_Stored == nullptr)
        return;
    if (input.rootMotionRequested && m_Stored->m_Motion != nullptr && result.m_Motion != nullptr)
        *result.m_Motion = *m_Stored->m_Motion;
    if (!context.hasRootTransformValues)
        return;
    const TransformSlots slots = RootSlots(context);
    CopyXformMask(slots, *m_Stored->m_ValuesMask, *result.m_ValuesMask);
    XformCopy(slots, m_TakeValuesFromDefaults ? DefaultsOf(context, input) : *m_Stored->m_Values, *result.m_Values);
}

void AnimationPosePlayable::ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    ravidez::AnimationNodeResult& result = *out.result;
    if (m_Stored == nullptr)
        return;
    ValueArrayMaskOr(*m_Stored->m_ValuesMask, *result.m_ValuesMask);
    if (context.hasRootTransformValues)
        SetXformMask(RootSlots(context), *result.m_ValuesMask, 0);
    ValueArrayMaskedCopy(m_TakeValuesFromDefaults ? DefaultsOf(context, input) : *m_Stored->m_Values, *result.m_Values, *result.m_ValuesMask);
    out.footIKRequested |= m_FootIK ? 1 : 0;
}

void AnimationPosePlayable::AfterEvaluation(const AnimationBindingContext& context, const ravidez::AnimationNodeResult* result)
{
    if (m_CaptureRequested && result != nullptr && m_Stored != nullptr)
    {
        ValueArrayCopy(*result->m_Values, *m_Stored->m_Values);
        CopyValueArrayMask(*result->m_ValuesMask, *m_Stored->m_ValuesMask);
        if (result->m_Motion != nullptr && m_Stored->m_Motion != nullptr)
            *m_Stored->m_Motion = *result->m_Motion;
        if (context.hasRootTransformValues)
            SetXformMask(RootSlots(context), *m_Stored->m_ValuesMask, 1);
        m_CaptureRequested = false;
    }
    AnimationPlayable::AfterEvaluation(context, result);
}
