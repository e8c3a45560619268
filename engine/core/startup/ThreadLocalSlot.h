// Per-thread pointer-sized value on an operating-system key. The key lives for the whole process;
// run-time clean-up replaces it, which resets the value of every thread to null.
#pragma once
#include <cstring>
#include <pthread.h>
#include <type_traits>
#include "engine/core/startup/RuntimeInitialize.h"

class ThreadLocalSlotBase
{
public:
    explicit ThreadLocalSlotBase(RuntimeStaticList& list = GetRuntimeStaticList());
    ~ThreadLocalSlotBase();
    ThreadLocalSlotBase(const ThreadLocalSlotBase&) = delete;
    ThreadLocalSlotBase& operator=(const ThreadLocalSlotBase&) = delete;

    void* GetValue() const { return pthread_getspecific(m_Key); }
    void SetValue(void* value) { pthread_setspecific(m_Key, value); }

private:
    static void RenewKey(void* slot);

    pthread_key_t m_Key;
    RuntimeStaticCallbacksNode m_Node;
    RuntimeStaticList& m_List;
};

template<class T>
class ThreadLocalSlot : public ThreadLocalSlotBase
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(void*), "a pointer-sized value");

public:
    using ThreadLocalSlotBase::ThreadLocalSlotBase;

    T Get() const
    {
        void* raw = GetValue();
        T value;
        std::memcpy(&value, &raw, sizeof(T));
        return value;
    }
    void Set(T value)
    {
        void* raw = nullptr;
        std::memcpy(&raw, &value, sizeof(T));
        SetValue(raw);
    }
};
