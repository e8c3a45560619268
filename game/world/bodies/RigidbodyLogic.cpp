#include "game/world/bodies/RigidbodyLogic.h"

#include "api/core/GameObject.h"
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/utils/GameUtils.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/session/wiring/ObjectWiring.h"

using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{
Vector2 FlatValue(const Ref<System::Object>& value)
{
    const Vector3 v = Unbox<Vector3>(value);
    return {v.x, v.y};
}

Ref<System::Object> BoxFlat(Vector2 p)
{
    return Box(Vector3{p.x, p.y, 0.0f});
}
} // namespace

Ref<System::Object> RigidbodyForceElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId == 1)
        force = Unbox<Vector3>(value);
    else
        body = Cast<Rigidbody2D>(value);
    set_enabled(Object::OperatorBool(body) && force.x * force.x + force.y * force.y + force.z * force.z > kMinForceSquared);
    return nullptr;
}

void RigidbodyForceElement::FixedUpdate()
{
    body->AddForce({force.x, force.y}, RederEngine::ForceMode2D::Force);
}

Ref<Rigidbody2D> RigidbodyOperationsElement::Body()
{
    if (!Object::OperatorBool(body))
        ThrowNew<System::NullReferenceException>(Str("the rigidbody operation needs a body"));
    return body;
}

Ref<System::Object> RigidbodyOperationsElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId < 1 || inputId > kLastOperation ? 0 : inputId)
    {
    case 0:
        body = Cast<Rigidbody2D>(value);
        if (Object::OperatorBool(body))
            ObjectWiring::Fire(this, 0, BoxFlat(body->get_position()));
        break;
    case 1:
        Body()->MovePosition(FlatValue(value));
        break;
    case 2:
        Body()->set_velocity({0.0f, 0.0f});
        break;
    case 3:
        Body()->SetKinematic(true);
        break;
    case 4:
        Body()->SetKinematic(false);
        break;
    case 5:
        Body()->set_velocity(FlatValue(value));
        break;
    case 6:
        ObjectWiring::Fire(this, 1, BoxFlat(Body()->get_velocity()));
        break;
    case 7:
        Body()->set_angularVelocity(Unbox<float>(value));
        break;
    case 8:
        ObjectWiring::Fire(this, Object::OperatorBool(body) && !body->IsKinematic() ? 3 : 2, nullptr);
        break;
    case 9:
        return Box(Body()->get_transform()->get_localScale());
    case 10:
        Body()->set_angularDrag(Unbox<float>(value));
        break;
    case 11:
        Body()->set_position(FlatValue(value));
        break;
    case 12:
        return BoxFlat(Body()->get_position());
    case 13:
        JoinTo(Cast<Rigidbody2D>(value));
        break;
    case 14:
        return Box(Body()->get_angularVelocity());
    case 15:
        Body()->WakeUp();
        break;
    case 16:
        Body()->get_gameObject()->SetActive(false);
        break;
    case 17:
        Body()->get_gameObject()->SetActive(true);
        break;
    case 18:
        return Box(Body()->get_mass());
    case 19:
        Body()->set_mass(Unbox<float>(value));
        break;
    case 20:
        Body()->set_simulated(true);
        break;
    case 21:
        Body()->set_simulated(false);
        break;
    }
    return nullptr;
}

void RigidbodyOperationsElement::JoinTo(Ref<Rigidbody2D> other)
{
    if (!Object::OperatorBool(other))
        ThrowNew<System::NullReferenceException>(Str("a joint needs a connected body"));
    Ref<RederEngine::FixedJoint2D> joint = Body()->get_gameObject()->AddComponent<RederEngine::FixedJoint2D>();
    joint->set_autoConfigureConnectedAnchor(false);
    joint->set_connectedBody(other);
    GameUtils::AlignConnectedAnchor(joint, body);
}

Ref<RederEngine::Transform> RigidbodyOperationsElement::GetReferenceTransform(Ref<LevelSpace> space)
{
    return Object::OperatorBool(reference) ? reference : PointElement::GetReferenceTransform(space);
}

Ref<System::Object> RigidbodyHashSetElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId != 0)
        return nullptr;
    Ref<Rigidbody2D> added = Cast<Rigidbody2D>(value);
    if (members->Contains(added))
        return nullptr;
    if (ignoreMemberCollisions && Object::OperatorBool(added))
    {
        if (!newColliders)
        {
            newColliders = New<System::Collections::Generic::List<RederEngine::Collider2D>>(2);
            memberColliders = New<System::Collections::Generic::List<RederEngine::Collider2D>>(2);
        }
        added->get_gameObject()->GetComponents<RederEngine::Collider2D>(newColliders);
        for (const auto& member : *members)
        {
            if (!Object::OperatorBool(member))
                continue;
            member->get_gameObject()->GetComponents<RederEngine::Collider2D>(memberColliders);
            for (int32_t i = 0; i < newColliders->get_Count(); ++i)
                for (int32_t j = 0; j < memberColliders->get_Count(); ++j)
                {
                    Ref<RederEngine::Collider2D> a = newColliders->get_Item(i);
                    Ref<RederEngine::Collider2D> b = memberColliders->get_Item(j);
                    if (!a->get_isTrigger() && !b->get_isTrigger())
                        RederEngine::Physics2D::IgnoreCollision(a, b);
                }
        }
    }
    members->Add(added);
    return nullptr;
}

Ref<System::Object> RigidbodyToTransformElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (!value)
        return nullptr;
    if (inputId == 1)
        ObjectWiring::Fire(this, 1, Cast<Rigidbody2D>(value)->get_transform());
    else if (inputId == 0)
        ObjectWiring::Fire(this, 0, Cast<RederEngine::Transform>(value)->GetComponent<Rigidbody2D>());
    return nullptr;
}

Ref<RederEngine::Transform> RigidbodyToTransformElement::GetReferenceTransform(Ref<LevelSpace> space)
{
    return Object::OperatorBool(reference) ? reference : PointElement::GetReferenceTransform(space);
}

REDER_CLASS_BEGIN(RigidbodyForceElement, "", "RigidbodyForceElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(force);
    REDER_FIELD(body);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(Awake);
    REDER_METHOD(FixedUpdate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RigidbodyOperationsElement, "", "RigidbodyOperationsElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(body);
    REDER_FIELD(reference);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(GetReferenceTransform);
    REDER_METHOD(get_Reference);
    REDER_METHOD(set_Reference);
    REDER_METHOD(JoinTo);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RigidbodyHashSetElement, "", "RigidbodyHashSetElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(members);
    REDER_FIELD(ignoreMemberCollisions);
    REDER_FIELD_ACCESS(newColliders, kFieldPrivate);
    REDER_FIELD_ACCESS(memberColliders, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RigidbodyToTransformElement, "", "RigidbodyToTransformElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(reference);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(GetReferenceTransform);
    REDER_METHOD(get_Reference);
    REDER_METHOD(set_Reference);
REDER_CLASS_END()
