#include "engine/animation/components/AnimationPosePlayable.h"

#include "engine/animation/playables/PlayableGraph.h"
#include "engine/core/logging/LogAssert.h"

AnimationPosePlayable* AnimationPosePlayable::Create(PlayableGraph& graph)
{
    return graph.CreatePlayableOfType<AnimationPosePlayable>();
}

void AnimationPosePlayable::AllocateMemory(const AnimationBindingContext& context)
{
    AnimationPlayable::AllocateMemory(context);
    if (context.valueConstant == nullptr)
        return;
    const uint32_t flags = context.skipSecondPose ? ravidez::kNodeResultSingleHumanPose : 0;
    m_Stored = ravidez::CreateAnimationNodeResult(*context.valueConstant, context.isHumanoid, flags, GetBindingAllocator());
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
    const ValueArray& source = m_TakeValuesFromDefaults ? DefaultValuesOf(context, input) : *m_Stored->m_Values;
    if (input.rootMotionRequested)
        CopyNodeMotion(*m_Stored, result, context.isHumanoid, input.bodyMask != nullptr ? *input.bodyMask : FullHumanPoseMask());
    if (context.hasRootTransformValues)
    {
        const TransformSlots slots = RootSlotsOf(context);
        CopyXformMask(slots, *m_Stored->m_ValuesMask, *result.m_ValuesMask);
        XformCopy(slots, source, *result.m_Values);
    }
    // Floats that drive parameters come with the root.
    if (input.needsGenericValues)
    {
        FloatMaskOr(*m_Stored->m_ValuesMask, *result.m_ValuesMask);
        FloatValuesMaskedCopy(source, *result.m_Values, *m_Stored->m_ValuesMask);
    }
    result.m_MotionValid = input.rootMotionRequested ? 1 : 0;
}

void AnimationPosePlayable::ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    ravidez::AnimationNodeResult& result = *out.result;
    if (m_Stored == nullptr)
        return;
    ValueArrayMaskOr(*m_Stored->m_ValuesMask, *result.m_ValuesMask);
    if (context.hasRootTransformValues)
        SetXformMask(RootSlotsOf(context), *result.m_ValuesMask, 0);
    ValueArrayMaskedCopy(m_TakeValuesFromDefaults ? DefaultValuesOf(context, input) : *m_Stored->m_Values, *result.m_Values, *result.m_ValuesMask);
    if (!context.isHumanoid)
        return;
    CopyNodeHumanPoses(*m_Stored, result, input.bodyMask != nullptr ? *input.bodyMask : FullHumanPoseMask());
    result.m_HumanPoseValid = 1;
    out.footIKRequested = m_FootIK ? 1 : 0;
}

void AnimationPosePlayable::AfterEvaluation(const AnimationBindingContext& context, const ravidez::AnimationNodeResult* result)
{
    if (m_CaptureRequested && result != nullptr && m_Stored != nullptr)
    {
        CopyNodeResult(*result, *m_Stored, context.isHumanoid, FullHumanPoseMask());
        if (context.hasRootTransformValues)
            SetXformMask(RootSlotsOf(context), *m_Stored->m_ValuesMask, 1);
        m_CaptureRequested = false;
    }
    AnimationPlayable::AfterEvaluation(context, result);
}
