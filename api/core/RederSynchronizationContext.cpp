#include "api/core/RederSynchronizationContext.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "api/core/DebugLogHandler.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
namespace
{
using SyncQueuedCallList = System::Collections::Generic::List<RederSynchronizationContext::QueuedCall>;
using SyncThreadContextList = System::Collections::Generic::List<RederSynchronizationContext::ThreadContext>;

// Guards every queue (the queue object's own lock in the base class library).
std::mutex s_SyncQueueMutex;
// Guards the table of thread contexts.
std::mutex s_SyncContextsMutex;
} // namespace

struct RederSynchronizationContext::DoneSignal
{
    std::mutex mutex;
    std::condition_variable changed;
    bool set = false;
};

void RederSynchronizationContext::QueuedCall::Invoke()
{
    try
    {
        callback->Invoke(state);
    }
    catch (const ThrownException& thrown)
    {
        DebugLogHandler::LogEngineException(thrown.GetException(), nullptr);
    }
    if (doneSignal != nullptr)
    {
        std::lock_guard<std::mutex> lock(doneSignal->mutex);
        doneSignal->set = true;
        doneSignal->changed.notify_all();
    }
}

int32_t RederSynchronizationContext::CurrentManagedThreadId()
{
    static std::atomic<int32_t> s_Next{1};
    thread_local const int32_t t_Id = s_Next.fetch_add(1);
    return t_Id;
}

void RederSynchronizationContext::ctor(int32_t threadId)
{
    queue = New<SyncQueuedCallList>(20);
    frameWork = New<SyncQueuedCallList>(20);
    mainThreadId = threadId;
}

void RederSynchronizationContext::ctor(Ref<SyncQueuedCallList> sharedQueue, int32_t threadId)
{
    queue = sharedQueue;
    frameWork = New<SyncQueuedCallList>(20);
    mainThreadId = threadId;
}

void RederSynchronizationContext::SendSync(Ref<Callback> callback, Ref<System::Object> state)
{
    if (CurrentManagedThreadId() == mainThreadId)
    {
        callback->Invoke(state);
        return;
    }
    DoneSignal done;
    {
        std::lock_guard<std::mutex> lock(s_SyncQueueMutex);
        queue->Add(QueuedCall{callback, state, &done});
    }
    std::unique_lock<std::mutex> lock(done.mutex);
    done.changed.wait(lock, [&done] { return done.set; });
}

void RederSynchronizationContext::PostAsync(Ref<Callback> callback, Ref<System::Object> state)
{
    std::lock_guard<std::mutex> lock(s_SyncQueueMutex);
    queue->Add(QueuedCall{callback, state, nullptr});
}

Ref<RederSynchronizationContext> RederSynchronizationContext::CopyContext()
{
    return New<RederSynchronizationContext>(queue, mainThreadId);
}

void RederSynchronizationContext::RunQueued()
{
    {
        std::lock_guard<std::mutex> lock(s_SyncQueueMutex);
        for (int32_t i = 0; i < queue->get_Count(); ++i)
            frameWork->Add((*queue)[i]);
        queue->Clear();
    }
    for (int32_t i = 0; i < frameWork->get_Count(); ++i)
        (*frameWork)[i].Invoke();
    frameWork->Clear();
}

bool RederSynchronizationContext::HasPendingWork()
{
    std::lock_guard<std::mutex> lock(s_SyncQueueMutex);
    return queue->get_Count() != 0;
}

Ref<System::Object> RederSynchronizationContext::GetCurrentContext()
{
    std::lock_guard<std::mutex> lock(s_SyncContextsMutex);
    Ref<SyncThreadContextList> contexts = StaticsOf<RederSynchronizationContext>().contexts;
    const int32_t thread = CurrentManagedThreadId();
    for (int32_t i = 0; contexts.Get() && i < contexts->get_Count(); ++i)
        if ((*contexts)[i].threadId == thread)
            return (*contexts)[i].context;
    return nullptr;
}

void RederSynchronizationContext::SetSynchronizationContext(Ref<System::Object> context)
{
    std::lock_guard<std::mutex> lock(s_SyncContextsMutex);
    Ref<SyncThreadContextList>& contexts = StaticsOf<RederSynchronizationContext>().contexts;
    if (contexts.Get() == nullptr)
        contexts = New<SyncThreadContextList>();
    const int32_t thread = CurrentManagedThreadId();
    for (int32_t i = 0; i < contexts->get_Count(); ++i)
        if ((*contexts)[i].threadId == thread)
        {
            contexts->RemoveAt(i);
            break;
        }
    if (context.Get() != nullptr)
        contexts->Add(ThreadContext{thread, context});
}

namespace
{
Ref<RederSynchronizationContext> CurrentEngineSyncContext()
{
    Ref<System::Object> current = RederSynchronizationContext::GetCurrentContext();
    if (current.Get() == nullptr || current->GetManagedClass() != RederSynchronizationContext::ClassOf())
        return nullptr;
    return static_cast<RederSynchronizationContext*>(current.Get());
}
} // namespace

void RederSynchronizationContext::InitializeSynchronizationContext()
{
    if (GetCurrentContext().Get() == nullptr)
        SetSynchronizationContext(New<RederSynchronizationContext>(CurrentManagedThreadId()));
}

void RederSynchronizationContext::ExecuteTasks()
{
    if (Ref<RederSynchronizationContext> context = CurrentEngineSyncContext(); context.Get() != nullptr)
        context->RunQueued();
}

bool RederSynchronizationContext::ExecutePendingTasks(int64_t limitMs)
{
    Ref<RederSynchronizationContext> context = CurrentEngineSyncContext();
    if (context.Get() == nullptr)
        return true;
    const auto start = std::chrono::steady_clock::now();
    while (context->HasPendingWork())
    {
        if (std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count() > limitMs)
            break;
        context->RunQueued();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !context->HasPendingWork();
}

REDER_CLASS_BEGIN(RederSynchronizationContext::Callback, "RederEngine", "Callback")
REDER_CLASS_END()

REDER_CLASS_BEGIN(RederSynchronizationContext, "RederEngine", "RederSynchronizationContext")
    REDER_NESTED(Callback);
    REDER_NESTED(QueuedCall);
    REDER_NESTED(ThreadContext);
    REDER_STATICS();
    REDER_STATIC_FIELD(contexts);
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_CONSTRUCTOR(void(Ref<SyncQueuedCallList>, int32_t));
    REDER_FIELD_ACCESS(queue, kFieldPrivate);
    REDER_FIELD_ACCESS(frameWork, kFieldPrivate);
    REDER_FIELD_ACCESS(mainThreadId, kFieldPrivate);
    REDER_METHOD(SendSync);
    REDER_METHOD(PostAsync);
    REDER_METHOD(CopyContext);
    REDER_METHOD(RunQueued);
    REDER_METHOD(HasPendingWork);
    REDER_METHOD(InitializeSynchronizationContext);
    REDER_METHOD(ExecuteTasks);
    REDER_METHOD(ExecutePendingTasks);
    REDER_METHOD(GetCurrentContext);
    REDER_METHOD(SetSynchronizationContext);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::RederSynchronizationContext::QueuedCall, "RederEngine", "QueuedCall")
    REDER_FIELD(callback);
    REDER_FIELD(state);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::RederSynchronizationContext::ThreadContext, "RederEngine", "ThreadContext")
    REDER_FIELD(threadId);
    REDER_FIELD(context);
REDER_VALUE_TYPE_END()
