#include "engine/player/scenes/PreloadManager.h"
#include <algorithm>
#include <climits>
#include "engine/core/bootconfig/BootConfigOptions.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/ManagedTempMemScope.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/scenes/UnusedAssetCollection.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/PersistentManager.h"

namespace
{
PreloadManager* s_PreloadManager = nullptr;

constexpr uint32_t kPreloadThreadTempAllocatorSize = 256 * 1024;
constexpr int32_t kFinishAllStepBudgetMs = 16;
constexpr int32_t kHighThreadPriority = 4;

float NanosecondsToMs(uint64_t nanoseconds)
{
    return float(double(nanoseconds) * 1e-6);
}

int RunThread(Thread& thread, Thread::EntryFunction entry, void* userData, uint32_t stackSize)
{
    return thread.Run(entry, userData, stackSize);
}
PreloadThreadStarter s_ThreadStarter = &RunThread;
}

void SetPreloadThreadStarter(PreloadThreadStarter starter)
{
    s_ThreadStarter = starter != nullptr ? starter : &RunThread;
}

uint32_t ClampPreloadThreadStackSize(uint32_t bytes)
{
    if (bytes == 0)
        return 0;
    return std::clamp(bytes, kMinPreloadThreadStackSize, kMaxPreloadThreadStackSize);
}

int32_t GetPreloadBudgetMs(int32_t threadPriority)
{
    static const int32_t kBudgets[] = {2, 4, 10, 4, 50};
    if (threadPriority >= 0 && threadPriority <= 4)
        return kBudgets[threadPriority];
    return 4;
}

PreloadManager::PreloadManager()
    : m_WorkSemaphore(REDER_NEW(Semaphore, kMemManager)), m_Queue(kMemManager), m_Taken(kMemManager), m_Domain(nullptr)
{
    m_Thread.SetName("RederPreload");
    m_Thread.SetPriority(kBelowNormalPriority);
    m_Thread.SetTempAllocatorSize(kPreloadThreadTempAllocatorSize);
}

PreloadManager::~PreloadManager()
{
    StopLoadingThread();
    REDER_DELETE(m_WorkSemaphore, kMemManager);
}

void PreloadManager::QueueOperation(PreloadManagerOperation* operation)
{
    {
        Mutex::AutoLock lock(m_QueueLock);
        operation->Retain();
        m_Queue.push_back(operation);
    }
    m_WorkSemaphore->Signal();
}

bool PreloadManager::HasPendingOperations()
{
    Mutex::AutoLock lock(m_QueueLock);
    return !m_Queue.empty() || !m_Taken.empty();
}

void PreloadManager::StartLoadingThread()
{
    m_LoopExited.store(false, std::memory_order_relaxed);
    m_Domain = IsRuntimeInitialized() ? GetManagedDomain() : nullptr;
    const uint32_t requested = kBootPreloadManagerThreadStackSize.Read();
    const uint32_t stackSize = ClampPreloadThreadStackSize(requested);
    int result = s_ThreadStarter(m_Thread, &PreloadManager::LoadingThreadEntry, this, stackSize);
    if (result != 0 && stackSize != 0)
    {
        ErrorString(FormatString("Could not start the loading thread with a stack of %u bytes (error %d); using the default stack size", stackSize, result).c_str());
        result = s_ThreadStarter(m_Thread, &PreloadManager::LoadingThreadEntry, this, 0);
    }
    if (result != 0)
        ErrorString(FormatString("Could not start the loading thread (error %d)", result).c_str());
}

void* PreloadManager::LoadingThreadEntry(void* userData)
{
    static_cast<PreloadManager*>(userData)->RunLoadingThread();
    return nullptr;
}

void PreloadManager::RunLoadingThread()
{
    ManagedDomain* domain = m_Domain;
    m_Domain = nullptr;
    if (domain != nullptr)
        AttachThreadToRuntime(domain);
    for (;;)
    {
        m_WorkSemaphore->WaitForSignal();
        ManagedTempMemScopeGuard scope;
        if (m_Thread.IsQuitSignaled())
            break;
        TakeAndRunOneOperation();
        GetMemoryManager().ThreadTempFrameMaintenance();
    }
    m_LoopExited.store(true, std::memory_order_relaxed);
    SignalMainThread();
}

void PreloadManager::SignalMainThread()
{
    {
        std::lock_guard<std::mutex> lock(m_SignalLock);
        ++m_SignalCount;
    }
    m_Signal.notify_all();
}

uint64_t PreloadManager::ReadSignalCount()
{
    std::lock_guard<std::mutex> lock(m_SignalLock);
    return m_SignalCount;
}

void PreloadManager::WaitForSignalAfter(uint64_t seen)
{
    std::unique_lock<std::mutex> lock(m_SignalLock);
    m_Signal.wait(lock, [&] { return m_SignalCount != seen; });
}

bool PreloadManager::HeadWaitsForThread()
{
    Mutex::AutoLock lock(m_QueueLock);
    return m_Taken.empty() || m_Taken[0]->GetStatus() != PreloadManagerOperation::kThreadPartDone;
}

void PreloadManager::TakeAndRunOneOperation()
{
    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueLock);
        if (m_Queue.empty())
            return;
        size_t chosen = 0;
        // A later operation wins only with a strictly higher priority.
        for (size_t i = 1; i < m_Queue.size(); ++i)
        {
            if (m_Queue[i]->GetPriority() > m_Queue[chosen]->GetPriority())
                chosen = i;
        }
        operation = m_Queue[chosen];
        m_Queue.erase(m_Queue.begin() + chosen);
        m_Taken.push_back(operation);
    }
    operation->threadStartTime = GetClock().GetNanoseconds();
    operation->LoadOnThread();
    operation->threadDuration = GetClock().GetNanoseconds() - operation->threadStartTime;
    const bool continues = operation->LetsThreadContinue();
    operation->SetStatus(PreloadManagerOperation::kThreadPartDone);
    SignalMainThread();
    if (!continues)
        m_FinishedSemaphore.WaitForSignal();
}

bool PreloadManager::ProcessTakenOperation(uint32_t flags, int32_t budgetMs)
{
    if ((flags & kPreloadStopping) == 0 && !m_Thread.IsRunning())
    {
        bool work;
        {
            Mutex::AutoLock lock(m_QueueLock);
            work = !m_Queue.empty();
        }
        if (work)
            StartLoadingThread();
    }
    if (GetPlayerModuleHooks().applyAsyncUploadSettings != nullptr)
        GetPlayerModuleHooks().applyAsyncUploadSettings();

    PreloadManagerOperation* operation;
    {
        Mutex::AutoLock lock(m_QueueLock);
        if (m_Taken.empty())
            return false;
        operation = m_Taken[0];
    }
    const int32_t status = operation->GetStatus();
    const uint64_t integrationStart = GetClock().GetNanoseconds();
    const bool integrated = operation->IntegrateStep(float(budgetMs));
    operation->integrationTime += GetClock().GetNanoseconds() - integrationStart;
    if (!integrated)
        return false;
    const bool forced = (flags & (kPreloadStopping | kPreloadFinishEverything)) != 0;
    if (status != PreloadManagerOperation::kThreadPartDone || !(forced || operation->GetActivationAllowed()))
        return false;

    {
        Mutex::AutoLock lock(m_QueueLock);
        m_Taken.erase(m_Taken.begin());
    }
    const uint64_t finishStart = GetClock().GetNanoseconds();
    operation->FinishOnMainThread();
    if (!operation->LetsThreadContinue())
        m_FinishedSemaphore.Signal();
    const uint64_t now = GetClock().GetNanoseconds();
    operation->ReportLoadTimes(NanosecondsToMs(operation->threadDuration), NanosecondsToMs(now - finishStart), NanosecondsToMs(operation->integrationTime),
                               NanosecondsToMs(now - operation->threadStartTime));
    operation->SetStatus(PreloadManagerOperation::kFinished);
    operation->InvokeCompletion();
    operation->Release();
    return true;
}

void PreloadManager::UpdatePreloading()
{
    ReleasePendingAsyncOperations();
    bool finishAll = false;
    {
        Mutex::AutoLock lock(m_QueueLock);
        for (PreloadManagerOperation* operation : m_Queue)
            finishAll = finishAll || operation->MustFinishThisFrame();
        for (PreloadManagerOperation* operation : m_Taken)
            finishAll = finishAll || operation->MustFinishThisFrame();
    }
    if (finishAll)
    {
        FinishAllOperations();
        return;
    }
    const int32_t budget = GetPreloadBudgetMs(GetThreadPriority());
    const uint64_t start = GetClock().GetNanoseconds();
    int32_t remaining = budget;
    while (ProcessTakenOperation(0, remaining))
    {
        remaining = budget - int32_t((GetClock().GetNanoseconds() - start) / 1000000u);
        if (remaining <= 0)
            break;
    }
}

void PreloadManager::FinishAllOperations()
{
    const int32_t previous = GetThreadPriority();
    SetThreadPriority(kHighThreadPriority);
    while (HasPendingOperations())
    {
        // Read before looking at the operations, so a signal sent meanwhile is not missed.
        const uint64_t seen = ReadSignalCount();
        if (ProcessTakenOperation(kPreloadFinishEverything, kFinishAllStepBudgetMs) || !HeadWaitsForThread())
            continue;
        // A thread that could not start sends nothing: the operations stay queued for a later step.
        if (!m_Thread.IsRunning())
            break;
        // Nothing to do here until the loading thread finishes a thread part: wait for its signal
        // instead of polling, so a synchronous load ends as soon as the thread's work does.
        WaitForSignalAfter(seen);
    }
    SetThreadPriority(previous);
}

void PreloadManager::StopLoadingThread()
{
    m_Thread.SignalQuit();
    m_WorkSemaphore->Signal();
    for (;;)
    {
        const uint64_t seen = ReadSignalCount();
        bool taken;
        {
            Mutex::AutoLock lock(m_QueueLock);
            taken = !m_Taken.empty();
        }
        const bool looping = m_Thread.IsRunning() && !m_LoopExited.load(std::memory_order_relaxed);
        if (!looping && !taken)
            break;
        if (ProcessTakenOperation(kPreloadStopping, INT_MAX) || !HeadWaitsForThread())
            continue;
        // The thread either finishes the thread part it took or leaves its loop; both signal.
        WaitForSignalAfter(seen);
    }
    m_Thread.WaitForExit(false);
    REDER_DELETE(m_WorkSemaphore, kMemManager);
    m_WorkSemaphore = REDER_NEW(Semaphore, kMemManager);

    dynamic_array<PreloadManagerOperation*> neverStarted(kMemTempAlloc);
    {
        Mutex::AutoLock lock(m_QueueLock);
        neverStarted.swap(m_Queue);
        m_Domain = nullptr;
    }
    for (PreloadManagerOperation* operation : neverStarted)
    {
        operation->DropCompletionCallback();
        operation->Release();
    }
}

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = REDER_NEW(PreloadManager, kMemManager)();
    return *s_PreloadManager;
}

void DestroyPreloadManager()
{
    if (s_PreloadManager == nullptr)
        return;
    REDER_DELETE(s_PreloadManager, kMemManager);
    s_PreloadManager = nullptr;
}

UnloadUnusedAssetsOperation::UnloadUnusedAssetsOperation(MemLabelId label, bool includeManagedReferences, bool keepRuntimeObjects)
    : PreloadManagerOperation(label), m_IncludeManagedReferences(includeManagedReferences), m_KeepRuntimeObjects(keepRuntimeObjects)
{
}

void UnloadUnusedAssetsOperation::LoadOnThread()
{
    if (PersistentManager* manager = GetPersistentManager())
        manager->UnloadUnusedStreams();
}

void UnloadUnusedAssetsOperation::FinishOnMainThread()
{
    CollectAndUnloadUnusedAssets(m_IncludeManagedReferences, m_KeepRuntimeObjects);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeManagedReferences, bool keepRuntimeObjects)
{
    UnloadUnusedAssetsOperation* operation = NewAsyncOperation<UnloadUnusedAssetsOperation>(kMemManager, includeManagedReferences, keepRuntimeObjects);
    GetPreloadManager().QueueOperation(operation);
    return operation;
}

void OrderObjectsForLoading(dynamic_array<InstanceID>& ids, bool onlyScripts)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    dynamic_array<const TypeRecord*> classes(kMemTempAlloc);
    dynamic_array<SerializedObjectIdentifier> identifiers(kMemTempAlloc);
    classes.resize_initialized(ids.size(), nullptr);
    identifiers.resize_initialized(ids.size(), SerializedObjectIdentifier());
    manager->GetStoredClassesOfInstanceIDs(ids.data(), ids.size(), classes.data(), identifiers.data());

    const TypeRecord* monoScript = FindTypeByName("MonoScript");
    struct Item
    {
        bool isScript;
        SerializedObjectIdentifier identifier;
        InstanceID id;
    };
    dynamic_array<Item> items(kMemTempAlloc);
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const bool isScript = monoScript != nullptr && classes[i] == monoScript;
        if (onlyScripts && !isScript)
            continue;
        items.push_back({isScript, identifiers[i], ids[i]});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.isScript != b.isScript)
            return a.isScript;
        return a.identifier < b.identifier;
    });
    ids.clear();
    for (const Item& item : items)
        ids.push_back(item.id);
}
