// Ordering: the generic interfaces IComparable`1 and IComparer`1, the Comparison`1 delegate, and
// the default order that sorting and binary search use without a comparer (Comparer`1.Default):
// numbers by value with NaN first, strings by the invariant culture, classes through
// IComparable`1 with null first, structs through a CompareTo(const T&) member.
#pragma once
#include <cmath>
#include <type_traits>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace System
{
// T is usually the implementing class itself, still incomplete where it names its base; every
// class type counts as a reference here (value types cannot inherit interfaces).
template<class T>
class IComparable
{
    REDER_GENERIC_INTERFACE(IComparable);
    virtual int32_t CompareTo(std::conditional_t<std::is_class_v<T>, Ref<T>, T> other) = 0;
};

template<class T>
void IComparable<T>::DescribeManagedClass(ManagedClassDescriber<IComparable<T>>& d)
{
    d.template GenericArguments<T>().Name("System", "IComparable`1");
    REDER_METHOD(CompareTo);
}

// public delegate int Comparison<T>(T x, T y);
template<class T>
class Comparison final : public DelegateOf<Comparison<T>, int32_t(ManagedSlot<T>, ManagedSlot<T>)>
{
    REDER_GENERIC_CLASS(Comparison, MulticastDelegate);
};

template<class T>
void Comparison<T>::DescribeManagedClass(ManagedClassDescriber<Comparison<T>>& d)
{
    d.template GenericArguments<T>().Name("System", "Comparison`1").Flags(kTypeAttributeSealed);
    REDER_METHOD(Invoke);
}

namespace Collections::Generic
{
template<class T>
class IComparer
{
    REDER_GENERIC_INTERFACE(IComparer);
    virtual int32_t Compare(ManagedSlot<T> x, ManagedSlot<T> y) = 0;
};

template<class T>
void IComparer<T>::DescribeManagedClass(ManagedClassDescriber<IComparer<T>>& d)
{
    d.template GenericArguments<T>().Name("System.Collections.Generic", "IComparer`1");
    REDER_METHOD(Compare);
}
} // namespace Collections::Generic
} // namespace System

// The invariant culture's order of texts: letters by their case-folded value after symbols and
// digits, lowercase before uppercase when nothing else differs. Null comes first.
int32_t CompareStringsInvariant(const Ref<System::String>& a, const Ref<System::String>& b);
// The default order of objects whose static type is Object: strings, boxed numbers and
// enumerations of one type, and objects implementing IComparable`1[Object].
int32_t CompareObjectsDefault(System::Object* a, System::Object* b);
// System.ArgumentException "At least one object must implement IComparable."
[[noreturn]] void ThrowNotComparable();

template<class T>
int32_t CompareDefault(const ManagedSlot<T>& a, const ManagedSlot<T>& b)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        if (a < b)
            return -1;
        if (a > b)
            return 1;
        if (a == b)
            return 0;
        return std::isnan(a) ? (std::isnan(b) ? 0 : -1) : 1;
    }
    else if constexpr (std::is_arithmetic_v<T>)
        return (a > b) - (a < b);
    else if constexpr (std::is_enum_v<T>)
        return (a > b) - (a < b);
    else if constexpr (std::is_same_v<T, System::String>)
        return CompareStringsInvariant(a, b);
    else if constexpr (std::is_same_v<T, System::Object>)
        return CompareObjectsDefault(a.Get(), b.Get());
    else if constexpr (ManagedReferenceType<T>)
    {
        if (a.Get() == nullptr)
            return b.Get() == nullptr ? 0 : -1;
        if (b.Get() == nullptr)
            return 1;
        // A subclass may bring the interface along.
        if (auto* comparable = ManagedDowncast<System::IComparable<T>>(a.Get()))
            return comparable->CompareTo(b);
        ThrowNotComparable();
    }
    else if constexpr (requires(const T& x) { { x.CompareTo(x) } -> std::convertible_to<int32_t>; })
        return a.CompareTo(b);
    else
        ThrowNotComparable();
}
