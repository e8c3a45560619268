// SlotList`1: a list with stable indexes. An item keeps the index Add gave it until it is
// removed; removal leaves a free slot (nothing shifts) and the next Add fills the lowest free slot,
// so callers keep indexes as handles. Enumeration yields (index, item) for occupied slots and reads
// the lists as they are at each step. Its fields are stored, so a concrete list class of a
// serializable element keeps its slots, free ones included, in an asset.
#pragma once
#include "api/core/Debug.h"
#include "api/core/SerializationAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedEquality.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "game/framework/containers/TypedEnumerator.h"

// System.InvalidOperationException for set_Item on a free slot.
[[noreturn]] void ThrowSlotListFreeSlot();
[[noreturn]] void ThrowSlotListReset();

template<class T>
class SlotList;

// The pairs a slot list's enumerator hands out, as a managed value type of its own for each
// element type, so the untyped Current can box them.
template<class K, class V>
struct ManagedValueTypeInfo<System::Collections::Generic::KeyValuePair<K, V>>
{
    using Pair = System::Collections::Generic::KeyValuePair<K, V>;
    static void Describe(ManagedClassDescriber<Pair>& d)
    {
        d.template GenericArguments<K, V>().Name("System.Collections.Generic", "KeyValuePair`2");
        d.Field("key", &Pair::key);
        d.Field("value", &Pair::value);
    }
};

// SlotList`1/PairIterator, the object enumerator: state 0 not started, 1 on a slot, -1 running or
// finished. Declared outside the list so that a class can name its own list's enumerator.
template<class T>
class SlotListPairIterator final : public System::Object, public TypedEnumerator<SlotListPairIterator<T>>, public System::IDisposable
{
    REDER_GENERIC_CLASS(SlotListPairIterator, System::Object);
    using Pair = System::Collections::Generic::KeyValuePair<int32_t, T>;

    bool MoveNext() override;
    Pair get_Current() const { return current; }
    // The untyped Current: the pair boxed.
    Ref<System::Object> BoxCurrent()
    {
        using BoxedPair = Boxed<Pair>;
        if (BoxedPair::s_ManagedClass == nullptr)
            BoxedPair::s_ManagedClass = GenericInstanceClassOf<Pair>();
        return Box(current);
    }
    void Reset() override { ThrowSlotListReset(); }
    void Dispose() override {}

    int32_t state;
    int32_t position;
    Pair current;
    Ref<SlotList<T>> list;
};

template<class T>
class SlotList : public System::Object
{
    REDER_GENERIC_CLASS(SlotList, System::Object);
    using Slot = ManagedSlot<T>;
    using Pair = System::Collections::Generic::KeyValuePair<int32_t, T>;
    using PairIterator = SlotListPairIterator<T>;

    void ctor()
    {
        items = New<System::Collections::Generic::List<T>>();
        occupied = New<System::Collections::Generic::List<bool>>();
    }

    int32_t get_Count() const { return items->get_Count(); }
    bool IsValidIndex(int32_t index) const { return index >= 0 && index < get_Count(); }
    // Ignores occupancy: a free slot gives the default value.
    Slot get_Item(int32_t index) { return (*items)[index]; }
    void set_Item(int32_t index, Slot value)
    {
        if (!(*occupied)[index])
            ThrowSlotListFreeSlot();
        (*items)[index] = value;
    }

    int32_t Add(Slot item)
    {
        const int32_t slot = firstFree;
        if (slot == get_Count())
        {
            items->Add(item);
            occupied->Add(true);
        }
        else
        {
            (*items)[slot] = item;
            (*occupied)[slot] = true;
        }
        do
            ++firstFree;
        while (firstFree < get_Count() && (*occupied)[firstFree]);
        return slot;
    }

    // Removing a free slot again is harmless.
    void RemoveAt(int32_t index)
    {
        (*items)[index] = Slot();
        (*occupied)[index] = false;
        if (index < firstFree)
            firstFree = index;
    }

    bool TryGetValue(int32_t index, Slot& value, Slot fallback)
    {
        if (IsValidIndex(index) && (*occupied)[index])
        {
            value = (*items)[index];
            return true;
        }
        value = fallback;
        return false;
    }
    bool TryGetValue(int32_t index, Slot& value) { return TryGetValue(index, value, Slot()); }

    int32_t FirstIndex()
    {
        if (firstFree > 0)
            return 0;
        for (int32_t i = 1; i < get_Count(); ++i)
            if ((*occupied)[i])
                return i;
        return -1;
    }

    // The item's own equality test decides, so a null reference item throws once a slot is compared.
    int32_t IndexOf(Slot item)
    {
        for (int32_t i = 0; i < get_Count(); ++i)
        {
            if (!(*occupied)[i])
                continue;
            if constexpr (ManagedReferenceType<T>)
            {
                if (item->Equals(Ref<System::Object>((*items)[i]).Get()))
                    return i;
            }
            else if (ManagedSlotEquals(item, (*items)[i]))
                return i;
        }
        return -1;
    }

    void Clear()
    {
        firstFree = 0;
        occupied->Clear();
        items->Clear();
    }

    void TrimFreeTail()
    {
        int32_t run = 0;
        while (run < get_Count() && !(*occupied)[get_Count() - 1 - run])
            ++run;
        for (int32_t i = 0; i < run; ++i)
        {
            occupied->RemoveAt(occupied->get_Count() - 1);
            items->RemoveAt(items->get_Count() - 1);
        }
        occupied->set_Capacity(occupied->get_Count());
        items->set_Capacity(occupied->get_Count());
    }

    bool IsInconsistent() const { return items->get_Count() != occupied->get_Count(); }

    // "occupied count, item count, occupied capacity, item capacity"
    void LogState()
    {
        const Ref<System::String> separator = Str(", ");
        Ref<System::String> text = System::Int32{occupied->get_Count()}.ToString();
        for (int32_t number : {items->get_Count(), occupied->get_Capacity(), items->get_Capacity()})
            text = System::String::Concat(text, separator, System::Int32{number}.ToString());
        RederEngine::Debug::Log(text);
    }

    Ref<PairIterator> GetEnumerator()
    {
        Ref<PairIterator> iterator = New<PairIterator>();
        iterator->list = this;
        return iterator;
    }

    // The value enumerator.
    struct SlotEnumerator
    {
        SlotList* list;
        int32_t position;
        bool MoveNext()
        {
            while (++position < list->get_Count())
                if ((*list->occupied)[position])
                    return true;
            return false;
        }
        Pair get_Current() const { return {position, (*list->items)[position]}; }
    };
    SlotEnumerator GetSlotEnumerator() { return {this, -1}; }

    Ref<System::Collections::Generic::List<T>> items;
    Ref<System::Collections::Generic::List<bool>> occupied;
    int32_t firstFree;
};

template<class T>
bool SlotListPairIterator<T>::MoveNext()
{
    int32_t from = state == 0 ? 0 : (state == 1 ? position + 1 : -1);
    state = -1;
    if (from < 0)
        return false;
    for (; from < list->get_Count(); ++from)
    {
        if ((*list->occupied)[from])
        {
            position = from;
            current = {from, (*list->items)[from]};
            state = 1;
            return true;
        }
    }
    return false;
}

template<class T>
void SlotListPairIterator<T>::DescribeManagedClass(ManagedClassDescriber<SlotListPairIterator<T>>& d)
{
    d.template GenericArguments<T>().Name("", "SlotList`1/PairIterator");
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_IMPLEMENTS(System::IDisposable);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(position, kFieldPrivate);
    REDER_FIELD_ACCESS(list, kFieldPrivate);
    REDER_METHOD(MoveNext);
    REDER_METHOD(Reset);
    REDER_METHOD(Dispose);
}

template<class T>
void SlotList<T>::DescribeManagedClass(ManagedClassDescriber<SlotList<T>>& d)
{
    d.template GenericArguments<T>().Name("", "SlotList`1").Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(items, kFieldPrivate).template Attribute<RederEngine::SerializeField>();
    REDER_FIELD_ACCESS(occupied, kFieldPrivate).template Attribute<RederEngine::SerializeField>();
    REDER_FIELD_ACCESS(firstFree, kFieldPrivate).template Attribute<RederEngine::SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Count);
    REDER_METHOD(IsValidIndex);
    REDER_METHOD(get_Item);
    REDER_METHOD(set_Item);
    REDER_METHOD(Add);
    REDER_METHOD(RemoveAt);
    REDER_METHOD_SIGNATURE(TryGetValue, bool(int32_t, Slot&, Slot)).Out(1);
    REDER_METHOD(FirstIndex);
    REDER_METHOD(IndexOf);
    REDER_METHOD(Clear);
    REDER_METHOD(TrimFreeTail);
    REDER_METHOD(IsInconsistent);
    REDER_METHOD(LogState);
    REDER_METHOD(GetEnumerator);
}
