// RingQueue`1: the game's first-in-first-out queue over a circular array, with a look at the
// newest item and walks in both directions. It grows by max(minGrow, growFactor x capacity).
#pragma once
#include <algorithm>
#include <functional>
#include <thread>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedCoroutine.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/containers/TypedEnumerator.h"

// System.InvalidOperationException for Dequeue, Peek and PeekLast on an empty queue.
[[noreturn]] void ThrowRingQueueEmpty();

template<class T>
class RingQueue;

// RingQueue`1/Backwards: the newest-to-oldest enumerable, its own enumerator for the first walk
// asked on the thread that made it (state -2), a fresh copy for any other. States: 0 not started,
// 1 walking tail - 1 down to head, 2 walking tail - 1 down to 0 and 3 capacity - 1 down to head
// (wrapped), -1 finished. Each step reads the queue as it is then.
template<class T>
class RingQueueBackwards final : public System::Object, public TypedEnumerator<RingQueueBackwards<T>>, public System::IDisposable
{
    REDER_GENERIC_CLASS(RingQueueBackwards, System::Object);
    using Slot = ManagedSlot<T>;
    static constexpr int32_t kEnumerable = -2;
    static constexpr int32_t kFinished = -1;

    static Ref<RingQueueBackwards> Over(const Ref<RingQueue<T>>& queue, int32_t state)
    {
        Ref<RingQueueBackwards> made = New<RingQueueBackwards>();
        made->queue = queue;
        made->state = state;
        made->threadId = static_cast<int64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
        return made;
    }
    Ref<RingQueueBackwards> GetEnumerator()
    {
        if (state == kEnumerable && threadId == static_cast<int64_t>(std::hash<std::thread::id>{}(std::this_thread::get_id())))
        {
            state = 0;
            return this;
        }
        return Over(queue, 0);
    }
    bool MoveNext() override;
    Slot get_Current() const { return current; }
    Ref<System::Object> BoxCurrent();
    // NotSupportedException.
    void Reset() override;
    void Dispose() override { state = kFinished; }

    int32_t state;
    Slot current;
    int32_t position;
    int64_t threadId;
    Ref<RingQueue<T>> queue;

private:
    bool Yield(int32_t at)
    {
        position = at;
        current = queue->items->begin()[at];
        return true;
    }
};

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
    Ref<RingQueueBackwards<T>> Backwards() { return RingQueueBackwards<T>::Over(this, RingQueueBackwards<T>::kEnumerable); }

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

    static Ref<System::Object> BoxSlot(const Slot& item)
    {
        if constexpr (ManagedReferenceType<T>)
            return item;
        else
            return Box(item);
    }

private:
    Slot& At(int32_t position) { return items->begin()[(head + position) % items->get_Length()]; }
};

template<class T>
bool RingQueueBackwards<T>::MoveNext()
{
    const int32_t head = queue->head;
    const int32_t tail = queue->tail;
    switch (state)
    {
        case 0:
            if (queue->count == 0)
                break;
            state = head < tail ? 1 : 2;
            if (tail - 1 >= (state == 1 ? head : 0))
                return Yield(tail - 1);
            if (state == 1)
                break;
            state = 3;
            return Yield(queue->items->get_Length() - 1);
        case 1:
            if (position - 1 >= head)
                return Yield(position - 1);
            break;
        case 2:
            if (position - 1 >= 0)
                return Yield(position - 1);
            state = 3;
            return Yield(queue->items->get_Length() - 1);
        case 3:
            if (position - 1 >= head)
                return Yield(position - 1);
            break;
        default: return false;
    }
    state = kFinished;
    current = Slot();
    return false;
}

template<class T>
Ref<System::Object> RingQueueBackwards<T>::BoxCurrent()
{
    return RingQueue<T>::BoxSlot(current);
}

template<class T>
void RingQueueBackwards<T>::Reset()
{
    ThrowNew<System::NotSupportedException>(Str("The backward walk cannot be reset; ask the queue again."));
}

template<class T>
void RingQueueBackwards<T>::DescribeManagedClass(ManagedClassDescriber<RingQueueBackwards<T>>& d)
{
    d.template GenericArguments<T>().Name("", "RingQueue`1/Backwards");
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_IMPLEMENTS(System::IDisposable);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(position, kFieldPrivate);
    REDER_FIELD_ACCESS(queue, kFieldPrivate);
    REDER_METHOD(GetEnumerator);
    REDER_METHOD(get_Current);
}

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
