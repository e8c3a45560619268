#include "game/services/input/MotionEffect.h"

#include "game/services/input/MotionTracker.h"

Ref<MotionTracker> MotionEffect::GetOrAddHost(Ref<RederEngine::GameObject> gameObject)
{
    Ref<MotionTracker> found = gameObject->GetComponent<MotionTracker>();
    return RederEngine::Object::OperatorBool(found) ? found : gameObject->AddComponent<MotionTracker>();
}

void MotionEffect::ctor(Ref<RederEngine::GameObject> gameObject)
{
    ctor(GetOrAddHost(gameObject));
}

Ref<RederEngine::Transform> MotionEffect::get_Transform()
{
    return host->cachedTransform;
}

void MotionEffect::ctor(Ref<MotionTracker> owner)
{
    host = owner;
    set_Enabled(true);
}

void MotionEffect::set_Enabled(bool value)
{
    if (!enabled && value)
        host->Register(this);
    enabled = value;
}

REDER_CLASS_BEGIN(MotionEffect, "", "MotionEffect")
    REDER_FIELD_ACCESS(enabled, kFieldPrivate);
    REDER_FIELD_ACCESS(host, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::GameObject>));
    REDER_CONSTRUCTOR(void(Ref<MotionTracker>));
    REDER_METHOD(GetOrAddHost);
    REDER_METHOD(get_Transform);
    REDER_METHOD(get_Enabled);
    REDER_METHOD(set_Enabled);
    REDER_METHOD(Step);
REDER_CLASS_END()
