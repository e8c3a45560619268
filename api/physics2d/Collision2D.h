// RederEngine.Collision2D, the report a collision message carries, and RederEngine.ContactPoint2D.
// The physics manager fills a report's fields directly, so their layout is fixed.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class Collider2D;
class Rigidbody2D;

struct ContactPoint2D
{
    Vector2 point;
    Vector2 normal;
    Vector2 relativeVelocity;
    float separation;
    float normalImpulse;
    float tangentImpulse;
    int32_t collider;       // InstanceIDs, 0 for none
    int32_t otherCollider;
    int32_t rigidbody;
    int32_t otherRigidbody;
    int32_t enabled;

    Vector2 get_point() const { return point; }
    Vector2 get_normal() const { return normal; }
    Ref<Collider2D> get_collider() const;
    Ref<Collider2D> get_otherCollider() const;
};

class Collision2D final : public System::Object
{
    REDER_CLASS(Collision2D, System::Object);

    Ref<Collider2D> get_collider();
    // Only a RederEngine.Rigidbody2D itself; null for a collider without a body.
    Ref<Rigidbody2D> get_rigidbody();
    // The body's when it is alive, else the collider's; System.NullReferenceException without either.
    Ref<Transform> get_transform();
    Ref<GameObject> get_gameObject();
    Vector2 get_relativeVelocity() { return m_RelativeVelocity; }
    Ref<System::Array<ContactPoint2D>> get_contacts();
    // Copies min(contact count, contacts.Length) records from index 0 and answers how many.
    int32_t GetContacts(Ref<System::Array<ContactPoint2D>> contacts);

    int32_t m_Collider;
    int32_t m_OtherCollider;
    int32_t m_Rigidbody;
    int32_t m_OtherRigidbody;
    Vector2 m_RelativeVelocity;
    int32_t m_Enabled;
    int32_t m_ContactCount;
    Ref<System::Array<ContactPoint2D>> m_ReusedContacts; // at least m_ContactCount long, shared between reports
    Ref<System::Array<ContactPoint2D>> m_LegacyContacts; // exactly m_ContactCount long, this report's own
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::ContactPoint2D);
