#include "engine/physics3d/CollisionObjects.h"
#include <algorithm>
#include <bit>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/SimulationCallbacks.h"
#include "engine/physics3d/bindings/Physics3DABI.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"

namespace
{
constexpr int32_t kSharedContactsMinimum = 64;
const char* const kPhysicsModuleImage = "RederEngine.PhysicsModule.dll";

ManagedObjectHandle s_ReusedCollision;
ManagedObjectHandle s_ReusedContacts;

// 0 once the collider is gone.
int32_t LiveId(InstanceID id)
{
    return id != 0 && FindRegisteredObject(id) != nullptr ? id : 0;
}

System::Object* ManagedOf(InstanceID id)
{
    Object* native = id != 0 ? FindRegisteredObject(id) : nullptr;
    return native != nullptr ? GetOrCreateManagedObject(native) : nullptr;
}

icall::Vector3ABI ToABI(const Vector3f& v)
{
    return std::bit_cast<icall::Vector3ABI>(v);
}

void FillContactPoints(const CollisionRecord& record, System::ArrayBase* array)
{
    const int s = record.side == 0 ? 0 : 1;
    const float sign = s == 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < record.contacts.size(); ++i)
    {
        const ContactNode3D& contact = record.contacts[i];
        auto& element = *static_cast<icall::ContactPointABI*>(ManagedArrayElementAddress(array, int32_t(i), int32_t(sizeof(icall::ContactPointABI))));
        element.point = ToABI(contact.point);
        element.normal = ToABI(contact.normal * sign);
        element.thisCollider = LiveId(s == 0 ? contact.collider0 : contact.collider1);
        element.otherCollider = LiveId(s == 0 ? contact.collider1 : contact.collider0);
        element.separation = contact.separation;
    }
}

System::Object* CollisionMessageValue(const void* value)
{
    return MakeCollisionObject(*static_cast<const CollisionRecord*>(value));
}
} // namespace

System::Object* MakeCollisionObject(const CollisionRecord& record)
{
    ManagedClass* collisionClass = FindManagedClassOrLogError(kPhysicsModuleImage, "RederEngine", "Collision");
    ManagedClass* pointClass = FindManagedClassOrLogError(kPhysicsModuleImage, "RederEngine", "ContactPoint");
    if (collisionClass == nullptr || pointClass == nullptr)
        return nullptr;
    // The fields are written in place: a class of another layout would be overrun.
    if (ManagedClassElementSize(pointClass) != int32_t(sizeof(icall::ContactPointABI)) ||
        ManagedClassInstanceSize(collisionClass) < int32_t(icall::kCollisionFieldsOffsetABI + sizeof(icall::CollisionFieldsABI)))
    {
        ErrorString("The managed Collision or ContactPoint class does not have the engine's layout.");
        return nullptr;
    }
    const int s = record.side == 0 ? 0 : 1;
    const int o = 1 - s;
    const int32_t count = int32_t(record.contacts.size());
    PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool reuse = manager != nullptr && manager->GetReuseCollisionCallbacks();

    System::ArrayBase* points;
    System::Object* collision;
    if (reuse)
    {
        points = static_cast<System::ArrayBase*>(GetManagedObjectOfHandle(s_ReusedContacts));
        if (points == nullptr || int32_t(ManagedArrayLength(points)) < count)
        {
            const uint32_t length = uint32_t(points == nullptr ? std::max(kSharedContactsMinimum, count) : count);
            s_ReusedContacts.Release();
            points = NewManagedArray(pointClass, length);
            s_ReusedContacts.AcquireStrong(points);
        }
        collision = GetManagedObjectOfHandle(s_ReusedCollision);
        if (collision == nullptr)
        {
            collision = NewManagedObject(collisionClass);
            s_ReusedCollision.AcquireStrong(collision);
        }
    }
    else
    {
        points = NewManagedArray(pointClass, uint32_t(count));
        collision = NewManagedObject(collisionClass);
    }
    FillContactPoints(record, points);

    auto& fields = *reinterpret_cast<icall::CollisionFieldsABI*>(reinterpret_cast<char*>(collision) + icall::kCollisionFieldsOffsetABI);
    fields.impulse = ToABI(record.impulse);
    // Always the other side's velocity minus the receiver's.
    fields.relativeVelocity = ToABI(s == 1 ? record.relativeVelocity : -record.relativeVelocity);
    fields.rigidbody = ManagedOf(record.rigidbody[o]);
    fields.collider = ManagedOf(record.collider[o]);
    fields.contactCount = count;
    fields.sharedContacts = reuse ? points : nullptr;
    fields.ownContacts = reuse ? nullptr : points;
    fields.cachedContacts = nullptr;
    return collision;
}

void ReleaseReusedCollisionObjects()
{
    s_ReusedCollision.Release();
    s_ReusedContacts.Release();
}

void InstallCollisionObjectMaker()
{
    SetCollisionMessageConverter(&CollisionMessageValue);
    GetGlobalCallbacks().beforeScriptingDomainUnload.RegisterCallback(&ReleaseReusedCollisionObjects);
}

void RemoveCollisionObjectMaker()
{
    SetCollisionMessageConverter(nullptr);
    ReleaseReusedCollisionObjects();
    GetGlobalCallbacks().beforeScriptingDomainUnload.UnregisterCallback(&ReleaseReusedCollisionObjects);
}
