// Questions about the calling thread.
#pragma once
#include <pthread.h>

typedef pthread_t ThreadId;

namespace CurrentThread
{
    ThreadId GetID();
    // True on the thread recorded as the main thread: the one that ran static initialisation,
    // or the one that last called RecordMainThread.
    bool IsMainThread();
    // Engine start-up records the main thread again from the thread that runs the engine.
    void RecordMainThread();
    // Gives up the processor to another ready thread.
    void Yield();
}

// Names the calling thread for the operating system. Linux keeps 15 bytes of a name; longer names
// are cut there (at a UTF-8 character boundary). An empty name changes nothing.
void SetCurrentThreadName(const char* name);
