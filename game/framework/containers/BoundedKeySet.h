// BoundedKeySet`1: a set of at most `capacity` keys; adding to a full set evicts the oldest key
// and reports it.
#pragma once
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"

template<class T>
class BoundedKeySet : public System::Object
{
    REDER_GENERIC_CLASS(BoundedKeySet, System::Object);
    using Slot = ManagedSlot<T>;

    void ctor(int32_t maxKeys, const Ref<System::ActionOf<T>>& evicted)
    {
        index = New<System::Collections::Generic::Dictionary<T, bool>>();
        order = New<System::Collections::Generic::List<T>>();
        onEvict = evicted;
        capacity = maxKeys;
    }

    // A key already present raises the dictionary's duplicate-key error before anything is
    // evicted, so a failed Add loses no key.
    void Add(Slot key)
    {
        if (index->ContainsKey(key))
            ThrowDuplicateKey();
        while (order->get_Count() > 0 && order->get_Count() >= capacity)
        {
            Slot oldest = (*order)[0];
            order->RemoveAt(0);
            index->Remove(oldest);
            if (onEvict.Get() != nullptr)
                onEvict->Invoke(oldest);
        }
        index->Add(key, true);
        order->Add(key);
    }

    bool Remove(Slot key)
    {
        if (!index->Remove(key))
            return false;
        order->Remove(key);
        return true;
    }

    int32_t get_Count() { return order->get_Count(); }

    Slot TakeNewest()
    {
        if (order->get_Count() == 0)
            ThrowNew<System::InvalidOperationException>(Str("The set is empty."));
        Slot newest = (*order)[order->get_Count() - 1];
        order->RemoveAt(order->get_Count() - 1);
        index->Remove(newest);
        return newest;
    }

    Ref<System::Collections::Generic::Dictionary<T, bool>> index;
    Ref<System::Collections::Generic::List<T>> order; // oldest first
    Ref<System::ActionOf<T>> onEvict;
    int32_t capacity;
};

template<class T>
void BoundedKeySet<T>::DescribeManagedClass(ManagedClassDescriber<BoundedKeySet<T>>& d)
{
    d.template GenericArguments<T>().Name("", "BoundedKeySet`1");
    REDER_FIELD_ACCESS(index, kFieldPrivate);
    REDER_FIELD_ACCESS(order, kFieldPrivate);
    REDER_FIELD_ACCESS(onEvict, kFieldPrivate);
    REDER_FIELD_ACCESS(capacity, kFieldPrivate);
    REDER_CONSTRUCTOR(void(int32_t, const Ref<System::ActionOf<T>>&));
    REDER_METHOD(Add);
    REDER_METHOD(Remove);
    REDER_METHOD(get_Count);
    REDER_METHOD(TakeNewest);
}
