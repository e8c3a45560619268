#include "engine/core/threads/CurrentThread.h"
#include <sched.h>
#include <cstring>

// Recorded by this unit's static initialiser, on the thread that runs static initialisation.
static pthread_t s_MainThread = pthread_self();

ThreadId CurrentThread::GetID()
{
    return pthread_self();
}

bool CurrentThread::IsMainThread()
{
    return pthread_equal(pthread_self(), s_MainThread) != 0;
}

void CurrentThread::RecordMainThread()
{
    s_MainThread = pthread_self();
}

void CurrentThread::Yield()
{
    sched_yield();
}

// Linux refuses names of 16 bytes or more outright (ERANGE), so cut to 15 bytes without
// splitting a UTF-8 sequence.
static const size_t kMaxOSThreadNameBytes = 15;

void SetCurrentThreadName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    char cut[kMaxOSThreadNameBytes + 1];
    size_t length = strnlen(name, kMaxOSThreadNameBytes + 1);
    if (length > kMaxOSThreadNameBytes)
    {
        length = kMaxOSThreadNameBytes;
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(cut, name, length);
    cut[length] = '\0';
    pthread_setname_np(pthread_self(), cut);
}
