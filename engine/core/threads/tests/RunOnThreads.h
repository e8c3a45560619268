#pragma once
// Runs body(index) on a few engine threads and joins them, for the thread tests.
#include <vector>
#include "engine/core/threads/Thread.h"

template<class Body>
void RunOnThreads(Body body, int threadCount = 4)
{
    struct Slot
    {
        Body* body;
        int index;
    };
    std::vector<Thread> threads(threadCount);
    std::vector<Slot> slots(threadCount);
    for (int i = 0; i < threadCount; ++i)
    {
        slots[i] = Slot{&body, i};
        threads[i].Run([](void* data) -> void* {
            Slot* slot = static_cast<Slot*>(data);
            (*slot->body)(slot->index);
            return nullptr;
        }, &slots[i]);
    }
    for (Thread& thread : threads)
        thread.WaitForExit();
}
