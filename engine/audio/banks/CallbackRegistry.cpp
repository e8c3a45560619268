#include "engine/audio/banks/CallbackRegistry.h"

using namespace AK;

CallbackRegistry::Entry* CallbackRegistry::Find(void* cookie)
{
    for (Entry& entry : m_Entries)
    {
        if (entry.cookie == cookie)
            return &entry;
    }
    return nullptr;
}

AKRESULT CallbackRegistry::Register(void* cookie)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (Entry* entry = Find(cookie))
        ++entry->pending;
    else
        m_Entries.push_back(Entry{cookie, 1, 0});
    return ResultSuccess;
}

void CallbackRegistry::Invoke(BankCallback callback, uint32_t id, const void* address, AKRESULT result, void* cookie)
{
    if (callback == nullptr)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        Entry* entry = Find(cookie);
        if (entry == nullptr)
            return;
        bool cancelled = entry->cancelled > 0;
        if (cancelled)
            --entry->cancelled;
        if (--entry->pending <= 0)
            m_Entries.erase(m_Entries.begin() + (entry - m_Entries.data()));
        if (cancelled)
            return;
        std::lock_guard<std::mutex> idle(m_IdleLock);
        m_Idle = false;
    }
    callback(id, address, result, cookie);
    {
        std::lock_guard<std::mutex> idle(m_IdleLock);
        m_Idle = true;
    }
    m_IdleChanged.notify_all();
}

void CallbackRegistry::WaitUntilIdle()
{
    std::unique_lock<std::mutex> idle(m_IdleLock);
    m_IdleChanged.wait(idle, [this] { return m_Idle; });
}

void CallbackRegistry::Unregister(void* cookie, bool onCallbackThread)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        Entry* entry = Find(cookie);
        if (entry != nullptr && --entry->pending <= 0)
            m_Entries.erase(m_Entries.begin() + (entry - m_Entries.data()));
    }
    if (!onCallbackThread)
        WaitUntilIdle();
}

void CallbackRegistry::Cancel(void* cookie, bool onCallbackThread)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (Entry* entry = Find(cookie))
            entry->cancelled = entry->pending;
    }
    if (!onCallbackThread)
        WaitUntilIdle();
}
