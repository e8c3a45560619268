#include "engine/animation/components/AnimationOffsetPlayable.h"

#include "engine/animation/playables/PlayableGraph.h"

AnimationOffsetPlayable* AnimationOffsetPlayable::Create(PlayableGraph& graph, const math::float4& position, const math::float4& rotation)
{
    AnimationOffsetPlayable* playable = graph.CreatePlayableOfType<AnimationOffsetPlayable>();
    playable->SetInputCount(1);
    playable->SetPropagateSetTime(true);
    playable->m_Position = position;
    playable->m_Rotation = rotation;
    return playable;
}

math::float4 AnimationOffsetPlayable::GetRotation() const
{
    const math::float4& q = m_Rotation;
    if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w <= 1e-30f)
        return math::quatIdentity();
    return math::quatNormalize(q);
}

void AnimationOffsetPlayable::ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    AnimationPlayable::ProcessRootMotion(context, input, out);
    ravidez::AnimationNodeResult& result = *out.result;
    const math::float4 rotation = GetRotation();
    if (const int32_t slot = context.rootPositionSlot; slot != -1)
    {
        const math::float4 p = result.m_ValuesMask->m_PositionValues[slot] != 0 ? result.m_Values->m_PositionValues[slot] : math::float4{0.0f, 0.0f, 0.0f, 0.0f};
        result.m_Values->m_PositionValues[slot] = m_Position + math::quatRotate(rotation, p);
        result.m_ValuesMask->m_PositionValues[slot] = 1;
    }
    if (const int32_t slot = context.rootRotationSlot; slot != -1)
    {
        const math::float4 q = result.m_ValuesMask->m_QuaternionValues[slot] != 0 ? result.m_Values->m_QuaternionValues[slot] : math::quatIdentity();
        result.m_Values->m_QuaternionValues[slot] = math::quatMul(rotation, q);
        result.m_ValuesMask->m_QuaternionValues[slot] = 1;
    }
}
