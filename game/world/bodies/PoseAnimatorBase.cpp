#include "game/world/bodies/PoseAnimatorBase.h"

#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/timing/TimedAction.h"

using RederEngine::Quaternion;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
constexpr float kPoseDefaultSpeed = 5.0f;
} // namespace

Ref<MoverPose> MoverPose::Clone()
{
    Ref<MoverPose> copy = New<MoverPose>();
    copy->x = x;
    copy->y = y;
    copy->angle = angle;
    copy->next = next;
    copy->delay = delay;
    copy->data = data;
    return copy;
}

void PoseAnimatorBase::ctor()
{
    speed = kPoseDefaultSpeed;
    state = -1;
    delay = -1.0f;
}

void PoseAnimatorBase::MoveTo(int32_t index)
{
    if (index == state)
        return;
    set_enabled(true);
    remaining = 1.0f / speed;
    state = index;
    delay = -1.0f;
    Begin();
}

void PoseAnimatorBase::MoveToAfterDelay(int32_t index, float seconds)
{
    delay = seconds;
    state = index;
    set_enabled(true);
}

void PoseAnimatorBase::JumpTo(int32_t index)
{
    state = index;
    set_enabled(false);
    OnArrived();
}

void PoseAnimatorBase::Tick()
{
    if (get_Paused())
        return;
    Advance(get_Unscaled() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime());
}

void PoseAnimatorBase::Advance(float deltaTime)
{
    if (delay > 0.0f)
    {
        delay -= deltaTime;
        if (delay <= 0.0f)
        {
            // The same-index test must not block the delayed start.
            const int32_t target = state;
            state = -1;
            MoveTo(target);
        }
        return;
    }
    remaining -= deltaTime;
    if (remaining <= 0.0f)
    {
        Apply(0.0f);
        set_enabled(false);
        OnArrived();
        return;
    }
    Apply(TimedAction::Ease(ease, remaining * speed));
}

void LocalPositionPoseAnimator::Begin()
{
    offset = target->get_localPosition() - (*positions)[state];
}

void LocalPositionPoseAnimator::JumpTo(int32_t index)
{
    PoseAnimatorBase::JumpTo(index);
    target->set_localPosition((*positions)[index]);
}

void LocalPositionPoseAnimator::Apply(float fraction)
{
    target->set_localPosition((*positions)[state] + offset * fraction);
}

REDER_CLASS_BEGIN(MoverPose, "", "MoverPose")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(angle);
    REDER_FIELD(next);
    REDER_FIELD(delay);
    REDER_FIELD(data);
    REDER_METHOD(Clone);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseAnimatorBase, "", "PoseAnimatorBase")
    d.Flags(kTypeAttributeAbstract);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(speed);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(modeFlags, kFieldPrivate);
    REDER_FIELD(ease);
    REDER_FIELD_ACCESS(delay, kFieldPrivate);
    REDER_FIELD_ACCESS(remaining, kFieldPrivate);
    REDER_METHOD(get_Duration);
    REDER_METHOD(set_Duration);
    REDER_METHOD(get_Unscaled);
    REDER_METHOD(get_Paused);
    REDER_METHOD(set_Paused);
    REDER_METHOD(MoveTo);
    REDER_METHOD(MoveToAfterDelay);
    REDER_METHOD(Stop);
    REDER_METHOD(Tick);
    REDER_METHOD(JumpTo);
    REDER_METHOD(OnArrived);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseAnimator, "", "PoseAnimator")
    d.Flags(kTypeAttributeAbstract);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LocalPositionPoseAnimator, "", "LocalPositionPoseAnimator")
    REDER_FIELD(target);
    REDER_FIELD(positions);
    REDER_FIELD_ACCESS(offset, kFieldPrivate);
REDER_CLASS_END()
