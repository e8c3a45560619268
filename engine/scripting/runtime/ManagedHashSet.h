// System.Collections.Generic.HashSet`1: chained hashing over slot arrays, like Dictionary`2.
// Enumeration walks the slots in order; a removed item's slot goes on a free list and the next
// addition reuses the most recently freed slot, except that removing the last item starts the
// slots afresh. Null is an item like any other. The set operations take any collection that can be
// walked with range-for (a set, a list, an array).
#pragma once
#include <vector>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedEquality.h"

[[noreturn]] void ThrowCollectionModified();
[[noreturn]] void ThrowArgumentNull(const char* parameterName);
[[noreturn]] void ThrowArgumentOutOfRange(const char* parameterName);
int32_t GetHashPrime(int32_t minimum);

namespace System::Collections::Generic
{
template<class T>
class HashSet final : public Object
{
    REDER_GENERIC_CLASS(HashSet, Object);
    using Slot = ManagedSlot<T>;

    void ctor() {}
    void ctor(int32_t capacity)
    {
        if (capacity < 0)
            ThrowArgumentOutOfRange("capacity");
        if (capacity > 0)
            Initialize(capacity);
    }

    int32_t get_Count() const { return _count; }

    // False when the item is there already.
    bool Add(Slot item)
    {
        if (_buckets.Get() == nullptr)
            Initialize(0);
        const int32_t hash = ManagedSlotHash(item) & 0x7FFFFFFF;
        if (FindSlot(item, hash) >= 0)
            return false;
        int32_t index;
        if (_freeList >= 0)
        {
            index = _freeList;
            _freeList = _next->begin()[index];
        }
        else
        {
            if (_lastIndex == _slots->get_Length())
                Resize(GetHashPrime(2 * _count));
            index = _lastIndex++;
        }
        int32_t& head = _buckets->begin()[hash % _buckets->get_Length()];
        _hashCodes->begin()[index] = hash;
        _slots->begin()[index] = item;
        _next->begin()[index] = head;
        head = index;
        _count++;
        _version++;
        return true;
    }

    bool Remove(Slot item)
    {
        if (_buckets.Get() == nullptr)
            return false;
        const int32_t hash = ManagedSlotHash(item) & 0x7FFFFFFF;
        int32_t& head = _buckets->begin()[hash % _buckets->get_Length()];
        for (int32_t i = head, last = -1; i >= 0; last = i, i = _next->begin()[i])
        {
            if (_hashCodes->begin()[i] != hash || !ManagedSlotEquals(_slots->begin()[i], item))
                continue;
            (last < 0 ? head : _next->begin()[last]) = _next->begin()[i];
            _hashCodes->begin()[i] = -1;
            _slots->begin()[i] = Slot();
            _next->begin()[i] = _freeList;
            _count--;
            _version++;
            if (_count == 0)
            {
                _lastIndex = 0;
                _freeList = -1;
            }
            else
                _freeList = i;
            return true;
        }
        return false;
    }

    bool Contains(Slot item) { return IndexOf(item) >= 0; }

    void Clear()
    {
        if (_lastIndex > 0)
        {
            for (int32_t& bucket : *_buckets)
                bucket = -1;
            for (int32_t i = 0; i < _lastIndex; ++i)
            {
                _hashCodes->begin()[i] = -1;
                _slots->begin()[i] = Slot();
            }
            _lastIndex = 0;
            _count = 0;
            _freeList = -1;
        }
        _version++;
    }

    template<class C>
    void UnionWith(const Ref<C>& other)
    {
        for (const Slot& item : *Checked(other))
            Add(item);
    }

    template<class C>
    void ExceptWith(const Ref<C>& other)
    {
        if (_count == 0)
            return;
        if (static_cast<Object*>(Checked(other)) == this)
        {
            Clear();
            return;
        }
        for (const Slot& item : *other)
            Remove(item);
    }

    // Keeps the items the other collection also holds.
    template<class C>
    void IntersectWith(const Ref<C>& other)
    {
        const std::vector<bool> found = FoundIn(*Checked(other));
        for (int32_t i = 0; i < _lastIndex; ++i)
            if (_hashCodes->begin()[i] >= 0 && !found[i])
                Remove(_slots->begin()[i]);
    }

    template<class C>
    bool Overlaps(const Ref<C>& other)
    {
        for (const Slot& item : *Checked(other))
            if (Contains(item))
                return true;
        return false;
    }

    // Both hold the same items (duplicates in the other collection do not count).
    template<class C>
    bool SetEquals(const Ref<C>& other)
    {
        std::vector<bool> found(static_cast<size_t>(_lastIndex), false);
        int32_t distinct = 0;
        for (const Slot& item : *Checked(other))
        {
            const int32_t index = IndexOf(item);
            if (index < 0)
                return false;
            if (!found[static_cast<size_t>(index)])
            {
                found[static_cast<size_t>(index)] = true;
                ++distinct;
            }
        }
        return distinct == _count;
    }

    void CopyTo(const Ref<Array<T>>& array) { CopyTo(array, 0); }
    void CopyTo(const Ref<Array<T>>& array, int32_t arrayIndex)
    {
        if (array.Get() == nullptr)
            ThrowArgumentNull("array");
        if (arrayIndex < 0 || arrayIndex > array->get_Length() || array->get_Length() - arrayIndex < _count)
            ThrowArgumentOutOfRange("arrayIndex");
        for (const Slot& item : *this)
            array->begin()[arrayIndex++] = item;
    }

    // Range-for over the items in slot order, checked against changes.
    class Iterator
    {
    public:
        Iterator(HashSet* set, int32_t index) : m_Set(set), m_Index(index), m_Version(set->_version) { Skip(); }
        Slot operator*() const { return m_Set->_slots->begin()[m_Index]; }
        Iterator& operator++()
        {
            if (m_Version != m_Set->_version)
                ThrowCollectionModified();
            ++m_Index;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& end) const
        {
            if (m_Version != m_Set->_version)
                ThrowCollectionModified();
            return m_Index != end.m_Index;
        }

    private:
        void Skip()
        {
            while (m_Index < m_Set->_lastIndex && m_Set->_hashCodes->begin()[m_Index] < 0)
                ++m_Index;
        }
        HashSet* m_Set;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, _lastIndex); }

    Ref<Array<int32_t>> _buckets;   // slot index of each chain's head, -1 for none
    Ref<Array<int32_t>> _hashCodes; // per slot: the item's hash (non-negative), -1 when free
    Ref<Array<int32_t>> _next;      // per slot: the next slot of its chain or of the free list
    Ref<Array<T>> _slots;
    int32_t _count;                 // items held
    int32_t _lastIndex;             // slots in use or freed; the next new slot
    int32_t _freeList;
    int32_t _version;

private:
    template<class C>
    static C* Checked(const Ref<C>& other)
    {
        if (other.Get() == nullptr)
            ThrowArgumentNull("other");
        return other.Get();
    }

    void Initialize(int32_t capacity)
    {
        const int32_t size = GetHashPrime(capacity);
        _buckets = Array<int32_t>::New(size);
        for (int32_t& bucket : *_buckets)
            bucket = -1;
        _hashCodes = Array<int32_t>::New(size);
        _next = Array<int32_t>::New(size);
        _slots = Array<T>::New(size);
        _freeList = -1;
    }

    int32_t FindSlot(const Slot& item, int32_t hash)
    {
        for (int32_t i = _buckets->begin()[hash % _buckets->get_Length()]; i >= 0; i = _next->begin()[i])
            if (_hashCodes->begin()[i] == hash && ManagedSlotEquals(_slots->begin()[i], item))
                return i;
        return -1;
    }

    int32_t IndexOf(const Slot& item) { return _buckets.Get() != nullptr ? FindSlot(item, ManagedSlotHash(item) & 0x7FFFFFFF) : -1; }

    // Per slot: whether the other collection holds its item.
    template<class C>
    std::vector<bool> FoundIn(C& other)
    {
        std::vector<bool> found(static_cast<size_t>(_lastIndex), false);
        for (const Slot& item : other)
            if (const int32_t index = IndexOf(item); index >= 0)
                found[static_cast<size_t>(index)] = true;
        return found;
    }

    void Resize(int32_t size)
    {
        Ref<Array<int32_t>> hashCodes = Array<int32_t>::New(size), next = Array<int32_t>::New(size), buckets = Array<int32_t>::New(size);
        Ref<Array<T>> slots = Array<T>::New(size);
        for (int32_t& bucket : *buckets)
            bucket = -1;
        for (int32_t i = 0; i < _lastIndex; ++i)
        {
            hashCodes->begin()[i] = _hashCodes->begin()[i];
            slots->begin()[i] = _slots->begin()[i];
            if (hashCodes->begin()[i] < 0)
                continue;
            int32_t& head = buckets->begin()[hashCodes->begin()[i] % size];
            next->begin()[i] = head;
            head = i;
        }
        _buckets = buckets;
        _hashCodes = hashCodes;
        _next = next;
        _slots = slots;
    }
};

template<class T>
void HashSet<T>::DescribeManagedClass(ManagedClassDescriber<HashSet<T>>& d)
{
    d.template GenericArguments<T>().Name("System.Collections.Generic", "HashSet`1").Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(_buckets, kFieldPrivate);
    REDER_FIELD_ACCESS(_hashCodes, kFieldPrivate);
    REDER_FIELD_ACCESS(_next, kFieldPrivate);
    REDER_FIELD_ACCESS(_slots, kFieldPrivate);
    REDER_FIELD_ACCESS(_count, kFieldPrivate);
    REDER_FIELD_ACCESS(_lastIndex, kFieldPrivate);
    REDER_FIELD_ACCESS(_freeList, kFieldPrivate);
    REDER_FIELD_ACCESS(_version, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(get_Count);
    REDER_METHOD(Add);
    REDER_METHOD(Remove);
    REDER_METHOD(Contains);
    REDER_METHOD(Clear);
    d.Method("UnionWith", &HashSet::template UnionWith<HashSet>);
    d.Method("ExceptWith", &HashSet::template ExceptWith<HashSet>);
    d.Method("IntersectWith", &HashSet::template IntersectWith<HashSet>);
    d.Method("Overlaps", &HashSet::template Overlaps<HashSet>);
    d.Method("SetEquals", &HashSet::template SetEquals<HashSet>);
    REDER_METHOD_SIGNATURE(CopyTo, void(const Ref<Array<T>>&));
    REDER_METHOD_SIGNATURE(CopyTo, void(const Ref<Array<T>>&, int32_t));
}
} // namespace System::Collections::Generic
