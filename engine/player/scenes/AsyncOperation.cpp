#include "engine/player/scenes/AsyncOperation.h"
#include <mutex>
#include <vector>
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/Coroutine.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

AsyncOperation::AsyncOperation(MemLabelId label)
    : ThreadSharedObject(label)
    , m_CompletionFunction(nullptr)
    , m_CleanupFunction(nullptr)
    , m_UserData(nullptr)
    , m_Target(0)
{
}

AsyncOperation::~AsyncOperation()
{
    ReleaseManagedObject();
}

void AsyncOperation::SetCompletionCallback(CompletionFunction function, Object* target, void* userData, CleanupFunction cleanup)
{
    m_CompletionFunction = function;
    m_Target = target != nullptr ? target->GetInstanceID() : 0;
    m_UserData = userData;
    m_CleanupFunction = cleanup;
}

void AsyncOperation::DropCompletionCallback()
{
    if (m_CompletionFunction == nullptr)
        return;
    // Cleared before the clean-up runs: the clean-up may ask whether a callback is still set.
    CleanupFunction cleanup = m_CleanupFunction;
    void* userData = m_UserData;
    m_CompletionFunction = nullptr;
    m_CleanupFunction = nullptr;
    m_UserData = nullptr;
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::SetManagedObject(System::Object* managed)
{
    ReleaseManagedObject();
    m_ManagedObject.AcquireStrong(managed);
}

void AsyncOperation::ReleaseManagedObject()
{
    if (m_ManagedObject.HasTarget())
        m_ManagedObject.Release();
}

System::Object* AsyncOperation::GetManagedObject() const
{
    return GetManagedObjectOfHandle(m_ManagedObject);
}

void AsyncOperation::InvokeCompletion()
{
    if (m_CompletionFunction != nullptr)
    {
        // Taken off the operation first: the callbacks may release what waits on it, and that
        // must not find the callback still set and free its data a second time.
        CompletionFunction completion = m_CompletionFunction;
        CleanupFunction cleanup = m_CleanupFunction;
        void* userData = m_UserData;
        const int32_t targetID = m_Target;
        m_CompletionFunction = nullptr;
        m_CleanupFunction = nullptr;
        m_UserData = nullptr;
        // The target may have been destroyed meanwhile: then only the clean-up runs.
        Object* target = targetID != 0 ? ResolveInstanceID(targetID) : nullptr;
        if (targetID == 0 || target != nullptr)
            completion(target, userData);
        if (cleanup != nullptr)
            cleanup(userData);
    }
    if (System::Object* managed = GetManagedObject())
    {
        ManagedMethodCall call(managed, "InvokeCompletionEvent");
        System::Object* exception = nullptr;
        call.InvokeChecked(&exception);
        // From now on the managed object no longer keeps itself alive through the operation.
        ReleaseManagedObject();
    }
}

void PreloadManagerOperation::ReportLoadTimes(float, float, float, float)
{
}

bool PreloadManagerOperation::IntegrateStep(float)
{
    return true;
}

System::Object* WrapAsyncOperationForScripts(AsyncOperation* operation)
{
    return WrapAsyncOperationAs(operation, "RederEngine.CoreModule.dll", "AsyncOperation");
}

System::Object* WrapAsyncOperationAs(AsyncOperation* operation, const char* assembly, const char* className)
{
    return WrapAsyncOperationAs(operation, assembly, "RederEngine", className);
}

System::Object* WrapAsyncOperationAs(AsyncOperation* operation, const char* assembly, const char* nameSpace, const char* className)
{
    if (operation == nullptr)
        return nullptr;
    ManagedClass* klass = FindManagedClass(assembly, nameSpace, className);
    System::Object* managed = klass != nullptr ? NewManagedObject(klass) : nullptr;
    if (managed == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    // The first instance field holds the native address.
    SetCachedPtr(managed, operation);
    operation->SetManagedObject(managed);
    return managed;
}

namespace
{
void ReleaseNow(AsyncOperation* operation)
{
    operation->ReleaseManagedObject();
    operation->Release();
}

// Releases the collector's finaliser thread handed over to the main thread. What is still queued
// when the process ends (the main thread runs no more jobs; the finaliser thread has stopped by
// then) is released as the list goes.
struct PendingReleases : std::vector<AsyncOperation*>
{
    ~PendingReleases()
    {
        for (AsyncOperation* operation : *this)
            ReleaseNow(operation);
    }
};
std::mutex s_PendingReleasesMutex;
PendingReleases s_PendingReleases;

void RunPendingReleasesJob(void*)
{
    ReleasePendingAsyncOperations();
}
} // namespace

void ReleaseAsyncOperationFromManagedObject(AsyncOperation* operation)
{
    if (operation == nullptr)
        return;
    if (CurrentThread::IsMainThread())
    {
        ReleaseNow(operation);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s_PendingReleasesMutex);
        s_PendingReleases.push_back(operation);
    }
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ScheduleMainThreadJob(&RunPendingReleasesJob, nullptr);
}

void ReleasePendingAsyncOperations()
{
    std::vector<AsyncOperation*> pending;
    {
        std::lock_guard<std::mutex> lock(s_PendingReleasesMutex);
        pending.swap(s_PendingReleases);
    }
    for (AsyncOperation* operation : pending)
        ReleaseNow(operation);
}

namespace
{
// A coroutine waiting for an operation: its resume and clean-up calls around its record.
struct CoroutineWait
{
    int (*resume)(Object* behaviour, void* record);
    void* record;
    void (*cleanup)(void* record);
};

AsyncOperation* OperationOf(void* operation)
{
    return static_cast<AsyncOperation*>(operation);
}

void ResumeWaitingCoroutine(Object* behaviour, void* userData)
{
    CoroutineWait* wait = static_cast<CoroutineWait*>(userData);
    wait->resume(behaviour, wait->record);
}

void FinishCoroutineWait(void* userData)
{
    CoroutineWait* wait = static_cast<CoroutineWait*>(userData);
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->record);
    delete wait;
}

const CoroutineOperationHooks kCoroutineOperationHooks = {
    [](void* operation) { return OperationOf(operation)->IsDone(); },
    [](void* operation) { return OperationOf(operation)->HasCompletionCallback(); },
    [](void* operation, int (*resume)(Object*, void*), Object* behaviour, void* record, void (*cleanup)(void*)) {
        OperationOf(operation)->SetCompletionCallback(&ResumeWaitingCoroutine, behaviour, new CoroutineWait{resume, record, cleanup},
                                                      &FinishCoroutineWait);
    },
    // The coroutine gave up waiting: its record is not touched again.
    [](void* operation) {
        AsyncOperation* waited = OperationOf(operation);
        if (!waited->HasCompletionCallback())
            return;
        delete static_cast<CoroutineWait*>(waited->GetCompletionUserData());
        waited->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    },
    [](void* operation) { OperationOf(operation)->Retain(); },
    [](void* operation) { OperationOf(operation)->Release(); },
};

// Coroutines of scripts may wait for the operations.
RuntimeInitializeAndCleanup s_CoroutineOperationHooks([](void*) { SetCoroutineOperationHooks(&kCoroutineOperationHooks); },
                                                      [](void*) { SetCoroutineOperationHooks(nullptr); });
} // namespace
