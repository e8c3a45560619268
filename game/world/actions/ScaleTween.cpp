#include "game/world/actions/ScaleTween.h"

#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void ScaleTween::ctor(Ref<RederEngine::Transform> scaled, float seconds, RederEngine::Vector3 scale)
{
    TimedAction::ctor(seconds);
    target = scaled;
    targetScale = scale;
}

void ScaleTween::Start()
{
    if (!RederEngine::Object::OperatorBool(target))
        return;
    delta = targetScale - target->get_localScale();
    TimedAction::Start();
}

void ScaleTween::Apply(float, float progress)
{
    if (!RederEngine::Object::OperatorBool(target))
    {
        Stop();
        return;
    }
    target->set_localScale(delta * (progress - 1.0f) + targetScale);
}

REDER_CLASS_BEGIN(ScaleTween, "", "ScaleTween")
    REDER_FIELD_ACCESS(targetScale, kFieldPrivate);
    REDER_FIELD_ACCESS(delta, kFieldPrivate);
    REDER_FIELD_ACCESS(target, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Apply);
    REDER_METHOD(StartScale);
REDER_CLASS_END()
