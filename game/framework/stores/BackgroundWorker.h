// BackgroundWorker: the component on its own persistent game object whose one background thread
// runs posted actions one at a time, in posting order, off the main thread (the data stores' file
// writes). Made on first post; destroying its object lets the thread run what is queued and end
// (after the application's quit, the destruction waits for the thread to end).
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

struct BackgroundWorkerQueue;

class BackgroundWorker final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(BackgroundWorker, RederEngine::MonoBehaviour);

    static constexpr const char* kObjectName = "BackgroundWorker";
    static constexpr int32_t maxPendingSignals = 200;

    struct Statics
    {
        Ref<BackgroundWorker> instance;
    };

    // Queues the action. With maxPendingSignals actions already waiting it is queued all the
    // same and then System.Threading.SemaphoreFullException is raised in the posting thread. An
    // action that throws is logged and the worker goes on with the next. Made on the main thread
    // when there is no worker yet.
    static void Post(const Ref<System::Action>& action);
    static Ref<BackgroundWorker> GetInstance();
    void Enqueue(const Ref<System::Action>& action);
    // Blocks until every action posted so far to the live worker has run (tests, saving before
    // quitting).
    static void WaitUntilIdle();
    // Stops every worker thread after what is queued has run; a later post makes a new worker.
    static void Shutdown();

    // A second worker destroys its own object and raises InvalidOperationException.
    void Awake();
    void OnDestroy();
    // The process ends with its threads once the player has quit: the writes still queued run
    // first, so nothing stored just before quitting is lost, and the clean-up's destruction of the
    // worker joins its thread.
    void OnApplicationQuit();

private:
    BackgroundWorkerQueue* m_Queue; // native; the thread's own, kept until Shutdown
};
