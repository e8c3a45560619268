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
static_assert(offsetof(ContactPoint2D, normal) == offsetof(icall::ContactPoint2DABI, normal) &&
              offsetof(ContactPoint2D, relativeVelocity) == offsetof(icall::ContactPoint2DABI, relativeVelocity) &&
              offsetof(ContactPoint2D, separation) == offsetof(icall::ContactPoint2DABI, separation) &&
              offsetof(ContactPoint2D, tangentImpulse) == offsetof(icall::ContactPoint2DABI, tangentImpulse) &&
              offsetof(ContactPoint2D, collider) == offsetof(icall::ContactPoint2DABI, collider) &&
              offsetof(ContactPoint2D, otherRigidbody) == offsetof(icall::ContactPoint2DABI, otherRigidbody) &&
              offsetof(ContactPoint2D, enabled) == offsetof(icall::ContactPoint2DABI, enabled));
// The physics manager writes these fields by offset. offsetof on a polymorphic class is
// conditionally supported; both compilers we build with support it (as in ManagedLayout.cpp).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr size_t Collision2DFieldOffset(size_t fieldOffset) { return icall::kCollision2DFieldsOffsetABI + fieldOffset; }
static_assert(offsetof(Collision2D, m_Collider) == Collision2DFieldOffset(offsetof(icall::Collision2DFieldsABI, collider)) &&
              offsetof(Collision2D, m_OtherCollider) == Collision2DFieldOffset(offsetof(icall::Collision2DFieldsABI, otherCollider)) &&
              offsetof(Collision2D, m_Rigidbody) == Collision2DFieldOffset(offsetof(icall::Collision2DFieldsABI, rigidbody)) &&
              offsetof(Collision2D, m_OtherRigidbody) == Collision2DFieldOffset(offsetof(icall::Collision2DFieldsABI, otherRigidbody)) &&
              offsetof(Collision2D, m_RelativeVelocity) == Collision2DFieldOffset(offsetof(icall::Collision2DFieldsABI, relativeVelocity)) &&
              offsetof(Collision2D, m_Enabled) == Collision2DFieldOffset(offsetof(icall::Collision2DFieldsABI, enabled)) &&
              offsetof(Collision2D, m_ContactCount) == Collision2DFieldOffset(offsetof(icall::Collision2DFieldsABI, contactCount)) &&
              offsetof(Collision2D, m_ReusedContacts) == Collision2DFieldOffset(offsetof(icall::Collision2DFieldsABI, sharedContacts)) &&
              offsetof(Collision2D, m_LegacyContacts) == Collision2DFieldOffset(offsetof(icall::Collision2DFieldsABI, ownContacts)) &&
              sizeof(Collision2D) == Collision2DFieldOffset(sizeof(icall::Collision2DFieldsABI)));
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
