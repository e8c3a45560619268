// Lazily created globals: an object allocated with a memory label at run-time initialisation (or on
// first use through GetOrCreate) and destroyed at run-time clean-up. Declare one as a static object:
//   static RuntimeStatic<LogMessages> s_LogMessages(kMemUtility, "Log System", "LogMessages");
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/threads/SpinLock.h"

struct RuntimeStaticPointer
{
    typedef void* (*Constructor)(void* memory, MemLabelId label);

    // Creates the object once, under the record's lock, with its label and alignment.
    static void CreateIfNeeded(RuntimeStaticPointer& record, uint64_t size, Constructor constructor);
    // Names of at most 31 characters (longer ones are cut); null counts as empty.
    static void SetNames(RuntimeStaticPointer& record, const char* areaName, const char* objectName);

    std::atomic<void*> pointer;
    MemLabelId label;
    uint64_t alignment;
    char areaName[32];
    char objectName[32];
    RuntimeStaticCallbacksNode node;
    SpinLock lock;
};

template<class T>
class RuntimeStatic
{
public:
    RuntimeStatic(MemLabelId label, const char* areaName = nullptr, const char* objectName = nullptr,
                  RuntimeStaticList& list = GetRuntimeStaticList())
        : m_List(list)
    {
        m_Record.pointer.store(nullptr, std::memory_order_relaxed);
        m_Record.label = label;
        m_Record.alignment = alignof(T) > 16 ? alignof(T) : 16;
        RegisterRuntimeStaticCallbacks(&m_Record.node, Initialise, CleanUp, 0, &m_Record, list);
        RuntimeStaticPointer::SetNames(m_Record, areaName, objectName);
    }
    ~RuntimeStatic() { UnregisterRuntimeStaticCallbacks(&m_Record.node, m_List); }
    RuntimeStatic(const RuntimeStatic&) = delete;
    RuntimeStatic& operator=(const RuntimeStatic&) = delete;

    // Null before the start-up walk and after the clean-up walk.
    T* Get() const { return static_cast<T*>(m_Record.pointer.load(std::memory_order_acquire)); }
    T* GetOrCreate()
    {
        Initialise(&m_Record);
        return Get();
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    const RuntimeStaticPointer& GetRecord() const { return m_Record; }

private:
    static void* Construct(void* memory, MemLabelId) { return new (memory) T(); }
    static void Initialise(void* record)
    {
        RuntimeStaticPointer::CreateIfNeeded(*static_cast<RuntimeStaticPointer*>(record), sizeof(T), Construct);
    }
    static void CleanUp(void* userData)
    {
        RuntimeStaticPointer& record = *static_cast<RuntimeStaticPointer*>(userData);
        T* object = static_cast<T*>(record.pointer.load(std::memory_order_acquire));
        if (object == nullptr)
            return;
        object->~T();
        FreeWithLabel(object, record.label);
        record.pointer.store(nullptr, std::memory_order_release);
    }

    RuntimeStaticPointer m_Record;
    RuntimeStaticList& m_List;
};
