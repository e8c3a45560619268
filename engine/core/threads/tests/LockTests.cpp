#include <gtest/gtest.h>
#include <atomic>
#include <vector>
#include "engine/core/threads/CappedSemaphore.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/core/threads/Mutex.h"
#include "engine/core/threads/ReadWriteLock.h"
#include "engine/core/threads/ReadWriteSpinLock.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/core/threads/SimpleLock.h"
#include "engine/core/threads/SpinLock.h"
#include "engine/core/threads/Thread.h"
#include "engine/core/threads/tests/RunOnThreads.h"

namespace
{
const int kThreadCount = 4;

void SpinUntil(const std::atomic<int>& value, int expected)
{
    while (value.load() != expected)
        CurrentThread::Yield();
}

// Every exclusive lock: the same non-atomic counter raised from several threads stays exact.
template<class Lock>
struct ExclusiveAccess
{
    static void Acquire(Lock& lock) { lock.Lock(); }
    static void Release(Lock& lock) { lock.Unlock(); }
};
template<>
struct ExclusiveAccess<ReadWriteSpinLock>
{
    static void Acquire(ReadWriteSpinLock& lock) { lock.WriteLock(); }
    static void Release(ReadWriteSpinLock& lock) { lock.WriteUnlock(); }
};
template<>
struct ExclusiveAccess<ReadWriteLock>
{
    static void Acquire(ReadWriteLock& lock) { lock.WriteLock(); }
    static void Release(ReadWriteLock& lock) { lock.WriteUnlock(); }
};

template<class Lock>
class ExclusiveLockTest : public testing::Test
{
};
using ExclusiveLocks = testing::Types<Mutex, SpinLock, SimpleLock, ReadWriteSpinLock, ReadWriteLock>;
TYPED_TEST_SUITE(ExclusiveLockTest, ExclusiveLocks);

TYPED_TEST(ExclusiveLockTest, SerialisesWriters)
{
    TypeParam lock;
    int counter = 0;
    const int rounds = 20000;
    RunOnThreads([&](int) {
        for (int i = 0; i < rounds; ++i)
        {
            ExclusiveAccess<TypeParam>::Acquire(lock);
            counter = counter + 1;
            ExclusiveAccess<TypeParam>::Release(lock);
        }
    });
    EXPECT_EQ(kThreadCount * rounds, counter);
}

// Readers see a pair that writers always change together, and readers share the lock.
template<class Lock>
class ReaderWriterLockTest : public testing::Test
{
};
using ReaderWriterLocks = testing::Types<ReadWriteSpinLock, ReadWriteLock>;
TYPED_TEST_SUITE(ReaderWriterLockTest, ReaderWriterLocks);

TYPED_TEST(ReaderWriterLockTest, ReadersNeverSeeAHalfWrittenPair)
{
    TypeParam lock;
    volatile int first = 0, second = 0;
    std::atomic<int> tornReads{0};
    RunOnThreads([&](int index) {
        for (int i = 0; i < 20000; ++i)
        {
            if (index == 0)
            {
                lock.WriteLock();
                first = i;
                second = i;
                lock.WriteUnlock();
            }
            else
            {
                lock.ReadLock();
                if (first != second)
                    tornReads.fetch_add(1);
                lock.ReadUnlock();
            }
        }
    });
    EXPECT_EQ(0, tornReads.load());
}

TYPED_TEST(ReaderWriterLockTest, ReadersHoldTheLockTogether)
{
    TypeParam lock;
    std::atomic<int> holding{0};
    // Each reader keeps the lock until both hold it: a lock that excluded readers would hang here.
    RunOnThreads([&](int) {
        lock.ReadLock();
        holding.fetch_add(1);
        SpinUntil(holding, 2);
        lock.ReadUnlock();
    }, 2);
    EXPECT_EQ(2, holding.load());
}

TEST(Mutex, IsRecursiveAndExcludesOtherThreads)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    std::atomic<int> otherGotIt{-1};
    RunOnThreads([&](int) { otherGotIt = mutex.TryLock() ? 1 : 0; }, 1);
    EXPECT_EQ(0, otherGotIt.load());
    mutex.Unlock();
    mutex.Unlock();
    RunOnThreads([&](int) {
        otherGotIt = mutex.TryLock() ? 1 : 0;
        mutex.Unlock();
    }, 1);
    EXPECT_EQ(1, otherGotIt.load());
}

TEST(Semaphore, SignalsAreCountedUntilWaitedFor)
{
    Semaphore semaphore;
    semaphore.Signal(2);
    semaphore.WaitForSignal();
    semaphore.WaitForSignal(); // both pass without blocking
    struct Context
    {
        Semaphore* semaphore;
        std::atomic<int> woken;
    } context{&semaphore, {0}};
    Thread waiter;
    waiter.Run([](void* data) -> void* {
        Context* c = static_cast<Context*>(data);
        c->semaphore->WaitForSignal();
        c->woken.store(1);
        return nullptr;
    }, &context);
    semaphore.Signal();
    waiter.WaitForExit();
    EXPECT_EQ(1, context.woken.load());
}

TEST(CappedSemaphore, CountIsCappedAndWaitersAreItsNegativePart)
{
    CappedSemaphore semaphore(2);
    EXPECT_EQ(0, semaphore.Signal(5)) << "nobody waits: the signals stay in the count";
    EXPECT_EQ(2, semaphore.GetCount());
    EXPECT_EQ(0, semaphore.Signal(1)) << "dropped at the maximum";
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();
    EXPECT_EQ(0, semaphore.GetCount());

    std::atomic<int> released{0};
    std::vector<Thread> waiters(3);
    struct Context
    {
        CappedSemaphore* semaphore;
        std::atomic<int>* released;
    } context{&semaphore, &released};
    for (Thread& waiter : waiters)
    {
        waiter.Run([](void* data) -> void* {
            Context* c = static_cast<Context*>(data);
            c->semaphore->WaitForSignal();
            c->released->fetch_add(1);
            return nullptr;
        }, &context);
    }
    while (semaphore.GetCount() != -3)
        CurrentThread::Yield();

    EXPECT_EQ(2, semaphore.Signal(2));
    SpinUntil(released, 2);
    EXPECT_EQ(-1, semaphore.GetCount());
    // Capped at the maximum: releases the last waiter and keeps two signals.
    EXPECT_EQ(1, semaphore.Signal(10));
    SpinUntil(released, 3);
    EXPECT_EQ(2, semaphore.GetCount());
    for (Thread& waiter : waiters)
        waiter.WaitForExit();
}

TEST(CappedSemaphore, DefaultMaximumIsTheLargestInt)
{
    CappedSemaphore semaphore;
    semaphore.Signal(INT_MAX);
    semaphore.Signal(INT_MAX); // must not wrap
    EXPECT_EQ(INT_MAX, semaphore.GetCount());
}
} // namespace
