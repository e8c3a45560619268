#include "engine/render/gi/HLRTThreadGroup.h"
#include <algorithm>
#include <atomic>
#include <new>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/core/threads/Thread.h"

namespace
{
template<class T>
T* NewGI()
{
    return new (REDER_MALLOC(kMemGI, sizeof(T))) T();
}

template<class T>
void DeleteGI(T*& object)
{
    if (object == nullptr)
        return;
    object->~T();
    REDER_FREE(kMemGI, object);
    object = nullptr;
}

void RunWorkerTask(const Enlighten::ThreadGroupTask& task)
{
    while (Enlighten::RunWorkerStep(task.workerContext, task.argument) && (task.interrupt == nullptr || !task.interrupt->ShouldStop()))
    {
    }
}

void* EnlightenWorkerMain(void* userData)
{
    HLRTThreadGroup::WorkerSlot* slot = static_cast<HLRTThreadGroup::WorkerSlot*>(userData);
    slot->thread->SetPriority(1);
    PrintConsole("  Thread -> id: %llx -> priority: %d \n", (unsigned long long)CurrentThread::GetID(), slot->thread->GetPriority());
    slot->done->Signal();   // started: the group waits for every worker before it hands out tasks
    for (;;)
    {
        slot->start->WaitForSignal();
        if (slot->thread->IsQuitSignaled())
            break;
        if (slot->task != nullptr)
            RunWorkerTask(*slot->task);
        slot->task = nullptr;
        slot->done->Signal();
    }
    return nullptr;
}
} // namespace

int32_t ComputeGIWorkerThreadCount(int32_t cpus, int32_t usagePercent)
{
    const float share = std::clamp(float(usagePercent) / 100.0f, 0.0f, 1.0f);
    const int32_t count = int32_t(float(cpus) * share);
    return std::max(1, std::min(cpus, count));
}

HLRTThreadGroup::HLRTThreadGroup(int32_t threadCount) : m_ThreadCount(std::max(threadCount, 1))
{
}

HLRTThreadGroup* CreateHLRTThreadGroup(int32_t threadCount)
{
    return new (REDER_MALLOC(kMemGI, sizeof(HLRTThreadGroup))) HLRTThreadGroup(threadCount);
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    Stop();
}

void HLRTThreadGroup::Release()
{
    this->~HLRTThreadGroup();
    REDER_FREE(kMemGI, this);
}

void HLRTThreadGroup::Restart()
{
    Stop();
    m_Threads.resize_initialized(size_t(m_ThreadCount), nullptr);
    m_Slots.resize_initialized(size_t(m_ThreadCount), nullptr);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        m_Threads[size_t(i)] = NewGI<Thread>();
        m_Slots[size_t(i)] = NewGI<WorkerSlot>();
        m_Slots[size_t(i)]->done = NewGI<Semaphore>();
    }
    SetupEnlightenWorkers();
}

void HLRTThreadGroup::SetupEnlightenWorkers()
{
    PrintConsole("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (int32_t i = 0; i < m_ThreadCount; ++i)
    {
        WorkerSlot* slot = m_Slots[size_t(i)];
        slot->task = nullptr;
        slot->thread = m_Threads[size_t(i)];
        DeleteGI(slot->start);
        slot->start = NewGI<Semaphore>();
        slot->thread->SetName("EnlightenWorker");
        // A worker that started has printed its line once its first signal arrives, so console
        // output never outlives the start.
        if (slot->thread->Run(EnlightenWorkerMain, slot, 0, -1) == 0)
            slot->done->WaitForSignal();
        else
            DeleteGI(slot->start);   // never started: Stop has nothing to join
    }
}

void HLRTThreadGroup::Stop()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        Thread* thread = m_Threads[i];
        if (thread == nullptr || m_Slots[i] == nullptr || m_Slots[i]->start == nullptr)
            continue;   // never started: nothing to join
        thread->SignalQuit();
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_Slots[i]->start->Signal();
        thread->WaitForExit();
    }
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        DeleteGI(m_Threads[i]);
        if (m_Slots[i] != nullptr)
        {
            DeleteGI(m_Slots[i]->start);
            DeleteGI(m_Slots[i]->done);
        }
        DeleteGI(m_Slots[i]);
    }
    m_Threads.clear();
    m_Slots.clear();
}

void HLRTThreadGroup::Execute(Enlighten::ThreadGroupTask* tasks)
{
    // One signal each way per task, so a slot's done semaphore never holds a stale signal; it is
    // kept rather than remade, as a worker may still be inside its signal when the wait returns.
    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        if (m_Slots[i]->start == nullptr)
        {
            RunWorkerTask(tasks[i]);   // the worker never started: its share runs here
            continue;
        }
        m_Slots[i]->task = &tasks[i];
        m_Slots[i]->start->Signal();
    }
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i]->start != nullptr)
            m_Slots[i]->done->WaitForSignal();
}
