// The "EnlightenWorker" threads on which the GI kit runs the tasks of a solve pass: one worker
// per slot, each woken by its start semaphore and answering on its done semaphore.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/render/gi/EnlightenUpdateApi.h"

class Thread;
class Semaphore;

// max(1, min(cpus, trunc(cpus x clamp(usagePercent / 100, 0, 1)))).
int32_t ComputeGIWorkerThreadCount(int32_t cpus, int32_t usagePercent);

class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    struct WorkerSlot
    {
        Thread* thread;
        Enlighten::ThreadGroupTask* task;
        Semaphore* start;
        Semaphore* done;
    };

    explicit HLRTThreadGroup(int32_t threadCount);
    ~HLRTThreadGroup() override;

    void Release() override;
    void Restart() override;
    void Stop() override;
    int32_t GetThreadCount() override { return m_ThreadCount; }
    void Execute(Enlighten::ThreadGroupTask* tasks) override;

private:
    void SetupEnlightenWorkers();

    int32_t m_ThreadCount;
    dynamic_array<Thread*> m_Threads{kMemGI};
    dynamic_array<WorkerSlot*> m_Slots{kMemGI};
};

// A group of that many workers (at least one) in GI memory; Release frees it.
HLRTThreadGroup* CreateHLRTThreadGroup(int32_t threadCount);
