// Weak pointers: an owner creates one shared record naming itself and keeps its first reference;
// weak pointers add references and read the target, which the owner clears when it dies. The last
// release destroys and frees the record, on any thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <utility>
#include "engine/core/memory/Memory.h"

class WeakPtrSharedData
{
public:
    // Created with NewWithLabel under label; the count starts at 1 (the creator's reference).
    explicit WeakPtrSharedData(MemLabelId label) : m_Label(label) {}
    virtual ~WeakPtrSharedData() = default;
    WeakPtrSharedData(const WeakPtrSharedData&) = delete;
    WeakPtrSharedData& operator=(const WeakPtrSharedData&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        MemLabelId label = m_Label;
        this->~WeakPtrSharedData();
        DeleteWithLabel(this, label);
    }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    MemLabelId GetLabel() const { return m_Label; }

protected:
    MemLabelId m_Label;
    std::atomic<int32_t> m_RefCount{1};
};

template<class T>
class WeakPtr
{
public:
    class SharedData : public WeakPtrSharedData
    {
    public:
        SharedData(MemLabelId label, T* target) : WeakPtrSharedData(label), m_Target(target) {}
        virtual T* GetTarget() const { return m_Target; }
        // The owner calls this when the target dies.
        void ClearTarget() { m_Target = nullptr; }

    private:
        T* m_Target;
    };

    // The owner's side: a record with the creator's reference, to be released when the owner dies.
    static SharedData* CreateSharedData(MemLabelId label, T* target)
    {
        return REDER_NEW(SharedData, label)(label, target);
    }

    WeakPtr() = default;
    explicit WeakPtr(SharedData* data) : m_Data(data)
    {
        if (m_Data)
            m_Data->Retain();
    }
    WeakPtr(const WeakPtr& other) : WeakPtr(other.m_Data) {}
    WeakPtr(WeakPtr&& other) noexcept : m_Data(std::exchange(other.m_Data, nullptr)) {}
    WeakPtr& operator=(WeakPtr other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        return *this;
    }
    ~WeakPtr()
    {
        if (m_Data)
            m_Data->Release();
    }

    // Null when empty or when the target has died.
    T* Get() const { return m_Data ? m_Data->GetTarget() : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    SharedData* m_Data = nullptr;
};
