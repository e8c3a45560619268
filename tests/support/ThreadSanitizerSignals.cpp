// Linked into every program of a ThreadSanitizer build (scripts/sanitize --thread): the managed
// heap's collector stops the threads registered with it by a signal and waits for each to answer,
// and two ways in which the sanitizer handles signals keep a thread from answering, so that the
// program ends with "Signals delivery fails constantly".
//
// - The sanitizer runs a handler only at its safe points: when the thread enters or leaves a call
//   it intercepts, or while it sleeps in one it knows to block (a semaphore, a condition variable,
//   a sleep). A thread blocked in a lock's wait is at none of them, so the signal waits there until
//   the lock is taken; a registered thread waiting for a lock that the collecting thread holds (the
//   collector's own allocation lock, or one of ours held across an allocation) never answers.
//   Without the sanitizer the handler runs inside the wait, as POSIX has it. Here a busy lock is
//   tried again after short sleeps, in which the sanitizer runs the handler; the sanitizer is told
//   of one ordinary lock, as its own interceptor tells it (the same lock order, the same
//   happens-before), so no race or inversion it would report goes unseen.
// - A handler that the sanitizer runs late (the signal came while the thread was busy) and that
//   waits in sigsuspend, as the collector's does until the world restarts, leaves the thread with
//   every signal blocked: the sanitizer saves the thread's signal mask in one place per thread, and
//   the handler of the restart signal, run on leaving sigsuspend, saves over it. The thread never
//   sees the next stop signal. Here sigsuspend waits in ppoll, which does the same (set the mask,
//   wait for a handled signal, put the mask back) and which the sanitizer knows to block in, so the
//   restart handler runs at once instead.
#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sanitizer/tsan_interface.h>
#include <time.h>
#include <unistd.h>

namespace
{
// The C library's own function, behind the sanitizer's interceptor. Looked up on first use without
// a guard (which could wait on a lock itself): two threads looking it up at once find the same.
template<class Function>
__attribute__((no_sanitize("thread"))) Function Library(Function* slot, const char* name)
{
    Function function = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (function == nullptr)
    {
        function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
        __atomic_store_n(slot, function, __ATOMIC_RELEASE);
    }
    return function;
}

using MutexCall = int (*)(pthread_mutex_t*);
using ReadWriteCall = int (*)(pthread_rwlock_t*);
MutexCall s_MutexTryLock, s_MutexLock;
ReadWriteCall s_TryWriteLock, s_WriteLock, s_TryReadLock, s_ReadLock;

// Quick tries first, then sleeps from 10 us doubling to about 1 ms.
__attribute__((no_sanitize("thread"))) void PauseTakingSignals(unsigned attempt)
{
    timespec pause{0, attempt < 8 ? 0 : 10000L << (attempt - 8 < 7 ? attempt - 8 : 7)};
    nanosleep(&pause, nullptr);
}

// Takes the lock with TRY_ONCE, pausing while it is busy. A lock that this thread holds already (its
// OWNER, the thread id the library keeps in it) gets the library's own answer from WAIT instead: an
// error, or the hang of a plain mutex.
template<class Lock, class Call>
__attribute__((no_sanitize("thread"))) int Take(Lock* lock, unsigned flags, Call tryOnce, Call wait, const int* owner)
{
    __tsan_mutex_pre_lock(lock, flags);
    int result = tryOnce(lock);
    if (result == EBUSY && __atomic_load_n(owner, __ATOMIC_RELAXED) == gettid())
        result = wait(lock);
    for (unsigned attempt = 0; result == EBUSY; ++attempt)
    {
        PauseTakingSignals(attempt);
        result = tryOnce(lock);
    }
    // A robust mutex whose owner died is taken too.
    const bool taken = result == 0 || result == EOWNERDEAD;
    __tsan_mutex_post_lock(lock, taken ? flags : flags | __tsan_mutex_try_lock_failed, 0);
    return result;
}
} // namespace

extern "C" __attribute__((no_sanitize("thread"))) int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    return Take(mutex, 0, Library(&s_MutexTryLock, "pthread_mutex_trylock"), Library(&s_MutexLock, "pthread_mutex_lock"),
                &mutex->__data.__owner);
}

extern "C" __attribute__((no_sanitize("thread"))) int pthread_rwlock_wrlock(pthread_rwlock_t* rwlock)
{
    return Take(rwlock, 0, Library(&s_TryWriteLock, "pthread_rwlock_trywrlock"), Library(&s_WriteLock, "pthread_rwlock_wrlock"),
                &rwlock->__data.__cur_writer);
}

extern "C" __attribute__((no_sanitize("thread"))) int pthread_rwlock_rdlock(pthread_rwlock_t* rwlock)
{
    return Take(rwlock, __tsan_mutex_read_lock, Library(&s_TryReadLock, "pthread_rwlock_tryrdlock"),
                Library(&s_ReadLock, "pthread_rwlock_rdlock"),
                &rwlock->__data.__cur_writer);
}

extern "C" __attribute__((no_sanitize("thread"))) int sigsuspend(const sigset_t* mask)
{
    return ppoll(nullptr, 0, nullptr, mask);
}
