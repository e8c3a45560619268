#include "engine/animation/components/AnimationMixerPlayable.h"

#include "engine/animation/playables/PlayableGraph.h"
#include "engine/core/logging/LogAssert.h"

namespace
{
HumanPoseMask BodyMaskOf(const AnimationPassInput& input)
{
    return input.bodyMask != nullptr ? *input.bodyMask : FullHumanPoseMask();
}
} // namespace

AnimationMixerPlayable* AnimationMixerPlayable::Create(PlayableGraph& graph, int32_t inputCount)
{
    AnimationMixerPlayable* playable = graph.CreatePlayableOfType<AnimationMixerPlayable>();
    playable->SetInputCount(inputCount);
    return playable;
}

bool AnimationMixerPlayable::ConnectInput(Playable* source, int32_t inputPort, int32_t sourcePort)
{
    const bool connected = AnimationPlayable::ConnectInput(source, inputPort, sourcePort);
    if (connected)
    {
        m_ActiveWeights.reserve(size_t(GetInputCount()));
        m_ActiveInputs.reserve(size_t(GetInputCount()));
    }
    return connected;
}

void AnimationMixerPlayable::AllocateMemory(const AnimationBindingContext& context)
{
    if (IsMemoryAllocated())
        return;
    AnimationPlayable::AllocateMemory(context);
    if (context.valueConstant == nullptr)
        return;
    ravidez::memory::BlockAllocator& allocator = GetBindingAllocator();
    m_Weights = CreateValueArrayWeight(*context.valueConstant, allocator);
    m_OwnMask = CreateValueArrayMask(*context.valueConstant, allocator);
    const uint32_t flags = context.skipSecondPose ? ravidez::kNodeResultSingleHumanPose : 0;
    m_Scratch = ravidez::CreateAnimationNodeResult(*context.valueConstant, context.isHumanoid, flags, allocator);
    if (m_Weights == nullptr || m_OwnMask == nullptr || m_Scratch == nullptr)
        FatalErrorString("Out of memory for an animation mixer's results");
}

void AnimationMixerPlayable::FreeMemory()
{
    ReleaseBindingBlock();
    m_Weights = nullptr;
    m_OwnMask = nullptr;
    m_Scratch = nullptr;
    AnimationPlayable::FreeMemory();
}

void AnimationMixerPlayable::ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    Blend(context, input, out, true);
}

void AnimationMixerPlayable::ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    Blend(context, input, out, false);
}

void AnimationMixerPlayable::CollectActiveInputs()
{
    m_ActiveWeights.clear();
    m_ActiveInputs.clear();
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        const float weight = GetInputWeight(i);
        AnimationPlayable* source = weight > 0.0f ? FindAnimationInput(this, i) : nullptr;
        // An input still in its start delay plays nothing yet.
        if (source == nullptr || source->GetDelay() > 0.0)
            continue;
        m_ActiveWeights.push_back(weight);
        m_ActiveInputs.push_back(source);
    }
}

void AnimationMixerPlayable::Blend(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out, bool rootPass)
{
    const Pass pass = rootPass ? &AnimationPlayable::ProcessRootMotion : &AnimationPlayable::ProcessAnimation;
    ravidez::AnimationNodeResult& result = *out.result;
    CollectActiveInputs();
    if (m_ActiveInputs.empty() || m_Scratch == nullptr)
    {
        Empty(context, input, result, rootPass);
        return;
    }
    // The exact result of a lone full-weight input, with no blending error.
    if (m_ActiveInputs.size() == 1 && m_ActiveWeights[0] == 1.0f)
    {
        (m_ActiveInputs[0]->*pass)(context, input, out);
        return;
    }
    Prepare(context, input, result, rootPass);
    SetValueArrayWeight(*m_Weights, 0.0f);
    SetValueArrayMask(*m_Scratch->m_ValuesMask, 0);
    float total = 0.0f;
    for (size_t i = 0; i < m_ActiveInputs.size(); ++i)
    {
        AnimationResultHolder scratch{m_Scratch, 0, 0};
        (m_ActiveInputs[i]->*pass)(context, input, scratch);
        BlendInput(context, input, scratch, out, m_ActiveWeights[i], rootPass);
        total += m_ActiveWeights[i];
    }
    Finish(context, input, result, total, rootPass);
}

void AnimationMixerPlayable::Empty(const AnimationBindingContext& context, const AnimationPassInput& input, ravidez::AnimationNodeResult& result,
                                   bool rootPass) const
{
    if (!rootPass)
    {
        SetValueArrayMask(*result.m_ValuesMask, 0);
        ResetNodeHumanPoses(result);
        return;
    }
    if (context.hasRootTransformValues)
        SetXformMask(RootSlotsOf(context), *result.m_ValuesMask, 0);
    if (input.needsGenericValues)
        SetValueArrayMask(*result.m_ValuesMask, 0);
    // Nothing moves: last frame's motion must not be blended again.
    ResetNodeMotion(result);
}

void AnimationMixerPlayable::Prepare(const AnimationBindingContext& context, const AnimationPassInput& input, ravidez::AnimationNodeResult& result,
                                     bool rootPass)
{
    if (rootPass)
    {
        if (input.rootMotionRequested && result.m_Motion != nullptr)
            ClearRootMotionResultForAccumulation(*result.m_Motion, context.isHumanoid);
        if (context.hasRootTransformValues)
            SetXformMask(RootSlotsOf(context), *result.m_ValuesMask, 0);
        if (input.needsGenericValues)
            SetValueArrayMask(*result.m_ValuesMask, 0);
        return;
    }
    if (input.needsGenericValues)
        CopyValueArrayMask(*result.m_ValuesMask, *m_OwnMask);
    SetValueArrayMask(*result.m_ValuesMask, 0);
    if (context.isHumanoid)
        for (HumanPose* pose : {result.m_HumanPose, result.m_HumanPoseB})
            if (pose != nullptr)
                ClearHumanPoseAccumulator(*pose);
}

void AnimationMixerPlayable::BlendInput(const AnimationBindingContext& context, const AnimationPassInput& input, const AnimationResultHolder& scratch,
                                        AnimationResultHolder& out, float weight, bool rootPass)
{
    const ravidez::AnimationNodeResult& r = *scratch.result;
    ravidez::AnimationNodeResult& result = *out.result;
    if (rootPass)
    {
        result.m_MotionValid |= r.m_MotionValid;
        // An input that does not move counts as standing still.
        if (input.rootMotionRequested && result.m_Motion != nullptr && r.m_Motion != nullptr)
            AccumulateRootMotionResult(*result.m_Motion, *r.m_Motion, context.isHumanoid, BodyMaskOf(input), weight);
        if (input.needsGenericValues)
            ValueArrayAccumulate(*r.m_Values, *r.m_ValuesMask, *result.m_Values, *result.m_ValuesMask, *m_Weights, weight);
        else if (context.hasRootTransformValues)
            XformAccumulate(MarkedRootSlotsOf(context, *r.m_ValuesMask), *r.m_Values, *result.m_Values, *result.m_ValuesMask, *m_Weights, weight);
        return;
    }
    ValueArrayAccumulate(*r.m_Values, *r.m_ValuesMask, *result.m_Values, *result.m_ValuesMask, *m_Weights, weight);
    if (!context.isHumanoid)
        return;
    out.footIKRequested |= scratch.footIKRequested;
    out.secondRequest |= scratch.secondRequest;
    result.m_HumanPoseValid |= r.m_HumanPoseValid;
    if (r.m_HumanPose != nullptr && result.m_HumanPose != nullptr)
        AccumulateHumanPose(*result.m_HumanPose, *r.m_HumanPose, weight);
    if (r.m_HumanPoseB != nullptr && result.m_HumanPoseB != nullptr)
        AccumulateHumanPose(*result.m_HumanPoseB, *r.m_HumanPoseB, weight);
}

void AnimationMixerPlayable::Finish(const AnimationBindingContext& context, const AnimationPassInput& input, ravidez::AnimationNodeResult& result,
                                    float total, bool rootPass) const
{
    // An additive pass blends differences: the missing weight adds nothing.
    const ValueArray* defaults = input.additive ? nullptr : input.defaultValues != nullptr ? input.defaultValues : context.defaultValues;
    if (rootPass)
    {
        if (input.needsGenericValues)
            ValueArrayAddDefaults(defaults, *result.m_ValuesMask, *m_Weights, *result.m_Values);
        else if (context.hasRootTransformValues)
            XformAddDefaults(RootSlotsOf(context), defaults, *result.m_ValuesMask, *m_Weights, *result.m_Values);
        if (input.rootMotionRequested && result.m_Motion != nullptr)
            NormalizeRootMotionResult(*result.m_Motion, context.isHumanoid, BodyMaskOf(input), total);
        return;
    }
    ValueArrayAddDefaults(defaults, *result.m_ValuesMask, *m_Weights, *result.m_Values);
    if (input.needsGenericValues)
        FloatMaskOr(*m_OwnMask, *result.m_ValuesMask);
    if (context.isHumanoid)
        for (HumanPose* pose : {result.m_HumanPose, result.m_HumanPoseB})
            if (pose != nullptr)
                NormalizeHumanPoseAccumulation(*pose, total);
}
