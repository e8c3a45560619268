// GPU queries (timer and occlusion queries) whose answers arrive frames later. Each submitted query
// is polled at the graphics-job frame points; once the real device reports its result ready, the
// owner's callback gets it and the device releases the query. Exists while the device does, when
// the capabilities report GPU queries.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class GfxDevice;

class GpuQueryManager
{
public:
    typedef void (*ResultCallback)(void* query, void* userData);

    // Any thread; the callback runs on the thread that collects.
    void Submit(void* query, ResultCallback callback, void* userData);
    // Polls every pending query in submission order on `device`; ready ones are answered and
    // released, the others wait for the next collection.
    void CollectReadyResults(GfxDevice& device);
    size_t GetPendingCount() const;

private:
    struct Pending
    {
        void* query;
        ResultCallback callback;
        void* userData;
    };
    mutable std::mutex m_Mutex;
    std::vector<Pending> m_Pending;
};

// Null unless the capabilities reported GPU queries at graphics start-up.
GpuQueryManager* GetGpuQueryManager();
void CreateGpuQueryManager();
void DestroyGpuQueryManager();
// Collects on the real device (or the main device when direct) when the manager exists.
void CollectGpuQueryResults();

// A query handed to BeginQuery and EndQuery. A threaded device holds one reference for each
// recorded begin or end and counts it pending until the render thread has run it; the last
// reference releases the native query and returns the record to the pool.
struct GpuQueryRecord
{
    std::atomic<int32_t> references{0};
    std::atomic<int32_t> pendingCommands{0};
    void* nativeQuery = nullptr;
};

// A pooled record holding one reference.
GpuQueryRecord* TakeGpuQueryRecord();
void RetainGpuQueryRecord(GpuQueryRecord* record);
// Drops one reference; the last one calls `device`'s ReleaseQuery. Null is ignored.
void ReleaseGpuQueryRecord(GpuQueryRecord* record, GfxDevice& device);
