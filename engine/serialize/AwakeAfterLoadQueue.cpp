#include "engine/serialize/AwakeAfterLoadQueue.h"
#include <algorithm>
#include <atomic>
#include "engine/core/threads/Mutex.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"

namespace
{
ScriptExecutionOrderCallback s_ScriptExecutionOrder = nullptr;

// A batch's objects lie all over memory, and each pass over them calls into every one: the
// object a few entries ahead is fetched while this one is handled.
template<class Entry>
void PrefetchAhead(const dynamic_array<Entry>& queue, size_t index)
{
    constexpr size_t kAhead = 8;
    if (index + kAhead < queue.size())
        __builtin_prefetch(queue[index + kAhead].object);
}

bool IsDerivedFromNamed(const TypeRecord* type, const char* name)
{
    const TypeRecord* base = FindTypeByName(name);
    return base != nullptr && base->runtimeTypeIndex != kRuntimeTypeIndexUnassigned && type->IsDerivedFrom(base);
}

struct TypeAwakeOrderEntry
{
    // The class the entry was set for, compared by address only: after a new numbering it tells
    // which live class the entry moves with.
    const TypeRecord* type;
    int32_t queue;
    int32_t order;
};

// Loading threads read the table while the main thread may replace it: a table is never changed
// once published; a change publishes a new one, and the old ones are freed with the table.
struct TypeAwakeOrderTable
{
    dynamic_array<TypeAwakeOrderEntry> entries{kMemBaseObject};
    uint32_t generation = 0;
    // The table this one replaced, kept for readers that may still hold it.
    TypeAwakeOrderTable* replaced = nullptr;
};

std::atomic<TypeAwakeOrderTable*> s_TypeAwakeOrder{nullptr};
Mutex s_TypeAwakeOrderMutex;

void SetEntry(TypeAwakeOrderTable& table, const TypeRecord* type, int32_t queue, int32_t order)
{
    if (type == nullptr || type->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return;
    const size_t index = type->runtimeTypeIndex;
    if (index >= table.entries.size())
        table.entries.resize_initialized(index + 1, TypeAwakeOrderEntry{nullptr, kAwakeQueueNotAssigned, 0});
    table.entries[index] = {type, queue, order};
}

// Classes with a queue of their own, all with order 0; those not registered in this build are
// skipped.
void InitializeAwakeOrder(TypeAwakeOrderTable& table)
{
    static const struct
    {
        const char* name;
        int32_t queue;
    } kOwnQueues[] = {{"Shader", 4}, {"Material", 5}, {"Canvas", 8}, {"Rigidbody", 11}, {"Rigidbody2D", 11}, {"ParticleSystem", 15}, {"Animator", 17}};
    SetEntry(table, TypeOf<GameObject>(), 1, 0);
    for (const auto& own : kOwnQueues)
        SetEntry(table, FindTypeByName(own.name), own.queue, 0);
}

// A table for the current numbering: the classes' own queues, then every entry of the previous
// table whose class is still registered (matched by address: a class that went is never read).
TypeAwakeOrderTable* BuildTable(const TypeAwakeOrderTable* previous)
{
    TypeAwakeOrderTable* table = REDER_NEW(TypeAwakeOrderTable, kMemBaseObject)();
    table->generation = GetTypeNumberingGeneration();
    InitializeAwakeOrder(*table);
    if (previous == nullptr)
        return table;
    for (uint32_t index = 0; index < GetRuntimeTypeCount(); ++index)
    {
        const TypeRecord* live = GetTypeByRuntimeTypeIndex(index);
        for (const TypeAwakeOrderEntry& entry : previous->entries)
            if (entry.type != nullptr && entry.type == live)
                SetEntry(*table, live, entry.queue, entry.order);
    }
    return table;
}

// Under the lock.
void Publish(TypeAwakeOrderTable* table)
{
    table->replaced = s_TypeAwakeOrder.exchange(table, std::memory_order_acq_rel);
}

// The table, made when there is none and made anew when the classes were numbered since.
const TypeAwakeOrderTable& CurrentTable()
{
    const TypeAwakeOrderTable* table = s_TypeAwakeOrder.load(std::memory_order_acquire);
    if (table != nullptr && table->generation == GetTypeNumberingGeneration())
        return *table;
    Mutex::AutoLock lock(s_TypeAwakeOrderMutex);
    table = s_TypeAwakeOrder.load(std::memory_order_acquire);
    if (table == nullptr || table->generation != GetTypeNumberingGeneration())
    {
        TypeAwakeOrderTable* made = BuildTable(table);
        Publish(made);
        table = made;
    }
    return *table;
}

const TypeAwakeOrderEntry* FindEntry(const TypeRecord* type)
{
    const TypeAwakeOrderTable& table = CurrentTable();
    const size_t index = type->runtimeTypeIndex;
    if (index >= table.entries.size() || table.entries[index].type != type)
        return nullptr;
    return &table.entries[index];
}
}

void CreateTypeAwakeOrderTable()
{
    CurrentTable();
}

void DestroyTypeAwakeOrderTable()
{
    Mutex::AutoLock lock(s_TypeAwakeOrderMutex);
    TypeAwakeOrderTable* table = s_TypeAwakeOrder.exchange(nullptr, std::memory_order_acq_rel);
    while (table != nullptr)
    {
        TypeAwakeOrderTable* replaced = table->replaced;
        REDER_DELETE(table, kMemBaseObject);
        table = replaced;
    }
}

void SetTypeAwakeQueueAndOrder(const TypeRecord* type, int32_t queue, int32_t order)
{
    if (type == nullptr || type->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return;
    const TypeAwakeOrderTable& current = CurrentTable();
    Mutex::AutoLock lock(s_TypeAwakeOrderMutex);
    TypeAwakeOrderTable* changed = BuildTable(&current);
    SetEntry(*changed, type, queue, order);
    Publish(changed);
}

int32_t GetTypeAwakeQueue(const TypeRecord* type)
{
    const TypeAwakeOrderEntry* entry = FindEntry(type);
    return entry != nullptr ? entry->queue : kAwakeQueueNotAssigned;
}

int32_t GetTypeExecutionOrder(const TypeRecord* type)
{
    const TypeAwakeOrderEntry* entry = FindEntry(type);
    return entry != nullptr ? entry->order : 0;
}

int32_t GetAwakeOrderQueue(const TypeRecord* type)
{
    const int32_t own = GetTypeAwakeQueue(type);
    if (own != kAwakeQueueNotAssigned)
        return own;
    if (type->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
        return 7;
    if (type->IsDerivedFrom(TypeOf<Transform>()))
        return 2;
    if (HasTypeAttribute(GetManagedObjectHostAttributeSet(), type))
        return 20;
    if (IsDerivedFromNamed(type, "Collider2D") || IsDerivedFromNamed(type, "Collider"))
        return 13;
    if (type->IsDerivedFrom(TypeOf<Reder::Component>()))
        return 16;
    if (type->IsDerivedFrom(TypeOf<GameManager>()))
        return 0;
    if (IsDerivedFromNamed(type, "Texture"))
        return 3;
    return 7;
}

AwakeAfterLoadQueue::AwakeAfterLoadQueue(MemLabelId label)
{
    for (dynamic_array<Entry>& queue : m_Queues)
        queue.set_memory_label(label);
}

void AwakeAfterLoadQueue::Add(Object& object)
{
    m_AllRegistered = false;
    const TypeRecord* type = object.GetType();
    if (type != m_LastType)
    {
        m_LastQueue = GetAwakeOrderQueue(type);
        m_LastType = type;
    }
    m_Queues[m_LastQueue].push_back({&object, object.GetInstanceID(), type});
}

void AwakeAfterLoadQueue::AddAndRegister(Object& object, InstanceID id)
{
    const TypeRecord* type = object.GetType();
    if (type != m_LastType)
    {
        m_LastQueue = GetAwakeOrderQueue(type);
        m_LastType = type;
    }
    m_Queues[m_LastQueue].push_back({&object, id, type});
    RegisterLoadedObject(&object);
}

size_t AwakeAfterLoadQueue::GetCount() const
{
    size_t count = 0;
    for (const dynamic_array<Entry>& queue : m_Queues)
        count += queue.size();
    return count;
}

void AwakeAfterLoadQueue::RegisterQueuedObjects()
{
    Mutex::AutoLock lock(GetObjectMutex());
    for (dynamic_array<Entry>& queue : m_Queues)
    {
        for (Entry& entry : queue)
            RegisterLoadedObject(entry.object);
    }
    EndRegistering();
}

void AwakeAfterLoadQueue::EndRegistering()
{
    m_AllRegistered = true;
    m_RemovalsSeen = GetRegistryRemovalCount();
}

void AwakeAfterLoadQueue::CheckConsistency()
{
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        for (int32_t i = 0; i < kAwakeOrderQueueCount; ++i)
        {
            if ((i == 1) != (pass == 1))
                continue;
            dynamic_array<Entry>& queue = m_Queues[i];
            for (size_t k = 0; k < queue.size(); ++k)
            {
                PrefetchAhead(queue, k);
                // A repair may destroy what a later entry names.
                if (IsStillRegistered(queue[k]))
                    queue[k].object->CheckConsistency();
            }
        }
    }
}

void AwakeAfterLoadQueue::Reserve(size_t count)
{
    for (int32_t i = 1; i < kAwakeOrderQueueCount; ++i)
        m_Queues[i].reserve(m_Queues[i].size() + count);
}

bool AwakeAfterLoadQueue::IsStillRegistered(const Entry& entry)
{
    // While no object at all left the registry since the last look, the entry's is still there.
    const uint64_t removals = GetRegistryRemovalCount();
    if (removals == m_RemovalsSeen && m_AllRegistered)
        return true;
    const bool registered = IsRegisteredInstanceID(entry.instanceID);
    m_AllRegistered = false;
    return registered;
}

void AwakeAfterLoadQueue::SortByInstanceID(int32_t index)
{
    dynamic_array<Entry>& queue = m_Queues[index];
    // Integration adds in ID order already.
    const auto byID = [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; };
    if (std::is_sorted(queue.begin(), queue.end(), byID))
        return;
    std::stable_sort(queue.begin(), queue.end(), [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; });
}

void AwakeAfterLoadQueue::SortByExecutionOrder(int32_t index)
{
    struct Keyed
    {
        int32_t order;
        Entry entry;
    };
    dynamic_array<Entry>& queue = m_Queues[index];
    dynamic_array<Keyed> keyed(kMemTempAlloc);
    keyed.reserve(queue.size());
    for (const Entry& entry : queue)
    {
        int32_t order = 0;
        if (s_ScriptExecutionOrder == nullptr || !s_ScriptExecutionOrder(*entry.object, order))
            order = GetTypeExecutionOrder(entry.type);
        keyed.push_back({order, entry});
    }
    // Copies get decreasing IDs, so descending IDs are creation order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.order != b.order)
            return a.order < b.order;
        return a.entry.instanceID > b.entry.instanceID;
    });
    for (size_t i = 0; i < queue.size(); ++i)
        queue[i] = keyed[i].entry;
}

void AwakeAfterLoadQueue::CallAwake(int32_t index, AwakeMode mode)
{
    dynamic_array<Entry>& queue = m_Queues[index];
    // Game objects awake without script messages.
    uint32_t previous = index == 1 ? SetExecutionRestrictions(kRestrictSendMessage) : 0;
    for (size_t k = 0; k < queue.size(); ++k)
    {
        PrefetchAhead(queue, k);
        // An object destroyed by an earlier call is skipped.
        if (IsStillRegistered(queue[k]))
            queue[k].object->AwakeAfterLoad(mode);
    }
    if (index == 1)
        SetExecutionRestrictions(previous);
}

void AwakeAfterLoadQueue::AwakeAll(AwakeMode mode)
{
    for (int32_t i = 0; i < kAwakeOrderQueueCount; ++i)
    {
        SortByInstanceID(i);
        if (mode == kAwakeAfterLoad)
        {
            // A game object's awakening may ask its parent's activity: none may answer from a
            // state cached before the load. The entry's class tells without reading the object.
            for (Entry& entry : m_Queues[i])
            {
                if (entry.type->IsDerivedFrom(TypeOf<GameObject>()))
                    static_cast<GameObject*>(entry.object)->InvalidateActiveCache();
            }
        }
        CallAwake(i, mode);
    }
}

void AwakeAfterLoadQueue::AwakeAllForInstantiation(AwakeMode mode)
{
    SortByExecutionOrder(kAwakeOrderQueueCount - 1);
    for (int32_t i = 0; i < kAwakeOrderQueueCount; ++i)
        CallAwake(i, mode);
}

void AwakeAfterLoadQueue::BuildTransformHierarchies()
{
    for (Entry& entry : m_Queues[2])
    {
        // Building one transform's hierarchy builds it for its whole tree.
        Transform* transform = ObjectCast<Transform>(entry.object);
        if (transform != nullptr && IsRegisteredInstanceID(entry.instanceID) && transform->GetHierarchy() == nullptr)
            transform->RebuildTransformHierarchy();
    }
}

void SetScriptExecutionOrderCallback(ScriptExecutionOrderCallback callback)
{
    s_ScriptExecutionOrder = callback;
}
