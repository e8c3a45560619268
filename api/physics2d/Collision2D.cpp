#include "api/physics2d/Collision2D.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(ContactPoint2D) == sizeof(icall::ContactPoint2DABI), "contacts cross byte for byte");
static_assert(offsetof(ContactPoint2D, separation) == 24 && offsetof(ContactPoint2D, collider) == 36 && offsetof(ContactPoint2D, enabled) == 52);
// The physics manager writes these fields by offset. offsetof on a polymorphic class is
// conditionally supported; both compilers we build with support it (as in ManagedLayout.cpp).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Collision2D, m_Collider) == 16 && offsetof(Collision2D, m_OtherCollider) == 20);
static_assert(offsetof(Collision2D, m_Rigidbody) == 24 && offsetof(Collision2D, m_OtherRigidbody) == 28);
static_assert(offsetof(Collision2D, m_RelativeVelocity) == 32 && offsetof(Collision2D, m_Enabled) == 40);
static_assert(offsetof(Collision2D, m_ContactCount) == 44 && offsetof(Collision2D, m_ReusedContacts) == 48);
static_assert(offsetof(Collision2D, m_LegacyContacts) == 56 && sizeof(Collision2D) == 64);
#pragma GCC diagnostic pop

namespace
{
Ref<Collider2D> Collider2DOfInstanceID(int32_t instanceID)
{
    return As<Collider2D>(RederEngine::Object::FindObjectFromInstanceID(instanceID));
}
} // namespace

Ref<Collider2D> ContactPoint2D::get_collider() const { return Collider2DOfInstanceID(collider); }
Ref<Collider2D> ContactPoint2D::get_otherCollider() const { return Collider2DOfInstanceID(otherCollider); }

Ref<Collider2D> Collision2D::get_collider() { return Collider2DOfInstanceID(m_Collider); }

Ref<Rigidbody2D> Collision2D::get_rigidbody()
{
    Ref<RederEngine::Object> found = RederEngine::Object::FindObjectFromInstanceID(m_Rigidbody);
    if (found.Get() == nullptr || found->GetManagedClass() != Rigidbody2D::ClassOf())
        return Ref<Rigidbody2D>();
    return static_cast<Rigidbody2D*>(found.Get());
}

Ref<Transform> Collision2D::get_transform()
{
    Ref<Rigidbody2D> body = get_rigidbody();
    if (RederEngine::Object::OperatorNotEquals(body, nullptr))
        return body->get_transform();
    return get_collider()->get_transform();
}

Ref<GameObject> Collision2D::get_gameObject()
{
    Ref<Rigidbody2D> body = get_rigidbody();
    if (RederEngine::Object::OperatorNotEquals(body, nullptr))
        return body->get_gameObject();
    return get_collider()->get_gameObject();
}

Ref<System::Array<ContactPoint2D>> Collision2D::get_contacts()
{
    return m_LegacyContacts.Get() != nullptr ? m_LegacyContacts : m_ReusedContacts;
}

int32_t Collision2D::GetContacts(Ref<System::Array<ContactPoint2D>> contacts)
{
    if (contacts.Get() == nullptr)
        ThrowNew<System::NullReferenceException>(Str("Cannot get contacts into a null array."));
    Ref<System::Array<ContactPoint2D>> source = get_contacts();
    const int32_t available = source.Get() != nullptr ? std::min(m_ContactCount, source->get_Length()) : 0;
    const int32_t count = std::max(0, std::min(available, contacts->get_Length()));
    if (count > 0)
        std::memmove(contacts->Data(), source->Data(), size_t(count) * sizeof(ContactPoint2D));
    return count;
}

REDER_CLASS_BEGIN(Collision2D, "RederEngine", "Collision2D")
    REDER_FIELD_ACCESS(m_Collider, kFieldAssembly);
    REDER_FIELD_ACCESS(m_OtherCollider, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Rigidbody, kFieldAssembly);
    REDER_FIELD_ACCESS(m_OtherRigidbody, kFieldAssembly);
    REDER_FIELD_ACCESS(m_RelativeVelocity, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Enabled, kFieldAssembly);
    REDER_FIELD_ACCESS(m_ContactCount, kFieldAssembly);
    REDER_FIELD_ACCESS(m_ReusedContacts, kFieldAssembly);
    REDER_FIELD_ACCESS(m_LegacyContacts, kFieldAssembly);
    REDER_METHOD(get_collider);
    REDER_METHOD(get_rigidbody);
    REDER_METHOD(get_transform);
    REDER_METHOD(get_gameObject);
    REDER_METHOD(get_relativeVelocity);
    REDER_METHOD(get_contacts);
    REDER_METHOD(GetContacts);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::ContactPoint2D, "RederEngine", "ContactPoint2D")
    d.PointerFree();
    REDER_FIELD_ACCESS(point, kFieldAssembly);
    REDER_FIELD_ACCESS(normal, kFieldAssembly);
    REDER_FIELD_ACCESS(relativeVelocity, kFieldAssembly);
    REDER_FIELD_ACCESS(separation, kFieldAssembly);
    REDER_FIELD_ACCESS(normalImpulse, kFieldAssembly);
    REDER_FIELD_ACCESS(tangentImpulse, kFieldAssembly);
    REDER_FIELD_ACCESS(collider, kFieldAssembly);
    REDER_FIELD_ACCESS(otherCollider, kFieldAssembly);
    REDER_FIELD_ACCESS(rigidbody, kFieldAssembly);
    REDER_FIELD_ACCESS(otherRigidbody, kFieldAssembly);
    REDER_FIELD_ACCESS(enabled, kFieldAssembly);
    REDER_METHOD(get_point);
    REDER_METHOD(get_normal);
    REDER_METHOD(get_collider);
    REDER_METHOD(get_otherCollider);
REDER_VALUE_TYPE_END()
