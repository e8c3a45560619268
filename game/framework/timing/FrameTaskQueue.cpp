#include "game/framework/timing/FrameTaskQueue.h"

#include <mutex>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace
{
// Guards every queue's pending list; managed objects carry no native lock of their own, and the
// lock is held only for an append or a hand-over.
std::mutex& PendingLock()
{
    static std::mutex* const lock = new std::mutex();
    return *lock;
}
} // namespace

void FrameTaskQueue::ctor()
{
    pending = New<TaskList>();
    active = New<TaskList>();
}

Ref<FrameTaskQueue> FrameTaskQueue::Main()
{
    return FrameTaskRunner::Instance()->queue;
}

void FrameTaskQueue::Init()
{
    FrameTaskRunner::EnsureCreated();
}

void FrameTaskQueue::Add(const Ref<FrameTask>& task)
{
    std::lock_guard<std::mutex> lock(PendingLock());
    pending->Add(task);
}

void FrameTaskQueue::Pump()
{
    {
        std::lock_guard<std::mutex> lock(PendingLock());
        for (int32_t i = 0; i < pending->get_Count(); ++i)
            active->Add((*pending)[i]);
        pending->Clear();
    }
    for (int32_t i = 0; i < active->get_Count(); ++i)
    {
        bool finished = true;
        try
        {
            finished = (*active)[i]->Invoke();
        }
        catch (const ThrownException& thrown)
        {
            // One failing task must not stop the others, nor fail again every frame.
            RederEngine::Debug::LogError(Str("A frame task failed and was removed:"));
            RederEngine::Debug::LogException(thrown.GetException());
        }
        if (!finished)
            continue;
        const int32_t last = active->get_Count() - 1;
        active->set_Item(i, (*active)[last]);
        active->RemoveAt(last);
        --i;
    }
}

Ref<FrameTaskRunner> FrameTaskRunner::Instance()
{
    EnsureCreated();
    return StaticsOf<FrameTaskRunner>().instance;
}

void FrameTaskRunner::EnsureCreated()
{
    Statics& statics = StaticsOf<FrameTaskRunner>();
    if (statics.instance)
        return;
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str(kObjectName));
    Ref<FrameTaskRunner> runner = owner->AddComponent<FrameTaskRunner>();
    statics.instance = runner;
    runner->queue = New<FrameTaskQueue>();
    RederEngine::Object::DontDestroyOnLoad(owner);
}

void FrameTaskRunner::Start()
{
    if (StaticsOf<FrameTaskRunner>().instance.Get() != this)
        ThrowNew<System::InvalidOperationException>(Str("FrameTaskRunner: only the FrameTaskQueue's own runner may run; remove this one."));
}

REDER_CLASS_BEGIN(FrameTask, "", "FrameTask")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FrameTaskQueue, "", "FrameTaskQueue")
    REDER_FIELD_ACCESS(pending, kFieldPrivate);
    REDER_FIELD_ACCESS(active, kFieldPrivate);
    REDER_METHOD(Main);
    REDER_METHOD(Init);
    REDER_METHOD(Add);
    REDER_METHOD(Pump);
    REDER_METHOD(get_ActiveCount);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FrameTaskRunner, "", "FrameTaskRunner")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD_ACCESS(queue, kFieldPrivate);
    REDER_METHOD(Instance);
    REDER_METHOD(EnsureCreated);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
REDER_CLASS_END()
