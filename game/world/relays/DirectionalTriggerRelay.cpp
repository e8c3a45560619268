#include "game/world/relays/DirectionalTriggerRelay.h"

#include <limits>
#include "api/core/Time.h"
#include "api/physics2d/Rigidbody2D.h"
#include "game/world/relays/PairMethodTooltip.h"

void DirectionalTriggerRelay::ctor()
{
    lastCall = -std::numeric_limits<float>::infinity(); // the first contact always calls
}

void DirectionalTriggerRelay::Start()
{
    cachedTransform = get_transform();
    if (!RederEngine::Object::OperatorBool(receiver))
        return;
    ManagedClass* const types[] = {System::Object::ClassOf()};
    method = FindNamedMethod(receiver, methodName, types, 1);
}

int32_t ContactFacing(const Ref<RederEngine::Collider2D>& collider, const Ref<RederEngine::Transform>& facing)
{
    Ref<RederEngine::Rigidbody2D> body = collider->get_attachedRigidbody();
    if (!RederEngine::Object::OperatorBool(body))
        return 0;
    const float vx = body->get_velocity().x;
    if (vx == 0.0f)
        return 0;
    return (vx > 0.0f) == (facing->get_localScale().x > 0.0f) ? 1 : -1;
}

void DirectionalTriggerRelay::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    const int32_t facing = ContactFacing(collider, cachedTransform);
    if (facing == 0)
        return;
    Ref<System::Object> argument = facing < 0 ? againstFacingArgument : withFacingArgument;
    const float now = RederEngine::Time::get_time();
    if (method == nullptr || !RederEngine::Object::OperatorBool(receiver) || now - lastCall <= kMinInterval)
        return;
    lastCall = now;
    void* arguments[] = {argument.Get()};
    InvokeNamedMethod(method, receiver, arguments, 1);
}

REDER_CLASS_BEGIN(DirectionalTriggerRelay, "", "DirectionalTriggerRelay")
    REDER_FIELD(withFacingArgument);
    REDER_FIELD(againstFacingArgument);
    REDER_FIELD(receiver);
    REDER_FIELD(methodName);
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_FIELD_ACCESS(lastCall, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()
