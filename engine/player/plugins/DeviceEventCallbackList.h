// The graphics device-event callbacks that native plug-ins register: at most 128 entries, called
// in registration order when a device is initialised (event 0) or shut down (event 1), and by the
// device's plug-in callbacks from the thread that renders, so the list keeps its own lock. An entry
// removed during a notification stays in place, cleared, until it ends.
#pragma once
#include <cstdint>
#include <mutex>

typedef void (*DeviceEventFunction)(int32_t eventType);
typedef void (*DeviceEventFunctionWithUserData)(void* userData, int32_t eventType);

// Runs around each entry's call of a bracketed notification.
class DeviceEventBracket
{
public:
    virtual ~DeviceEventBracket() = default;
    virtual void Before() = 0;
    virtual void After() = 0;
};

class DeviceEventCallbackList
{
public:
    static constexpr uint32_t kMaxCallback = 128;

    // Exactly one of the two functions is given. A full list logs an error and adds nothing.
    void RegisterDeviceEventEntry(DeviceEventFunction function, DeviceEventFunctionWithUserData functionWithUserData, void* userData);
    // Removes the first entry whose function and user data both match.
    void UnregisterDeviceEventEntry(DeviceEventFunction function, void* userData) { UnregisterDeviceEventEntry(reinterpret_cast<AnyFunction>(function), userData); }
    void UnregisterDeviceEventEntry(DeviceEventFunctionWithUserData function, void* userData) { UnregisterDeviceEventEntry(reinterpret_cast<AnyFunction>(function), userData); }
    // Entries added during the notification are reached too; with a bracket, each call is
    // wrapped in its Before and After.
    void Notify(int32_t eventType, DeviceEventBracket* bracket = nullptr);
    uint32_t GetCount() const { return m_Count; }
    void Clear();

private:
    typedef void (*AnyFunction)();
    struct Entry
    {
        AnyFunction function; // null = cleared
        void* userData;
        int32_t kind;         // 0: called with the event alone; 1: with (user data, event)
    };
    void UnregisterDeviceEventEntry(AnyFunction function, void* userData);
    void RemoveClearedEntries();

    std::recursive_mutex m_Mutex;   // a callback may register or unregister entries
    Entry m_Entries[kMaxCallback] = {};
    uint32_t m_Count = 0;
    bool m_Notifying = false;
    bool m_RemovedDuringNotify = false;
};
