#include "game/framework/stores/BackgroundWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
struct BackgroundWorkerState
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Rooted<System::Action>> queue;
    std::thread thread;
    bool running = false;
    bool stopping = false;
    bool busy = false;
};

// Never destroyed: a joinable thread must not meet a static destructor at exit.
BackgroundWorkerState& WorkerState()
{
    static BackgroundWorkerState* const state = new BackgroundWorkerState();
    return *state;
}

void RunBackgroundWorker()
{
    AttachThreadToRuntime(GetManagedDomain());
    BackgroundWorkerState& state = WorkerState();
    for (;;)
    {
        Ref<System::Action> action;
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            state.busy = false;
            if (state.queue.empty())
                state.idle.notify_all();
            state.wake.wait(lock, [&] { return !state.queue.empty() || state.stopping; });
            if (state.queue.empty())
                break;
            action = state.queue.front().Get();
            state.queue.pop_front();
            state.busy = true;
        }
        try
        {
            action->Invoke();
        }
        catch (const ThrownException& thrown)
        {
            RederEngine::Debug::LogError(Str("A background action failed:"));
            RederEngine::Debug::LogException(thrown.GetException());
        }
    }
}
} // namespace

void BackgroundWorker::Post(const Ref<System::Action>& action)
{
    if (action.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("action"));
    BackgroundWorkerState& state = WorkerState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.queue.emplace_back(action);
    if (!state.running)
    {
        state.running = true;
        state.stopping = false;
        state.thread = std::thread(&RunBackgroundWorker);
        pthread_setname_np(state.thread.native_handle(), "BackgroundWorker");
    }
    state.wake.notify_one();
}

void BackgroundWorker::WaitUntilIdle()
{
    BackgroundWorkerState& state = WorkerState();
    std::unique_lock<std::mutex> lock(state.mutex);
    state.idle.wait(lock, [&] { return !state.running || (state.queue.empty() && !state.busy); });
}

void BackgroundWorker::Shutdown()
{
    BackgroundWorkerState& state = WorkerState();
    std::thread ending;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.running)
            return;
        state.stopping = true;
        state.running = false;
        ending = std::move(state.thread);
    }
    state.wake.notify_one();
    ending.join();
}

REDER_CLASS_BEGIN(BackgroundWorker, "", "BackgroundWorker")
    REDER_METHOD(Post);
REDER_CLASS_END()
