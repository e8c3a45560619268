#include "engine/gfx/GpuQueryManager.h"
#include <atomic>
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
