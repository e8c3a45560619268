#include "engine/animation/components/AnimationMotionXToDeltaPlayable.h"

#include "engine/animation/components/Animator.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"

namespace
{
math::xform LocalX(Transform& transform)
{
    const Vector3f t = transform.GetLocalPosition();
    const Quaternionf q = transform.GetLocalRotation();
    const Vector3f s = transform.GetLocalScale();
    return {{t.x, t.y, t.z, 0.0f}, {q.x, q.y, q.z, q.w}, {s.x, s.y, s.z, 1.0f}};
}
} // namespace

AnimationMotionXToDeltaPlayable* AnimationMotionXToDeltaPlayable::Create(PlayableGraph& graph)
{
    AnimationMotionXToDeltaPlayable* playable = graph.CreatePlayableOfType<AnimationMotionXToDeltaPlayable>();
    playable->SetInputCount(1);
    return playable;
}

void AnimationMotionXToDeltaPlayable::ProcessRootMotion(const AnimationBindingContext& context, const AnimationPassInput& input, AnimationResultHolder& out)
{
    // The inputs write the absolute root into the root values.
    AnimationPassInput absolute = input;
    absolute.absoluteRootPass = true;
    AnimationPlayable::ProcessRootMotion(context, absolute, out);
    Transform* node = context.animator != nullptr ? context.animator->GetGameObject().QueryComponent<Transform>() : nullptr;
    ravidez::AnimationNodeResult& result = *out.result;
    if (node == nullptr || !input.rootMotionRequested || result.m_Motion == nullptr)
        return;
    const math::xform nodeX = LocalX(*node);
    const int32_t positionSlot = context.rootPositionSlot;
    const int32_t rotationSlot = context.rootRotationSlot;
    const bool hasPosition = positionSlot != -1 && result.m_ValuesMask->m_PositionValues[positionSlot] != 0;
    const bool hasRotation = rotationSlot != -1 && result.m_ValuesMask->m_QuaternionValues[rotationSlot] != 0;
    math::xform current = nodeX;
    if (hasPosition)
        current.t = result.m_Values->m_PositionValues[positionSlot];
    if (hasRotation)
        current.q = result.m_Values->m_QuaternionValues[rotationSlot];

    bool ready = m_HasReference;
    if (m_AbsoluteMotion)
    {
        m_Reference = nodeX;
        for (Transform* parent = node->GetParent(); parent != nullptr; parent = parent->GetParent())
        {
            const math::xform parentX = LocalX(*parent);
            m_Reference = math::xformCompose(parentX, m_Reference);
            current = math::xformCompose(parentX, current);
        }
        ready = true;
    }
    const bool animated = hasPosition || hasRotation;
    m_HasReference = animated;
    if (animated && ready)
    {
        const math::xform delta = math::xformRelative(m_Reference, current);
        const float humanScale = HumanScaleOf(context);
        result.m_Motion->deltaPosition = {delta.t.x / humanScale, delta.t.y / humanScale, delta.t.z / humanScale, 0.0f};
        result.m_Motion->deltaRotation = delta.q;
        result.m_Motion->deltaTime = input.poseSettings != nullptr ? input.poseSettings->m_DeltaTime : 0.0f;
        result.m_MotionValid = 1;
    }
    if (animated)
        m_Reference = {current.t, current.q, nodeX.s};
}
