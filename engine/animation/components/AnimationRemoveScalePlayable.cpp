#include "engine/animation/components/AnimationRemoveScalePlayable.h"

#include "engine/animation/playables/PlayableGraph.h"

namespace
{
// A zero component divides by 1.
math::float4 DivideBy(const math::float4& v, float s)
{
    return s != 0.0f ? math::float4{v.x / s, v.y / s, v.z / s, v.w} : v;
}
} // namespace

AnimationRemoveScalePlayable* AnimationRemoveScalePlayable::Create(PlayableGraph& graph)
{
    AnimationRemoveScalePlayable* playable = graph.CreatePlayableOfType<AnimationRemoveScalePlayable>();
    playable->SetInputCount(1);
    playable->SetPropagateSetTime(true);
    return playable;
}

void AnimationRemoveScalePlayable::ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    AnimationPlayable::ProcessRootMotion(context, input, out);
    if (!input.rootMotionRequested)
        return;
    const float scale = HumanScaleOf(context);
    ravidez::AnimationNodeResult& result = *out.result;
    if (input.absoluteRootPass)
    {
        const int32_t slot = context.rootPositionSlot;
        if (slot != -1 && result.m_ValuesMask->m_PositionValues[slot] != 0)
            result.m_Values->m_PositionValues[slot] = DivideBy(result.m_Values->m_PositionValues[slot], scale);
        return;
    }
    if (result.m_Motion != nullptr)
        result.m_Motion->deltaPosition = DivideBy(result.m_Motion->deltaPosition, scale);
}
