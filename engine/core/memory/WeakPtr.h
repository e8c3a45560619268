// Weak pointers: an owner creates one shared record naming itself and keeps its first reference;
// weak pointers add references and read the target, which the owner clears when it dies. The last
// release destroys and frees the record, on any thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <utility>
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/ThreadSharedObject.h"

class WeakPtrSharedData : public ThreadSharedObject<WeakPtrSharedData>
{
public:
    // Created with NewWithLabel under label, holding the creator's reference.
    explicit WeakPtrSharedData(MemLabelId label) : ThreadSharedObject(label) {}
    virtual ~WeakPtrSharedData() = default;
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
