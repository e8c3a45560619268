#include "engine/player/plugins/DeviceEventCallbackList.h"
#include "engine/core/logging/LogAssert.h"

void DeviceEventCallbackList::RegisterDeviceEventEntry(DeviceEventFunction function, DeviceEventFunctionWithUserData functionWithUserData, void* userData)
{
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

void DeviceEventCallbackList::Notify(int32_t eventType)
{
    m_Notifying = true;
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        const Entry entry = m_Entries[i];
        if (entry.function == nullptr)
            continue;
        if (entry.kind == 1)
            reinterpret_cast<DeviceEventFunctionWithUserData>(entry.function)(entry.userData, eventType);
        else
            reinterpret_cast<DeviceEventFunction>(entry.function)(eventType);
    }
    if (m_RemovedDuringNotify)
    {
        RemoveClearedEntries();
        m_RemovedDuringNotify = false;
    }
    m_Notifying = false;
}

void DeviceEventCallbackList::Clear()
{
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
