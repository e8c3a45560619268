#include "engine/player/scenes/LoadOperation.h"
#include <algorithm>
#include "engine/core/memory/Memory.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/serialize/PersistentManager.h"

template<class T>
struct IntegrationQueue<T>::Block
{
    uint64_t first;    // index of the block's first entry among all entries ever pushed
    uint64_t capacity;
    std::atomic<Block*> next;
    T* entries;
};

namespace
{
constexpr uint64_t kFirstBlockCapacity = 1024;
}

template<class T>
IntegrationQueue<T>::IntegrationQueue(MemLabelId label) : m_Label(label), m_ReadBlock(nullptr), m_WriteBlock(nullptr), m_Written(0), m_Read(0)
{
    m_ReadBlock = m_WriteBlock = NewBlock(kFirstBlockCapacity, 0);
}

template<class T>
IntegrationQueue<T>::~IntegrationQueue()
{
    Clear();
    REDER_FREE(m_Label, m_ReadBlock->entries);
    REDER_DELETE(m_ReadBlock, m_Label);
}

template<class T>
typename IntegrationQueue<T>::Block* IntegrationQueue<T>::NewBlock(uint64_t capacity, uint64_t first)
{
    Block* block = REDER_NEW(Block, m_Label);
    block->first = first;
    block->capacity = capacity;
    block->next.store(nullptr, std::memory_order_relaxed);
    block->entries = static_cast<T*>(REDER_MALLOC(m_Label, capacity * sizeof(T)));
    return block;
}

template<class T>
void IntegrationQueue<T>::Push(const T& entry)
{
    const uint64_t index = m_Written.load(std::memory_order_relaxed);
    if (index - m_WriteBlock->first == m_WriteBlock->capacity)
    {
        // Growing never waits for the consumer.
        Block* grown = NewBlock(m_WriteBlock->capacity * 2, index);
        m_WriteBlock->next.store(grown, std::memory_order_release);
        m_WriteBlock = grown;
    }
    m_WriteBlock->entries[index - m_WriteBlock->first] = entry;
    m_Written.store(index + 1, std::memory_order_release);
}

template<class T>
bool IntegrationQueue<T>::Peek(T& entry)
{
    const uint64_t index = m_Read.load(std::memory_order_relaxed);
    if (index == m_Written.load(std::memory_order_acquire))
        return false;
    if (index - m_ReadBlock->first == m_ReadBlock->capacity)
    {
        // Read to its end, and the producer already moved on to the next block.
        Block* next = m_ReadBlock->next.load(std::memory_order_acquire);
        REDER_FREE(m_Label, m_ReadBlock->entries);
        REDER_DELETE(m_ReadBlock, m_Label);
        m_ReadBlock = next;
    }
    entry = m_ReadBlock->entries[index - m_ReadBlock->first];
    return true;
}

template<class T>
void IntegrationQueue<T>::Pop()
{
    m_Read.store(m_Read.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

template<class T>
bool IntegrationQueue<T>::IsEmpty() const
{
    return m_Read.load(std::memory_order_acquire) == m_Written.load(std::memory_order_acquire);
}

template<class T>
void IntegrationQueue<T>::Clear()
{
    while (m_ReadBlock != m_WriteBlock)
    {
        Block* next = m_ReadBlock->next.load(std::memory_order_acquire);
        REDER_FREE(m_Label, m_ReadBlock->entries);
        REDER_DELETE(m_ReadBlock, m_Label);
        m_ReadBlock = next;
    }
    m_ReadBlock->first = 0;
    m_Written.store(0, std::memory_order_relaxed);
    m_Read.store(0, std::memory_order_relaxed);
}

template class IntegrationQueue<InstanceID>;
template class IntegrationQueue<PendingUploadEntry>;

bool IsTimeSlicedIntegrationClass(const TypeRecord* type)
{
    static const char* const kClasses[] = {"AnimationClip", "Texture", "AudioClip", "Mesh"};
    for (const char* name : kClasses)
    {
        const TypeRecord* base = FindTypeByName(name);
        if (base != nullptr && base->runtimeTypeIndex != kRuntimeTypeIndexUnassigned && type->IsDerivedFrom(base))
            return true;
    }
    return false;
}

LoadOperation::LoadOperation(MemLabelId label)
    : PreloadManagerOperation(label), m_UploadQueue(label), m_IntegrationQueue(label), m_InstanceIDs(label)
{
}

LoadOperation::~LoadOperation() = default;

void LoadOperation::OnObjectLoaded(Object& object, void* operation)
{
    LoadOperation& self = *static_cast<LoadOperation*>(operation);
    PendingUploadEntry upload{nullptr, 0, object.GetInstanceID()};
    if (auto find = GetPlayerModuleHooks().findPendingUpload; find != nullptr && find(object, upload.command, upload.fence))
        self.m_UploadQueue.Push(upload);
    else if (IsTimeSlicedIntegrationClass(object.GetType()))
        self.m_IntegrationQueue.Push(object.GetInstanceID());
}

void LoadOperation::QueueForIntegration(const InstanceID* ids, size_t count)
{
    PersistentManager& manager = *GetPersistentManager();
    struct Item
    {
        int32_t queue;
        InstanceID id;
    };
    dynamic_array<Item> items(kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        Object* object = ids[i] != 0 ? manager.FindQueuedObject(ids[i]) : nullptr;
        if (object != nullptr)
            items.push_back({GetAwakeOrderQueue(object->GetType()), ids[i]});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.queue != b.queue ? a.queue < b.queue : a.id < b.id; });
    for (const Item& item : items)
        m_IntegrationQueue.Push(item.id);
}

void LoadOperation::LoadOnThread()
{
    LoadProgress progress;
    progress.fraction = GetProgressAddress();
    progress.scale = 0.9f;
    progress.total = float(m_InstanceIDs.size());
    progress.callbacks.push_back({&LoadOperation::OnObjectLoaded, this});
    GetPersistentManager()->LoadObjectList(m_InstanceIDs.data(), m_InstanceIDs.size(), false, &progress);
    QueueForIntegration(m_InstanceIDs.data(), m_InstanceIDs.size());
    m_InstanceIDs.clear();
    SetProgress(1.0f);
}

bool LoadOperation::IntegrateStep(float budgetMs)
{
    PersistentManager& manager = *GetPersistentManager();
    const uint64_t start = GetClock().GetNanoseconds();
    const uint64_t budget = budgetMs > 0.0f ? uint64_t(double(budgetMs) * 1e6) : 0;
    auto inBudget = [&] { return GetClock().GetNanoseconds() - start < budget; };
    // Never wait for the loading thread or an upload: what is left waits for the next step.
    PendingUploadEntry upload;
    while (inBudget() && m_UploadQueue.Peek(upload))
    {
        auto pending = GetPlayerModuleHooks().isUploadPending;
        if ((pending != nullptr && pending(upload.command, upload.fence)) || !manager.TryLockActivation())
            return false;
        // Releases the lock; an object integrated meanwhile (through a reference) is skipped.
        manager.IntegrateObject(upload.id);
        m_UploadQueue.Pop();
    }
    InstanceID id;
    while (inBudget() && m_IntegrationQueue.Peek(id))
    {
        if (!manager.TryLockActivation())
            return false;
        manager.IntegrateObject(id);
        m_IntegrationQueue.Pop();
    }
    return m_UploadQueue.IsEmpty() && m_IntegrationQueue.IsEmpty();
}

void LoadOperation::FinishOnMainThread()
{
    m_UploadQueue.Clear();
    m_IntegrationQueue.Clear();
}
