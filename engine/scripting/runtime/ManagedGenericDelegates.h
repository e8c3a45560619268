// The base class library's generic delegates that game code passes around.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace System
{
// public delegate void Action<T>(T obj); named ActionOf in C++ beside the non-generic Action.
template<class T>
class ActionOf final : public DelegateOf<ActionOf<T>, void(ManagedSlot<T>)>
{
    REDER_GENERIC_CLASS(ActionOf, MulticastDelegate);
};

template<class T>
void ActionOf<T>::DescribeManagedClass(ManagedClassDescriber<ActionOf<T>>& d)
{
    d.template GenericArguments<T>().Name("System", "Action`1").Flags(kTypeAttributeSealed);
    REDER_METHOD(Invoke);
}
} // namespace System

namespace System
{
// public delegate bool Predicate<T>(T obj);
template<class T>
class PredicateOf final : public DelegateOf<PredicateOf<T>, bool(ManagedSlot<T>)>
{
    REDER_GENERIC_CLASS(PredicateOf, MulticastDelegate);
};

template<class T>
void PredicateOf<T>::DescribeManagedClass(ManagedClassDescriber<PredicateOf<T>>& d)
{
    d.template GenericArguments<T>().Name("System", "Predicate`1").Flags(kTypeAttributeSealed);
    REDER_METHOD(Invoke);
}
} // namespace System
