// Subscription to a delegate field (an event's static, a call's delegate) without locks: combine
// (or remove) against the value seen and publish with compare-and-exchange, again while another
// thread changed the field meanwhile.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedTypes.h"

// System.InvalidCastException when the result is not exactly a D.
template<class D>
void ExchangeDelegateField(Ref<D>& field, const Ref<D>& handler, bool add)
{
    static_assert(sizeof(Ref<D>) == sizeof(System::Object*), "a reference is one pointer");
    System::Object** slot = reinterpret_cast<System::Object**>(&field);
    System::Object* seen = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    for (;;)
    {
        Ref<System::Delegate> current(static_cast<System::Delegate*>(seen));
        Ref<System::Delegate> result = add ? System::Delegate::Combine(current, handler) : System::Delegate::Remove(current, handler);
        if (result.Get() != nullptr && result->GetManagedClass() != D::ClassOf())
            ThrowInvalidCastException(result->GetManagedClass(), D::ClassOf());
        if (__atomic_compare_exchange_n(slot, &seen, static_cast<System::Object*>(result.Get()), false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}
