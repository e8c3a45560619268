// RingQueue`1: the game's first-in-first-out queue over a circular array, with a look at the
// newest item and walks in both directions. It grows by max(minGrow, growFactor x capacity).
#pragma once
#include <algorithm>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

// System.InvalidOperationException for Dequeue, Peek and PeekLast on an empty queue.
[[noreturn]] void ThrowRingQueueEmpty();

template<class T>
class RingQueue final : public System::Object
{
    REDER_GENERIC_CLASS(RingQueue, System::Object);
    using Slot = ManagedSlot<T>;

    void ctor()
    {
        items = System::Array<T>::New(4);
        growFactor = 2.0f;
        minGrow = 4;
    }

    int32_t get_Count() const { return count; }
    int32_t get_Capacity() { return items->get_Length(); }

    void Enqueue(Slot item)
    {
        const int32_t capacity = items->get_Length();
        if (count == capacity)
            SetCapacity(count + std::max(minGrow, static_cast<int32_t>(growFactor * capacity)));
        items->begin()[tail] = item;
        tail = (tail + 1) % items->get_Length();
        count++;
    }

    Slot Dequeue()
    {
        if (count < 1)
            ThrowRingQueueEmpty();
        Slot item = items->begin()[head];
        items->begin()[head] = Slot();
        head = (head + 1) % items->get_Length();
        count--;
        return item;
    }

    Slot Peek()
    {
        if (count < 1)
            ThrowRingQueueEmpty();
        return items->begin()[head];
    }

    Slot PeekLast()
    {
        if (count < 1)
            ThrowRingQueueEmpty();
        return items->begin()[tail == 0 ? items->get_Length() - 1 : tail - 1];
    }

    // Copies the items in queue order to the start of a new array.
    void SetCapacity(int32_t length)
    {
        Ref<System::Array<T>> resized = System::Array<T>::New(length);
        for (int32_t i = 0; i < count; ++i)
            resized->begin()[i] = At(i);
        items = resized;
        head = 0;
        tail = count == length ? 0 : count;
    }

    void ForEach(const Ref<System::ActionOf<T>>& action)
    {
        for (int32_t i = 0; i < count; ++i)
            action->Invoke(At(i));
    }

    // Oldest to newest, boxed; changes made while walking are not detected.
    Ref<System::Collections::IEnumerator> GetEnumerator()
    {
        for (int32_t i = 0; i < count; ++i)
            co_yield BoxSlot(At(i));
    }
    // Newest to oldest.
    Ref<System::Collections::IEnumerator> Backwards()
    {
        for (int32_t i = count - 1; i >= 0; --i)
            co_yield BoxSlot(At(i));
    }

    // The value enumerator: each read of Current moves on, so a loop reads it once per MoveNext.
    struct ValueEnumerator
    {
        RingQueue* queue;
        int32_t position;
        bool MoveNext() const { return position < queue->count; }
        Slot get_Current() { return queue->At(position++); }
    };
    ValueEnumerator GetValueEnumerator() { return {this, 0}; }

    Ref<System::Array<T>> items;
    float growFactor;
    int32_t minGrow;
    int32_t head;
    int32_t tail;
    int32_t count;

private:
    Slot& At(int32_t position) { return items->begin()[(head + position) % items->get_Length()]; }
    static Ref<System::Object> BoxSlot(const Slot& item)
    {
        if constexpr (ManagedReferenceType<T>)
            return item;
        else
            return Box(item);
    }
};

template<class T>
void RingQueue<T>::DescribeManagedClass(ManagedClassDescriber<RingQueue<T>>& d)
{
    d.template GenericArguments<T>().Name("", "RingQueue`1");
    REDER_FIELD_ACCESS(items, kFieldPrivate);
    REDER_FIELD_ACCESS(growFactor, kFieldPrivate);
    REDER_FIELD_ACCESS(minGrow, kFieldPrivate);
    REDER_FIELD_ACCESS(head, kFieldPrivate);
    REDER_FIELD_ACCESS(tail, kFieldPrivate);
    REDER_FIELD_ACCESS(count, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Count);
    REDER_METHOD(Enqueue);
    REDER_METHOD(Dequeue);
    REDER_METHOD(Peek);
    REDER_METHOD(PeekLast);
    REDER_METHOD(SetCapacity);
    REDER_METHOD(ForEach);
    REDER_METHOD(GetEnumerator);
    REDER_METHOD(Backwards);
}
