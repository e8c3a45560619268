#include "engine/core/threads/Thread.h"
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <sched.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/CurrentThread.h"

Thread::Thread()
    : m_Handle()
    , m_ThreadID(pthread_t())
    , m_Started(false)
    , m_DefaultPriority(0)
    , m_ProcessorMask(-1)
    , m_UserData(nullptr)
    , m_Entry(nullptr)
    , m_Running(false)
    , m_QuitRequested(false)
    , m_Priority(kNormalPriority)
    , m_StackSize(0)
    , m_TempAllocatorSize(64 * 1024)
    , m_Name(nullptr)
{
}

Thread::~Thread()
{
    if (m_Started)
    {
        // The running thread still uses this object: stop it rather than leave it dangling.
        DebugStringToFile(FormatString("Thread '%s' destroyed before it was joined; waiting for it", GetName()).c_str(), __FILE__, __LINE__, kError);
        WaitForExit(true);
    }
    REDER_FREE(kMemThread, m_Name);
}

void Thread::SetName(const char* name)
{
    REDER_FREE(kMemThread, m_Name);
    m_Name = nullptr;
    if (name == nullptr || name[0] == '\0')
        return;
    size_t length = std::strlen(name);
    m_Name = static_cast<char*>(REDER_MALLOC(kMemThread, length + 1));
    std::memcpy(m_Name, name, length + 1);
}

int Thread::Run(EntryFunction entry, void* userData, uint32_t stackSize, int processorMask)
{
    if (m_Started)
    {
        // Its handle would be lost and the running thread could never be joined.
        DebugStringToFile(FormatString("Thread '%s' started again before it was joined", GetName()).c_str(), __FILE__, __LINE__, kError);
        return EBUSY;
    }
    m_QuitRequested.store(false, std::memory_order_seq_cst);
    m_Entry = entry;
    m_UserData = userData;
    m_ProcessorMask = processorMask; // kept only: Linux threads are not pinned here
    m_DefaultPriority = 0;
    m_Running.store(true, std::memory_order_seq_cst);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    size_t size = stackSize != 0 ? stackSize : m_StackSize;
    if (size != 0)
        pthread_attr_setstacksize(&attributes, size < size_t(PTHREAD_STACK_MIN) ? size_t(PTHREAD_STACK_MIN) : size);
    // Linux has no quality-of-service classes; the level acts only through the scheduling priority.
    int result = pthread_create(&m_Handle, &attributes, ThreadEntry, this);
    pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        // Nothing runs: a later WaitForExit must not join a handle that was never made.
        m_Running.store(false, std::memory_order_seq_cst);
        return result;
    }
    // The thread runs from here on, whatever happens to its priority: a short entry may even have
    // finished already, so a failed read or a refused priority must not turn into a start failure
    // (the caller would then never join it). A refused priority shows only in the stored level.
    // A level the thread set itself before this point is applied here.
    pthread_mutex_lock(&m_PriorityLock);
    m_Started = true;
    int policy;
    sched_param parameters;
    if (pthread_getschedparam(m_Handle, &policy, &parameters) == 0)
        m_DefaultPriority = parameters.sched_priority;
    if (m_Priority.load(std::memory_order_relaxed) != kNormalPriority)
        ApplyPriority();
    pthread_mutex_unlock(&m_PriorityLock);
    return 0;
}

void* Thread::ThreadEntry(void* data)
{
    Thread* thread = static_cast<Thread*>(data);
    thread->m_ThreadID.store(pthread_self(), std::memory_order_release);
    GetMemoryManager().ThreadInitialize(static_cast<size_t>(thread->m_TempAllocatorSize));
    SetCurrentThreadName(thread->m_Name);
    void* result = thread->m_Entry(thread->m_UserData);
    thread->m_Running.store(false, std::memory_order_seq_cst);
    GetMemoryManager().ThreadCleanup();
    return result;
}

void Thread::SignalQuit()
{
    m_QuitRequested.store(true, std::memory_order_seq_cst);
}

bool Thread::IsCurrentThread() const
{
    return pthread_equal(m_ThreadID.load(std::memory_order_acquire), pthread_self()) != 0;
}

int Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        SignalQuit();
    if (IsCurrentThread())
    {
        // A thread cannot join itself (POSIX leaves the call undefined, and thread checkers stop on
        // it): it fails as glibc's join does, and the thread stays joinable for its owner.
        DebugStringToFile(FormatString("***Thread '%s' tried to join itself!***", GetName()).c_str(), "", 128, kError);
        int result = EDEADLK;
        DebugStringToFile(FormatString("Error joining threads: %d", result).c_str(), "", 135, kError);
        return result;
    }
    if (!m_Started)
        return 0;

    int result = pthread_join(m_Handle, nullptr);
    if (result != 0)
    {
        DebugStringToFile(FormatString("Error joining threads: %d", result).c_str(), "", 135, kError);
        // The thread is not joined: keep the handle so that a later join still waits for it.
        return result;
    }
    pthread_mutex_lock(&m_PriorityLock);
    m_Started = false;
    pthread_mutex_unlock(&m_PriorityLock);
    m_Handle = pthread_t();
    m_ThreadID.store(pthread_t(), std::memory_order_release);
    m_Running.store(false, std::memory_order_seq_cst);
    return 0;
}

void Thread::SetPriority(int level)
{
    pthread_mutex_lock(&m_PriorityLock);
    if (level != m_Priority.load(std::memory_order_relaxed))
    {
        m_Priority.store(level, std::memory_order_relaxed);
        if (m_Started && IsRunning())
            ApplyPriority();
    }
    pthread_mutex_unlock(&m_PriorityLock);
}

int Thread::ApplyPriority()
{
    int policy;
    sched_param parameters;
    int result = pthread_getschedparam(m_Handle, &policy, &parameters);
    if (result != 0)
        return result;
    int minimum = sched_get_priority_min(policy);
    int maximum = sched_get_priority_max(policy);
    int target = SchedulingPriorityForLevel(m_Priority.load(std::memory_order_relaxed), minimum, maximum, m_DefaultPriority);
    if (target == parameters.sched_priority)
        return 0;

    parameters.sched_priority = target;
    result = pthread_setschedparam(m_Handle, policy, &parameters);
    // A refused priority is reported only through the stored level.
    if (pthread_getschedparam(m_Handle, &policy, &parameters) == 0 && parameters.sched_priority != target)
    {
        int granted = LevelForSchedulingPriority(parameters.sched_priority, minimum, maximum, m_DefaultPriority);
        if (granted >= 0)
            m_Priority.store(granted, std::memory_order_relaxed);
    }
    return result;
}

int SchedulingPriorityForLevel(int level, int minimum, int maximum, int defaultPriority)
{
    switch (level)
    {
        case kBelowNormalPriority: return minimum + (defaultPriority - minimum) / 2;
        case kNormalPriority: return defaultPriority;
        case kAboveNormalPriority:
        case kHighPriority: return maximum;
        default: return minimum; // levels 0, 3 and anything else
    }
}

int LevelForSchedulingPriority(int priority, int minimum, int maximum, int defaultPriority)
{
    if (priority == minimum)
        return kLowPriority;
    if (priority == minimum + (defaultPriority - minimum) / 2)
        return kBelowNormalPriority;
    if (priority == defaultPriority)
        return kNormalPriority;
    if (priority == maximum)
        return kAboveNormalPriority;
    return -1;
}

SleepDuration SleepDurationFromSeconds(double seconds)
{
    if (!(seconds > 0.0)) // negative and NaN
        return {0, 0};
    if (seconds >= static_cast<double>(INT32_MAX))
        return {INT32_MAX, 0};
    double whole = std::floor(seconds);
    int64_t microseconds = std::llround((seconds - whole) * 1e6);
    int64_t wholeSeconds = static_cast<int64_t>(whole);
    if (microseconds >= 1000000)
    {
        ++wholeSeconds;
        microseconds -= 1000000;
    }
    return {wholeSeconds, microseconds * 1000};
}

void Thread::Sleep(double seconds)
{
    SleepDuration duration = SleepDurationFromSeconds(seconds);
    timespec request{static_cast<time_t>(duration.seconds), static_cast<long>(duration.nanoseconds)};
    timespec remaining;
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}
