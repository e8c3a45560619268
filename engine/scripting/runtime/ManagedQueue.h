// System.Collections.Generic.Queue`1: a circular buffer that doubles (by at least 4) when full.
// Enumeration goes from the head and throws System.InvalidOperationException when the queue
// changes.
#pragma once
#include <algorithm>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedEquality.h"

[[noreturn]] void ThrowCollectionModified();
[[noreturn]] void ThrowArgumentOutOfRange(const char* parameterName);
[[noreturn]] void ThrowInvalidOperation(const char* message);

namespace System::Collections::Generic
{
template<class T>
class Queue final : public Object
{
    REDER_GENERIC_CLASS(Queue, Object);
    using Slot = ManagedSlot<T>;

    void ctor() { _array = Array<T>::New(0); }
    void ctor(int32_t capacity)
    {
        if (capacity < 0)
            ThrowArgumentOutOfRange("capacity");
        _array = Array<T>::New(capacity);
    }

    int32_t get_Count() const { return _size; }

    void Enqueue(Slot item)
    {
        if (_size == _array->get_Length())
            SetCapacity(std::max(2 * _array->get_Length(), _array->get_Length() + 4));
        _array->begin()[_tail] = item;
        _tail = (_tail + 1) % _array->get_Length();
        _size++;
        _version++;
    }

    // System.InvalidOperationException "Queue empty." when there is nothing.
    Slot Dequeue()
    {
        Slot item;
        if (!TryDequeue(item))
            ThrowInvalidOperation("Queue empty.");
        return item;
    }
    Slot Peek()
    {
        Slot item;
        if (!TryPeek(item))
            ThrowInvalidOperation("Queue empty.");
        return item;
    }
    bool TryDequeue(Slot& result)
    {
        if (!TryPeek(result))
            return false;
        _array->begin()[_head] = Slot();
        _head = (_head + 1) % _array->get_Length();
        _size--;
        _version++;
        return true;
    }
    bool TryPeek(Slot& result)
    {
        result = _size > 0 ? _array->begin()[_head] : Slot();
        return _size > 0;
    }

    bool Contains(Slot item)
    {
        for (const Slot& held : *this)
            if (ManagedSlotEquals(held, item))
                return true;
        return false;
    }

    void Clear()
    {
        for (Slot& slot : *_array)
            slot = Slot();
        _head = _tail = _size = 0;
        _version++;
    }

    // From the head.
    Ref<Array<T>> ToArray()
    {
        Ref<Array<T>> items = Array<T>::New(_size);
        for (int32_t i = 0; i < _size; ++i)
            items->begin()[i] = At(i);
        return items;
    }

    class Iterator
    {
    public:
        Iterator(Queue* queue, int32_t index) : m_Queue(queue), m_Index(index), m_Version(queue->_version) {}
        Slot& operator*() const { return m_Queue->At(m_Index); }
        Iterator& operator++()
        {
            if (m_Version != m_Queue->_version)
                ThrowCollectionModified();
            ++m_Index;
            return *this;
        }
        bool operator!=(const Iterator& end) const
        {
            if (m_Version != m_Queue->_version)
                ThrowCollectionModified();
            return m_Index < m_Queue->_size && m_Index != end.m_Index;
        }

    private:
        Queue* m_Queue;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, _size); }

    Ref<Array<T>> _array;
    int32_t _head;
    int32_t _tail;
    int32_t _size;
    int32_t _version;

private:
    Slot& At(int32_t index) { return _array->begin()[(_head + index) % _array->get_Length()]; }

    void SetCapacity(int32_t capacity)
    {
        Ref<Array<T>> bigger = Array<T>::New(capacity);
        for (int32_t i = 0; i < _size; ++i)
            bigger->begin()[i] = At(i);
        _array = bigger;
        _head = 0;
        _tail = _size == capacity ? 0 : _size;
        _version++;
    }
};

template<class T>
void Queue<T>::DescribeManagedClass(ManagedClassDescriber<Queue<T>>& d)
{
    d.template GenericArguments<T>().Name("System.Collections.Generic", "Queue`1").Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(_array, kFieldPrivate);
    REDER_FIELD_ACCESS(_head, kFieldPrivate);
    REDER_FIELD_ACCESS(_tail, kFieldPrivate);
    REDER_FIELD_ACCESS(_size, kFieldPrivate);
    REDER_FIELD_ACCESS(_version, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(get_Count);
    REDER_METHOD(Enqueue);
    REDER_METHOD(Dequeue);
    REDER_METHOD(Peek);
    REDER_METHOD(TryDequeue).Out(0);
    REDER_METHOD(TryPeek).Out(0);
    REDER_METHOD(Contains);
    REDER_METHOD(Clear);
    REDER_METHOD(ToArray);
}
} // namespace System::Collections::Generic
