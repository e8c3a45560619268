// Jobs that run over several frames and that scripts can wait for. An operation is reference
// counted from any thread (the creator holds the first reference), may carry one completion
// callback and a strong handle on its managed RederEngine.AsyncOperation object.
// PreloadManagerOperation adds what the preload manager drives: a status, timings, a priority and
// a progress value, and the thread part / integration / finish operations.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/ThreadSharedObject.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/ManagedObjectHandle.h"

class Object;
namespace System
{
class Object;
}

class AsyncOperation : public ThreadSharedObject<AsyncOperation>
{
public:
    typedef void (*CompletionFunction)(Object* target, void* userData);
    typedef void (*CleanupFunction)(void* userData);

    explicit AsyncOperation(MemLabelId label);

    // Keep this order.
    virtual ~AsyncOperation();
    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual int32_t GetPriority() const { return 0; }
    virtual void SetPriority(int32_t) {}
    virtual bool GetActivationAllowed() const { return true; }
    virtual void SetActivationAllowed(bool) {}
    // Main thread, once, after the operation finished: the completion callback (when its target
    // still exists; its clean-up in any case), then the managed completion event.
    virtual void InvokeCompletion();

    // Replaces an earlier registration without running its clean-up. target may be null.
    void SetCompletionCallback(CompletionFunction function, Object* target, void* userData, CleanupFunction cleanup);
    // Runs the clean-up of a registered callback and forgets it; for operations that never run.
    void DropCompletionCallback();
    bool HasCompletionCallback() const { return m_CompletionFunction != nullptr; }
    void* GetCompletionUserData() const { return m_UserData; }

    // A strong handle on the managed object; an earlier handle is released first.
    void SetManagedObject(System::Object* managed);
    void ReleaseManagedObject();
    System::Object* GetManagedObject() const;

private:
    CompletionFunction m_CompletionFunction;
    CleanupFunction m_CleanupFunction;
    void* m_UserData;
    int32_t m_Target; // instance ID, 0 for none
    ManagedObjectHandle m_ManagedObject;
};

// Creates the operation under the label; the count starts at 1.
template<class T, class... Args>
T* NewAsyncOperation(MemLabelId label, Args&&... args)
{
    return REDER_NEW(T, label)(label, static_cast<Args&&>(args)...);
}

// An operation run by the preload manager.
class PreloadManagerOperation : public AsyncOperation
{
public:
    enum Status : int32_t
    {
        kQueued = 0,
        kThreadPartDone = 1,
        kFinished = 2,
    };

    explicit PreloadManagerOperation(MemLabelId label) : AsyncOperation(label) {}

    bool IsDone() const override { return GetStatus() == kFinished; }
    float GetProgress() const override { return std::atomic_ref<float>(const_cast<float&>(m_Progress)).load(std::memory_order_acquire); }
    int32_t GetPriority() const override { return m_Priority.load(std::memory_order_acquire); }
    void SetPriority(int32_t priority) override { m_Priority.store(priority, std::memory_order_release); }

    // Durations in milliseconds: thread part, main-thread finish, time-sliced integration, total.
    virtual void ReportLoadTimes(float threadMs, float finishMs, float integrationMs, float totalMs);
    // Loading thread.
    virtual void LoadOnThread() = 0;
    // Main thread, each frame until it answers true (also while the thread part still runs).
    virtual bool IntegrateStep(float budgetMs);
    // Main thread, once, after the thread part and the integration are done.
    virtual void FinishOnMainThread() {}
    // True makes the next preload step finish every pending operation.
    virtual bool MustFinishThisFrame() const { return false; }
    // False holds the loading thread after this thread part until the main thread finished it.
    virtual bool LetsThreadContinue() const { return true; }
    virtual core::string GetDescription() const { return core::string(); }

    int32_t GetStatus() const { return m_Status.load(std::memory_order_acquire); }
    // Published with release order, so a thread that sees the status sees the results.
    void SetStatus(int32_t status) { m_Status.store(status, std::memory_order_seq_cst); }
    void SetProgress(float progress) { std::atomic_ref<float>(m_Progress).store(progress, std::memory_order_release); }
    // For LoadProgress, which writes the value while objects load.
    float* GetProgressAddress() { return &m_Progress; }

    // Clock ticks (nanoseconds) kept by the preload manager.
    uint64_t threadStartTime = 0;
    uint64_t integrationTime = 0;
    uint64_t threadDuration = 0;

private:
    std::atomic<int32_t> m_Status{kQueued};
    std::atomic<int32_t> m_Priority{0};
    alignas(std::atomic_ref<float>::required_alignment) float m_Progress = 0.0f;
};

// The object wrapped for scripts: a new RederEngine.AsyncOperation whose first field holds the
// operation's address, and which then owns the creator's reference. Null (and the reference
// dropped) when the managed class is not available.
System::Object* WrapAsyncOperationForScripts(AsyncOperation* operation);
// The same with another managed class of that shape (the asset-bundle requests).
System::Object* WrapAsyncOperationAs(AsyncOperation* operation, const char* assembly, const char* className);
System::Object* WrapAsyncOperationAs(AsyncOperation* operation, const char* assembly, const char* nameSpace, const char* className);

// The managed object's hand-back of its reference (its finaliser): on the main thread the handle
// and the reference are released at once; from another thread (the collector's finaliser thread)
// the release waits for the main thread, because the last release destroys the operation and
// what it holds (scene records, objects) belongs to the main thread.
void ReleaseAsyncOperationFromManagedObject(AsyncOperation* operation);
// Main thread: the releases that other threads handed over. The preload step calls it each frame.
void ReleasePendingAsyncOperations();

