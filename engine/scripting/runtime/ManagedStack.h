// System.Collections.Generic.Stack`1: an array that doubles when full (4 items first).
// Enumeration and ToArray go from the top; enumerating a stack that changes throws
// System.InvalidOperationException.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedEquality.h"

[[noreturn]] void ThrowCollectionModified();
[[noreturn]] void ThrowArgumentOutOfRange(const char* parameterName);
[[noreturn]] void ThrowInvalidOperation(const char* message);

namespace System::Collections::Generic
{
template<class T>
class Stack : public Object
{
    REDER_GENERIC_CLASS(Stack, Object);
    using Slot = ManagedSlot<T>;

    void ctor() { _array = Array<T>::New(0); }
    void ctor(int32_t capacity)
    {
        if (capacity < 0)
            ThrowArgumentOutOfRange("capacity");
        _array = Array<T>::New(capacity);
    }

    int32_t get_Count() const { return _size; }

    void Push(Slot item)
    {
        if (_size == _array->get_Length())
        {
            Ref<Array<T>> bigger = Array<T>::New(_size == 0 ? 4 : 2 * _size);
            for (int32_t i = 0; i < _size; ++i)
                bigger->begin()[i] = _array->begin()[i];
            _array = bigger;
        }
        _array->begin()[_size++] = item;
        _version++;
    }

    // System.InvalidOperationException "Stack empty." when there is nothing.
    Slot Pop()
    {
        Slot item;
        if (!TryPop(item))
            ThrowInvalidOperation("Stack empty.");
        return item;
    }
    Slot Peek()
    {
        Slot item;
        if (!TryPeek(item))
            ThrowInvalidOperation("Stack empty.");
        return item;
    }
    bool TryPop(Slot& result)
    {
        if (!TryPeek(result))
            return false;
        _array->begin()[--_size] = Slot();
        _version++;
        return true;
    }
    bool TryPeek(Slot& result)
    {
        result = _size > 0 ? _array->begin()[_size - 1] : Slot();
        return _size > 0;
    }

    bool Contains(Slot item)
    {
        for (int32_t i = 0; i < _size; ++i)
            if (ManagedSlotEquals(_array->begin()[i], item))
                return true;
        return false;
    }

    void Clear()
    {
        for (int32_t i = 0; i < _size; ++i)
            _array->begin()[i] = Slot();
        _size = 0;
        _version++;
    }

    // From the top.
    Ref<Array<T>> ToArray()
    {
        Ref<Array<T>> items = Array<T>::New(_size);
        for (int32_t i = 0; i < _size; ++i)
            items->begin()[i] = _array->begin()[_size - 1 - i];
        return items;
    }

    class Iterator
    {
    public:
        Iterator(Stack* stack, int32_t index) : m_Stack(stack), m_Index(index), m_Version(stack->_version) {}
        Slot& operator*() const { return m_Stack->_array->begin()[m_Stack->_size - 1 - m_Index]; }
        Iterator& operator++()
        {
            if (m_Version != m_Stack->_version)
                ThrowCollectionModified();
            ++m_Index;
            return *this;
        }
        bool operator!=(const Iterator& end) const
        {
            if (m_Version != m_Stack->_version)
                ThrowCollectionModified();
            return m_Index < m_Stack->_size && m_Index != end.m_Index;
        }

    private:
        Stack* m_Stack;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, _size); }

    Ref<Array<T>> _array;
    int32_t _size;
    int32_t _version;
};

template<class T>
void Stack<T>::DescribeManagedClass(ManagedClassDescriber<Stack<T>>& d)
{
    d.template GenericArguments<T>().Name("System.Collections.Generic", "Stack`1").Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(_array, kFieldPrivate);
    REDER_FIELD_ACCESS(_size, kFieldPrivate);
    REDER_FIELD_ACCESS(_version, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(get_Count);
    REDER_METHOD(Push);
    REDER_METHOD(Pop);
    REDER_METHOD(Peek);
    REDER_METHOD(TryPop).Out(0);
    REDER_METHOD(TryPeek).Out(0);
    REDER_METHOD(Contains);
    REDER_METHOD(Clear);
    REDER_METHOD(ToArray);
}
} // namespace System::Collections::Generic
