#include "engine/gfx/GpuQueryManager.h"
#include <atomic>
#include <deque>
#include <vector>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"

namespace
{
std::atomic<GpuQueryManager*> s_GpuQueryManager{nullptr};
}

void GpuQueryManager::Submit(void* query, ResultCallback callback, void* userData)
{
    if (query == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pending.push_back({query, callback, userData});
}

void GpuQueryManager::CollectReadyResults(GfxDevice& device)
{
    std::vector<Pending> ready;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        size_t kept = 0;
        for (const Pending& pending : m_Pending)
        {
            if (device.IsQueryResultReady(pending.query))
                ready.push_back(pending);
            else
                m_Pending[kept++] = pending;
        }
        m_Pending.resize(kept);
    }
    // Outside the lock: a callback may submit the next query.
    for (const Pending& pending : ready)
    {
        if (pending.callback != nullptr)
            pending.callback(pending.query, pending.userData);
        device.ReleaseQuery(pending.query);
    }
}

size_t GpuQueryManager::GetPendingCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Pending.size();
}

GpuQueryManager* GetGpuQueryManager()
{
    return s_GpuQueryManager.load(std::memory_order_acquire);
}

void CreateGpuQueryManager()
{
    if (GetGpuQueryManager() == nullptr)
        s_GpuQueryManager.store(REDER_NEW(GpuQueryManager, kMemGfxDevice)(), std::memory_order_release);
}

void DestroyGpuQueryManager()
{
    REDER_DELETE(s_GpuQueryManager.exchange(nullptr), kMemGfxDevice);
}

void CollectGpuQueryResults()
{
    GpuQueryManager* manager = GetGpuQueryManager();
    GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr)
        device = GetGfxDevice();
    if (manager != nullptr && device != nullptr)
        manager->CollectReadyResults(*device);
}

namespace
{
struct GpuQueryRecordPool
{
    std::mutex mutex;
    std::deque<GpuQueryRecord> storage;   // never moves a record
    std::vector<GpuQueryRecord*> free;
};

GpuQueryRecordPool& QueryRecordPool()
{
    static GpuQueryRecordPool s_Pool;
    return s_Pool;
}
} // namespace

GpuQueryRecord* TakeGpuQueryRecord()
{
    GpuQueryRecordPool& pool = QueryRecordPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    GpuQueryRecord* record = nullptr;
    if (pool.free.empty())
        record = &pool.storage.emplace_back();
    else
    {
        record = pool.free.back();
        pool.free.pop_back();
    }
    record->references.store(1, std::memory_order_relaxed);
    return record;
}

void RetainGpuQueryRecord(GpuQueryRecord* record)
{
    record->references.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseGpuQueryRecord(GpuQueryRecord* record, GfxDevice& device)
{
    if (record == nullptr || record->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    device.ReleaseQuery(record);
    record->nativeQuery = nullptr;
    GpuQueryRecordPool& pool = QueryRecordPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.free.push_back(record);
}
