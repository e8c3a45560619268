#include "engine/objects/ObjectRegistry.h"
#include <algorithm>
#include <atomic>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/LeakCheck.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/threads/Mutex.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/InstanceIDTable.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/PersistentManagerInterface.h"

namespace
{
struct ObjectRegistryState
{
    InstanceIDTable ids{kMemBaseObject};
    // The registered objects of each runtime type, in no order.
    dynamic_array<Object*> perType[kMaxRuntimeTypeCount];
};

Mutex s_ObjectMutex;
ObjectRegistryState* s_Objects = nullptr;
std::atomic<int64_t> s_IDCounter{-10};
std::atomic<uint32_t> s_ExecutionRestrictions{0};
std::atomic<uint64_t> s_Removals{0};

void InsertIntoRegistry(Object* object)
{
    InstanceIDEntry* entry = s_Objects->ids.Insert(object->GetInstanceID(), object);
    Assert(entry != nullptr);
    uint32_t index = object->GetRuntimeTypeIndex();
    if (index >= kMaxRuntimeTypeCount)
        return;
    dynamic_array<Object*>& objects = s_Objects->perType[index];
    if (entry != nullptr)
        entry->typePosition = uint32_t(objects.size());
    objects.push_back(object);
}

void RemoveFromRegistry(Object* object)
{
    s_Removals.fetch_add(1, std::memory_order_relaxed);
    InstanceIDEntry* entry = s_Objects->ids.Find(object->GetInstanceID());
    const bool registered = entry != nullptr && entry->object == object;
    uint32_t index = object->GetRuntimeTypeIndex();
    if (index < kMaxRuntimeTypeCount)
    {
        dynamic_array<Object*>& objects = s_Objects->perType[index];
        // An object whose ID another object took is found by searching its list.
        size_t position = registered ? entry->typePosition : size_t(std::find(objects.begin(), objects.end(), object) - objects.begin());
        if (position < objects.size() && objects[position] == object)
        {
            Object* last = objects.back();
            objects[position] = last;
            objects.pop_back();
            InstanceIDEntry* lastEntry = s_Objects->ids.Find(last->GetInstanceID());
            if (lastEntry != nullptr && lastEntry->object == last)
                lastEntry->typePosition = uint32_t(position);
        }
    }
    if (registered)
        s_Objects->ids.Erase(object->GetInstanceID());
}

Object* FindRegistered(InstanceID id)
{
    return s_Objects != nullptr ? s_Objects->ids.FindObject(id) : nullptr;
}

void SortByInstanceID(dynamic_array<Object*>& objects, size_t from)
{
    std::sort(objects.begin() + from, objects.end(), [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

RuntimeInitializeAndCleanup s_RegistryNode([](void*) { InitializeObjectRegistry(); }, [](void*) { CleanupObjectRegistry(); });
} // namespace

void InitializeObjectRegistry()
{
    CreateTypeRegistry();
    s_Objects = REDER_NEW(ObjectRegistryState, kMemBaseObject)();
    s_IDCounter.store(-10);
    Object::RegisterClass("Core");
}

void CleanupObjectRegistry()
{
#if defined(REDER_LEAK_CHECKED)
    // Objects still registered when the registry goes are left to the process on purpose.
    if (s_Objects != nullptr)
        for (const dynamic_array<Object*>& objects : s_Objects->perType)
            for (Object* object : objects)
                __lsan_ignore_object(object);
#endif
    REDER_DELETE(s_Objects, kMemBaseObject);
    s_Objects = nullptr;
    DestroyTypeRegistry();
}

Mutex& GetObjectMutex()
{
    return s_ObjectMutex;
}

Object* AllocateInstanceIDNoLock(Object* object)
{
    object->SetInstanceIDInternal(NextInstanceID());
    object->SetRuntimeTypeIndexInternal(object->GetType()->runtimeTypeIndex);
    InsertIntoRegistry(object);
    return object;
}

Object* AllocateInstanceID(Object* object)
{
    Mutex::AutoLock lock(s_ObjectMutex);
    return AllocateInstanceIDNoLock(object);
}

InstanceID NextInstanceID()
{
    // Cut to 32 bits; the counter only goes down, so IDs are never reused within a run.
    return InstanceID(uint32_t(uint64_t(s_IDCounter.fetch_add(-2) - 2)));
}

void RegisterObjectNoLock(Object* object)
{
    InsertIntoRegistry(object);
}

void RegisterObject(Object* object)
{
    Mutex::AutoLock lock(s_ObjectMutex);
    InsertIntoRegistry(object);
}

void RegisterLoadedObject(Object* object)
{
    object->SetRuntimeTypeIndexInternal(object->GetType()->runtimeTypeIndex);
    InsertIntoRegistry(object);
}

Object* ProduceObject(const TypeRecord* requiredType, const TypeRecord* typeToProduce, InstanceID instanceID, MemLabelId label,
                      ObjectCreationMode mode)
{
    // An unnumbered type has no runtime type index to put into the object's flags.
    if (typeToProduce == nullptr || typeToProduce->factory == nullptr || typeToProduce->runtimeTypeIndex >= kMaxRuntimeTypeCount)
        return nullptr;
    Object* object = typeToProduce->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->SetInstanceIDInternal(instanceID);
        object->SetRuntimeTypeIndexInternal(object->GetType()->runtimeTypeIndex);
        if (mode == kCreateObjectDefault)
            RegisterObject(object);
        else if (mode == kCreateObjectNoLock)
            RegisterObjectNoLock(object);
    }
    else if (mode == kCreateObjectNoLock)
        AllocateInstanceIDNoLock(object);
    else
        AllocateInstanceID(object);

    if (object->IsOfType(requiredType))
        return object;
    object->ResetToDefaults();
    DestroyObject(object);
    return nullptr;
}

void SetIsPersistent(Object* object, bool persistent)
{
    object->SetIsPersistentInternal(persistent);
}

Object* ResolveInstanceID(InstanceID id)
{
    if (id == 0)
        return nullptr;
    if (Object* object = FindRegistered(id))
        return object;
    return LoadObjectByInstanceID(id);
}

Object* LoadObjectByInstanceID(InstanceID id)
{
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (id <= 0 || manager == nullptr)
        return nullptr;
    return manager->LoadObject(id);
}

Object* FindObjectThreadSafe(InstanceID id, bool fromLoadingThread)
{
    if (!fromLoadingThread)
        return ResolveInstanceID(id);
    Object* object;
    {
        Mutex::AutoLock lock(s_ObjectMutex);
        object = FindRegistered(id);
    }
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (object == nullptr && id != 0 && manager != nullptr)
        object = manager->FindObjectBeingLoaded(id);
    return object;
}

Object* ResolveInstanceIDLocked(InstanceID id, bool threaded)
{
    if (!threaded)
        return ResolveInstanceID(id);
    if (id == 0)
        return nullptr;
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (manager != nullptr)
        return manager->FindOrLoadObjectLocked(id);
    Mutex::AutoLock lock(s_ObjectMutex);
    return FindRegistered(id);
}

bool IsObjectAvailable(InstanceID id)
{
    if (id == 0)
        return false;
    if (FindRegistered(id) != nullptr)
        return true;
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager != nullptr && manager->IsObjectLoadable(id);
}

uint64_t GetRegistryRemovalCount()
{
    return s_Removals.load(std::memory_order_relaxed);
}

bool IsRegisteredInstanceID(InstanceID id)
{
    return id != 0 && FindRegistered(id) != nullptr;
}

Object* FindRegisteredObject(InstanceID id)
{
    return id != 0 ? FindRegistered(id) : nullptr;
}

void InstanceIDToSerializedObjectIdentifier(InstanceID id, int32_t& fileIndex, int64_t& localID)
{
    fileIndex = 0;
    localID = 0;
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (id != 0 && manager != nullptr)
        manager->InstanceIDToSerializedObjectIdentifier(id, fileIndex, localID);
}

InstanceID SerializedObjectIdentifierToInstanceID(int32_t fileID, int64_t pathID)
{
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (pathID == 0 || manager == nullptr)
        return 0;
    return manager->SerializedObjectIdentifierToInstanceID(fileID, pathID);
}

void DropLoadedInstanceIDs(InstanceID* ids, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (FindRegistered(ids[i]) != nullptr)
            ids[i] = 0;
}

void CollectObjectsOfType(const TypeRecord* type, dynamic_array<Object*>& out, bool sorted)
{
    size_t first = out.size();
    dynamic_array<const TypeRecord*> types(kMemTempAlloc);
    FindAllDerivedClasses(type, types, false);
    for (const TypeRecord* derived : types)
        for (Object* object : s_Objects->perType[derived->runtimeTypeIndex])
            out.push_back(object);
    if (sorted)
        SortByInstanceID(out, first);
}

void CollectInstanceIDsOfType(const TypeRecord* type, dynamic_array<InstanceID>& out, bool sorted)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(type, objects, sorted);
    out.reserve(out.size() + objects.size());
    for (Object* object : objects)
        out.push_back(object->GetInstanceID());
}

void UnregisterObject(Object* object)
{
    if (object->EventListInternal() != nullptr)
    {
        InvokeObjectEvent(object, kObjectEventDestroy);
        ClearObjectEvents(object);
    }
    RemoveFromRegistry(object);
    object->CleanupBeforeDestroy();
    object->SetInstanceIDInternal(0);
    if (HasGameManagerByIndex(kManagerMonoManager) && object->GetManagedObjectHandle().HasTarget())
        object->SetCachedScriptingObject(nullptr);
}

void DestroyObjectUnlocked(Object* object)
{
    if (object == nullptr)
        return;
    UnregisterObject(object);
    MemLabelId label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void DestroyObjectLocked(Object* object)
{
    Mutex::AutoLock lock(s_ObjectMutex);
    DestroyObjectUnlocked(object);
}

void DestroyObject(Object* object)
{
    if (object == nullptr)
        return;
    // The persistent manager's lock comes before the object mutex.
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (object->IsPersistent() && manager != nullptr)
        manager->MakeObjectUnpersistent(object->GetInstanceID(), true);
    DestroyObjectLocked(object);
}

void DestroyObjectByInstanceID(InstanceID id, bool forgetPersistence)
{
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (forgetPersistence && manager != nullptr)
        manager->MakeObjectUnpersistent(id, false);
    Mutex::AutoLock lock(s_ObjectMutex);
    DestroyObjectUnlocked(FindRegistered(id));
}

void DeleteUnregisteredObject(Object* object)
{
    MemLabelId label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

uint32_t GetExecutionRestrictions()
{
    return s_ExecutionRestrictions.load();
}

uint32_t SetExecutionRestrictions(uint32_t restrictions)
{
    return s_ExecutionRestrictions.exchange(restrictions);
}
