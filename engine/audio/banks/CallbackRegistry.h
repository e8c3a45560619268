// The cookies of requests in flight: a completion reaches its callback only while its cookie is
// registered and not cancelled. Callbacks run outside the registry's lock.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>
#include "engine/audio/banks/LoadedBank.h"

class CallbackRegistry
{
public:
    AK::AKRESULT Register(void* cookie);
    void Invoke(BankCallback callback, uint32_t id, const void* address, AK::AKRESULT result, void* cookie);
    // Waits for a running callback unless called from the thread that runs callbacks.
    void Unregister(void* cookie, bool onCallbackThread);
    void Cancel(void* cookie, bool onCallbackThread);

private:
    struct Entry
    {
        void* cookie;
        int32_t pending;
        int32_t cancelled;
    };
    Entry* Find(void* cookie);
    void WaitUntilIdle();

    std::recursive_mutex m_Lock;
    std::vector<Entry> m_Entries;
    std::mutex m_IdleLock;
    std::condition_variable m_IdleChanged;
    bool m_Idle = true;
};
