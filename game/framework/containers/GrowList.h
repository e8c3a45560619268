// GrowList`1: a list whose owner sets the count and indexes the backing array directly. The array
// is reallocated when too small and also when its spare part outgrows unit x (int)(factor x the
// previous count); lists refilled every frame drop their contents on reallocation.
#pragma once
#include <algorithm>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedArray.h"

template<class T>
class GrowList : public System::Object
{
    REDER_GENERIC_CLASS(GrowList, System::Object);
    using Slot = ManagedSlot<T>;

    void ctor(int32_t unit, int32_t initial, float factor)
    {
        items = System::Array<T>::New(unit * initial);
        this->unit = unit;
        this->factor = factor;
        keepContents = false;
    }
    void ctor()
    {
        ctor(1, 4, 1.5f);
        keepContents = true;
    }

    // Indexes the array, not the count: System.IndexOutOfRangeException only outside the array.
    Slot get_Item(int32_t index) { return (*items)[index]; }
    void set_Item(int32_t index, Slot item) { (*items)[index] = item; }
    int32_t get_Count() const { return count; }
    int32_t get_Capacity() { return items->get_Length(); }

    void SetCount(int32_t n)
    {
        const int32_t old = count;
        count = n;
        const int32_t slack = items->get_Length() - n;
        int32_t allowance = 0;
        if (slack >= 0)
        {
            allowance = unit * static_cast<int32_t>(factor * old);
            if (slack <= allowance)
            {
                if (n == 0 && items->get_Length() != 0)
                    items = System::Array<T>::New(0);
                return;
            }
        }
        Ref<System::Array<T>> resized = System::Array<T>::New(n + allowance / 2);
        if (keepContents)
            std::copy_n(items->begin(), std::min(old, n), resized->begin());
        items = resized;
    }

    void Add(Slot item)
    {
        SetCount(count + 1);
        (*items)[count - 1] = item;
    }

    void RemoveAt(int32_t index)
    {
        Slot* at = items->begin();
        for (int32_t i = index; i < count - 1; ++i)
            at[i] = at[i + 1];
        (*items)[count - 1] = Slot();
        SetCount(count - 1);
    }

    Ref<System::Array<T>> items;
    int32_t count;
    int32_t unit;
    float factor;
    bool keepContents;
};

template<class T>
void GrowList<T>::DescribeManagedClass(ManagedClassDescriber<GrowList<T>>& d)
{
    d.template GenericArguments<T>().Name("", "GrowList`1");
    REDER_FIELD_ACCESS(items, kFieldPublic);
    REDER_FIELD_ACCESS(count, kFieldPrivate);
    REDER_FIELD_ACCESS(unit, kFieldPrivate);
    REDER_FIELD_ACCESS(factor, kFieldPrivate);
    REDER_FIELD_ACCESS(keepContents, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t, int32_t, float));
    REDER_METHOD(get_Item);
    REDER_METHOD(set_Item);
    REDER_METHOD(get_Count);
    REDER_METHOD(SetCount);
    REDER_METHOD(Add);
    REDER_METHOD(RemoveAt);
}
