// CollectionUtil: list and array helpers shared by the game's code.
#pragma once
#include "api/core/Random.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedList.h"

class CollectionUtil final : public System::Object
{
    REDER_CLASS(CollectionUtil, System::Object);

    template<class T>
    using List = System::Collections::Generic::List<T>;

    // An empty list raises the out-of-range error.
    template<class T>
    static ManagedSlot<T> RandomItem(Ref<List<T>> list)
    {
        return (*list)[RederEngine::Random::Range(0, list->get_Count())];
    }
    // Constant time; the order is not kept.
    template<class T>
    static void RemoveAtUnordered(Ref<List<T>> list, int32_t index)
    {
        const int32_t last = list->get_Count() - 1;
        (*list)[index] = (*list)[last];
        list->RemoveAt(last);
    }
    template<class T>
    static void Swap(Ref<List<T>> list, int32_t i, int32_t j)
    {
        ManagedSlot<T> item = (*list)[i];
        (*list)[i] = (*list)[j];
        (*list)[j] = item;
    }
    // In place: the item at i moves to (i + amount) mod count. Negative amounts turn the other way.
    template<class T>
    static void Rotate(Ref<List<T>> list, int32_t amount)
    {
        const int32_t n = list->get_Count();
        if (n == 0)
            return;
        const int32_t r = ((amount % n) + n) % n;
        if (r == 0)
            return;
        // Cycles of swaps: each cycle walks its positions by d until it is back at its start.
        const int32_t d = n - r;
        for (int32_t start = 0, moved = 0; moved < n; ++start)
        {
            int32_t j = (d + start) % n;
            ++moved;
            while (j != start)
            {
                Swap(list, (j + r) % n, j);
                j = (j + d) % n;
                ++moved;
            }
        }
    }
    static int32_t LengthOrZero(Ref<System::ArrayBase> array) { return array.Get() ? array->get_Length() : 0; }
    template<class T>
    static int32_t CountOrZero(Ref<List<T>> list)
    {
        return list.Get() ? list->get_Count() : 0;
    }
    // A new array one longer; IndexOutOfRangeException outside 0 to length.
    template<class T>
    static Ref<System::Array<T>> ArrayInsertAt(Ref<System::Array<T>> array, int32_t index, ManagedSlot<T> item)
    {
        const int32_t length = array.Get() ? array->get_Length() : 0;
        if (index < 0 || index > length)
            ThrowNew<System::IndexOutOfRangeException>(Str("Index was outside the bounds of the array."));
        Ref<System::Array<T>> result = System::Array<T>::New(length + 1);
        for (int32_t i = 0; i < index; ++i)
            (*result)[i] = (*array)[i];
        (*result)[index] = item;
        for (int32_t i = index; i < length; ++i)
            (*result)[i + 1] = (*array)[i];
        return result;
    }
    template<class T>
    static Ref<System::Array<T>> ArrayAppend(Ref<System::Array<T>> array, ManagedSlot<T> item)
    {
        return ArrayInsertAt<T>(array, array.Get() ? array->get_Length() : 0, item);
    }
    template<class T>
    static Ref<System::Array<T>> ArrayRemoveAt(Ref<System::Array<T>> array, int32_t index)
    {
        const int32_t length = array->get_Length();
        if (index < 0 || index >= length)
            ThrowNew<System::IndexOutOfRangeException>(Str("Index was outside the bounds of the array."));
        Ref<System::Array<T>> result = System::Array<T>::New(length - 1);
        for (int32_t i = 0, o = 0; i < length; ++i)
            if (i != index)
                (*result)[o++] = (*array)[i];
        return result;
    }
    // The same array for the same length, null for 0; new slots come from the producer if given.
    template<class T, class Producer>
    static Ref<System::Array<T>> ArrayResize(Ref<System::Array<T>> array, int32_t length, Producer producer)
    {
        const int32_t old = array.Get() ? array->get_Length() : 0;
        if (array.Get() && length == old)
            return array;
        if (length == 0)
            return nullptr;
        Ref<System::Array<T>> result = System::Array<T>::New(length);
        const int32_t kept = old < length ? old : length;
        for (int32_t i = 0; i < kept; ++i)
            (*result)[i] = (*array)[i];
        for (int32_t i = kept; i < length; ++i)
            (*result)[i] = producer(i);
        return result;
    }
    template<class T>
    static Ref<System::Array<T>> ArrayResize(Ref<System::Array<T>> array, int32_t length)
    {
        return ArrayResize<T>(array, length, [](int32_t) { return ManagedSlot<T>(); });
    }
};
