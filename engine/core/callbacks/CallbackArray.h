// A fixed list of up to kMaxCallback functions that an event invokes in registration order. Safe
// against removal while it is being invoked: removed entries are skipped and compacted afterwards.
// No lock: one thread at a time registers and removes; invocations may run on several threads at
// once (a list called from jobs), so only the count of running ones is shared between them.
#pragma once
#include <atomic>
#include <cstdint>

class CallbackArrayBase
{
public:
    static constexpr uint32_t kMaxCallback = 128;

    uint32_t GetCount() const { return m_Count; }

protected:
    typedef void (*AnyFunction)();
    struct Entry
    {
        AnyFunction function = nullptr; // null = empty or removed
        void* userData = nullptr;
        bool takesUserData = false; // the function receives userData as its first argument
    };

    constexpr CallbackArrayBase() : m_Entries{}, m_Count(0), m_InvokeDepth(0), m_NeedsCompaction(false) {}

    void Register(AnyFunction function, void* userData, bool takesUserData);
    void Unregister(AnyFunction function, void* userData);
    bool Contains(AnyFunction function, void* userData) const;
    void BeginInvoke() { m_InvokeDepth.fetch_add(1, std::memory_order_acq_rel); }
    void EndInvoke();

    Entry m_Entries[kMaxCallback];
    uint32_t m_Count;          // slots in use, removed ones among them during an invocation
    std::atomic<uint32_t> m_InvokeDepth; // invocations running (they may nest)
    bool m_NeedsCompaction;
};

template<class... Args>
class CallbackArray : public CallbackArrayBase
{
public:
    typedef void (*Callback)(Args...);
    typedef void (*CallbackWithUserData)(void* userData, Args...);

    constexpr CallbackArray() = default;
    CallbackArray(const CallbackArray&) = delete;
    CallbackArray& operator=(const CallbackArray&) = delete;

    // A full array logs a fatal error and registers nothing.
    void RegisterCallback(Callback callback, void* userData = nullptr) { Register(reinterpret_cast<AnyFunction>(callback), userData, false); }
    void RegisterCallback(CallbackWithUserData callback, void* userData) { Register(reinterpret_cast<AnyFunction>(callback), userData, true); }
    // Removes the first entry whose function and user data both match; nothing when none does.
    void UnregisterCallback(Callback callback, void* userData = nullptr) { Unregister(reinterpret_cast<AnyFunction>(callback), userData); }
    void UnregisterCallback(CallbackWithUserData callback, void* userData) { Unregister(reinterpret_cast<AnyFunction>(callback), userData); }
    bool IsRegistered(Callback callback, void* userData = nullptr) const { return Contains(reinterpret_cast<AnyFunction>(callback), userData); }
    bool IsRegistered(CallbackWithUserData callback, void* userData) const { return Contains(reinterpret_cast<AnyFunction>(callback), userData); }

    // Calls every entry in order; entries added meanwhile are called in the same pass.
    void InvokeCallbacks(Args... args)
    {
        BeginInvoke();
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            const Entry entry = m_Entries[i]; // a copy: the callback may remove itself
            if (entry.function == nullptr)
                continue;
            if (entry.takesUserData)
                reinterpret_cast<CallbackWithUserData>(entry.function)(entry.userData, args...);
            else
                reinterpret_cast<Callback>(entry.function)(args...);
        }
        EndInvoke();
    }
};
