// ListElement`1: a list of values that a level fires one by one through its outputs; inputs below
// 100 pick the item by number, the others by the boxed float they carry.
#pragma once
#include "api/core/math/Color.h"
#include "api/core/math/Mathf.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/session/wiring/ObjectOperationsElement.h"

// Any list element whatever its item type.
class ListElementBase : public PointElement
{
    REDER_CLASS(ListElementBase, PointElement);
    virtual Ref<System::Type> GetItemType() = 0;
    // The code of the item's kind of value: 3 float, 5 string, 6 Vector3, 8 Color.
    virtual int32_t GetValueKind() = 0;
};

template<class T>
class ListElement : public ListElementBase
{
    REDER_GENERIC_CLASS(ListElement, ListElementBase);

    static constexpr int32_t kSingleOutput = 100;

    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override
    {
        const int32_t index = inputId < kSingleOutput ? inputId : RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value));
        return FireItem(index);
    }

    Ref<System::Object> FireItem(int32_t index)
    {
        const ManagedSlot<T> item = (*items)[index];
        Ref<System::Object> boxed;
        if constexpr (ManagedReferenceType<T>)
            boxed = item;
        else
            boxed = Box<T>(item);
        return FireOutput(singleOutput ? kSingleOutput : index, boxed);
    }

    static Ref<System::Type> get_ItemType() { return static_cast<System::Type*>(ManagedClassTypeObject(ManagedClassOf<T>())); }
    Ref<System::Type> GetItemType() override { return get_ItemType(); }
    Ref<System::Object> get_Tag() { return tag; }
    void set_Tag(const Ref<System::Object>& value) { tag = value; }

    bool singleOutput;
    Ref<System::Array<T>> items;
    Ref<System::Object> tag;
};

template<class T>
void ListElement<T>::DescribeManagedClass(ManagedClassDescriber<ListElement<T>>& d)
{
    d.template GenericArguments<T>().Name("", "ListElement`1");
    REDER_FIELD(singleOutput);
    REDER_FIELD(items);
    REDER_FIELD_ACCESS(tag, kFieldPrivate);
    REDER_METHOD(OnInput);
    REDER_METHOD(FireItem);
    REDER_METHOD(get_ItemType);
    REDER_METHOD(GetItemType);
    REDER_METHOD(get_Tag);
    REDER_METHOD(set_Tag);
}
