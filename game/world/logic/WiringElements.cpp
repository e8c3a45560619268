#include "game/world/logic/WiringElements.h"

#include "api/core/GameObject.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/session/wiring/ObjectWiring.h"

using RederEngine::Transform;
using RederEngine::Vector3;

Ref<System::Object> InputRouterElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    const int32_t k = inputId - routeBaseId;
    if (k == kSelectInput)
    {
        selectedTarget = ObjectWiring::ReadInteger(value);
        return nullptr;
    }
    if (k == kToggleInput)
    {
        selectedTarget = ~selectedTarget;
        return nullptr;
    }
    if (selectedTarget < 0)
    {
        selectedTarget = ~selectedTarget;
        for (const Ref<LevelElement>& target : *routeTargets)
            target->OnInput(inputId, value);
        return nullptr;
    }
    return (*routeTargets)[selectedTarget]->OnInput(inputId, value);
}

Ref<System::Object> InputRelayElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    return relayTarget->OnInput(inputId, value);
}

Ref<System::Object> TransformControlElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    Ref<Transform> t = controlledTransform;
    switch (inputId)
    {
    case 1:
        t->set_position(Unbox<Vector3>(value));
        return nullptr;
    case 2:
    case 3:
    case 4:
    {
        Vector3 local = t->get_localPosition();
        const float v = Unbox<float>(value);
        (inputId == 2 ? local.x : inputId == 3 ? local.y : local.z) = v;
        t->set_localPosition(local);
        return nullptr;
    }
    case 5:
    case 6:
        t->get_gameObject()->SetActive(inputId == 5);
        return nullptr;
    case 7:
        ObjectWiring::Fire(this, 0, Box(t->get_position()));
        return nullptr;
    case 8:
        t->set_position(t->get_position() + Unbox<Vector3>(value));
        return nullptr;
    case 9:
        return Box(t->get_position());
    case 10:
        t->SetParent(Cast<Transform>(value), true);
        return nullptr;
    case 11:
    {
        Ref<RederEngine::Rigidbody2D> body = t->get_gameObject()->AddComponent<RederEngine::Rigidbody2D>();
        body->SetKinematic(true);
        body->set_interpolation(RederEngine::RigidbodyInterpolation2D::Interpolate);
        ObjectWiring::Fire(this, 1, body);
        return body;
    }
    default:
        controlledTransform = Cast<Transform>(value);
        return nullptr;
    }
}

Ref<System::Object> VectorSplitElement::OnInput(int32_t, Ref<System::Object> value)
{
    const Vector3 v = Unbox<Vector3>(value);
    ObjectWiring::Fire(this, 0, Box(v.x));
    ObjectWiring::Fire(this, 1, Box(v.y));
    ObjectWiring::Fire(this, 2, Box(v.z));
    return nullptr;
}

REDER_CLASS_BEGIN(InputRouterElement, "", "InputRouterElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(routeTargets);
    REDER_FIELD(selectedTarget);
    REDER_FIELD(routeBaseId);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InputRelayElement, "", "InputRelayElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(relayTarget);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TransformControlElement, "", "TransformControlElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(controlledTransform);
    REDER_FIELD(extra);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(get_Extra);
    REDER_METHOD(set_Extra);
REDER_CLASS_END()

REDER_CLASS_BEGIN(VectorSplitElement, "", "VectorSplitElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(extra);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(get_Extra);
    REDER_METHOD(set_Extra);
REDER_CLASS_END()
