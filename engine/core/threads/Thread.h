// Engine thread: a named platform thread with a priority level, an optional stack size and its own
// temporary allocator. Owned by whoever starts it; it is joined (WaitForExit) before it is
// destroyed (a destructor that finds it unjoined logs an error, asks it to quit and waits), and
// can be run again afterwards.
#pragma once
#include <atomic>
#include <cstdint>
#include <pthread.h>

// Priority levels. Level 3 keeps the default class but takes the lowest scheduling priority.
enum ThreadPriority : int
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kAboveNormalPriority = 4,
    kHighPriority = 5,
};

class Thread
{
public:
    typedef void* (*EntryFunction)(void* userData);

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread. stackSize 0 takes the size set with SetStackSize (0 there: the system
    // default). processorMask is kept only. Answers the platform's creation result (0 = success);
    // a thread that was started and not joined yet is refused with an error (EBUSY).
    int Run(EntryFunction entry, void* userData, uint32_t stackSize = 0, int processorMask = -1);
    // Optionally asks the thread to quit, then joins it. Answers 0 or the join error.
    int WaitForExit(bool signalQuit = true);
    void SignalQuit();
    bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_acquire); }
    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    bool IsCurrentThread() const;

    // The whole name is kept here; the operating system gets at most 15 bytes of it.
    void SetName(const char* name);
    const char* GetName() const { return m_Name ? m_Name : ""; }
    // Stored level; it may change to what the system actually granted.
    void SetPriority(int level);
    int GetPriority() const { return m_Priority.load(std::memory_order_relaxed); }
    void SetStackSize(uint32_t bytes) { m_StackSize = bytes; }
    void SetTempAllocatorSize(uint64_t bytes) { m_TempAllocatorSize = bytes; }
    uint64_t GetTempAllocatorSize() const { return m_TempAllocatorSize; }

    // Sleeps the calling thread with microsecond resolution; Sleep(0) gives up the processor briefly.
    static void Sleep(double seconds);

private:
    static void* ThreadEntry(void* thread);
    int ApplyPriority();

    pthread_t m_Handle;                // written by the owner
    std::atomic<pthread_t> m_ThreadID; // written by the thread itself, so it can recognise itself
    bool m_Started;
    // The priority is set by the owner or by the new thread itself, maybe before Run has seen the
    // thread started: the lock orders the two (m_Started, m_DefaultPriority, m_Priority's writes).
    pthread_mutex_t m_PriorityLock = PTHREAD_MUTEX_INITIALIZER;
    int m_DefaultPriority; // scheduling priority the new thread started with
    int m_ProcessorMask;
    void* m_UserData;
    EntryFunction m_Entry;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitRequested;
    std::atomic<int> m_Priority;
    uint32_t m_StackSize;
    uint64_t m_TempAllocatorSize;
    char* m_Name;
};

// Scheduling priority that a level asks for, within the policy's range. Level 2 keeps the default.
int SchedulingPriorityForLevel(int level, int minimum, int maximum, int defaultPriority);
// Level that a granted scheduling priority stands for, or -1 when it matches none.
int LevelForSchedulingPriority(int priority, int minimum, int maximum, int defaultPriority);

// Whole seconds and nanoseconds of a sleep, 1 µs resolution; negative or NaN durations are zero.
struct SleepDuration
{
    int64_t seconds;
    int64_t nanoseconds;
};
SleepDuration SleepDurationFromSeconds(double seconds);
