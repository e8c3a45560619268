// System.Collections.Generic.List`1: a growable array. Its first field is the item array and the
// 32-bit count follows it, as the serializer reads lists. Enumerating a list that changes throws
// System.InvalidOperationException.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedEquality.h"
#include "engine/scripting/runtime/ManagedSort.h"

[[noreturn]] void ThrowCollectionModified();
[[noreturn]] void ThrowArgumentOutOfRange(const char* parameterName);

namespace System::Collections::Generic
{
template<class T>
class List final : public Object
{
    REDER_GENERIC_CLASS(List, Object);
    using Slot = ManagedSlot<T>;

    void ctor() { _items = Array<T>::New(0); }
    void ctor(int32_t capacity)
    {
        if (capacity < 0)
            ThrowArgumentOutOfRange("capacity");
        _items = Array<T>::New(capacity);
    }

    int32_t get_Count() const { return _size; }
    int32_t get_Capacity() { return _items->get_Length(); }
    // System.ArgumentOutOfRangeException below Count.
    void set_Capacity(int32_t capacity)
    {
        if (capacity < _size)
            ThrowArgumentOutOfRange("value");
        if (capacity == _items->get_Length())
            return;
        Ref<Array<T>> resized = Array<T>::New(capacity);
        for (int32_t i = 0; i < _size; ++i)
            resized->begin()[i] = _items->begin()[i];
        _items = resized;
        _version++;
    }

    // System.ArgumentOutOfRangeException outside [0, Count).
    Slot& operator[](int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            ThrowArgumentOutOfRange("index");
        return _items->begin()[index];
    }
    Slot get_Item(int32_t index) { return (*this)[index]; }
    void set_Item(int32_t index, Slot item)
    {
        (*this)[index] = item;
        _version++;
    }

    void Add(Slot item)
    {
        if (_size == _items->get_Length())
            Grow(_size + 1);
        _items->begin()[_size++] = item;
        _version++;
    }

    void Insert(int32_t index, Slot item)
    {
        if (static_cast<uint32_t>(index) > static_cast<uint32_t>(_size))
            ThrowArgumentOutOfRange("index");
        if (_size == _items->get_Length())
            Grow(_size + 1);
        Slot* items = _items->begin();
        for (int32_t i = _size; i > index; --i)
            items[i] = items[i - 1];
        items[index] = item;
        _size++;
        _version++;
    }

    void RemoveAt(int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            ThrowArgumentOutOfRange("index");
        Slot* items = _items->begin();
        for (int32_t i = index; i + 1 < _size; ++i)
            items[i] = items[i + 1];
        items[--_size] = Slot();
        _version++;
    }

    bool Remove(Slot item)
    {
        const int32_t index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }

    int32_t IndexOf(Slot item)
    {
        for (int32_t i = 0; i < _size; ++i)
            if (ManagedSlotEquals(_items->begin()[i], item))
                return i;
        return -1;
    }
    bool Contains(Slot item) { return IndexOf(item) >= 0; }

    void Clear()
    {
        for (int32_t i = 0; i < _size; ++i)
            _items->begin()[i] = Slot();
        _size = 0;
        _version++;
    }

    // Sorting (ManagedSort.h): a null comparer means the default order.
    void Sort() { Sort(0, _size, nullptr); }
    void Sort(const Ref<IComparer<T>>& comparer) { Sort(0, _size, comparer); }
    void Sort(int32_t index, int32_t count, const Ref<IComparer<T>>& comparer)
    {
        CheckManagedRange(index, count, _size, "count");
        SortManagedItems(_items->begin() + index, count, ManagedComparisonOf<T>(comparer));
        _version++;
    }
    void Sort(const Ref<Comparison<T>>& comparison)
    {
        SortManagedItems(_items->begin(), _size, ManagedComparisonOf<T>(comparison));
        _version++;
    }
    int32_t BinarySearch(Slot item) { return BinarySearch(0, _size, item, nullptr); }
    int32_t BinarySearch(Slot item, const Ref<IComparer<T>>& comparer) { return BinarySearch(0, _size, item, comparer); }
    int32_t BinarySearch(int32_t index, int32_t count, Slot item, const Ref<IComparer<T>>& comparer)
    {
        CheckManagedRange(index, count, _size, "count");
        return BinarySearchManagedItems(_items->begin(), index, count, item, ManagedComparisonOf<T>(comparer));
    }

    Ref<Array<T>> ToArray()
    {
        Ref<Array<T>> copy = Array<T>::New(_size);
        for (int32_t i = 0; i < _size; ++i)
            copy->begin()[i] = _items->begin()[i];
        return copy;
    }

    // Range-for, checked against changes like the managed enumerator.
    class Iterator
    {
    public:
        Iterator(List* list, int32_t index) : m_List(list), m_Index(index), m_Version(list->_version) {}
        Slot& operator*() const { return m_List->_items->begin()[m_Index]; }
        Iterator& operator++()
        {
            if (m_Version != m_List->_version)
                ThrowCollectionModified();
            ++m_Index;
            return *this;
        }
        bool operator!=(const Iterator& end) const
        {
            if (m_Version != m_List->_version)
                ThrowCollectionModified();
            return m_Index < m_List->_size && m_Index != end.m_Index;
        }

    private:
        List* m_List;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, _size); }

    Ref<Array<T>> _items;
    int32_t _size;
    int32_t _version;

private:
    void Grow(int32_t needed)
    {
        int32_t capacity = _items->get_Length() == 0 ? 4 : 2 * _items->get_Length();
        if (capacity < needed)
            capacity = needed;
        Ref<Array<T>> bigger = Array<T>::New(capacity);
        for (int32_t i = 0; i < _size; ++i)
            bigger->begin()[i] = _items->begin()[i];
        _items = bigger;
    }
};

template<class T>
void List<T>::DescribeManagedClass(ManagedClassDescriber<List<T>>& d)
{
    d.template GenericArguments<T>().Name("System.Collections.Generic", "List`1").Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(_items, kFieldPrivate);
    REDER_FIELD_ACCESS(_size, kFieldPrivate);
    REDER_FIELD_ACCESS(_version, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(get_Count);
    REDER_METHOD(get_Capacity);
    REDER_METHOD(set_Capacity);
    REDER_METHOD(get_Item);
    REDER_METHOD(set_Item);
    REDER_METHOD(Add);
    REDER_METHOD(Insert);
    REDER_METHOD(RemoveAt);
    REDER_METHOD(Remove);
    REDER_METHOD(IndexOf);
    REDER_METHOD(Contains);
    REDER_METHOD(Clear);
    REDER_METHOD_SIGNATURE(Sort, void());
    REDER_METHOD_SIGNATURE(Sort, void(const Ref<IComparer<T>>&));
    REDER_METHOD_SIGNATURE(Sort, void(int32_t, int32_t, const Ref<IComparer<T>>&));
    REDER_METHOD_SIGNATURE(Sort, void(const Ref<Comparison<T>>&));
    REDER_METHOD_SIGNATURE(BinarySearch, int32_t(Slot));
    REDER_METHOD_SIGNATURE(BinarySearch, int32_t(Slot, const Ref<IComparer<T>>&));
    REDER_METHOD_SIGNATURE(BinarySearch, int32_t(int32_t, int32_t, Slot, const Ref<IComparer<T>>&));
    REDER_METHOD(ToArray);
}
} // namespace System::Collections::Generic
