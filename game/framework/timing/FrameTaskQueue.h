// Frame tasks: functions called once per frame on the main thread until they answer true
// (finished). The queue takes tasks from any thread; its persistent runner component pumps it in
// its update. Tasks added during a pump first run in the next frame.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"

// True when finished.
class FrameTask final : public DelegateOf<FrameTask, bool()>
{
    REDER_CLASS(FrameTask, System::MulticastDelegate);
};

class FrameTaskQueue final : public System::Object
{
    REDER_CLASS(FrameTaskQueue, System::Object);
    using TaskList = System::Collections::Generic::List<FrameTask>;

    void ctor();
    // The runner's queue; makes the runner first when there is none.
    static Ref<FrameTaskQueue> Main();
    static void Init();
    // Any thread.
    void Add(const Ref<FrameTask>& task);
    // Moves the pending tasks behind the active ones, then calls every active task once. A finished
    // task's slot takes the last task, which still runs in this pump. A task that throws is logged
    // and dropped; the others go on.
    void Pump();
    int32_t get_ActiveCount() { return active->get_Count(); }

    Ref<TaskList> pending;
    Ref<TaskList> active;
};

class FrameTaskRunner final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(FrameTaskRunner, RederEngine::MonoBehaviour);
    static constexpr const char* kObjectName = "FrameTaskRunner";

    struct Statics
    {
        Ref<FrameTaskRunner> instance;
    };

    static Ref<FrameTaskRunner> Instance();
    static void EnsureCreated();
    // A runner that is not the registered one (placed in a scene) raises InvalidOperationException.
    void Start();
    void Update() { queue->Pump(); }

    Ref<FrameTaskQueue> queue;
};
