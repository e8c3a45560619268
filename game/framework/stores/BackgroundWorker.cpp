#include "game/framework/stores/BackgroundWorker.h"

#include <algorithm>
#include <condition_variable>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

struct BackgroundWorkerQueue
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Rooted<System::Action>> actions;
    std::thread thread;
    bool stopping = false;
    bool busy = false;
    bool ended = false;
    bool applicationQuit = false; // main thread only: destroying the worker then joins its thread
};

namespace
{
// Every queue ever made, so that Shutdown can join threads that are still draining. Never
// destroyed: a joinable thread must not meet a static destructor at exit.
struct BackgroundWorkerQueues
{
    std::mutex mutex;
    std::vector<BackgroundWorkerQueue*> all;
    // Joined ones stay allocated: a worker component may still point at its own.
    std::vector<BackgroundWorkerQueue*> joined;
};

BackgroundWorkerQueues& AllWorkerQueues()
{
    static BackgroundWorkerQueues* const queues = new BackgroundWorkerQueues();
    return *queues;
}

void RunBackgroundWorker(BackgroundWorkerQueue* queue)
{
    // The lowest priority: slow store work must not take time from the frame. A thread's own nice
    // value is its priority here; where it cannot be changed the thread runs at the default.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
    AttachThreadToRuntime(GetManagedDomain());
    for (;;)
    {
        Ref<System::Action> action;
        {
            std::unique_lock<std::mutex> lock(queue->mutex);
            queue->busy = false;
            if (queue->actions.empty())
                queue->idle.notify_all();
            queue->wake.wait(lock, [queue] { return !queue->actions.empty() || queue->stopping; });
            if (queue->actions.empty())
            {
                queue->ended = true;
                queue->idle.notify_all();
                break;
            }
            action = queue->actions.front().Get();
            queue->actions.pop_front();
            queue->busy = true;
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

void StopWorkerQueue(BackgroundWorkerQueue* queue)
{
    std::lock_guard<std::mutex> lock(queue->mutex);
    queue->stopping = true;
    queue->wake.notify_one();
}

// Lets each thread run what is queued, ends and joins it; QUEUES are no longer in the list of all.
void JoinWorkerQueues(const std::vector<BackgroundWorkerQueue*>& queues)
{
    for (BackgroundWorkerQueue* queue : queues)
    {
        StopWorkerQueue(queue);
        queue->thread.join();
    }
    BackgroundWorkerQueues& all = AllWorkerQueues();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.joined.insert(all.joined.end(), queues.begin(), queues.end());
}
} // namespace

void BackgroundWorker::Post(const Ref<System::Action>& action)
{
    if (action.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("action"));
    GetInstance()->Enqueue(action);
}

Ref<BackgroundWorker> BackgroundWorker::GetInstance()
{
    Statics& statics = StaticsOf<BackgroundWorker>();
    if (!statics.instance)
        New<RederEngine::GameObject>(Str(kObjectName))->AddComponent<BackgroundWorker>(); // Awake registers it
    return statics.instance;
}

void BackgroundWorker::Enqueue(const Ref<System::Action>& action)
{
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(m_Queue->mutex);
        full = static_cast<int32_t>(m_Queue->actions.size()) >= maxPendingSignals;
        m_Queue->actions.emplace_back(action);
        m_Queue->wake.notify_one();
    }
    if (full)
        ThrowNew<System::Threading::SemaphoreFullException>(Str("Adding the specified count to the semaphore would cause it to exceed its maximum count."));
}

void BackgroundWorker::Awake()
{
    Statics& statics = StaticsOf<BackgroundWorker>();
    if (statics.instance)
    {
        Ref<System::String> type = GetType()->get_Name();
        RederEngine::Object::Destroy(get_gameObject());
        ThrowNew<System::InvalidOperationException>(
            System::String::Concat(System::String::Concat(Str("A second "), type, Str(" was added; only one ")), type, Str(" may run.")));
    }
    statics.instance = this;
    RederEngine::Object::DontDestroyOnLoad(get_gameObject());
    m_Queue = new BackgroundWorkerQueue();
    {
        BackgroundWorkerQueues& queues = AllWorkerQueues();
        std::lock_guard<std::mutex> lock(queues.mutex);
        queues.all.push_back(m_Queue);
    }
    m_Queue->thread = std::thread(&RunBackgroundWorker, m_Queue);
    pthread_setname_np(m_Queue->thread.native_handle(), "BackgroundWorker");
}

void BackgroundWorker::OnDestroy()
{
    Statics& statics = StaticsOf<BackgroundWorker>();
    if (statics.instance.Get() != this)
        return;
    statics.instance = nullptr;
    if (!m_Queue->applicationQuit)
    {
        // The thread runs what was queued before, then ends.
        StopWorkerQueue(m_Queue);
        return;
    }
    // The player's clean-up after its quit: the process ends soon, and not before the thread.
    {
        BackgroundWorkerQueues& all = AllWorkerQueues();
        std::lock_guard<std::mutex> lock(all.mutex);
        const auto listed = std::find(all.all.begin(), all.all.end(), m_Queue);
        if (listed == all.all.end())
            return; // joined by Shutdown already
        all.all.erase(listed);
    }
    JoinWorkerQueues({m_Queue});
}

void BackgroundWorker::OnApplicationQuit()
{
    if (StaticsOf<BackgroundWorker>().instance.Get() != this)
        return;
    WaitUntilIdle();
    m_Queue->applicationQuit = true;
}

void BackgroundWorker::WaitUntilIdle()
{
    Ref<BackgroundWorker> worker = StaticsOf<BackgroundWorker>().instance;
    if (worker.Get() == nullptr)
        return;
    BackgroundWorkerQueue* queue = worker->m_Queue;
    std::unique_lock<std::mutex> lock(queue->mutex);
    queue->idle.wait(lock, [queue] { return queue->ended || (queue->actions.empty() && !queue->busy); });
}

void BackgroundWorker::Shutdown()
{
    StaticsOf<BackgroundWorker>().instance = nullptr;
    std::vector<BackgroundWorkerQueue*> queues;
    {
        BackgroundWorkerQueues& all = AllWorkerQueues();
        std::lock_guard<std::mutex> lock(all.mutex);
        queues.swap(all.all);
    }
    JoinWorkerQueues(queues);
}

REDER_CLASS_BEGIN(BackgroundWorker, "", "BackgroundWorker")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_METHOD(Post);
    REDER_METHOD(GetInstance);
    REDER_METHOD(Enqueue);
    REDER_METHOD(Awake);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(OnApplicationQuit);
REDER_CLASS_END()
