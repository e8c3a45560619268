// How C++ types stand for managed types: a class derived from System::Object or an interface is a
// reference type held through Ref<T>; arithmetic types, enumerations and registered structs are
// value types, boxed as Boxed<T> with the value at byte 16.
//
// A struct or enumeration becomes a managed value type by declaring, after its definition,
//     REDER_VALUE_TYPE(Vector3);      or     REDER_ENUM(PlayMode);
// and describing its members once in a .cpp (ClassRegistration.h).
#pragma once
#include <cstring>
#include <type_traits>
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/Ref.h"

template<class T> class ManagedClassDescriber;

// Value types registered by their assembly.
template<class T>
struct ManagedValueTypeInfo;

#define REDER_VALUE_TYPE(Type)                                              \
    template<>                                                             \
    struct ManagedValueTypeInfo<Type>                                      \
    {                                                                      \
        static void Describe(ManagedClassDescriber<Type>& d);              \
    }
#define REDER_ENUM(Type) REDER_VALUE_TYPE(Type)

template<class T>
struct IsRefType : std::false_type {};
template<class T>
struct IsRefType<Ref<T>> : std::true_type {};

// What a field, array element or list item of type T holds: Ref<T> for references, T otherwise.
template<class T>
using ManagedSlot = std::conditional_t<ManagedReferenceType<T>, Ref<T>, T>;

ManagedClass* GetManagedVoidClass();
// The text of a value for ToString, in the invariant culture.
System::String* FormatManagedValue(const void* value, const ManagedClass* klass);
int32_t HashManagedBytes(const void* bytes, size_t size);
// ValueType.Equals and GetHashCode of a struct without its own: a struct that holds references
// compares its registered fields one by one (references by their Equals, null equal only to null,
// nested structs alike, the rest by their bytes); any other struct compares its bytes.
bool ManagedValueEquals(const void* a, const void* b, size_t size, const ManagedClass* klass);
int32_t ManagedValueHash(const void* value, size_t size, const ManagedClass* klass);

// The boxed form of a value type: one C++ class per value type, shared by every use of it.
template<class T>
class Boxed final : public System::ValueType
{
public:
    using ManagedSelf = Boxed<T>;
    static inline ManagedClass* s_ManagedClass = nullptr;
    static ManagedClass* ClassOf() { return s_ManagedClass; }

    T value;

    bool Equals(System::Object* other) override
    {
        if (other == nullptr || other->GetManagedClass() != GetManagedClass())
            return false;
        const T& a = value;
        const T& b = static_cast<Boxed*>(other)->value;
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (a != a && b != b); // NaN equals NaN, as the managed Equals says
        else if constexpr (requires { { a == b } -> std::convertible_to<bool>; })
            return a == b;
        else
            return ManagedValueEquals(&a, &b, sizeof(T), GetManagedClass());
    }

    int32_t GetHashCode() override
    {
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        {
            const uint64_t bits = static_cast<uint64_t>(value);
            return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
        }
        else if constexpr (requires(T& v) { { v.GetHashCode() } -> std::convertible_to<int32_t>; })
            return value.GetHashCode();
        else
            return ManagedValueHash(&value, sizeof(T), GetManagedClass());
    }

    Ref<System::String> ToString() override
    {
        if constexpr (requires(const T& v) { { v.ToString() } -> std::convertible_to<Ref<System::String>>; })
            return value.ToString();
        else
            return FormatManagedValue(&value, GetManagedClass());
    }
};

template<class T>
ManagedClass* ManagedClassOf()
{
    if constexpr (std::is_void_v<T>)
        return GetManagedVoidClass();
    else if constexpr (IsRefType<T>::value)
        return ManagedClassOf<std::remove_pointer_t<decltype(std::declval<T>().Get())>>();
    else if constexpr (ManagedReferenceType<T>)
        return T::ClassOf();
    else
        return Boxed<T>::ClassOf();
}


template<class T>
Ref<Boxed<T>> Box(const T& value)
{
    auto* boxed = static_cast<Boxed<T>*>(AllocateManagedObject(Boxed<T>::ClassOf()));
    boxed->value = value;
    return boxed;
}

// The value of a boxed T; System.InvalidCastException for an object of another class, and
// System.NullReferenceException for null.
template<class T>
T Unbox(const Ref<System::Object>& object)
{
    System::Object* o = object.operator->();
    if (o->GetManagedClass() != Boxed<T>::ClassOf())
        ThrowInvalidCastException(o->GetManagedClass(), Boxed<T>::ClassOf());
    return static_cast<Boxed<T>*>(o)->value;
}
