// RederEngine.RederSynchronizationContext: the engine's main-thread synchronization context. Work
// that any thread posts is queued and run on the main thread when the engine calls ExecuteTasks
// (or ExecutePendingTasks with a time limit).
//
// The base class library has no synchronization context yet: the context of the calling thread is
// the one installed by InitializeSynchronizationContext on that thread, and a queued callback is
// a Callback delegate.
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

    struct QueuedCall
    {
        Ref<Callback> callback;
        Ref<System::Object> state;
        // Runs the callback; its exception is logged and the pass goes on.
        void Invoke();
    };

    struct Statics
    {
        Ref<RederSynchronizationContext> current;
    };

    void ctor(int32_t mainThreadId);
    // Any thread: queues the call and returns at once.
    void PostAsync(Ref<Callback> callback, Ref<System::Object> state);
    // Main thread: runs every call queued so far; calls posted meanwhile wait for the next pass.
    void RunQueued();
    bool HasPendingWork();

    // Installs a context for the calling thread unless it has one.
    static void InitializeSynchronizationContext();
    static void ExecuteTasks();
    // Runs passes while work remains and no more than limitMs have passed; true when the queue
    // ended empty.
    static bool ExecutePendingTasks(int64_t limitMs);
    // The calling thread's context, or null.
    static Ref<RederSynchronizationContext> GetCurrent();

    Ref<System::Collections::Generic::List<QueuedCall>> queue;
    Ref<System::Collections::Generic::List<QueuedCall>> frameWork;
    int32_t mainThreadId;
};
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::RederSynchronizationContext::QueuedCall);
