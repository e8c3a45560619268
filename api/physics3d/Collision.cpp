#include "api/physics3d/Collision.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics3d/Collider.h"
#include "api/physics3d/Rigidbody.h"
#include "engine/physics3d/bindings/Physics3DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
static_assert(sizeof(ContactPoint) == sizeof(icall::ContactPointABI) && offsetof(ContactPoint, m_ThisColliderInstanceID) == 24 &&
                  offsetof(ContactPoint, m_Separation) == 32,
              "contacts cross byte for byte");
// The engine writes these fields by offset. offsetof on a polymorphic class is conditionally
// supported; both compilers we build with support it (as in ManagedLayout.cpp).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr size_t CollisionFieldOffset(size_t fieldOffset) { return icall::kCollisionFieldsOffsetABI + fieldOffset; }
static_assert(offsetof(Collision, m_Impulse) == CollisionFieldOffset(offsetof(icall::CollisionFieldsABI, impulse)) &&
              offsetof(Collision, m_RelativeVelocity) == CollisionFieldOffset(offsetof(icall::CollisionFieldsABI, relativeVelocity)) &&
              offsetof(Collision, m_Rigidbody) == CollisionFieldOffset(offsetof(icall::CollisionFieldsABI, rigidbody)) &&
              offsetof(Collision, m_Collider) == CollisionFieldOffset(offsetof(icall::CollisionFieldsABI, collider)) &&
              offsetof(Collision, m_ContactCount) == CollisionFieldOffset(offsetof(icall::CollisionFieldsABI, contactCount)) &&
              offsetof(Collision, m_ReusedContacts) == CollisionFieldOffset(offsetof(icall::CollisionFieldsABI, sharedContacts)) &&
              offsetof(Collision, m_LegacyContacts) == CollisionFieldOffset(offsetof(icall::CollisionFieldsABI, ownContacts)) &&
              offsetof(Collision, m_Contacts) == CollisionFieldOffset(offsetof(icall::CollisionFieldsABI, cachedContacts)) &&
              sizeof(Collision) == CollisionFieldOffset(sizeof(icall::CollisionFieldsABI)));
#pragma GCC diagnostic pop

Ref<Collider> ContactPoint::GetColliderByInstanceID(int32_t instanceID)
{
    return static_cast<Collider*>(InternalCall<icall::ContactPoint_GetColliderByInstanceID>()(instanceID));
}

Ref<Collider> ContactPoint::get_thisCollider() const { return GetColliderByInstanceID(m_ThisColliderInstanceID); }
Ref<Collider> ContactPoint::get_otherCollider() const { return GetColliderByInstanceID(m_OtherColliderInstanceID); }

Ref<GameObject> Collision::get_gameObject()
{
    if (RederEngine::Object::OperatorNotEquals(m_Rigidbody, nullptr))
        return m_Rigidbody->get_gameObject();
    return m_Collider->get_gameObject();
}

Ref<Transform> Collision::get_transform()
{
    if (RederEngine::Object::OperatorNotEquals(m_Rigidbody, nullptr))
        return m_Rigidbody->get_transform();
    return m_Collider->get_transform();
}

Ref<System::Array<ContactPoint>> Collision::get_contacts()
{
    if (m_Contacts.Get() != nullptr)
        return m_Contacts;
    Ref<System::Array<ContactPoint>> source = m_LegacyContacts.Get() != nullptr ? m_LegacyContacts : m_ReusedContacts;
    const int32_t count = source.Get() != nullptr ? std::max(0, std::min(m_ContactCount, source->get_Length())) : 0;
    m_Contacts = System::Array<ContactPoint>::New(count);
    if (count > 0)
        std::memcpy(m_Contacts->Data(), source->Data(), size_t(count) * sizeof(ContactPoint));
    return m_Contacts;
}

ContactPoint Collision::GetContact(int32_t index)
{
    return (*get_contacts().Get())[index];
}

REDER_CLASS_BEGIN(Collision, "RederEngine", "Collision")
    REDER_FIELD_ACCESS(m_Impulse, kFieldAssembly);
    REDER_FIELD_ACCESS(m_RelativeVelocity, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Rigidbody, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Collider, kFieldAssembly);
    REDER_FIELD_ACCESS(m_ContactCount, kFieldAssembly);
    REDER_FIELD_ACCESS(m_ReusedContacts, kFieldAssembly);
    REDER_FIELD_ACCESS(m_LegacyContacts, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Contacts, kFieldPrivate);
    REDER_METHOD(get_impulse);
    REDER_METHOD(get_relativeVelocity);
    REDER_METHOD(get_rigidbody);
    REDER_METHOD(get_collider);
    REDER_METHOD(get_gameObject);
    REDER_METHOD(get_transform);
    REDER_METHOD(get_contactCount);
    REDER_METHOD(get_contacts);
    REDER_METHOD(GetContact);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::ContactPoint, "RederEngine", "ContactPoint")
    d.PointerFree();
    REDER_FIELD_ACCESS(m_Point, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Normal, kFieldAssembly);
    REDER_FIELD_ACCESS(m_ThisColliderInstanceID, kFieldAssembly);
    REDER_FIELD_ACCESS(m_OtherColliderInstanceID, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Separation, kFieldAssembly);
    REDER_METHOD(get_point);
    REDER_METHOD(get_normal);
    REDER_METHOD(get_separation);
    REDER_METHOD(get_thisCollider);
    REDER_METHOD(get_otherCollider);
    REDER_METHOD(GetColliderByInstanceID);
    REDER_INTERNAL_CALL_SITE(icall::ContactPoint_GetColliderByInstanceID);
REDER_VALUE_TYPE_END()
