// The preload manager runs every background load: one loading thread, "RederPreload", runs the
// thread part of one queued operation at a time (highest priority first, arrival order among
// equals); the main thread then integrates and finishes the taken operations strictly in the order
// the thread took them, within a small budget per frame.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/threads/Mutex.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/core/threads/Thread.h"
#include "engine/player/scenes/AsyncOperation.h"

typedef int32_t InstanceID;
struct ManagedDomain;

// Flags of ProcessTakenOperation.
enum PreloadProcessFlags : uint32_t
{
    kPreloadStopping = 1,       // activation forced, the thread is not started
    kPreloadFinishEverything = 2, // activation forced
};

class PreloadManager
{
public:
    PreloadManager();
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference and appends the operation; the thread is started by the next main-thread
    // step, not here.
    void QueueOperation(PreloadManagerOperation* operation);
    // The main-thread tick: finishes everything when an operation asks for it, else works on the
    // head of the taken list within the budget of the thread's priority.
    void UpdatePreloading();
    // Finishes every queued and taken operation before returning.
    void FinishAllOperations();
    bool HasPendingOperations();
    // At quit: stops the thread, forcing the activation of what it took; operations never started
    // get their clean-up callbacks, not their completions.
    void StopLoadingThread();
    // True when an operation was finished.
    bool ProcessTakenOperation(uint32_t flags, int32_t budgetMs);

    // The loading thread's priority level (0-4; 1 below normal from construction).
    int32_t GetThreadPriority() const { return m_Thread.GetPriority(); }
    void SetThreadPriority(int32_t priority) { m_Thread.SetPriority(priority); }
    bool IsLoadingThreadRunning() const { return m_Thread.IsRunning(); }

private:
    static void* LoadingThreadEntry(void* userData);
    void RunLoadingThread();
    void TakeAndRunOneOperation();
    void StartLoadingThread();
    // The loading thread signals the main thread when it finishes a thread part and when it
    // leaves its loop; the main thread waits for a signal newer than the count it read.
    void SignalMainThread();
    uint64_t ReadSignalCount();
    void WaitForSignalAfter(uint64_t seen);
    // True when the head of the taken list (or the lack of one) waits for the loading thread.
    bool HeadWaitsForThread();

    Thread m_Thread;
    Semaphore* m_WorkSemaphore; // replaced by a fresh one after a stop
    Semaphore m_FinishedSemaphore;
    Mutex m_QueueLock;
    dynamic_array<PreloadManagerOperation*> m_Queue;
    dynamic_array<PreloadManagerOperation*> m_Taken;
    ManagedDomain* m_Domain;
    std::mutex m_SignalLock;
    std::condition_variable m_Signal;
    uint64_t m_SignalCount = 0;
    std::atomic<bool> m_LoopExited{false};
};

// Created on first use, kept until DestroyPreloadManager (which stops the thread first).
PreloadManager& GetPreloadManager();
void DestroyPreloadManager();

// The loading thread's stack size from the boot option: 0 keeps the platform's default, anything
// else is clamped to a range a loading thread can live with.
inline constexpr uint32_t kMinPreloadThreadStackSize = 256 * 1024;
inline constexpr uint32_t kMaxPreloadThreadStackSize = 64 * 1024 * 1024;
uint32_t ClampPreloadThreadStackSize(uint32_t bytes);

// Starts the loading thread and answers the platform's creation result (0 = success). Tests put
// their own in place to make a start fail; null restores the real one.
typedef int (*PreloadThreadStarter)(Thread& thread, Thread::EntryFunction entry, void* userData, uint32_t stackSize);
void SetPreloadThreadStarter(PreloadThreadStarter starter);

// Per-frame integration budget in milliseconds for a loading-thread priority level.
int32_t GetPreloadBudgetMs(int32_t threadPriority);

// The clean-up that follows a single scene load: on the loading thread the serialized files that
// no loaded object needs are closed; on the main thread the unused-asset collection runs. It holds
// the loading thread until the collection ran.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    UnloadUnusedAssetsOperation(MemLabelId label, bool includeManagedReferences, bool keepRuntimeObjects);
    void LoadOnThread() override;
    void FinishOnMainThread() override;
    bool LetsThreadContinue() const override { return false; }
    core::string GetDescription() const override { return core::string("UnloadUnusedAssets"); }

private:
    bool m_IncludeManagedReferences;
    bool m_KeepRuntimeObjects;
};

// A new operation, already queued; the caller holds the creation reference.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeManagedReferences, bool keepRuntimeObjects);

// Sorts the IDs for loading: scripts first, then by serialized file, then by local identifier.
// With onlyScripts, everything that is not a MonoScript is dropped.
void OrderObjectsForLoading(dynamic_array<InstanceID>& ids, bool onlyScripts);
