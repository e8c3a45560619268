#include "engine/animation/playables/PlayableGraphManager.h"

#include "engine/core/memory/Memory.h"

ConnectionPool::ConnectionPool()
{
    for (int32_t k = 0; k < kClassCount; ++k)
    {
        m_Allocated[k].store(0);
        m_InUse[k].store(0);
    }
}

ConnectionPool::~ConnectionPool()
{
    for (int32_t k = 0; k < kClassCount; ++k)
        while (AtomicNode* node = m_Free[k].Pop())
        {
            PlayableConnections* record = reinterpret_cast<PlayableConnections*>(node);
            record->~PlayableConnections();
            REDER_FREE(kMemDirector, record);
        }
}

PlayableConnections* ConnectionPool::Allocate(int32_t sizeClass)
{
    void* memory = REDER_MALLOC_ALIGNED(kMemDirector, sizeof(PlayableConnections), alignof(PlayableConnections));
    PlayableConnections* record = new (memory) PlayableConnections{};
    record->inputs.set_memory_label(kMemDynamicArray);
    record->outputs.set_memory_label(kMemDynamicArray);
    record->inputs.reserve(size_t(4) << sizeClass);
    record->outputs.reserve(size_t(4) << sizeClass);
    record->sizeClass = sizeClass;
    m_Allocated[sizeClass].fetch_add(1);
    return record;
}

PlayableConnections* ConnectionPool::Take(int32_t sizeClass)
{
    PlayableConnections* record = reinterpret_cast<PlayableConnections*>(m_Free[sizeClass].Pop());
    if (record == nullptr)
    {
        record = Allocate(sizeClass);
        int32_t expected = 0;
        m_NeedsRefill.compare_exchange_strong(expected, 1);
    }
    m_InUse[sizeClass].fetch_add(1);
    record->inputs.resize_uninitialized(0);
    record->outputs.resize_uninitialized(0);
    return record;
}

void ConnectionPool::Release(PlayableConnections* record)
{
    m_InUse[record->sizeClass].fetch_sub(1);
    m_Free[record->sizeClass].Push(&record->link);
}

PlayableConnections* ConnectionPool::Grow(PlayableConnections* record)
{
    if (record->sizeClass == kClassCount - 1)
    {
        record->inputs.reserve(record->inputs.capacity() * 2);
        record->outputs.reserve(record->outputs.capacity() * 2);
        return record;
    }
    PlayableConnections* grown = Take(record->sizeClass + 1);
    grown->inputs.assign(record->inputs.begin(), record->inputs.end());
    grown->outputs.assign(record->outputs.begin(), record->outputs.end());
    Release(record);
    return grown;
}

void ConnectionPool::Refill()
{
    if (m_NeedsRefill.load() == 0)
        return;
    for (int32_t k = 0; k < kClassCount; ++k)
    {
        const int32_t allocated = m_Allocated[k].load();
        if (!m_Free[k].IsEmpty() || allocated <= 0)
            continue;
        const int32_t count = int32_t(float(allocated) * m_RefillFactor);
        for (int32_t i = 0; i < count; ++i)
            m_Free[k].Push(&Allocate(k)->link);
    }
    m_NeedsRefill.store(0);
}
