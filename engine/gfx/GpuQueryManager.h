// GPU queries (timer and occlusion queries) whose answers arrive frames later. Each submitted query
// is polled at the graphics-job frame points; once the real device reports its result ready, the
// owner's callback gets it and the device releases the query. Exists while the device does, when
// the capabilities report GPU queries.
#pragma once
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
