// The default equality of the generic collections (EqualityComparer<T>.Default): the virtual
// Equals/GetHashCode of references (null equals only null), value equality of primitives and
// enumerations (NaN equals NaN), and of structs their operator== or else ValueType's rule.
#pragma once
#include <type_traits>
#include "engine/scripting/runtime/ManagedTypes.h"

template<class S>
bool ManagedSlotEquals(const S& a, const S& b)
{
    if constexpr (IsRefType<S>::value)
    {
        if (a.Get() == nullptr || b.Get() == nullptr)
            return a.Get() == b.Get();
        return ManagedObjectStart(a.Get())->Equals(ManagedObjectStart(b.Get()));
    }
    else if constexpr (std::is_floating_point_v<S>)
        return a == b || (a != a && b != b);
    else if constexpr (requires { { a == b } -> std::convertible_to<bool>; })
        return a == b;
    else
        return ManagedValueEquals(&a, &b, sizeof(S), ManagedClassOf<S>());
}

template<class S>
int32_t ManagedSlotHash(const S& value)
{
    if constexpr (IsRefType<S>::value)
        return value.Get() ? ManagedObjectStart(value.Get())->GetHashCode() : 0;
    else if constexpr (std::is_integral_v<S> || std::is_enum_v<S>)
    {
        const uint64_t bits = static_cast<uint64_t>(value);
        return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
    }
    else if constexpr (requires { { value.GetHashCode() } -> std::convertible_to<int32_t>; })
        return value.GetHashCode();
    else
        return ManagedValueHash(&value, sizeof(S), ManagedClassOf<S>());
}
