#include "game/world/actions/TransformTweens.h"

#include <cmath>
#include "api/core/Time.h"
#include "game/services/input/MotionTracker.h"

using RederEngine::Vector3;

void SidewaysOscillator::ctor(Ref<RederEngine::GameObject> gameObject)
{
    MotionEffect::ctor(gameObject);
    CaptureStart();
}

void SidewaysOscillator::ctor(Ref<MotionTracker> owner)
{
    MotionEffect::ctor(owner);
    CaptureStart();
}

void SidewaysOscillator::CaptureStart()
{
    elapsed = 0.0f;
    start = host->get_transform()->get_localPosition();
}

float SidewaysOscillator::Wave(float cycles)
{
    const float f = (cycles - std::floor(cycles)) * 4.0f;
    return (f > 2.0f ? 4.0f - f : f) - 1.0f;
}

void SidewaysOscillator::Update()
{
    elapsed += RederEngine::Time::get_deltaTime();
    const float wave = Wave(elapsed * frequency);
    const Vector3 d = host->get_Direction();
    const Vector3 side{d.y, -d.x, d.z};
    host->get_transform()->set_localPosition(Vector3::Add(start, Vector3::Multiply(side, wave * amplitude)));
}

void AxisRotationAction::ctor(Ref<RederEngine::GameObject> turned, float start, float end, float x, float y, float z, float seconds)
{
    TimedAction::ctor(seconds);
    target = turned;
    SetAngles(start, end);
    axis = {x, y, z};
}

void AxisRotationAction::SetAngles(float start, float end)
{
    startAngle = start;
    range = end - start;
}

void AxisRotationAction::Apply(float, float progress)
{
    target->get_transform()->set_localRotation(RederEngine::Quaternion::AngleAxis(startAngle + range * progress, axis));
}

void RotationLerpAction::ctor(Ref<RederEngine::Transform> turned, RederEngine::Quaternion fromRotation, RederEngine::Quaternion toRotation, float seconds)
{
    TimedAction::ctor(seconds);
    target = turned;
    from = fromRotation;
    to = toRotation;
}

void RotationLerpAction::ctor(Ref<RederEngine::Transform> turned, RederEngine::Quaternion toRotation, float seconds)
{
    ctor(turned, turned->get_localRotation(), toRotation, seconds);
}

void RotationLerpAction::Apply(float, float progress)
{
    target->set_localRotation(RederEngine::Quaternion::Lerp(from, to, progress));
}

TouchPlacement TransformPlacement::get_Placement()
{
    const Vector3 position = transform->get_localPosition();
    const Vector3 scale = transform->get_localScale();
    return {scale.x, scale.y, position.x, position.y, false};
}

void TransformPlacement::set_Placement(TouchPlacement value)
{
    transform->set_localPosition({value.positionX, value.positionY, transform->get_localPosition().z});
    transform->set_localScale({value.scaleX, value.scaleY, 1.0f});
}

REDER_CLASS_BEGIN(SidewaysOscillator, "", "SidewaysOscillator")
    REDER_FIELD(frequency);
    REDER_FIELD(amplitude);
    REDER_FIELD(start);
    REDER_FIELD(elapsed);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::GameObject>));
    REDER_CONSTRUCTOR(void(Ref<MotionTracker>));
    REDER_METHOD(CaptureStart);
    REDER_METHOD(Step);
    REDER_METHOD(Update);
    REDER_METHOD(Wave);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AxisRotationAction, "", "AxisRotationAction")
    REDER_FIELD(startAngle);
    REDER_FIELD(range);
    REDER_FIELD(target);
    REDER_FIELD(axis);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::GameObject>, float, float, float, float, float, float));
    REDER_METHOD(SetAngles);
    REDER_METHOD(Apply);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RotationLerpAction, "", "RotationLerpAction")
    REDER_FIELD(from);
    REDER_FIELD(to);
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Transform>, RederEngine::Quaternion, RederEngine::Quaternion, float));
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Transform>, RederEngine::Quaternion, float));
    REDER_METHOD(Apply);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TransformPlacement, "", "TransformPlacement")
    REDER_FIELD(transform);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Transform>));
    REDER_METHOD(get_Placement);
    REDER_METHOD(set_Placement);
REDER_CLASS_END()
