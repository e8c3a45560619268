#include "game/session/wiring/ObjectOperationsElement.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/wiring/LevelSpace.h"
#include "engine/scripting/runtime/ManagedStreams.h"

void PointElement::set_LocalPoint(RederEngine::Vector3 p)
{
    pointX = p.x;
    pointY = p.y;
    set_Z(p.z);
}

Ref<RederEngine::Transform> PointElement::GetReferenceTransform(Ref<LevelSpace> space)
{
    return TargetedElement::ResolveTransform(this, space);
}

RederEngine::Vector3 PointElement::GetWorldPoint(Ref<LevelSpace> space)
{
    return GetReferenceTransform(space)->TransformPoint(get_LocalPoint());
}

void PointElement::SetWorldPoint(Ref<LevelSpace> space, RederEngine::Vector3 world)
{
    const RederEngine::Vector3 local = GetReferenceTransform(space)->InverseTransformPoint(world);
    pointX = local.x;
    pointY = local.y;
    set_Z(local.z);
}

void ObjectOperationsElement::set_TargetTransform(Ref<RederEngine::Transform> value)
{
    if (!RederEngine::Object::OperatorBool(value) || value->get_gameObject().Get() != get_gameObject().Get())
    {
        const std::string transform = value ? value->ToString()->ToUtf8() : std::string("null");
        const std::string object = RederEngine::Object::OperatorBool(value) ? std::to_string(value->get_gameObject()->GetInstanceID()) : std::string("none");
        const std::string message = "The target transform of " + ToString()->ToUtf8() + " (instance " + std::to_string(GetInstanceID()) +
                                    ") must be one of its own object, not " + transform + " (object " + object + ")";
        ThrowNew<System::InvalidOperationException>(Str(message.c_str()));
    }
    targetTransform = value;
}

bool ObjectOperationsElement::get_HasBody()
{
    return RederEngine::Object::OperatorBool(body);
}

void ObjectOperationsElement::set_HasBody(bool value)
{
    if (value)
    {
        body = get_gameObject()->GetComponent<RederEngine::Rigidbody2D>();
        if (!RederEngine::Object::OperatorBool(body))
            body = get_gameObject()->AddComponent<RederEngine::Rigidbody2D>();
    }
    else if (get_HasBody())
        RederEngine::Object::Destroy(body);
}

Ref<System::Object> ObjectOperationsElement::GetSlotValue(int32_t slot)
{
    if (slot == 0)
        return targetTransform;
    if (slot == 1)
        return body;
    return nullptr;
}

void ObjectOperationsElement::Prepare(Ref<LevelSpace> space)
{
    if (outputs)
    {
        FireOutputAt(0, targetTransform);
        FireOutputAt(1, body);
    }
    for (int32_t i = 0; dependents && i < dependents->get_Length(); ++i)
        Cast<BodyDependent>((*dependents)[i])->PrepareDependent(space, Cast<BodyDependent>((*dependents)[i])->get_DependentName());
}

Ref<System::Object> ObjectOperationsElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 1:
        body->set_bodyType(RederEngine::RigidbodyType2D::Kinematic);
        break;
    case 2:
        get_gameObject()->SetActive(true);
        break;
    case 3:
        get_gameObject()->SetActive(false);
        break;
    case 4:
    {
        const float z = Unbox<float>(value);
        RederEngine::Vector3 local = targetTransform->get_localPosition();
        local.z = z;
        targetTransform->set_localPosition(local);
        break;
    }
    case 5:
    {
        Ref<RederEngine::Transform> parent = value ? Cast<RederEngine::Transform>(value) : nullptr;
        targetTransform->SetParent(parent);
        if (!body)
            body = parent ? parent->GetComponent<RederEngine::Rigidbody2D>() : nullptr;
        break;
    }
    case 6:
        FireOutputAt(1, body);
        break;
    default:
        body->set_bodyType(RederEngine::RigidbodyType2D::Dynamic);
        break;
    }
    return nullptr;
}

Ref<System::String> ObjectOperationsElement::DisplayName()
{
    if (dependents && dependents->get_Length() == 1)
    {
        Ref<System::String> name = Cast<BodyDependent>((*dependents)[0])->get_DependentName();
        if (name && name->get_Length() > 0)
            return name;
    }
    return Str("body");
}

void ObjectOperationsElement::Awake()
{
    if (!RederEngine::Object::OperatorBool(targetTransform))
        targetTransform = get_transform();
}

Ref<RederEngine::Transform> TargetedElement::ResolveTransform(const Ref<LevelElement>& element, const Ref<LevelSpace>& space)
{
    if (space)
        return space->get_SpaceRoot();
    return element->get_transform();
}

Ref<RederEngine::Transform> TargetedElement::ReferenceOrOwnTransform(const Ref<LevelElement>& element, const Ref<RederEngine::Component>& reference)
{
    if (reference)
        return reference->get_transform();
    return element->get_transform();
}

Ref<System::String> TargetedElement::Describe()
{
    return GetType()->get_Name();
}

REDER_CLASS_BEGIN(BodyDependent, "", "BodyDependent")
    REDER_METHOD(PrepareDependent);
    REDER_METHOD(get_DependentName);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PointElement, "", "PointElement")
    REDER_FIELD(pointX);
    REDER_FIELD(pointY);
    REDER_METHOD(get_LocalPoint);
    REDER_METHOD(set_LocalPoint);
    REDER_METHOD(GetReferenceTransform);
    REDER_METHOD(get_Z);
    REDER_METHOD(set_Z);
    REDER_METHOD(GetWorldPoint);
    REDER_METHOD(SetWorldPoint);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ObjectOperationsElement, "", "ObjectOperationsElement")
    REDER_FIELD(body);
    REDER_FIELD(dependents);
    REDER_FIELD(targetTransform);
    REDER_METHOD(get_Body);
    REDER_METHOD(get_TargetTransform);
    REDER_METHOD(set_TargetTransform);
    REDER_METHOD(get_HasBody);
    REDER_METHOD(set_HasBody);
    REDER_METHOD(GetSlotValue);
    REDER_METHOD(get_LocalPosition);
    REDER_METHOD(set_LocalPosition);
    REDER_METHOD(Prepare);
    REDER_METHOD(OnInput);
    REDER_METHOD(DisplayName);
    REDER_METHOD(Awake);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TargetedElement, "", "TargetedElement")
    REDER_METHOD(ResolveTransform);
    REDER_METHOD(ReferenceOrOwnTransform);
    REDER_METHOD(Describe);
REDER_CLASS_END()
