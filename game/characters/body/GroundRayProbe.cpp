#include "game/characters/body/GroundRayProbe.h"

#include "api/core/GameObject.h"
#include "api/core/Object.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
bool OnObjectOf(const Ref<RederEngine::Component>& component, const Ref<RederEngine::Component>& owner)
{
    return RederEngine::Object::OperatorBool(component) && component->get_gameObject().Get() == owner->get_gameObject().Get();
}
} // namespace
void OffsetStack::Apply(float x)
{
    for (int32_t i = 0; i < items->get_Length(); ++i)
    {
        const Ref<OffsetItem> item = (*items)[i];
        item->transform->set_localPosition({0.0f, -item->factor * x, item->z});
    }
}

void GroundRayProbe::Awake()
{
    if (!RederEngine::Object::OperatorBool(probeTransform))
        probeTransform = get_transform();
    if (!RederEngine::Object::OperatorBool(body))
    {
        body = GetComponent<RederEngine::Rigidbody2D>();
        if (!RederEngine::Object::OperatorBool(body))
            body = get_gameObject()->AddComponent<RederEngine::Rigidbody2D>();
    }
    flag = false;
}

void GroundRayProbe::SetProbeTransform(Ref<RederEngine::Transform> value)
{
    if (!OnObjectOf(value, this))
        ThrowNew<System::InvalidOperationException>(Str("GroundRayProbe: the probe transform must be the probe's own object's"));
    probeTransform = value;
}

void GroundRayProbe::SetBody(Ref<RederEngine::Rigidbody2D> value)
{
    if (!OnObjectOf(value, this))
        ThrowNew<System::InvalidOperationException>(Str("GroundRayProbe: the body must be the probe's own object's"));
    body = value;
}

float GroundRayProbe::RayLength()
{
    return probeTransform->get_localScale().x * lengthFactor;
}

void GroundRayProbe::Probe()
{
    const RederEngine::Vector3 origin = probeTransform->TransformPoint({offset.x, offset.y, 0.0f});
    const RederEngine::Vector3 up = probeTransform->get_upDirection();
    const RederEngine::RaycastHit2D hit = RederEngine::Physics2D::Raycast({origin.x, origin.y}, {-up.x, -up.y}, RayLength(), layerMask);
    grounded = RederEngine::Object::OperatorBool(hit.get_collider());
    // Only a probe listener is told; any other object set as the listener is left alone.
    if (Ref<IGroundProbeListener> told = As<IGroundProbeListener>(listener))
        told->OnGroundProbed(this);
}

REDER_CLASS_BEGIN(OffsetStack, "", "OffsetStack")
    REDER_FIELD(items);
    REDER_METHOD(Apply);
REDER_CLASS_END()
REDER_CLASS_BEGIN(IGroundProbeListener, "", "IGroundProbeListener")
    REDER_METHOD(OnGroundProbed);
REDER_CLASS_END()
REDER_CLASS_BEGIN(GroundRayProbe, "", "GroundRayProbe")
    REDER_FIELD(probeTransform);
    REDER_FIELD(listener);
    REDER_FIELD(flag);
    REDER_FIELD(body);
    REDER_FIELD(grounded);
    REDER_FIELD(offset);
    REDER_FIELD(lengthFactor);
    REDER_FIELD(layerMask);
    REDER_METHOD(Awake);
    REDER_METHOD(SetProbeTransform);
    REDER_METHOD(SetBody);
    REDER_METHOD(RayLength);
    REDER_METHOD(Probe);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(get_Listener);
    REDER_METHOD(set_Listener);
REDER_CLASS_END()
