#include "engine/player/plugins/DeviceEventCallbackList.h"
#include "engine/core/logging/LogAssert.h"

void DeviceEventCallbackList::RegisterDeviceEventEntry(DeviceEventFunction function, DeviceEventFunctionWithUserData functionWithUserData, void* userData)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Count == kMaxCallback)
    {
        ErrorString("Callback registration failed. Increase kMaxCallback.");
        return;
    }
    Entry& entry = m_Entries[m_Count++];
    entry.function = function != nullptr ? reinterpret_cast<AnyFunction>(function) : reinterpret_cast<AnyFunction>(functionWithUserData);
    entry.userData = userData;
    entry.kind = function != nullptr ? 0 : 1;
}

void DeviceEventCallbackList::UnregisterDeviceEventEntry(AnyFunction function, void* userData)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].function != function || m_Entries[i].userData != userData)
            continue;
        m_Entries[i].function = nullptr;
        if (m_Notifying)
            m_RemovedDuringNotify = true;
        else
            RemoveClearedEntries();
        return;
    }
}

void DeviceEventCallbackList::Notify(int32_t eventType, DeviceEventBracket* bracket)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const bool outer = !m_Notifying;
    m_Notifying = true;
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        const Entry entry = m_Entries[i];
        if (entry.function == nullptr)
            continue;
        if (bracket != nullptr)
            bracket->Before();
        if (entry.kind == 1)
            reinterpret_cast<DeviceEventFunctionWithUserData>(entry.function)(entry.userData, eventType);
        else
            reinterpret_cast<DeviceEventFunction>(entry.function)(eventType);
        if (bracket != nullptr)
            bracket->After();
    }
    if (!outer)
        return;
    if (m_RemovedDuringNotify)
    {
        RemoveClearedEntries();
        m_RemovedDuringNotify = false;
    }
    m_Notifying = false;
}

void DeviceEventCallbackList::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Count = 0;
    m_RemovedDuringNotify = false;
}

void DeviceEventCallbackList::RemoveClearedEntries()
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Entries[i].function != nullptr)
            m_Entries[kept++] = m_Entries[i];
    m_Count = kept;
}
