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

namespace System
{
// public delegate TResult Func<T, TResult>(T arg);
template<class T, class TResult>
class FuncOf final : public DelegateOf<FuncOf<T, TResult>, ManagedSlot<TResult>(ManagedSlot<T>)>
{
    REDER_GENERIC_CLASS(FuncOf, MulticastDelegate);
};

template<class T, class TResult>
void FuncOf<T, TResult>::DescribeManagedClass(ManagedClassDescriber<FuncOf<T, TResult>>& d)
{
    d.template GenericArguments<T, TResult>().Name("System", "Func`2").Flags(kTypeAttributeSealed);
    REDER_METHOD(Invoke);
}

// public delegate TResult Func<T1, T2, TResult>(T1 arg1, T2 arg2);
template<class T1, class T2, class TResult>
class FuncOf2 final : public DelegateOf<FuncOf2<T1, T2, TResult>, ManagedSlot<TResult>(ManagedSlot<T1>, ManagedSlot<T2>)>
{
    REDER_GENERIC_CLASS(FuncOf2, MulticastDelegate);
};

template<class T1, class T2, class TResult>
void FuncOf2<T1, T2, TResult>::DescribeManagedClass(ManagedClassDescriber<FuncOf2<T1, T2, TResult>>& d)
{
    d.template GenericArguments<T1, T2, TResult>().Name("System", "Func`3").Flags(kTypeAttributeSealed);
    REDER_METHOD(Invoke);
}
} // namespace System
