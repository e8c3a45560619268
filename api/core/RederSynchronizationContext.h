// RederEngine.RederSynchronizationContext: the engine's main-thread synchronization context. Work
// that any thread posts is queued and run on the main thread when the engine calls ExecuteTasks
// (or ExecutePendingTasks with a time limit); a send from another thread waits until it ran.
//
// The base class library has no synchronization context yet: the contexts of threads are kept
// here, by managed thread identifier (SetSynchronizationContext, GetCurrentContext), and a
// queued callback is a Callback delegate.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine
{
class RederSynchronizationContext : public System::Object
{
    REDER_CLASS(RederSynchronizationContext, System::Object);

    class Callback final : public DelegateOf<Callback, void(Ref<System::Object>)>
    {
        REDER_CLASS(Callback, System::MulticastDelegate);
    };

    // The signal a blocked sender waits on; it lives on the sender's stack.
    struct DoneSignal;

    struct QueuedCall
    {
        Ref<Callback> callback;
        Ref<System::Object> state;
        DoneSignal* doneSignal;
        // Runs the callback; its exception is logged and the pass goes on. Then sets the signal.
        void Invoke();
    };

    // One thread's context.
    struct ThreadContext
    {
        int32_t threadId;
        Ref<System::Object> context;
    };

    struct Statics
    {
        Ref<System::Collections::Generic::List<ThreadContext>> contexts;
    };

    void ctor(int32_t mainThreadId);
    // A copy: its own frame list, the queue of the original.
    void ctor(Ref<System::Collections::Generic::List<QueuedCall>> sharedQueue, int32_t mainThreadId);
    // On the main thread the callback runs at once; from another thread this waits until the main
    // thread ran it.
    void SendSync(Ref<Callback> callback, Ref<System::Object> state);
    // Any thread: queues the call and returns at once.
    void PostAsync(Ref<Callback> callback, Ref<System::Object> state);
    Ref<RederSynchronizationContext> CopyContext();
    // Main thread: runs every call queued so far; calls posted meanwhile wait for the next pass.
    void RunQueued();
    bool HasPendingWork();

    // Installs a context for the calling thread unless it has one.
    static void InitializeSynchronizationContext();
    // Runs a pass when the calling thread's context is exactly this class.
    static void ExecuteTasks();
    // Runs passes while work remains and no more than limitMs have passed; true when the queue
    // ended empty, and true without running anything under another context class.
    static bool ExecutePendingTasks(int64_t limitMs);

    // The calling thread's context (of any class), or null.
    static Ref<System::Object> GetCurrentContext();
    static void SetSynchronizationContext(Ref<System::Object> context);
    // The managed identifier of the calling thread.
    static int32_t CurrentManagedThreadId();

    Ref<System::Collections::Generic::List<QueuedCall>> queue;
    Ref<System::Collections::Generic::List<QueuedCall>> frameWork;
    int32_t mainThreadId;
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::RederSynchronizationContext::QueuedCall);
REDER_VALUE_TYPE(RederEngine::RederSynchronizationContext::ThreadContext);
