// RederEngine.UI.LookupList`1: an ordered list with an item-to-index map, so that registries add,
// test and remove members in constant time and can still sort them. A removal moves the last
// item into the freed slot; callers walk the list by index, so enumerating it is refused.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedComparer.h"
#include "engine/scripting/runtime/ManagedSort.h"

namespace RederEngine::UI
{
template<class T>
class LookupList final : public System::Object, public System::Collections::IList
{
    REDER_GENERIC_CLASS(LookupList, System::Object);
    using Slot = ManagedSlot<T>;

    void ctor()
    {
        m_List = New<System::Collections::Generic::List<T>>();
        m_Index = New<System::Collections::Generic::Dictionary<T, int32_t>>();
    }

    // Only for items not yet present: the map refuses a duplicate after the list has grown.
    void Add(Slot item)
    {
        m_List->Add(item);
        m_Index->Add(item, m_List->get_Count() - 1);
    }
    bool AddIfAbsent(Slot item)
    {
        if (m_Index->ContainsKey(item))
            return false;
        Add(item);
        return true;
    }
    bool Remove(Slot item)
    {
        const int32_t position = IndexOf(item);
        if (position < 0)
            return false;
        RemoveAt(position);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        Slot item = (*m_List)[index];
        m_Index->Remove(item);
        const int32_t last = m_List->get_Count() - 1;
        if (index != last)
        {
            Slot moved = (*m_List)[last];
            (*m_List)[index] = moved;
            m_Index->set_Item(moved, index);
        }
        m_List->RemoveAt(last);
    }
    template<class Predicate>
    void RemoveWhere(Predicate&& predicate)
    {
        for (int32_t i = 0; i < m_List->get_Count();)
        {
            Slot item = (*m_List)[i];
            if (predicate(item))
                Remove(item);
            else
                ++i;
        }
    }
    void SortBy(const Ref<System::Comparison<T>>& comparison)
    {
        m_List->Sort(comparison);
        for (int32_t i = 0; i < m_List->get_Count(); ++i)
            m_Index->set_Item((*m_List)[i], i);
    }
    void Clear()
    {
        m_List->Clear();
        m_Index->Clear();
    }
    bool Contains(Slot item) { return m_Index->ContainsKey(item); }
    int32_t IndexOf(Slot item)
    {
        int32_t position = -1;
        return m_Index->TryGetValue(item, position) ? position : -1;
    }
    int32_t get_Count() { return m_List->get_Count(); }
    Slot get_Item(int32_t index) { return (*m_List)[index]; }
    void set_Item(int32_t index, Slot value)
    {
        m_Index->Remove((*m_List)[index]);
        (*m_List)[index] = value;
        m_Index->set_Item(value, index);
    }
    bool get_IsReadOnly() { return false; }
    [[noreturn]] void Insert(int32_t, Slot) { ThrowNew<System::NotSupportedException>(Str("A lookup list keeps its own order: items are only added at the end.")); }
    // The items in order into array from start, which must leave room for all of them.
    void CopyTo(Ref<System::Array<T>> array, int32_t start)
    {
        if (array.Get() == nullptr)
            ThrowNew<System::ArgumentNullException>(Str("array"));
        if (start < 0)
            ThrowNew<System::ArgumentOutOfRangeException>(Str("arrayIndex"));
        if (array->get_Length() - start < get_Count())
            ThrowNew<System::ArgumentException>(Str("The array is too small to hold the list from that index."), Str("array"));
        for (int32_t i = 0; i < get_Count(); ++i)
            array->begin()[start + i] = (*m_List)[i];
    }
    [[noreturn]] Ref<System::Collections::IEnumerator> GetEnumerator() { ThrowNew<System::NotImplementedException>(); }

    Ref<System::Collections::Generic::List<T>> m_List;
    Ref<System::Collections::Generic::Dictionary<T, int32_t>> m_Index;
};

template<class T>
void LookupList<T>::DescribeManagedClass(ManagedClassDescriber<LookupList<T>>& d)
{
    d.template GenericArguments<T>().Name("RederEngine.UI", "LookupList`1");
    REDER_IMPLEMENTS(System::Collections::IList);
    REDER_FIELD_ACCESS(m_List, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Index, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Add);
    REDER_METHOD(AddIfAbsent);
    REDER_METHOD(Remove);
    REDER_METHOD(RemoveAt);
    REDER_METHOD(Clear);
    REDER_METHOD(Contains);
    REDER_METHOD(IndexOf);
    REDER_METHOD(get_Count);
    REDER_METHOD(get_Item);
    REDER_METHOD(set_Item);
    REDER_METHOD(get_IsReadOnly);
    REDER_METHOD(Insert);
    REDER_METHOD(CopyTo);
    REDER_METHOD(GetEnumerator);
}
} // namespace RederEngine::UI
