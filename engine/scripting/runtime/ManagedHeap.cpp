#include "engine/scripting/runtime/ManagedHeap.h"
#include <unistd.h>

#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <thread>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/ManagedStatics.h"

#include "engine/core/memory/LeakCheck.h"
#if defined(REDER_LEAK_CHECKED)
#include <gc/gc_mark.h>
#endif

namespace
{
// Finalisers run on demand only, on one thread of their own, never inside an allocating thread.
struct FinalizerThread
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::thread thread;
    pthread_t id{};
    pid_t process = 0; // the thread's; a forked child (a death test's) has no such thread
    bool stop = false;
    bool collectorNotified = false;
    uint64_t requested = 0;
    uint64_t completed = 0;
};

FinalizerThread* s_Finalizer = nullptr;
bool s_Initialized = false;

void StopFinalizersAtExit();

struct ThreadRegistration
{
    bool registered = false;
    ~ThreadRegistration()
    {
        if (registered)
            GC_unregister_my_thread();
    }
};
thread_local ThreadRegistration t_Registration;

void RunFinalizer(void* object, void*)
{
    try
    {
        static_cast<System::Object*>(object)->Finalize();
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError("An exception escaped a finaliser: ", thrown);
    }
    catch (...)
    {
        ErrorString("A native exception escaped a finaliser");
    }
}

void OnFinalizersPending()
{
    std::lock_guard<std::mutex> lock(s_Finalizer->mutex);
    s_Finalizer->collectorNotified = true;
    s_Finalizer->wake.notify_one();
}

void RunPendingFinalizers()
{
    while (GC_should_invoke_finalizers())
        GC_invoke_finalizers();
}

void FinalizerLoop()
{
    AttachCurrentThreadToManagedHeap();
    pthread_setname_np(pthread_self(), "GC Finalizer");
    FinalizerThread& state = *s_Finalizer;
    std::unique_lock<std::mutex> lock(state.mutex);
    while (!state.stop)
    {
        state.wake.wait(lock, [&] { return state.stop || state.collectorNotified || state.requested != state.completed; });
        const uint64_t target = state.requested;
        state.collectorNotified = false;
        lock.unlock();
        RunPendingFinalizers();
        lock.lock();
        state.completed = target;
        state.done.notify_all();
    }
    lock.unlock();
    RunPendingFinalizers();
    DetachCurrentThreadFromManagedHeap();
}

[[noreturn]] void OutOfManagedMemory(size_t size)
{
    char message[128];
    snprintf(message, sizeof(message), "Out of memory in the managed heap (asked for %zu bytes)", size);
    FatalErrorString(message);
    abort();
}
#if defined(REDER_LEAK_CHECKED)
// The leak check at exit does not scan the collected heap, so what live managed objects own (and
// those waiting for their finalisers, which the heap keeps) would count as lost: after a last
// collection every object the collector kept becomes a root of the check.
void ShowLiveObjectToLeakCheck(void* object, size_t bytes, void*)
{
    __lsan_register_root_region(object, bytes);
}

void* ShowLiveObjectsLocked(void*)
{
    GC_enumerate_reachable_objects_inner(ShowLiveObjectToLeakCheck, nullptr);
    return nullptr;
}

void ShowLiveObjectsToLeakCheck()
{
    GC_gcollect();
    GC_call_with_alloc_lock(ShowLiveObjectsLocked, nullptr);
}
#endif
} // namespace

void InitializeManagedHeap()
{
    if (!s_Initialized)
    {
        s_Initialized = true;
        GC_set_finalize_on_demand(1);
        // The game's heap holds a few megabytes: two threads mark it fastest, and a marker for
        // every core costs more in starting and waking them than it saves (at start-up and at
        // every collection). GC_MARKERS still chooses.
        if (std::getenv("GC_MARKERS") == nullptr)
            GC_set_markers_count(std::min(2u, std::max(1u, std::thread::hardware_concurrency())));
        GC_INIT();
        GC_allow_register_threads();
#if defined(REDER_LEAK_CHECKED)
        std::atexit(ShowLiveObjectsToLeakCheck);
#endif
        std::atexit(StopFinalizersAtExit);
    }
    if (s_Finalizer != nullptr)
        return;
    s_Finalizer = new FinalizerThread();
    s_Finalizer->process = getpid();
    GC_set_finalizer_notifier(OnFinalizersPending);
    s_Finalizer->thread = std::thread(FinalizerLoop);
    s_Finalizer->id = s_Finalizer->thread.native_handle();
}

namespace
{
// The process is ending: the finaliser thread is stopped before the statics that finalisers reach
// (engine managers, test doubles) are destroyed, rather than running on beside their destructors.
// A program that shut the heap down itself has nothing left to stop.
void StopFinalizersAtExit()
{
    if (s_Finalizer != nullptr && s_Finalizer->process == getpid())
        ShutdownManagedHeap();
}
} // namespace

bool IsManagedHeapInitialized()
{
    return s_Initialized;
}

void ShutdownManagedHeap()
{
    if (s_Finalizer == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(s_Finalizer->mutex);
        s_Finalizer->stop = true;
        s_Finalizer->wake.notify_one();
    }
    s_Finalizer->thread.join();
    GC_set_finalizer_notifier(nullptr);
    delete s_Finalizer;
    s_Finalizer = nullptr;
}

System::Object* AllocateManagedObject(ManagedClass* klass)
{
    return AllocateManagedObjectOfSize(klass, static_cast<size_t>(klass->instanceSize));
}

System::Object* AllocateManagedObjectOfSize(ManagedClass* klass, size_t size)
{
    if (klass->staticSize != 0)
        EnsureManagedStatics(klass);
    void* memory = klass->pointerFree ? GC_MALLOC_ATOMIC(size) : GC_MALLOC(size);
    if (memory == nullptr)
        OutOfManagedMemory(size);
    if (klass->pointerFree)
        memset(memory, 0, size);
    klass->construct(memory);
    System::Object* object = InitializeManagedObject(memory, klass);
    if (klass->hasFinalizer)
        GC_REGISTER_FINALIZER_NO_ORDER(memory, RunFinalizer, nullptr, nullptr, nullptr);
    return object;
}

void* AllocateCollectedMemory(size_t size, bool pointerFree)
{
    void* memory = pointerFree ? GC_MALLOC_ATOMIC(size) : GC_MALLOC(size);
    if (memory == nullptr)
        OutOfManagedMemory(size);
    if (pointerFree)
        memset(memory, 0, size);
    return memory;
}

void CollectManagedGarbage()
{
    GC_gcollect();
}

void WaitForPendingFinalizers()
{
    if (s_Finalizer == nullptr)
        return;
    if (pthread_equal(pthread_self(), s_Finalizer->id))
    {
        RunPendingFinalizers();
        return;
    }
    std::unique_lock<std::mutex> lock(s_Finalizer->mutex);
    const uint64_t target = ++s_Finalizer->requested;
    s_Finalizer->wake.notify_one();
    s_Finalizer->done.wait(lock, [&] { return s_Finalizer->completed >= target || s_Finalizer->stop; });
}

void SuppressManagedFinalizer(System::Object* object)
{
    GC_REGISTER_FINALIZER_NO_ORDER(object, nullptr, nullptr, nullptr, nullptr);
}

size_t GetManagedHeapSize()
{
    return GC_get_heap_size();
}

void AttachCurrentThreadToManagedHeap()
{
    if (GC_thread_is_registered())
        return;
    GC_stack_base base;
    GC_get_stack_base(&base);
    if (GC_register_my_thread(&base) == GC_SUCCESS)
        t_Registration.registered = true;
}

bool IsCurrentThreadAttachedToManagedHeap()
{
    return s_Initialized && GC_thread_is_registered();
}

void DetachCurrentThreadFromManagedHeap()
{
    if (!t_Registration.registered)
        return;
    t_Registration.registered = false;
    GC_unregister_my_thread();
}

void StopOtherManagedThreads()
{
    // A thread suspended inside an allocator would keep its lock while this thread, which goes on
    // allocating, waits for it: none is inside one while they are all held.
    GetMemoryManager().LockAllocators();
    GC_stop_world_external();
    GetMemoryManager().UnlockAllocators();
}

void RestartOtherManagedThreads()
{
    GC_start_world_external();
}

void VisitCollectedBlock(void* block, ManagedReferenceVisitor visit, void* context)
{
    void* start = GC_base(block);
    if (start == nullptr)
        return;
    void** words = static_cast<void**>(start);
    const size_t count = GC_size(start) / sizeof(void*);
    for (size_t i = 0; i < count; ++i)
        visit(words[i], context);
}

void* FindCollectedBlock(void* pointer)
{
    return pointer ? GC_base(pointer) : nullptr;
}
