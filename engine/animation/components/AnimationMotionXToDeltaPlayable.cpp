#include "engine/animation/components/AnimationMotionXToDeltaPlayable.h"

#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorHandleStore.h"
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
    if (node == nullptr)
        return;
    const math::xform nodeX = LocalX(*node);
    const int32_t positionSlot = context.rootPositionSlot;
    const int32_t rotationSlot = context.rootRotationSlot;
    const bool hasPosition = positionSlot != -1 && result.m_ValuesMask->m_PositionValues[positionSlot] != 0;
    const bool hasRotation = rotationSlot != -1 && result.m_ValuesMask->m_QuaternionValues[rotationSlot] != 0;
    if (!input.rootMotionRequested)
    {
        if (!m_AbsoluteMotion && (hasPosition || hasRotation))
            Rebase(nodeX, hasPosition, hasRotation, positionSlot, rotationSlot, *result.m_Values);
        return;
    }
    if (result.m_Motion == nullptr)
        return;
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
        result.m_Motion->horizontalWeight = 0.0f;
        result.m_MotionValid = 1;
    }
    if (animated)
        m_Reference = {current.t, current.q, nodeX.s};
}

// The first animated frame fixes where the animated root starts: at the Transform's own place.
void AnimationMotionXToDeltaPlayable::Rebase(const math::xform& node, bool hasPosition, bool hasRotation, int32_t positionSlot, int32_t rotationSlot,
                                             ValueArray& values)
{
    if (!m_HasReference)
    {
        m_HasReference = true;
        const math::float4 p0 = hasPosition ? values.m_PositionValues[positionSlot] : math::kZero4;
        const math::float4 r0 = hasRotation ? values.m_QuaternionValues[rotationSlot] : math::quatIdentity();
        const math::float4 scale = math::mul(node.s, math::inverseScale(node.s));
        const math::float4 rotation = math::quatMul(node.q, math::quatConjugate(r0));
        m_Reference = {node.t - math::quatRotate(rotation, math::mul(p0, scale)), rotation, scale};
    }
    if (hasPosition)
        values.m_PositionValues[positionSlot] = m_Reference.t + math::quatRotate(m_Reference.q, math::mul(values.m_PositionValues[positionSlot], m_Reference.s));
    if (hasRotation)
        values.m_QuaternionValues[rotationSlot] = math::quatMul(m_Reference.q, values.m_QuaternionValues[rotationSlot]);
}

void AnimationMotionXToDeltaPlayable::CollectClips(dynamic_array<AnimationClip*>& clips)
{
    AnimationPlayable::CollectClips(clips);
    clips.push_back(&GetRootClip());
}

AnimationClip& AnimationMotionXToDeltaPlayable::GetRootClip()
{
    // Hidden, not saved, not unloaded with the scene; made again if something destroyed it.
    constexpr uint32_t kRootClipHideFlags = 61;
    static PPtr<AnimationClip> s_RootClip;
    if (AnimationClip* clip = s_RootClip.Resolve())
        return *clip;
    AnimationClip& clip = *NewObject<AnimationClip>(kMemAnimation);
    clip.SetHideFlags(kRootClipHideFlags);
    clip.SetLegacy(false);
    AddBindingOnlyTransformCurve(clip, "", kStreamTransformPosition);
    AddBindingOnlyTransformCurve(clip, "", kStreamTransformRotation);
    clip.ClipWasModified();
    clip.GenerateMuscleClip();
    s_RootClip = PPtr<AnimationClip>(&clip);
    return clip;
}
