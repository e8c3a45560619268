#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/startup/ThreadLocalSlot.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/core/threads/Thread.h"

namespace
{
// Each test walks a list of its own, never the engine's.
struct WalkLog
{
    std::vector<std::string> calls;
};

struct Recorder
{
    WalkLog* log;
    const char* name;
};

void RecordInitialise(void* data)
{
    Recorder* r = static_cast<Recorder*>(data);
    r->log->calls.push_back(std::string("init ") + r->name);
}

void RecordCleanUp(void* data)
{
    Recorder* r = static_cast<Recorder*>(data);
    r->log->calls.push_back(std::string("clean ") + r->name);
}

TEST(RuntimeInitialize, WalksByPriorityThenAddressAndCleansUpInReverse)
{
    RuntimeStaticList list{nullptr};
    WalkLog log;
    Recorder recorders[4] = {{&log, "a"}, {&log, "b"}, {&log, "c"}, {&log, "noInit"}};
    RuntimeStaticCallbacksNode nodes[4]; // ascending addresses
    // Registered out of order; a and b share priority 0, c comes first at -5.
    RegisterRuntimeStaticCallbacks(&nodes[1], RecordInitialise, RecordCleanUp, 0, &recorders[1], list);
    RegisterRuntimeStaticCallbacks(&nodes[0], RecordInitialise, RecordCleanUp, 0, &recorders[0], list);
    RegisterRuntimeStaticCallbacks(&nodes[2], RecordInitialise, RecordCleanUp, -5, &recorders[2], list);
    RegisterRuntimeStaticCallbacks(&nodes[3], nullptr, RecordCleanUp, 1, &recorders[3], list);

    RunRuntimeStaticInitialise(list);
    RunRuntimeStaticCleanUp(list);
    EXPECT_EQ((std::vector<std::string>{"init c", "init a", "init b", "clean noInit", "clean b", "clean a", "clean c"}), log.calls);
    // A second start-up after the shut-down initialises everything again.
    log.calls.clear();
    RunRuntimeStaticInitialise(list);
    EXPECT_EQ((std::vector<std::string>{"init c", "init a", "init b"}), log.calls);
}

TEST(RuntimeInitialize, SecondWalkRunsOnlyNodesRegisteredSince)
{
    RuntimeStaticList list{nullptr};
    WalkLog log;
    Recorder early{&log, "early"}, late{&log, "late"};
    RuntimeInitializeAndCleanup first(RecordInitialise, RecordCleanUp, 0, &early, list);
    RunRuntimeStaticInitialise(list);
    {
        RuntimeInitializeAndCleanup second(RecordInitialise, RecordCleanUp, -1, &late, list);
        RunRuntimeStaticInitialise(list);
    } // unregisters itself
    RunRuntimeStaticCleanUp(list);
    EXPECT_EQ((std::vector<std::string>{"init early", "init late", "clean early"}), log.calls);
}

TEST(RuntimeStaticPointer, NamesAreCutToThirtyOneCharacters)
{
    RuntimeStaticPointer record{};
    const char* forty = "0123456789012345678901234567890123456789";
    RuntimeStaticPointer::SetNames(record, forty, nullptr);
    EXPECT_EQ(std::string(forty, 31), record.areaName);
    EXPECT_STREQ("", record.objectName);
}

struct Counted
{
    static std::atomic<int> constructed;
    static std::atomic<int> destroyed;
    Counted() { constructed.fetch_add(1); }
    ~Counted() { destroyed.fetch_add(1); }
    alignas(32) int value = 42;
};
std::atomic<int> Counted::constructed{0};
std::atomic<int> Counted::destroyed{0};

TEST(RuntimeStaticPointer, ExistsBetweenTheWalksAndIsCreatedOnce)
{
    Counted::constructed = 0;
    Counted::destroyed = 0;
    RuntimeStaticList list{nullptr};
    RuntimeStatic<Counted> global(kMemUtility, "Test Area", "Counted", list);
    EXPECT_STREQ("Test Area", global.GetRecord().areaName);
    EXPECT_EQ(nullptr, global.Get());

    RunRuntimeStaticInitialise(list);
    ASSERT_NE(nullptr, global.Get());
    EXPECT_EQ(42, global->value);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(global.Get()) % 32);
    EXPECT_EQ(global.Get(), global.GetOrCreate());

    RunRuntimeStaticCleanUp(list);
    EXPECT_EQ(nullptr, global.Get());
    EXPECT_EQ(1, Counted::constructed.load());
    EXPECT_EQ(1, Counted::destroyed.load());

    // First use from several threads at once still builds one object.
    Thread threads[4];
    for (Thread& thread : threads)
    {
        thread.Run([](void* g) -> void* { return static_cast<RuntimeStatic<Counted>*>(g)->GetOrCreate(); }, &global);
    }
    for (Thread& thread : threads)
        thread.WaitForExit();
    EXPECT_EQ(2, Counted::constructed.load());
    RunRuntimeStaticInitialise(list); // already there: not built again
    EXPECT_EQ(2, Counted::constructed.load());
    RunRuntimeStaticCleanUp(list);
    EXPECT_EQ(2, Counted::destroyed.load());
}

TEST(ThreadLocalSlot, ValuesArePerThreadAndShutDownClearsEveryThread)
{
    RuntimeStaticList list{nullptr};
    ThreadLocalSlot<int*> slot(list);
    RunRuntimeStaticInitialise(list);
    int mainValue = 1;
    slot.Set(&mainValue);

    struct Context
    {
        ThreadLocalSlot<int*>* slot;
        Semaphore set;
        Semaphore cleanedUp;
        int* seenAtStart;
        int* seenAfterCleanUp;
    } context{&slot, {}, {}, nullptr, nullptr};
    Thread worker;
    worker.Run([](void* data) -> void* {
        Context* c = static_cast<Context*>(data);
        static int workerValue = 2;
        c->seenAtStart = c->slot->Get();
        c->slot->Set(&workerValue);
        c->set.Signal();
        c->cleanedUp.WaitForSignal();
        c->seenAfterCleanUp = c->slot->Get();
        return nullptr;
    }, &context);
    context.set.WaitForSignal();
    EXPECT_EQ(&mainValue, slot.Get());

    RunRuntimeStaticCleanUp(list);
    context.cleanedUp.Signal();
    worker.WaitForExit();
    EXPECT_EQ(nullptr, context.seenAtStart);
    EXPECT_EQ(nullptr, context.seenAfterCleanUp);
    EXPECT_EQ(nullptr, slot.Get());
}
} // namespace
