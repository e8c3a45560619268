#include "engine/player/scenes/UnusedAssetCollection.h"
#include <unistd.h>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/streambuffer/ThreadedStreamBuffer.h"
#include "engine/core/threads/Mutex.h"
#include "engine/core/threads/Thread.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/BatchDelete.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/scenes/SceneScriptCalls.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ManagedReachability.h"

namespace
{
Mutex s_CollectionLock;
const TypeRecord* s_NoTraversalClass = nullptr;

size_t CountLoadedObjects()
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<Object>(), ids, false);
    return ids.size();
}

double MillisecondsSince(uint64_t start)
{
    return double(GetClock().GetNanoseconds() - start) * 1e-6;
}

// Registered under this name by the scripting bridge; absent in builds without scripts.
const TypeRecord* FindRegisteredType(const char* name)
{
    const TypeRecord* type = FindTypeByName(name);
    return type != nullptr && type->runtimeTypeIndex != kRuntimeTypeIndexUnassigned ? type : nullptr;
}
}

GenericSlowGarbageCollector::GenericSlowGarbageCollector(bool includeManagedReferences, bool keepRuntimeObjects)
    : m_IncludeManagedReferences(includeManagedReferences)
    , m_KeepRuntimeObjects(keepRuntimeObjects)
    , m_Reachability(nullptr)
    , m_Entries(kMemTempAlloc)
    , m_NoTraversal(kMemTempAlloc)
    , m_Map(kMemTempAlloc)
    , m_PendingRoots(kMemTempAlloc)
    , m_PendingRootCount(0)
    , m_WorkStack(kMemTempAlloc)
    , m_Transfer(0, false)
{
    m_Transfer.SetFunctor(this);
}

void GenericSlowGarbageCollector::FindLiveObjects()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<Object>(), objects, false);
    m_NoTraversal.resize_initialized(GetRuntimeTypeCount(), false);
    if (s_NoTraversalClass != nullptr)
    {
        dynamic_array<const TypeRecord*> family(kMemTempAlloc);
        FindAllDerivedClasses(s_NoTraversalClass, family, false);
        for (const TypeRecord* type : family)
            if (type->runtimeTypeIndex < m_NoTraversal.size())
                m_NoTraversal[type->runtimeTypeIndex] = true;
    }
    m_Entries.reserve(objects.size());
    for (Object* object : objects)
    {
        uint32_t bits = object->GetRuntimeTypeIndex() & kTypeIndexMask;
        if (object->IsPersistent())
            bits |= kPersistentBit;
        if ((object->GetHideFlags() & kHideFlagDontUnloadUnusedAsset) != 0 || (m_KeepRuntimeObjects && !object->IsPersistent()))
            bits |= kRootBit;
        m_Entries.push_back({object, bits});
    }
    // Marking pushes one pending root per entry at most; reserving now means the managed
    // reachability report never allocates while the other threads are stopped.
    m_PendingRoots.reserve(m_Entries.size());
    m_WorkStack.reserve(m_Entries.size());
}

void GenericSlowGarbageCollector::FilterCandidates()
{
    const TypeRecord* monoBehaviour = FindRegisteredType("MonoBehaviour");
    IAssetBundle* bundles = GetAssetBundleInterface();
    size_t i = 0;
    while (i < m_Entries.size())
    {
        Entry& entry = m_Entries[i];
        Object& object = *entry.object;
        const bool persistent = (entry.bits & kPersistentBit) != 0;
        Reder::Component* component = ObjectCast<Reder::Component>(&object);
        const bool sceneObject = object.Is<GameObject>() || object.Is<Transform>();
        if (!persistent && sceneObject)
        {
            // Kept dense: the last entry takes this place and is examined next.
            m_Entries[i] = m_Entries.back();
            m_Entries.pop_back();
            continue;
        }
        const bool detachedScript = monoBehaviour != nullptr && object.IsOfType(monoBehaviour) && component->GetGameObjectPtr() == nullptr;
        if (!persistent && component != nullptr && !detachedScript)
        {
            MarkEntry(uint32_t(i), true);
        }
        else if (bundles != nullptr && bundles->IsAssetBundleType(object.GetType()))
        {
            // Asset bundles go only through their module.
            m_Entries[i] = m_Entries.back();
            m_Entries.pop_back();
            continue;
        }
        else if ((entry.bits & kRootBit) != 0)
            MarkEntry(uint32_t(i), true);
        ++i;
    }
}

void GenericSlowGarbageCollector::CreateObjectMapping()
{
    m_Map.reserve(m_Entries.size() * 2);
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if ((m_Entries[i].bits & kMarkedBit) == 0)
            m_Map.insert(m_Entries[i].object->GetInstanceID(), uint32_t(i));
    }
}

void GenericSlowGarbageCollector::MarkEntry(uint32_t index, bool root)
{
    Entry& entry = m_Entries[index];
    entry.bits |= kMarkedBit;
    if (m_NoTraversal[entry.bits & kTypeIndexMask])
        return;
    if (root)
        m_PendingRoots.push_back(index);
    else
        m_WorkStack.push_back(index);
}

int32_t GenericSlowGarbageCollector::MapInstanceID(int32_t instanceID, uint32_t)
{
    auto found = m_Map.find(instanceID);
    if (found != m_Map.end() && (m_Entries[found->second].bits & kMarkedBit) == 0)
        MarkEntry(found->second, false);
    return instanceID;
}

void GenericSlowGarbageCollector::MarkInstanceIDAsRoot(InstanceID id)
{
    auto found = m_Map.find(id);
    if (found != m_Map.end() && (m_Entries[found->second].bits & kMarkedBit) == 0)
    {
        MarkEntry(found->second, true);
        m_PendingRootCount.fetch_add(1, std::memory_order_relaxed);
    }
}

void GenericSlowGarbageCollector::ReportManagedObjects(System::Object** objects, int32_t count, void* collector)
{
    GenericSlowGarbageCollector& self = *static_cast<GenericSlowGarbageCollector*>(collector);
    for (int32_t i = 0; i < count; ++i)
    {
        InstanceID id = InstanceIDOfManagedObject(objects[i]);
        if (id != 0)
            self.MarkInstanceIDAsRoot(id);
    }
}

void GenericSlowGarbageCollector::VisitManagedObject(Object& object)
{
    System::Object* managed = GetManagedObjectOfHandle(object.GetManagedObjectHandle());
    if (managed != nullptr)
        ManagedReachabilityFromRoot(managed, m_Reachability);
}

void GenericSlowGarbageCollector::VisitEntry(uint32_t index)
{
    Object& object = *m_Entries[index].object;
    const bool persistent = (m_Entries[index].bits & kPersistentBit) != 0;
    if (GameObject* gameObject = ObjectCast<GameObject>(&object))
    {
        for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
            MapInstanceID(gameObject->GetComponentAtIndex(i).GetInstanceID(), 0);
        return;
    }
    if (Transform* transform = ObjectCast<Transform>(&object))
    {
        for (int32_t i = 0; i < transform->GetChildrenCount(); ++i)
            MapInstanceID(transform->GetChild(i).GetInstanceID(), 0);
        if (transform->GetParent() != nullptr)
            MapInstanceID(transform->GetParent()->GetInstanceID(), 0);
        if (persistent && transform->GetGameObjectPtr() != nullptr)
            MapInstanceID(transform->GetGameObjectPtr()->GetInstanceID(), 0);
        return;
    }
    // Script objects with managed references followed: what their managed object reaches, plus
    // their stored references (which hold the script and the game object).
    if (m_Reachability != nullptr && object.GetManagedObjectHandle().HasTarget())
        VisitManagedObject(object);
    object.RemapReferences(m_Transfer);
}

void GenericSlowGarbageCollector::ProcessWorkStack()
{
    while (!m_WorkStack.empty())
    {
        uint32_t index = m_WorkStack.back();
        m_WorkStack.pop_back();
        VisitEntry(index);
    }
}

// Roots are taken from the end; each root's references are followed before the next root.
void GenericSlowGarbageCollector::ProcessPendingRoots()
{
    for (;;)
    {
        ProcessWorkStack();
        if (m_PendingRoots.empty())
            return;
        uint32_t index = m_PendingRoots.back();
        m_PendingRoots.pop_back();
        VisitEntry(index);
    }
}

void GenericSlowGarbageCollector::MarkObjects()
{
    for (int32_t slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        if (GameManager* manager = FindGameManagerByIndex(slot))
            MarkInstanceIDAsRoot(manager->GetInstanceID());
    }
    // The managed class of engine objects, found the way the scripting manager finds it.
    MonoManager* monoManager = m_IncludeManagedReferences ? FindMonoManager() : nullptr;
    ManagedClass* engineObject = monoManager != nullptr ? monoManager->FindClassInAssembly("RederEngine.dll", "RederEngine", "Object") : nullptr;
    if (engineObject != nullptr)
        m_Reachability = BeginManagedReachability(engineObject, int32_t(m_Entries.size()), &ReportManagedObjects, this, nullptr, nullptr);
    GetGlobalCallbacks().collectUnusedAssetRoots.InvokeCallbacks(*this);
    if (m_Reachability != nullptr)
        ManagedReachabilityFromStatics(m_Reachability);

    ProcessPendingRoots();
    if (m_Reachability != nullptr)
    {
        // Reports what is left; those objects are marked and walked too.
        EndManagedReachability(m_Reachability);
        m_Reachability = nullptr;
        ProcessPendingRoots();
    }
}

void GenericSlowGarbageCollector::CollectUnmarked(dynamic_array<InstanceID>& ids) const
{
    for (const Entry& entry : m_Entries)
    {
        if ((entry.bits & kMarkedBit) == 0)
            ids.push_back(entry.object->GetInstanceID());
    }
}

void SetUnusedAssetNoTraversalClass(const TypeRecord* type)
{
    s_NoTraversalClass = type;
}

void LockUnusedAssetCollection()
{
    s_CollectionLock.Lock();
}

void UnlockUnusedAssetCollection()
{
    s_CollectionLock.Unlock();
}

void CollectAndUnloadUnusedAssets(bool includeManagedReferences, bool keepRuntimeObjects)
{
    Mutex::AutoLock lock(s_CollectionLock);
    const uint64_t start = GetClock().GetNanoseconds();
    const size_t loadedBefore = CountLoadedObjects();

    GenericSlowGarbageCollector collector(includeManagedReferences, keepRuntimeObjects);
    collector.FindLiveObjects();
    collector.FilterCandidates();
    const uint64_t mappingStart = GetClock().GetNanoseconds();
    collector.CreateObjectMapping();
    const uint64_t markStart = GetClock().GetNanoseconds();
    collector.MarkObjects();
    const double markMs = MillisecondsSince(markStart);

    if (CountLoadedObjects() != loadedBefore)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    const uint64_t deleteStart = GetClock().GetNanoseconds();
    dynamic_array<InstanceID> unused(kMemTempAlloc);
    collector.CollectUnmarked(unused);
    NotifyScriptsBeforeUnload(unused.data(), unused.size());
    BatchDeleteObjects(unused.data(), unused.size());
    const double deleteMs = MillisecondsSince(deleteStart);

    const size_t loadedNow = CountLoadedObjects();
    PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", int(loadedBefore - std::min(loadedBefore, loadedNow)),
                 int(loadedNow));
    PrintConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n", MillisecondsSince(start),
                 double(mappingStart - start) * 1e-6, double(markStart - mappingStart) * 1e-6, markMs, deleteMs);
}

void BatchDeleteObjects(const InstanceID* ids, size_t count)
{
    // Every object leaves the registry before any is freed: an unused prefab's clean-up (a
    // canvas's) may walk its other objects. The deleter still gets them 256 at a time.
    BatchDelete batch = BeginWholeBatchDelete(uint32_t(count));
    for (size_t i = 0; i < count; ++i)
        batch.objects.push_back(IsRegisteredInstanceID(ids[i]) ? ResolveInstanceID(ids[i]) : nullptr);
    CommitBatchDelete(batch);
}

// ---------------------------------------------------------------------------------------------
// The deletion worker. Commands in its stream: a 32-bit count, then that many object addresses;
// a count of 0 stops it.

namespace
{
struct BatchDeleteWorker
{
    ThreadedStreamBuffer stream{kMemManager};
    Thread thread;
};
BatchDeleteWorker* s_Worker = nullptr;

void* RunBatchDeleteWorker(void* userData)
{
    ThreadedStreamBuffer& stream = static_cast<BatchDeleteWorker*>(userData)->stream;
    for (;;)
    {
        const uint32_t count = stream.ReadValueType<uint32_t>();
        if (count == 0)
        {
            stream.ReadReleaseData();
            return nullptr;
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            if (Object* object = stream.ReadValueType<Object*>())
                DeleteUnregisteredObject(object);
        }
        stream.ReadReleaseData();
    }
}

void HandBatchToWorker(Object* const* objects, size_t count)
{
    ThreadedStreamBuffer& stream = s_Worker->stream;
    stream.WriteValueType<uint32_t>(uint32_t(count));
    for (size_t i = 0; i < count; ++i)
        stream.WriteValueType<Object*>(objects[i]);
    stream.WriteSubmitData();
}

int32_t BatchDeleteStreamSize()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const bool small = pages > 0 && pageSize > 0 && uint64_t(pages) * uint64_t(pageSize) < 2048ull * 1024 * 1024;
    return small ? 256 * 1024 : 1024 * 1024;
}
}

void StartBatchDeleteThread()
{
    if (s_Worker != nullptr)
        return;
    s_Worker = REDER_NEW(BatchDeleteWorker, kMemManager)();
    s_Worker->stream.Create(ThreadedStreamBuffer::kModeThreaded, BatchDeleteStreamSize());
    s_Worker->thread.SetName("BatchDeleteObjects");
    s_Worker->thread.SetPriority(kBelowNormalPriority);
    if (s_Worker->thread.Run(&RunBatchDeleteWorker, s_Worker) != 0)
    {
        ErrorString("Could not start the object deletion thread; objects are deleted on the main thread");
        REDER_DELETE(s_Worker, kMemManager);
        s_Worker = nullptr;
        return;
    }
    SetBatchDeleter(&HandBatchToWorker);
}

void StopBatchDeleteThread()
{
    if (s_Worker == nullptr)
        return;
    SetBatchDeleter(nullptr);
    s_Worker->stream.WriteValueType<uint32_t>(0);
    s_Worker->stream.WriteSubmitData();
    s_Worker->thread.WaitForExit(false);
    REDER_DELETE(s_Worker, kMemManager);
    s_Worker = nullptr;
}
