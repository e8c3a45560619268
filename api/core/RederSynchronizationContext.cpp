#include "api/core/RederSynchronizationContext.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include "api/core/DebugLogHandler.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
namespace
{
using QueuedCallList = System::Collections::Generic::List<RederSynchronizationContext::QueuedCall>;

// Guards every context's queue (the queue object's own lock in the base class library).
std::mutex s_QueueMutex;

// The managed identifier of the calling thread.
int32_t CurrentManagedThreadId()
{
    static std::atomic<int32_t> s_Next{1};
    thread_local const int32_t t_Id = s_Next.fetch_add(1);
    return t_Id;
}
} // namespace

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
}

void RederSynchronizationContext::ctor(int32_t threadId)
{
    queue = New<QueuedCallList>(20);
    frameWork = New<QueuedCallList>(20);
    mainThreadId = threadId;
}

void RederSynchronizationContext::PostAsync(Ref<Callback> callback, Ref<System::Object> state)
{
    std::lock_guard<std::mutex> lock(s_QueueMutex);
    queue->Add(QueuedCall{callback, state});
}

void RederSynchronizationContext::RunQueued()
{
    {
        std::lock_guard<std::mutex> lock(s_QueueMutex);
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
    std::lock_guard<std::mutex> lock(s_QueueMutex);
    return queue->get_Count() != 0;
}

Ref<RederSynchronizationContext> RederSynchronizationContext::GetCurrent()
{
    Ref<RederSynchronizationContext> current = StaticsOf<RederSynchronizationContext>().current;
    return current.Get() && current->mainThreadId == CurrentManagedThreadId() ? current : nullptr;
}

void RederSynchronizationContext::InitializeSynchronizationContext()
{
    if (GetCurrent().Get() == nullptr)
        StaticsOf<RederSynchronizationContext>().current = New<RederSynchronizationContext>(CurrentManagedThreadId());
}

void RederSynchronizationContext::ExecuteTasks()
{
    if (Ref<RederSynchronizationContext> context = GetCurrent(); context.Get() != nullptr)
        context->RunQueued();
}

bool RederSynchronizationContext::ExecutePendingTasks(int64_t limitMs)
{
    Ref<RederSynchronizationContext> context = GetCurrent();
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
    REDER_STATICS();
    REDER_STATIC_FIELD(current);
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_FIELD_ACCESS(queue, kFieldPrivate);
    REDER_FIELD_ACCESS(frameWork, kFieldPrivate);
    REDER_FIELD_ACCESS(mainThreadId, kFieldPrivate);
    REDER_METHOD(PostAsync);
    REDER_METHOD(RunQueued);
    REDER_METHOD(HasPendingWork);
    REDER_METHOD(InitializeSynchronizationContext);
    REDER_METHOD(ExecuteTasks);
    REDER_METHOD(ExecutePendingTasks);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::RederSynchronizationContext::QueuedCall, "RederEngine", "QueuedCall")
    REDER_FIELD(callback);
    REDER_FIELD(state);
REDER_VALUE_TYPE_END()
