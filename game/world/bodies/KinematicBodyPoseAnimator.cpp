#include "game/world/bodies/KinematicBodyPoseAnimator.h"

#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::Quaternion;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kPoseDegreesToRadians = 0.017453292f;

Vector3 AnchoredWithZ(const Ref<RederEngine::RectTransform>& rect)
{
    const Vector2 anchored = rect->get_anchoredPosition();
    return {anchored.x, anchored.y, rect->get_localPosition().z};
}

void SetAnchoredWithZ(const Ref<RederEngine::RectTransform>& rect, Vector3 value)
{
    rect->set_anchoredPosition({value.x, value.y});
    Vector3 local = rect->get_localPosition();
    local.z = value.z;
    rect->set_localPosition(local);
}
} // namespace
void AnchoredPositionPoseAnimator::Begin()
{
    offset = AnchoredWithZ(target) - (*positions)[state];
}

void AnchoredPositionPoseAnimator::JumpTo(int32_t index)
{
    PoseAnimatorBase::JumpTo(index);
    const Vector3 p = (*positions)[index];
    target->set_anchoredPosition({p.x, p.y});
}

void AnchoredPositionPoseAnimator::Apply(float fraction)
{
    SetAnchoredWithZ(target, (*positions)[state] + offset * fraction);
}

void RotationPoseAnimator::Begin()
{
    start = target->get_localRotation();
}

void RotationPoseAnimator::JumpTo(int32_t index)
{
    PoseAnimatorBase::JumpTo(index);
    target->set_localRotation((*rotations)[index]);
}

void RotationPoseAnimator::Apply(float fraction)
{
    target->set_localRotation(Quaternion::Lerp((*rotations)[state], start, fraction));
}

void KinematicBodyPoseAnimator::FixedUpdate()
{
    set_Paused(!body || !body->get_simulated());
    Tick();
}

void KinematicBodyPoseAnimator::Begin()
{
    Ref<MoverPose> pose = (*poses)[state];
    pointOffset = body->get_position() - Vector2{pose->x, pose->y};
    angleOffset = body->get_rotation() - pose->angle;
}

void KinematicBodyPoseAnimator::JumpTo(int32_t index)
{
    Ref<MoverPose> pose = (*poses)[index];
    body->set_position({pose->x, pose->y});
    body->set_rotation(pose->angle);
    PoseAnimatorBase::JumpTo(index);
}

void KinematicBodyPoseAnimator::Apply(float fraction)
{
    // A stopped clock gives no step to reach the point in: nothing is written rather than an
    // infinite velocity.
    const float dt = Time::get_deltaTime();
    if (dt <= 0.0f)
        return;
    Ref<MoverPose> pose = (*poses)[state];
    const Vector2 target = Vector2{pose->x, pose->y} + pointOffset * fraction;
    body->set_velocity((target - body->get_position()) / dt);
    if (rotate)
        body->set_angularVelocity((pose->angle + angleOffset * fraction - body->get_rotation()) / dt);
}

void KinematicBodyPoseAnimator::OnArrived()
{
    if (body)
    {
        body->set_velocity({0.0f, 0.0f});
        body->set_angularVelocity(0.0f);
    }
    if (arrived)
        arrived->Invoke(state);
    Ref<MoverPose> pose = (*poses)[state];
    if (pose->next < 0)
        return;
    const float wait = extraWait + pose->delay;
    if (Time::get_deltaTime() > wait)
        MoveTo(pose->next);
    else
        MoveToAfterDelay(pose->next, wait);
}

void KinematicBodyPoseAnimator::Place(int32_t index)
{
    Ref<MoverPose> pose = (*poses)[index];
    Ref<RederEngine::Transform> transform = body->get_transform();
    transform->set_position({pose->x, pose->y, transform->get_position().z});
    if (rotate)
        transform->set_rotation(GameUtils::RotationZ(pose->angle * kPoseDegreesToRadians));
    state = index;
    set_enabled(false);
    PoseAnimatorBase::OnArrived();
}

void PoseAnimatorGroup::JumpAllToFirst()
{
    for (int32_t i = 0; animators && i < animators->get_Length(); ++i)
        (*animators)[i]->JumpTo(0);
}

void PoseAnimatorGroup::MoveAllTo(int32_t index)
{
    for (int32_t i = 0; animators && i < animators->get_Length(); ++i)
        (*animators)[i]->MoveTo(index);
}

REDER_CLASS_BEGIN(AnchoredPositionPoseAnimator, "", "AnchoredPositionPoseAnimator")
    REDER_FIELD(target);
    REDER_FIELD(positions);
    REDER_FIELD_ACCESS(offset, kFieldPrivate);
REDER_CLASS_END()
REDER_CLASS_BEGIN(RotationPoseAnimator, "", "RotationPoseAnimator")
    REDER_FIELD(target);
    REDER_FIELD(rotations);
    REDER_FIELD_ACCESS(start, kFieldPrivate);
REDER_CLASS_END()
REDER_CLASS_BEGIN(KinematicBodyPoseAnimator, "", "KinematicBodyPoseAnimator")
    REDER_FIELD(poses);
    REDER_FIELD(rotate);
    REDER_FIELD(body);
    REDER_FIELD_ACCESS(angleOffset, kFieldPrivate);
    REDER_FIELD_ACCESS(pointOffset, kFieldPrivate);
    REDER_FIELD(extraWait);
    REDER_FIELD(arrived);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(Place);
REDER_CLASS_END()
REDER_CLASS_BEGIN(PoseAnimatorGroup, "", "PoseAnimatorGroup")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(animators);
    REDER_METHOD(JumpAllToFirst);
    REDER_METHOD(MoveAllTo);
REDER_CLASS_END()
