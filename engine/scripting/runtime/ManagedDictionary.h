// System.Collections.Generic.Dictionary`2: chained hashing over entry arrays. Enumeration walks the
// entries in slot order; a removed entry's slot goes on a free list and the next addition reuses
// the most recently freed slot, so an addition after a removal appears where the removed entry was.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedEquality.h"

[[noreturn]] void ThrowCollectionModified();
[[noreturn]] void ThrowArgumentNull(const char* parameterName);
[[noreturn]] void ThrowArgumentOutOfRange(const char* parameterName);
[[noreturn]] void ThrowDuplicateKey();
[[noreturn]] void ThrowKeyNotFound();
// The smallest prime of the table at or above the value (sizes of the bucket array).
int32_t GetHashPrime(int32_t minimum);

namespace System::Collections::Generic
{
template<class K, class V>
struct KeyValuePair
{
    ManagedSlot<K> key;
    ManagedSlot<V> value;
};

template<class K, class V>
class Dictionary final : public Object
{
    REDER_GENERIC_CLASS(Dictionary, Object);
    using Key = ManagedSlot<K>;
    using Value = ManagedSlot<V>;

    void ctor() {}
    void ctor(int32_t capacity)
    {
        if (capacity < 0)
            ThrowArgumentOutOfRange("capacity");
        if (capacity > 0)
            Initialize(capacity);
    }

    int32_t get_Count() const { return _count - _freeCount; }

    void Add(Key key, Value value) { Insert(key, value, true); }
    void set_Item(Key key, Value value) { Insert(key, value, false); }
    // System.Collections.Generic.KeyNotFoundException for a missing key.
    Value get_Item(Key key)
    {
        const int32_t entry = FindEntry(key);
        if (entry < 0)
            ThrowKeyNotFound();
        return _values->begin()[entry];
    }
    bool TryGetValue(Key key, Value& value)
    {
        const int32_t entry = FindEntry(key);
        value = entry >= 0 ? _values->begin()[entry] : Value();
        return entry >= 0;
    }
    bool ContainsKey(Key key) { return FindEntry(key) >= 0; }

    bool Remove(Key key)
    {
        CheckKey(key);
        if (_buckets.Get() == nullptr)
            return false;
        const int32_t hash = ManagedSlotHash(key) & 0x7FFFFFFF;
        int32_t& head = _buckets->begin()[hash % _buckets->get_Length()];
        int32_t last = -1;
        for (int32_t i = head; i >= 0; last = i, i = _next->begin()[i])
        {
            if (_hashCodes->begin()[i] != hash || !ManagedSlotEquals(_keys->begin()[i], key))
                continue;
            if (last < 0)
                head = _next->begin()[i];
            else
                _next->begin()[last] = _next->begin()[i];
            _hashCodes->begin()[i] = -1;
            _next->begin()[i] = _freeList;
            _keys->begin()[i] = Key();
            _values->begin()[i] = Value();
            _freeList = i;
            _freeCount++;
            _version++;
            return true;
        }
        return false;
    }

    void Clear()
    {
        if (_count == 0)
            return;
        for (int32_t& bucket : *_buckets)
            bucket = -1;
        for (int32_t i = 0; i < _count; ++i)
        {
            _hashCodes->begin()[i] = -1;
            _keys->begin()[i] = Key();
            _values->begin()[i] = Value();
        }
        _freeList = -1;
        _count = 0;
        _freeCount = 0;
        _version++;
    }

    // Range-for over the live entries in slot order, checked against changes.
    class Iterator
    {
    public:
        Iterator(Dictionary* dictionary, int32_t index) : m_Dictionary(dictionary), m_Index(index), m_Version(dictionary->_version) { Skip(); }
        KeyValuePair<K, V> operator*() const { return {m_Dictionary->_keys->begin()[m_Index], m_Dictionary->_values->begin()[m_Index]}; }
        Iterator& operator++()
        {
            if (m_Version != m_Dictionary->_version)
                ThrowCollectionModified();
            ++m_Index;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& end) const
        {
            if (m_Version != m_Dictionary->_version)
                ThrowCollectionModified();
            return m_Index != end.m_Index;
        }

    private:
        void Skip()
        {
            while (m_Index < m_Dictionary->_count && m_Dictionary->_hashCodes->begin()[m_Index] < 0)
                ++m_Index;
        }
        Dictionary* m_Dictionary;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, _count); }

    Ref<Array<int32_t>> _buckets;   // entry index of each chain's head, -1 for none
    Ref<Array<int32_t>> _hashCodes; // per entry: the key's hash (non-negative), -1 when free
    Ref<Array<int32_t>> _next;      // per entry: the next entry of its chain or of the free list
    Ref<Array<K>> _keys;
    Ref<Array<V>> _values;
    int32_t _count;                 // entries in use or freed; the next new slot
    int32_t _freeList;
    int32_t _freeCount;
    int32_t _version;

private:
    void CheckKey(const Key& key)
    {
        if constexpr (IsRefType<Key>::value)
            if (key.Get() == nullptr)
                ThrowArgumentNull("key");
    }

    void Initialize(int32_t capacity)
    {
        const int32_t size = GetHashPrime(capacity);
        _buckets = Array<int32_t>::New(size);
        for (int32_t& bucket : *_buckets)
            bucket = -1;
        _hashCodes = Array<int32_t>::New(size);
        _next = Array<int32_t>::New(size);
        _keys = Array<K>::New(size);
        _values = Array<V>::New(size);
        _freeList = -1;
    }

    int32_t FindEntry(const Key& key)
    {
        CheckKey(key);
        if (_buckets.Get() == nullptr)
            return -1;
        const int32_t hash = ManagedSlotHash(key) & 0x7FFFFFFF;
        for (int32_t i = _buckets->begin()[hash % _buckets->get_Length()]; i >= 0; i = _next->begin()[i])
            if (_hashCodes->begin()[i] == hash && ManagedSlotEquals(_keys->begin()[i], key))
                return i;
        return -1;
    }

    void Insert(const Key& key, const Value& value, bool add)
    {
        CheckKey(key);
        if (_buckets.Get() == nullptr)
            Initialize(0);
        const int32_t hash = ManagedSlotHash(key) & 0x7FFFFFFF;
        int32_t bucket = hash % _buckets->get_Length();
        for (int32_t i = _buckets->begin()[bucket]; i >= 0; i = _next->begin()[i])
        {
            if (_hashCodes->begin()[i] != hash || !ManagedSlotEquals(_keys->begin()[i], key))
                continue;
            if (add)
                ThrowDuplicateKey();
            _values->begin()[i] = value;
            _version++;
            return;
        }
        int32_t index;
        if (_freeCount > 0)
        {
            index = _freeList;
            _freeList = _next->begin()[index];
            _freeCount--;
        }
        else
        {
            if (_count == _keys->get_Length())
            {
                Resize(GetHashPrime(2 * _count));
                bucket = hash % _buckets->get_Length();
            }
            index = _count++;
        }
        _hashCodes->begin()[index] = hash;
        _next->begin()[index] = _buckets->begin()[bucket];
        _keys->begin()[index] = key;
        _values->begin()[index] = value;
        _buckets->begin()[bucket] = index;
        _version++;
    }

    void Resize(int32_t size)
    {
        Ref<Array<int32_t>> hashCodes = Array<int32_t>::New(size), next = Array<int32_t>::New(size), buckets = Array<int32_t>::New(size);
        Ref<Array<K>> keys = Array<K>::New(size);
        Ref<Array<V>> values = Array<V>::New(size);
        for (int32_t& bucket : *buckets)
            bucket = -1;
        for (int32_t i = 0; i < _count; ++i)
        {
            hashCodes->begin()[i] = _hashCodes->begin()[i];
            keys->begin()[i] = _keys->begin()[i];
            values->begin()[i] = _values->begin()[i];
            if (hashCodes->begin()[i] < 0)
                continue;
            const int32_t bucket = hashCodes->begin()[i] % size;
            next->begin()[i] = buckets->begin()[bucket];
            buckets->begin()[bucket] = i;
        }
        _buckets = buckets;
        _hashCodes = hashCodes;
        _next = next;
        _keys = keys;
        _values = values;
    }
};

template<class K, class V>
void Dictionary<K, V>::DescribeManagedClass(ManagedClassDescriber<Dictionary<K, V>>& d)
{
    d.template GenericArguments<K, V>().Name("System.Collections.Generic", "Dictionary`2").Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(_buckets, kFieldPrivate);
    REDER_FIELD_ACCESS(_hashCodes, kFieldPrivate);
    REDER_FIELD_ACCESS(_next, kFieldPrivate);
    REDER_FIELD_ACCESS(_keys, kFieldPrivate);
    REDER_FIELD_ACCESS(_values, kFieldPrivate);
    REDER_FIELD_ACCESS(_count, kFieldPrivate);
    REDER_FIELD_ACCESS(_freeList, kFieldPrivate);
    REDER_FIELD_ACCESS(_freeCount, kFieldPrivate);
    REDER_FIELD_ACCESS(_version, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(get_Count);
    REDER_METHOD(Add);
    REDER_METHOD(get_Item);
    REDER_METHOD(set_Item);
    REDER_METHOD(TryGetValue).Out(1);
    REDER_METHOD(ContainsKey);
    REDER_METHOD(Remove);
    REDER_METHOD(Clear);
}
} // namespace System::Collections::Generic
