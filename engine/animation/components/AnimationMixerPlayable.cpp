#include "engine/animation/components/AnimationMixerPlayable.h"

#include "engine/animation/playables/PlayableGraph.h"
#include "engine/core/logging/LogAssert.h"

AnimationMixerPlayable* AnimationMixerPlayable::Create(PlayableGraph& graph, int32_t inputCount)
{
    AnimationMixerPlayable* playable = graph.CreatePlayableOfType<AnimationMixerPlayable>();
    playable->SetInputCount(inputCount);
    return playable;
}

void AnimationMixerPlayable::AllocateMemory(const AnimationBindingContext& context)
{
    AnimationPlayable::AllocateMemory(context);
    if (context.valueConstant == nullptr)
        return;
    ravidez::memory::BlockAllocator& allocator = GetBindingAllocator();
    m_Weights = CreateValueArrayWeight(*context.valueConstant, allocator);
    CreateInputResults(m_Results, size_t(GetInputCount()), context);
    if (m_Weights == nullptr)
        FatalErrorString("Out of memory for an animation mixer's results");
}

void AnimationMixerPlayable::FreeMemory()
{
    ReleaseBindingBlock();
    m_Results.clear();
    m_Weights = nullptr;
    AnimationPlayable::FreeMemory();
}

void AnimationMixerPlayable::ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    Blend(context, input, out, &AnimationPlayable::ProcessRootMotion);
}

void AnimationMixerPlayable::ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    Blend(context, input, out, &AnimationPlayable::ProcessAnimation);
}

namespace
{
void AccumulateHumanPoses(const ravidez::AnimationNodeResult& input, ravidez::AnimationNodeResult& result, float weight)
{
    result.m_HumanPoseValid |= input.m_HumanPoseValid;
    if (input.m_HumanPose != nullptr && result.m_HumanPose != nullptr)
        AccumulateHumanPose(*result.m_HumanPose, *input.m_HumanPose, weight);
    if (input.m_HumanPoseB != nullptr && result.m_HumanPoseB != nullptr)
        AccumulateHumanPose(*result.m_HumanPoseB, *input.m_HumanPoseB, weight);
}
} // namespace

void AnimationMixerPlayable::Blend(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out, Pass pass)
{
    ravidez::AnimationNodeResult& result = *out.result;
    SetValueArrayMask(*result.m_ValuesMask, 0);
    int32_t active = 0;
    int32_t last = -1;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (GetInputWeight(i) > 0.0f && FindAnimationInput(this, i) != nullptr)
            ++active, last = i;
    if (active == 0 || m_Weights == nullptr || m_Results.size() < size_t(GetInputCount()))
        return;
    // The exact result of a lone full-weight input, with no blending error.
    if (active == 1 && GetInputWeight(last) == 1.0f)
    {
        (FindAnimationInput(this, last)->*pass)(context, input, out);
        return;
    }
    SetValueArrayWeight(*m_Weights, 0.0f);
    const bool blendMotion = pass == &AnimationPlayable::ProcessRootMotion && input.rootMotionRequested && result.m_Motion != nullptr;
    const HumanPoseMask mask = input.bodyMask != nullptr ? *input.bodyMask : FullHumanPoseMask();
    if (blendMotion)
        ClearRootMotionResultForAccumulation(*result.m_Motion, context.isHumanoid);
    const bool blendPoses = pass == &AnimationPlayable::ProcessAnimation && context.isHumanoid;
    if (blendPoses)
        for (HumanPose* pose : {result.m_HumanPose, result.m_HumanPoseB})
            if (pose != nullptr)
                ClearHumanPoseAccumulator(*pose);
    float total = 0.0f;
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        const float weight = GetInputWeight(i);
        AnimationPlayable* source = FindAnimationInput(this, i);
        if (weight <= 0.0f || source == nullptr)
            continue;
        AnimationResultHolder holder{m_Results[size_t(i)], 0, 0};
        SetValueArrayMask(*holder.result->m_ValuesMask, 0);
        (source->*pass)(context, input, holder);
        ValueArrayAccumulate(*holder.result->m_Values, *holder.result->m_ValuesMask, *result.m_Values, *result.m_ValuesMask, *m_Weights, weight);
        // An input that does not move counts as standing still.
        if (blendMotion)
        {
            AccumulateRootMotionResult(*result.m_Motion, *holder.result->m_Motion, context.isHumanoid, mask, weight);
            result.m_MotionValid |= holder.result->m_MotionValid;
        }
        if (blendPoses)
            AccumulateHumanPoses(*holder.result, result, weight);
        total += weight;
        out.footIKRequested |= holder.footIKRequested;
        out.secondRequest |= holder.secondRequest;
    }
    if (blendMotion)
        NormalizeRootMotionResult(*result.m_Motion, context.isHumanoid, mask, total);
    if (blendPoses)
        for (HumanPose* pose : {result.m_HumanPose, result.m_HumanPoseB})
            if (pose != nullptr)
                NormalizeHumanPoseAccumulation(*pose, total);
    ValueArrayAddDefaults(input.defaultValues != nullptr ? input.defaultValues : context.defaultValues, *result.m_ValuesMask, *m_Weights, *result.m_Values);
}
