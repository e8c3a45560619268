// The object registry: instance IDs, the map from ID to object, one set of live objects per
// runtime type, object creation through a type's factory, lookup, collection and destruction.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/Object.h"

class Mutex;

// Engine calls refused at the moment (a global bit set).
enum ExecutionRestrictions : uint32_t
{
    kRestrictImmediateDestroy = 1,
    kRestrictSendMessage = 4, // messages to GameObjects log a warning (objects are being awakened)
};

// Run by the registry's run-time initialisation node (priority 0): makes the type registry, the
// ID map and the per-type sets, and registers Object first. Clean-up frees them.
void InitializeObjectRegistry();
void CleanupObjectRegistry();

// Guards the ID map and the per-type sets during registration and destruction. Where both are
// held, the persistent manager's lock is taken first.
Mutex& GetObjectMutex();

// Gives the object the next run-time ID (-12, -14, ...), writes its runtime type index and registers it.
Object* AllocateInstanceID(Object* object);
Object* AllocateInstanceIDNoLock(Object* object);
// The next run-time ID, for numbers that must never meet an object's.
InstanceID NextInstanceID();
// For objects whose ID is already set (loaded objects).
void RegisterObject(Object* object);
void RegisterObjectNoLock(Object* object);
// Writes the runtime type index first (objects made on the loading thread); no lock.
void RegisterLoadedObject(Object* object);
// Takes the object out of the ID map and its per-type set and runs the unregister steps of the
// destroy sequence without freeing it; the caller holds the object mutex.
void UnregisterObject(Object* object);

// Makes an object of typeToProduce and registers it as the creation mode says; null when the
// type has no factory, the factory fails or the object is not of requiredType.
Object* ProduceObject(const TypeRecord* requiredType, const TypeRecord* typeToProduce, InstanceID instanceID, MemLabelId label,
                      ObjectCreationMode mode);
template<class T>
T* NewObject(MemLabelId label = kMemBaseObject)
{
    return static_cast<T*>(ProduceObject(TypeOf<T>(), TypeOf<T>(), 0, label, kCreateObjectDefault));
}

void SetIsPersistent(Object* object, bool persistent);

// The dereference of every object reference: 0 gives null, a registered ID its object, an ID
// above 0 the object the persistent manager loads for it.
Object* ResolveInstanceID(InstanceID id);
Object* LoadObjectByInstanceID(InstanceID id);
Object* FindObjectThreadSafe(InstanceID id, bool fromLoadingThread);
Object* ResolveInstanceIDLocked(InstanceID id, bool threaded);
bool IsObjectAvailable(InstanceID id);
// True while an object is registered under the ID; never loads.
bool IsRegisteredInstanceID(InstanceID id);
// Counts every object taken out of the registry: a batch that saw it unchanged knows none of its
// objects went.
uint64_t GetRegistryRemovalCount();
// The object registered under the ID, or null; never loads.
Object* FindRegisteredObject(InstanceID id);

void InstanceIDToSerializedObjectIdentifier(InstanceID id, int32_t& fileIndex, int64_t& localID);
InstanceID SerializedObjectIdentifierToInstanceID(int32_t fileID, int64_t pathID);
// Sets every ID that is already registered to 0.
void DropLoadedInstanceIDs(InstanceID* ids, size_t count);

// Every registered object of the type or a descendant; sorted means ascending instance ID.
void CollectObjectsOfType(const TypeRecord* type, dynamic_array<Object*>& out, bool sorted);
void CollectInstanceIDsOfType(const TypeRecord* type, dynamic_array<InstanceID>& out, bool sorted);
inline bool IsExcludedFromScene(const Object* object) { return (object->GetHideFlags() & kHideFlagDontSave) != 0; }

// The destroy sequence; null does nothing.
void DestroyObject(Object* object);
// Without telling the persistent manager.
void DestroyObjectLocked(Object* object);
// Without telling the persistent manager and without the object mutex (the caller holds it).
void DestroyObjectUnlocked(Object* object);
void DestroyObjectByInstanceID(InstanceID id, bool forgetPersistence);
// Destructor and free, for objects that were never registered.
void DeleteUnregisteredObject(Object* object);

uint32_t GetExecutionRestrictions();
// Returns the previous set.
uint32_t SetExecutionRestrictions(uint32_t restrictions);
