#include "game/services/network/NetDispatcher.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/web/WWW.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/services/network/TextFetch.h"

namespace
{
// Native and process-wide, so that threads never touch the component's statics to post.
struct DispatcherQueue
{
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::function<void()>> actions;
};

DispatcherQueue& Queue()
{
    static DispatcherQueue* const queue = new DispatcherQueue();
    return *queue;
}
} // namespace

Ref<NetDispatcher> NetDispatcher::GetInstance()
{
    Statics& statics = StaticsOf<NetDispatcher>();
    if (!statics.instance)
        New<RederEngine::GameObject>(Str(kObjectName))->AddComponent<NetDispatcher>(); // Awake registers it
    return statics.instance;
}

void NetDispatcher::Post(const Ref<System::Action>& action)
{
    if (action.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("action"));
    Post([held = Rooted<System::Action>(action)] { held.Get()->Invoke(); });
}

void NetDispatcher::Post(std::function<void()> action)
{
    DispatcherQueue& queue = Queue();
    {
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.actions.push_back(std::move(action));
    }
    queue.posted.notify_all();
}

bool NetDispatcher::WaitForPosted(int32_t timeoutMs)
{
    DispatcherQueue& queue = Queue();
    std::unique_lock<std::mutex> lock(queue.mutex);
    return queue.posted.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&queue] { return !queue.actions.empty(); });
}

void NetDispatcher::RunQueued()
{
    std::vector<std::function<void()>> due;
    {
        DispatcherQueue& queue = Queue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        due.swap(queue.actions);
    }
    for (std::function<void()>& action : due)
    {
        try
        {
            action();
        }
        catch (const ThrownException& thrown)
        {
            RederEngine::Debug::LogException(thrown.GetException());
        }
    }
}

void NetDispatcher::StartDownload(const Ref<System::String>& url, const Ref<System::ActionOf<System::String>>& done)
{
    GetInstance()->StartCoroutine(TextFetch::Start(New<RederEngine::WWW>(url), done));
}

void NetDispatcher::Shutdown()
{
    Ref<NetDispatcher> dispatcher = StaticsOf<NetDispatcher>().instance;
    if (dispatcher)
        RederEngine::Object::Destroy(dispatcher->get_gameObject());
}

void NetDispatcher::add_Quitting(const Ref<System::Action>& handler)
{
    Statics& statics = StaticsOf<NetDispatcher>();
    statics.Quitting = Cast<System::Action>(System::Delegate::Combine(statics.Quitting, handler));
}

void NetDispatcher::remove_Quitting(const Ref<System::Action>& handler)
{
    Statics& statics = StaticsOf<NetDispatcher>();
    statics.Quitting = Cast<System::Action>(System::Delegate::Remove(statics.Quitting, handler));
}

void NetDispatcher::Awake()
{
    Statics& statics = StaticsOf<NetDispatcher>();
    if (statics.instance && statics.instance.Get() != this)
    {
        RederEngine::Object::Destroy(get_gameObject());
        return;
    }
    statics.instance = this;
    RederEngine::Object::DontDestroyOnLoad(get_gameObject());
}

void NetDispatcher::OnApplicationQuit()
{
    Ref<System::Action> quitting = StaticsOf<NetDispatcher>().Quitting;
    if (quitting)
        quitting->Invoke();
}

void NetDispatcher::OnDestroy()
{
    Statics& statics = StaticsOf<NetDispatcher>();
    if (statics.instance.Get() == this)
        statics.instance = nullptr;
}

REDER_CLASS_BEGIN(NetDispatcher, "", "NetDispatcher")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_STATIC_FIELD(Quitting);
    REDER_METHOD(GetInstance);
    REDER_METHOD(Ensure);
    REDER_STATIC_METHOD_SIGNATURE(Post, void(const Ref<System::Action>&));
    REDER_METHOD(StartDownload);
    REDER_METHOD(Shutdown);
    REDER_METHOD(add_Quitting);
    REDER_METHOD(remove_Quitting);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(OnApplicationQuit);
    REDER_METHOD(OnDestroy);
REDER_CLASS_END()
