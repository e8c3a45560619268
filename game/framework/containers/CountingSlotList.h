// CountingSlotList`1: a slot list that counts its lookups, so a prefab set can report how many of
// its index lookups missed.
#pragma once
#include "game/framework/containers/SlotList.h"

// Logs "<label> lookups hit <hits> of <requests>".
void LogCountingSlotListCounters(const Ref<System::String>& label, int32_t hits, int32_t requests);

template<class T>
class CountingSlotList : public SlotList<T>
{
    REDER_GENERIC_CLASS(CountingSlotList, SlotList<T>);
    using Slot = ManagedSlot<T>;

    void ctor() { SlotList<T>::ctor(); }

    // Every call is a request, also for an index outside the list.
    bool TryGetValue(int32_t index, Slot& value, Slot fallback)
    {
        ++requests;
        if (!SlotList<T>::TryGetValue(index, value, fallback))
            return false;
        ++hits;
        return true;
    }

    void ResetCounters() { hits = requests = 0; }
    // Silent while every lookup hit.
    void LogCounters(const Ref<System::String>& label)
    {
        if (hits < requests)
            LogCountingSlotListCounters(label, hits, requests);
    }

    Ref<typename SlotList<T>::PairIterator> Pairs() { return SlotList<T>::GetEnumerator(); }
    Ref<System::Collections::Generic::List<T>> get_Items() { return this->items; }
    Ref<System::Collections::Generic::List<bool>> get_Occupied() { return this->occupied; }

    int32_t hits;
    int32_t requests;
};

template<class T>
void CountingSlotList<T>::DescribeManagedClass(ManagedClassDescriber<CountingSlotList<T>>& d)
{
    d.template GenericArguments<T>().Name("", "CountingSlotList`1");
    REDER_FIELD_ACCESS(hits, kFieldPrivate);
    REDER_FIELD_ACCESS(requests, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD_SIGNATURE(TryGetValue, bool(int32_t, Slot&, Slot)).Out(1);
    REDER_METHOD(ResetCounters);
    REDER_METHOD(LogCounters);
    REDER_METHOD(Pairs);
    REDER_METHOD(get_Items);
    REDER_METHOD(get_Occupied);
}
