#include "engine/animation/components/AnimationRemoveScalePlayable.h"

#include "engine/animation/components/Animator.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"

namespace
{
// A zero component divides by 1.
float DivideBy(float v, float s)
{
    return s != 0.0f ? v / s : v;
}

math::float4 DivideBy(const math::float4& v, const Vector3f& s)
{
    return {DivideBy(v.x, s.x), DivideBy(v.y, s.y), DivideBy(v.z, s.z), v.w};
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
    const float humanScale = HumanScaleOf(context);
    Vector3f scale(humanScale, humanScale, humanScale);
    ravidez::AnimationNodeResult& result = *out.result;
    if (input.absoluteRootPass)
    {
        const int32_t slot = context.rootPositionSlot;
        if (slot != -1 && result.m_ValuesMask->m_PositionValues[slot] != 0)
        {
            // The absolute root is in the object's own scale too.
            if (Transform* node = context.animator != nullptr ? context.animator->GetGameObject().QueryComponent<Transform>() : nullptr)
                scale = Scale(scale, node->GetLocalScale());
            result.m_Values->m_PositionValues[slot] = DivideBy(result.m_Values->m_PositionValues[slot], scale);
        }
    }
    else if (result.m_Motion != nullptr)
        result.m_Motion->deltaPosition = DivideBy(result.m_Motion->deltaPosition, scale);
    // A delta taken apart from the feet leaves no pivot to correct.
    if (result.m_Motion != nullptr)
        result.m_Motion->horizontalWeight = 0.0f;
}
