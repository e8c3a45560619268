// What scripts see of a collider pair's contacts: the managed ContactPoint2D records and the
// managed Collision2D object that every collision message carries.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector2.h"

struct ContactPair2D;
struct ContactSlot2D;
typedef int32_t InstanceID;
namespace System
{
class ArrayBase;
}

// The managed ContactPoint2D, field for field.
struct ScriptingContactPoint2D
{
    Vector2f point;
    Vector2f normal;
    Vector2f relativeVelocity;
    float separation;
    float normalImpulse;
    float tangentImpulse;
    InstanceID collider;
    InstanceID otherCollider;
    InstanceID rigidbody;
    InstanceID otherRigidbody;
    int32_t enabled;
};
static_assert(sizeof(ScriptingContactPoint2D) == 56, "the managed ContactPoint2D is 56 bytes");

// The managed Collision2D's fields, which follow its 16-byte object header; the manager writes
// them in place.
struct ScriptingCollision2DFields
{
    InstanceID collider;
    InstanceID otherCollider;
    InstanceID rigidbody;
    InstanceID otherRigidbody;
    Vector2f relativeVelocity;
    int32_t enabled;
    int32_t contactCount;
    System::ArrayBase* sharedContacts; // reused from message to message, at least contactCount long
    System::ArrayBase* ownContacts;    // exactly contactCount long
};
inline constexpr int32_t kCollision2DFieldsOffset = 16;

// The IDs of a pair as one side sees it: "collider" is the other side's.
struct ContactReportIds2D
{
    InstanceID collider;
    InstanceID otherCollider;
    InstanceID rigidbody;
    InstanceID otherRigidbody;
};
ContactReportIds2D GetContactReportIds2D(const ContactPair2D& pair, bool fromB);

int32_t CountContactPoints2D(const ContactPair2D& pair);
// Writes the slot's points as seen from one side (collider B sees the normal and the relative
// velocities negated); answers how many it wrote, at most capacity.
int32_t WriteSlotContactPoints2D(const ContactSlot2D& slot, bool fromB, const ContactReportIds2D& ids, int32_t enabled,
                                 ScriptingContactPoint2D* out, int32_t capacity);
