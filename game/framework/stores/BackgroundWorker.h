// BackgroundWorker: one background thread that runs posted actions one at a time, in posting
// order, off the main thread (the data stores' file writes). The thread starts on the first post.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

class BackgroundWorker final : public System::Object
{
    REDER_CLASS(BackgroundWorker, System::Object);

    // Queues the action; it never fails once queued, however many are waiting. An action that
    // throws is logged and the worker goes on with the next.
    static void Post(const Ref<System::Action>& action);
    // Blocks until every action posted so far has run (tests, and saving before quitting).
    static void WaitUntilIdle();
    // Runs what is queued, then ends the thread; a later post starts a new one.
    static void Shutdown();
};
