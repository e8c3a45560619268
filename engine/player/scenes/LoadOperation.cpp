#include "engine/player/scenes/LoadOperation.h"
#include <algorithm>
#include "engine/core/memory/Memory.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/serialize/AwakeAfterLoadQueue.h"
#include "engine/serialize/PersistentManager.h"

struct IntegrationQueue::Block
{
    uint64_t first;    // index of the block's first entry among all entries ever pushed
    uint64_t capacity;
    std::atomic<Block*> next;
    InstanceID* entries;
};

namespace
{
constexpr uint64_t kFirstBlockCapacity = 1024;
}

IntegrationQueue::IntegrationQueue(MemLabelId label) : m_Label(label), m_ReadBlock(nullptr), m_WriteBlock(nullptr), m_Written(0), m_Read(0)
{
    m_ReadBlock = m_WriteBlock = NewBlock(kFirstBlockCapacity, 0);
}

IntegrationQueue::~IntegrationQueue()
{
    Clear();
    REDER_FREE(m_Label, m_ReadBlock->entries);
    REDER_DELETE(m_ReadBlock, m_Label);
}

IntegrationQueue::Block* IntegrationQueue::NewBlock(uint64_t capacity, uint64_t first)
{
    Block* block = REDER_NEW(Block, m_Label);
    block->first = first;
    block->capacity = capacity;
    block->next.store(nullptr, std::memory_order_relaxed);
    block->entries = static_cast<InstanceID*>(REDER_MALLOC(m_Label, capacity * sizeof(InstanceID)));
    return block;
}

void IntegrationQueue::Push(InstanceID id)
{
    const uint64_t index = m_Written.load(std::memory_order_relaxed);
    if (index - m_WriteBlock->first == m_WriteBlock->capacity)
    {
        // Growing never waits for the consumer.
        Block* grown = NewBlock(m_WriteBlock->capacity * 2, index);
        m_WriteBlock->next.store(grown, std::memory_order_release);
        m_WriteBlock = grown;
    }
    m_WriteBlock->entries[index - m_WriteBlock->first] = id;
    m_Written.store(index + 1, std::memory_order_release);
}

bool IntegrationQueue::Peek(InstanceID& id)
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
    id = m_ReadBlock->entries[index - m_ReadBlock->first];
    return true;
}

void IntegrationQueue::Pop()
{
    m_Read.store(m_Read.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

bool IntegrationQueue::IsEmpty() const
{
    return m_Read.load(std::memory_order_acquire) == m_Written.load(std::memory_order_acquire);
}

void IntegrationQueue::Clear()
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

LoadOperation::LoadOperation(MemLabelId label) : PreloadManagerOperation(label), m_IntegrationQueue(label), m_InstanceIDs(label)
{
}

LoadOperation::~LoadOperation() = default;

void LoadOperation::OnObjectLoaded(Object& object, void* operation)
{
    if (IsTimeSlicedIntegrationClass(object.GetType()))
        static_cast<LoadOperation*>(operation)->m_IntegrationQueue.Push(object.GetInstanceID());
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
    InstanceID id;
    while (GetClock().GetNanoseconds() - start < budget && m_IntegrationQueue.Peek(id))
    {
        // Never wait for the loading thread: what is left waits for the next step.
        if (!manager.TryLockActivation())
            return false;
        // Releases the lock; an object integrated meanwhile (through a reference) is skipped.
        manager.IntegrateObject(id);
        m_IntegrationQueue.Pop();
    }
    return m_IntegrationQueue.IsEmpty();
}

void LoadOperation::FinishOnMainThread()
{
    m_IntegrationQueue.Clear();
}
