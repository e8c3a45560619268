// InstancePool`1: hands out a prototype component and then copies of it, reusing the ones handed
// out before the last Reset. Item 0 is the prototype.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedNew.h"

template<class T>
class InstancePool : public System::Object
{
    REDER_GENERIC_CLASS(InstancePool, System::Object);

    void ctor(const Ref<T>& prototype)
    {
        items = New<System::Collections::Generic::List<T>>();
        prototype->get_gameObject()->SetActive(false);
        items->Add(prototype);
    }

    Ref<T> Next()
    {
        Ref<T> item;
        if (inUse == items->get_Count())
        {
            // Item 0 is in use and so active: the copy starts active too.
            Ref<T> prototype = (*items)[0];
            item = Cast<T>(RederEngine::Object::Instantiate(prototype, prototype->get_transform()->get_parent(), false));
            items->Add(item);
        }
        else
        {
            item = (*items)[inUse];
            item->get_gameObject()->SetActive(true);
        }
        ++inUse;
        return item;
    }

    void Reset()
    {
        for (int32_t i = 0; i < inUse; ++i)
            (*items)[i]->get_gameObject()->SetActive(false);
        inUse = 0;
    }

    Ref<System::Collections::Generic::List<T>> items;
    int32_t inUse;
};

template<class T>
void InstancePool<T>::DescribeManagedClass(ManagedClassDescriber<InstancePool<T>>& d)
{
    d.template GenericArguments<T>().Name("", "InstancePool`1");
    REDER_FIELD_ACCESS(items, kFieldPrivate);
    REDER_FIELD_ACCESS(inUse, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<T>&));
    REDER_METHOD(Next);
    REDER_METHOD(Reset);
}
