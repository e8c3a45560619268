#include "game/dev/RotateToAction.h"

void RotateToAction::Init(Ref<RederEngine::Transform> transform, float seconds, float x, float y, float z)
{
    TimedAction::ctor(seconds);
    target = transform;
    targetAngles = {x, y, z};
}

void RotateToAction::Start()
{
    const RederEngine::Vector3 current = target->get_localEulerDegrees();
    delta = {targetAngles.x - current.x, targetAngles.y - current.y, targetAngles.z - current.z};
    TimedAction::Start();
}

void RotateToAction::Apply(float, float progress)
{
    if (!RederEngine::Object::OperatorBool(target))
    {
        Stop();
        return;
    }
    const float left = 1.0f - progress;
    target->set_localEulerDegrees({targetAngles.x - delta.x * left, targetAngles.y - delta.y * left, targetAngles.z - delta.z * left});
}

REDER_CLASS_BEGIN(RotateToAction, "", "RotateToAction")
    REDER_FIELD(targetAngles);
    REDER_FIELD(delta);
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Init);
    REDER_METHOD(Start);
    REDER_METHOD(Apply);
    REDER_METHOD(get_StartAngles);
    REDER_METHOD(get_TargetTransform);
REDER_CLASS_END()
