#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/core/threads/Thread.h"

namespace
{
void* SpinUntilQuit(void* thread)
{
    while (!static_cast<Thread*>(thread)->IsQuitSignaled())
        CurrentThread::Yield();
    return nullptr;
}

TEST(Thread, RunsEntryWithUserDataAndCanRunAgainAfterJoin)
{
    Thread thread;
    std::atomic<int> calls{0};
    auto entry = [](void* counter) -> void* {
        static_cast<std::atomic<int>*>(counter)->fetch_add(1);
        EXPECT_FALSE(CurrentThread::IsMainThread());
        return nullptr;
    };
    for (int run = 0; run < 2; ++run)
    {
        ASSERT_EQ(0, thread.Run(entry, &calls));
        EXPECT_EQ(0, thread.WaitForExit());
        EXPECT_FALSE(thread.IsRunning());
    }
    EXPECT_EQ(2, calls.load());
    EXPECT_TRUE(CurrentThread::IsMainThread());
}

TEST(Thread, WaitForExitSignalsQuitToALoopingThread)
{
    Thread thread;
    ASSERT_EQ(0, thread.Run(SpinUntilQuit, &thread));
    EXPECT_EQ(0, thread.WaitForExit(true));
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, RunningAgainBeforeTheJoinIsRefused)
{
    LogCapture capture;
    Thread thread;
    thread.SetName("Busy");
    ASSERT_EQ(0, thread.Run(SpinUntilQuit, &thread));
    EXPECT_NE(0, thread.Run(SpinUntilQuit, &thread));
    EXPECT_TRUE(capture.HasMessage("Thread 'Busy' started again before it was joined"));
    EXPECT_EQ(0, thread.WaitForExit()); // the first run is still joinable
}

TEST(Thread, DestroyingAnUnjoinedThreadStopsAndJoinsIt)
{
    LogCapture capture;
    std::atomic<bool> finished{false};
    struct Context
    {
        Thread* thread;
        std::atomic<bool>* finished;
    } context{nullptr, &finished}; // outlives the thread object
    {
        Thread thread;
        thread.SetName("Forgotten");
        context.thread = &thread;
        ASSERT_EQ(0, thread.Run([](void* data) -> void* {
            Context* c = static_cast<Context*>(data);
            SpinUntilQuit(c->thread);
            c->finished->store(true);
            return nullptr;
        }, &context));
    }
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(capture.HasMessage("Thread 'Forgotten' destroyed before it was joined; waiting for it"));
}

TEST(Thread, WaitForExitOnANeverStartedThreadIsSilent)
{
    LogCapture capture;
    Thread thread;
    EXPECT_EQ(0, thread.WaitForExit());
    EXPECT_EQ(0u, capture.Count());
}

TEST(Thread, SelfJoinIsLoggedAndTheOwnerCanStillJoin)
{
    LogCapture capture;
    Thread thread;
    thread.SetName("SelfJoiner");
    std::atomic<int> selfJoinResult{0};
    struct Context
    {
        Thread* thread;
        std::atomic<int>* result;
    } context{&thread, &selfJoinResult};
    auto entry = [](void* data) -> void* {
        Context* c = static_cast<Context*>(data);
        c->result->store(c->thread->WaitForExit(false));
        return nullptr;
    };
    ASSERT_EQ(0, thread.Run(entry, &context));
    // The failed self-join leaves the thread joinable, so this waits for the thread to end.
    EXPECT_EQ(0, thread.WaitForExit());
    EXPECT_NE(0, selfJoinResult.load());
    EXPECT_TRUE(capture.HasMessage("***Thread 'SelfJoiner' tried to join itself!***"));
    EXPECT_TRUE(capture.HasMessage("Error joining threads: " + std::to_string(selfJoinResult.load())));
    EXPECT_FALSE(thread.IsRunning());
}

struct NameCase
{
    const char* name;
    const char* osName;
};

class ThreadNameTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(ThreadNameTest, OSNameIsCutToFifteenBytesAndTheEngineKeepsItWhole)
{
    Thread thread;
    thread.SetName(GetParam().name);
    char osName[32] = {};
    auto entry = [](void* out) -> void* {
        pthread_getname_np(pthread_self(), static_cast<char*>(out), 32);
        return nullptr;
    };
    ASSERT_EQ(0, thread.Run(entry, osName));
    thread.WaitForExit();
    EXPECT_STREQ(GetParam().name, thread.GetName());
    EXPECT_STREQ(GetParam().osName, osName);
}

INSTANTIATE_TEST_SUITE_P(Names, ThreadNameTest,
                         testing::Values(NameCase{"Loader", "Loader"},
                                         NameCase{"Exactly15Bytes!", "Exactly15Bytes!"},
                                         NameCase{"RederGfxDeviceWorker", "RederGfxDeviceW"},
                                         // "é" (2 bytes) would straddle byte 15: cut before it.
                                         NameCase{"Worker-thread-\xC3\xA9-long", "Worker-thread-"}));

struct PriorityCase
{
    int level;
    int priority;
};

TEST(Thread, PriorityLevelsMapToSchedulingPriorities)
{
    const int minimum = 1, maximum = 99, defaultPriority = 50;
    const PriorityCase cases[] = {{0, 1}, {1, 25}, {2, 50}, {3, 1}, {4, 99}, {5, 99}, {7, 1}, {-1, 1}};
    for (const PriorityCase& c : cases)
        EXPECT_EQ(c.priority, SchedulingPriorityForLevel(c.level, minimum, maximum, defaultPriority)) << "level " << c.level;
    // The halfway point truncates toward zero, also below zero.
    EXPECT_EQ(-7, SchedulingPriorityForLevel(kBelowNormalPriority, -10, 10, -3));

    const PriorityCase granted[] = {{0, 1}, {1, 25}, {2, 50}, {4, 99}, {-1, 60}};
    for (const PriorityCase& c : granted)
        EXPECT_EQ(c.level, LevelForSchedulingPriority(c.priority, minimum, maximum, defaultPriority)) << "priority " << c.priority;
}

TEST(Thread, NonDefaultPriorityStartsAndKeepsItsLevel)
{
    // Linux's normal policy has one priority only, so every level is granted as asked.
    Thread thread;
    thread.SetPriority(kHighPriority);
    ASSERT_EQ(0, thread.Run(SpinUntilQuit, &thread));
    thread.SetPriority(kLowPriority);
    EXPECT_EQ(0, thread.WaitForExit());
    EXPECT_EQ(kLowPriority, thread.GetPriority());
}

TEST(Thread, SleepDurationSplitsWholeSecondsAndMicroseconds)
{
    struct Case
    {
        double seconds;
        int64_t wholeSeconds;
        int64_t nanoseconds;
    };
    const Case cases[] = {
        {2.5, 2, 500000000},
        {0.0, 0, 0},
        {1e-6, 0, 1000},
        {0.9999999999, 1, 0}, // rounds up to a whole second instead of a negative remainder
        {-1.0, 0, 0},
        {std::nan(""), 0, 0},
    };
    for (const Case& c : cases)
    {
        SleepDuration d = SleepDurationFromSeconds(c.seconds);
        EXPECT_EQ(c.wholeSeconds, d.seconds) << c.seconds;
        EXPECT_EQ(c.nanoseconds, d.nanoseconds) << c.seconds;
    }
}
} // namespace
