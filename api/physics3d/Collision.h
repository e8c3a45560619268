// RederEngine.Collision, the record a collision message carries, and RederEngine.ContactPoint.
// The engine fills a record's fields directly, so their layout is fixed.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class Collider;
class Rigidbody;

struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID; // 0 when the collider is absent
    int32_t m_OtherColliderInstanceID;
    float m_Separation;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_separation() const { return m_Separation; }
    Ref<Collider> get_thisCollider() const;
    Ref<Collider> get_otherCollider() const;
    static Ref<Collider> GetColliderByInstanceID(int32_t instanceID);
};

class Collision final : public System::Object
{
    REDER_CLASS(Collision, System::Object);

    Vector3 get_impulse() { return m_Impulse; }
    // The other side's velocity relative to the receiver's.
    Vector3 get_relativeVelocity() { return m_RelativeVelocity; }
    Ref<Rigidbody> get_rigidbody() { return m_Rigidbody; }
    Ref<Collider> get_collider() { return m_Collider; }
    // The other body's game object, else the other collider's.
    Ref<GameObject> get_gameObject();
    Ref<Transform> get_transform();
    int32_t get_contactCount() { return m_ContactCount; }
    // Made on first request from the first contactCount entries, the same array afterwards.
    Ref<System::Array<ContactPoint>> get_contacts();
    ContactPoint GetContact(int32_t index);

    Vector3 m_Impulse;
    Vector3 m_RelativeVelocity;
    Ref<Rigidbody> m_Rigidbody;
    Ref<Collider> m_Collider;
    int32_t m_ContactCount;
    Ref<System::Array<ContactPoint>> m_ReusedContacts;
    Ref<System::Array<ContactPoint>> m_LegacyContacts;
    Ref<System::Array<ContactPoint>> m_Contacts;
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::ContactPoint);
