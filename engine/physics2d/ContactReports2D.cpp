#include "engine/physics2d/ContactReports2D.h"
#include <algorithm>
#include <cstddef>
#include "engine/core/logging/LogAssert.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsContacts2D.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

static_assert(offsetof(ScriptingContactPoint2D, relativeVelocity) == 16 && offsetof(ScriptingContactPoint2D, collider) == 36 &&
                  offsetof(ScriptingContactPoint2D, enabled) == 52,
              "the managed ContactPoint2D's layout");
static_assert(offsetof(ScriptingCollision2DFields, relativeVelocity) == 16 && offsetof(ScriptingCollision2DFields, contactCount) == 28 &&
                  offsetof(ScriptingCollision2DFields, sharedContacts) == 32 && offsetof(ScriptingCollision2DFields, ownContacts) == 40,
              "the managed Collision2D's layout");

namespace
{
constexpr int32_t kSharedContactsMinimum2D = 128;
const char* const kPhysics2DModuleImage = "RederEngine.Physics2DModule.dll";

InstanceID ReportIdOf2D(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

ScriptingContactPoint2D* ReportPointAt2D(System::ArrayBase* array, int32_t index)
{
    return static_cast<ScriptingContactPoint2D*>(ManagedArrayElementAddress(array, index, int32_t(sizeof(ScriptingContactPoint2D))));
}
} // namespace

ContactReportIds2D GetContactReportIds2D(const ContactPair2D& pair, bool fromB)
{
    InstanceID colliderA = ReportIdOf2D(pair.colliderA), colliderB = ReportIdOf2D(pair.colliderB);
    InstanceID rigidbodyA = ReportIdOf2D(pair.rigidbodyA), rigidbodyB = ReportIdOf2D(pair.rigidbodyB);
    if (fromB)
        return ContactReportIds2D{colliderA, colliderB, rigidbodyA, rigidbodyB};
    return ContactReportIds2D{colliderB, colliderA, rigidbodyB, rigidbodyA};
}

int32_t CountContactPoints2D(const ContactPair2D& pair)
{
    int32_t count = 0;
    for (int32_t i = 0; i < pair.slotCount; ++i)
        count += pair.slots[i].pointCount;
    return count;
}

int32_t WriteSlotContactPoints2D(const ContactSlot2D& slot, bool fromB, const ContactReportIds2D& ids, int32_t enabled,
                                 ScriptingContactPoint2D* out, int32_t capacity)
{
    int32_t count = std::min(std::min(slot.pointCount, 2), capacity);
    float sign = fromB ? -1.0f : 1.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingContactPoint2D& point = out[i];
        point.point = slot.points[i];
        point.normal = slot.normal * sign;
        point.relativeVelocity = slot.relativeVelocities[i] * sign;
        point.separation = slot.separations[i];
        point.normalImpulse = slot.normalImpulses[i];
        point.tangentImpulse = slot.tangentImpulses[i];
        point.collider = ids.collider;
        point.otherCollider = ids.otherCollider;
        point.rigidbody = ids.rigidbody;
        point.otherRigidbody = ids.otherRigidbody;
        point.enabled = enabled;
    }
    return std::max(count, 0);
}

System::Object* PhysicsManager2D::CreateCollision2D(const ContactPair2D& pair)
{
    ManagedClass* collisionClass = FindManagedClassOrLogError(kPhysics2DModuleImage, "RederEngine", "Collision2D");
    ManagedClass* pointClass = FindManagedClassOrLogError(kPhysics2DModuleImage, "RederEngine", "ContactPoint2D");
    if (collisionClass == nullptr || pointClass == nullptr)
        return nullptr;
    // The fields are written in place: a class of another layout would be overrun.
    if (ManagedClassElementSize(pointClass) != int32_t(sizeof(ScriptingContactPoint2D)) ||
        ManagedClassInstanceSize(collisionClass) < kCollision2DFieldsOffset + int32_t(sizeof(ScriptingCollision2DFields)))
    {
        ErrorString("The managed Collision2D or ContactPoint2D class does not have the engine's layout.");
        return nullptr;
    }
    bool fromB = pair.receiver == pair.colliderB;
    ContactReportIds2D ids = GetContactReportIds2D(pair, fromB);
    int32_t count = CountContactPoints2D(pair);
    Physics2DSettings* settings = GetPhysics2DSettings();
    bool reuse = settings != nullptr && settings->GetReuseCollisionCallbacks();

    System::ArrayBase* points;
    System::Object* collision;
    if (reuse)
    {
        points = static_cast<System::ArrayBase*>(GetManagedObjectOfHandle(m_ReusedContacts));
        if (points == nullptr || int32_t(ManagedArrayLength(points)) < count)
        {
            uint32_t length = uint32_t(points == nullptr ? std::max(kSharedContactsMinimum2D, count) : count);
            m_ReusedContacts.Release();
            points = NewManagedArray(pointClass, length);
            m_ReusedContacts.AcquireStrong(points);
        }
        collision = GetManagedObjectOfHandle(m_ReusedCollision);
        if (collision == nullptr)
        {
            collision = NewManagedObject(collisionClass);
            m_ReusedCollision.AcquireStrong(collision);
        }
    }
    else
    {
        points = NewManagedArray(pointClass, uint32_t(count));
        collision = NewManagedObject(collisionClass);
    }

    int32_t written = 0;
    for (int32_t i = 0; i < pair.slotCount && written < count; ++i)
        written += WriteSlotContactPoints2D(pair.slots[i], fromB, ids, pair.enabled, ReportPointAt2D(points, written), count - written);

    ScriptingCollision2DFields& fields = *reinterpret_cast<ScriptingCollision2DFields*>(reinterpret_cast<char*>(collision) + kCollision2DFieldsOffset);
    fields.collider = ids.collider;
    fields.otherCollider = ids.otherCollider;
    fields.rigidbody = ids.rigidbody;
    fields.otherRigidbody = ids.otherRigidbody;
    fields.relativeVelocity = pair.slotCount > 0 ? pair.slots[0].relativeVelocities[0] * (fromB ? -1.0f : 1.0f) : Vector2f(0.0f, 0.0f);
    fields.enabled = pair.enabled;
    fields.contactCount = count;
    fields.sharedContacts = reuse ? points : nullptr;
    fields.ownContacts = reuse ? nullptr : points;
    return collision;
}

void PhysicsManager2D::ReleaseCollisionCache()
{
    m_ReusedCollision.Release();
    m_ReusedContacts.Release();
}
