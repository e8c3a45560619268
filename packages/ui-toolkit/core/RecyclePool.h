// RederEngine.UI.RecyclePool`1 keeps released objects for reuse and counts them; ListRecycler`1
// is the static pool of empty lists that per-frame UI work takes its scratch lists from.
#pragma once
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStack.h"

namespace RederEngine::UI
{
template<class T>
class RecyclePool final : public System::Object
{
    REDER_GENERIC_CLASS(RecyclePool, System::Object);
    using Callback = System::ActionOf<T>;

    void ctor(Ref<Callback> onAcquire, Ref<Callback> onRecycle)
    {
        m_Idle = New<System::Collections::Generic::Stack<T>>();
        m_OnAcquire = onAcquire;
        m_OnRecycle = onRecycle;
    }

    Ref<T> Acquire()
    {
        Ref<T> item;
        if (m_Idle->get_Count() == 0)
        {
            item = New<T>();
            ++m_CreatedCount;
        }
        else
            item = m_Idle->Pop();
        if (m_OnAcquire.Get() != nullptr)
            m_OnAcquire->Invoke(item);
        return item;
    }

    // The item already on top is not pushed again: two users would get the same object.
    void Recycle(Ref<T> item)
    {
        if (m_Idle->get_Count() > 0 && m_Idle->Peek().Get() == item.Get())
        {
            Debug::LogError(Str("An object was released to the recycle pool twice; the second release is ignored."));
            return;
        }
        if (m_OnRecycle.Get() != nullptr)
            m_OnRecycle->Invoke(item);
        m_Idle->Push(item);
    }

    int32_t get_CreatedCount() { return m_CreatedCount; }
    int32_t get_IdleCount() { return m_Idle->get_Count(); }
    int32_t get_InUseCount() { return m_CreatedCount - get_IdleCount(); }

    Ref<System::Collections::Generic::Stack<T>> m_Idle;
    Ref<Callback> m_OnAcquire;
    Ref<Callback> m_OnRecycle;
    int32_t m_CreatedCount;
};

template<class T>
void RecyclePool<T>::DescribeManagedClass(ManagedClassDescriber<RecyclePool<T>>& d)
{
    d.template GenericArguments<T>().Name("RederEngine.UI", "RecyclePool`1");
    REDER_FIELD_ACCESS(m_Idle, kFieldPrivate);
    REDER_FIELD_ACCESS(m_OnAcquire, kFieldPrivate);
    REDER_FIELD_ACCESS(m_OnRecycle, kFieldPrivate);
    REDER_FIELD_ACCESS(m_CreatedCount, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<Callback>, Ref<Callback>));
    REDER_METHOD(Acquire);
    REDER_METHOD(Recycle);
    REDER_METHOD(get_CreatedCount);
    REDER_METHOD(get_IdleCount);
    REDER_METHOD(get_InUseCount);
}

template<class T>
class ListRecycler final : public System::Object
{
    REDER_GENERIC_CLASS(ListRecycler, System::Object);
    using ListOfT = System::Collections::Generic::List<T>;

    struct Statics
    {
        Ref<RecyclePool<ListOfT>> s_Pool;
        Ref<System::ActionOf<ListOfT>> s_ClearList;
        static void cctor(Statics& statics)
        {
            statics.s_ClearList = System::ActionOf<ListOfT>::FromLambda([](Ref<ListOfT> list) { list->Clear(); });
            statics.s_Pool = New<RecyclePool<ListOfT>>(nullptr, statics.s_ClearList);
        }
    };

    // Always empty; it keeps the capacity it grew to.
    static Ref<ListOfT> Acquire() { return StaticsOf<ListRecycler<T>>().s_Pool->Acquire(); }
    static void Recycle(Ref<ListOfT> list) { StaticsOf<ListRecycler<T>>().s_Pool->Recycle(list); }
};

template<class T>
void ListRecycler<T>::DescribeManagedClass(ManagedClassDescriber<ListRecycler<T>>& d)
{
    d.template GenericArguments<T>().Name("RederEngine.UI", "ListRecycler`1").Flags(kTypeAttributeSealed | kTypeAttributeAbstract);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Pool);
    REDER_STATIC_FIELD(s_ClearList);
    REDER_METHOD(Acquire);
    REDER_METHOD(Recycle);
}
} // namespace RederEngine::UI
