// Ref<T>: a managed reference as managed code holds it. One pointer; touching a null one throws
// System.NullReferenceException. A class whose objects can read as null while still referenced
// (RederEngine.Object once its native object is gone) declares
//     static bool ReadsAsNull(const Self* object);
// and Ref's truth test and ==/!= follow it; only a real null throws on access.
//
// A Ref keeps its object alive only where the collector looks: the stack of an attached thread,
// managed objects, statics and globals. Native memory is not scanned, so a Ref cannot be made with
// new or kept in a std container; native code that keeps a managed object beyond one call holds a
// Rooted<T> (a strong handle) instead.
#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

namespace System { class Object; }
struct ManagedClass;

[[noreturn]] void ThrowNullReferenceException();
[[noreturn]] void ThrowInvalidCastException(const ManagedClass* from, const ManagedClass* to);

// True for managed interfaces (abstract classes declared with REDER_INTERFACE).
template<class T>
concept ManagedInterface = !std::is_base_of_v<System::Object, T> && requires { typename T::ManagedInterfaceSelf; };

template<class T>
concept ManagedReferenceType = std::is_base_of_v<System::Object, T> || ManagedInterface<T>;

template<class T>
concept HasEngineNullRule = requires(const T* object) { { T::ReadsAsNull(object) } -> std::same_as<bool>; };

// Start of the object a pointer refers to (interface pointers point inside it).
template<class T>
inline System::Object* ManagedObjectStart(T* pointer)
{
    if constexpr (ManagedInterface<T>)
        return static_cast<System::Object*>(dynamic_cast<void*>(pointer));
    else
        return const_cast<System::Object*>(static_cast<const System::Object*>(pointer));
}

template<class T>
class Ref
{
public:
    Ref() : m_Pointer(nullptr) {}
    Ref(std::nullptr_t) : m_Pointer(nullptr) {}
    Ref(T* pointer) : m_Pointer(pointer) {}
    template<class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : m_Pointer(other.Get()) {}

    T* operator->() const
    {
        if (m_Pointer == nullptr)
            ThrowNullReferenceException();
        return m_Pointer;
    }
    T& operator*() const { return *operator->(); }

    // The raw pointer, without a null test.
    T* Get() const { return m_Pointer; }

    explicit operator bool() const
    {
        if (m_Pointer == nullptr)
            return false;
        if constexpr (HasEngineNullRule<T>)
            return !T::ReadsAsNull(m_Pointer);
        else
            return true;
    }

    static void* operator new(size_t) = delete;
    static void* operator new[](size_t) = delete;

private:
    T* m_Pointer;
};

template<class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b)
{
    if constexpr (HasEngineNullRule<T> || HasEngineNullRule<U>)
    {
        const bool aNull = !a, bNull = !b;
        if (aNull || bNull)
            return aNull && bNull;
    }
    if (a.Get() == nullptr || b.Get() == nullptr)
        return a.Get() == nullptr && b.Get() == nullptr;
    return ManagedObjectStart(a.Get()) == ManagedObjectStart(b.Get());
}

template<class T>
bool operator==(const Ref<T>& a, std::nullptr_t)
{
    return !a;
}

// The class test of a cast (the object's class derives from or implements the target).
bool ManagedObjectIsInstanceOf(const System::Object* object, const ManagedClass* klass);
const ManagedClass* ManagedObjectClassOf(const System::Object* object);

template<class T, class U>
T* ManagedDowncast(U* pointer)
{
    if constexpr (ManagedInterface<T> || ManagedInterface<U>)
        return dynamic_cast<T*>(pointer);
    else if constexpr (std::is_base_of_v<T, U>)
        return pointer;
    else
        return ManagedObjectIsInstanceOf(pointer, T::ClassOf()) ? static_cast<T*>(pointer) : nullptr;
}

// C#'s `as`: null when the object is not a T.
template<class T, class U>
Ref<T> As(const Ref<U>& reference)
{
    return reference.Get() ? Ref<T>(ManagedDowncast<T>(reference.Get())) : Ref<T>();
}

// C#'s `is`.
template<class T, class U>
bool Is(const Ref<U>& reference)
{
    return reference.Get() && ManagedDowncast<T>(reference.Get()) != nullptr;
}

// C#'s cast: System.InvalidCastException when the object is not a T; null stays null.
template<class T, class U>
Ref<T> Cast(const Ref<U>& reference)
{
    if (reference.Get() == nullptr)
        return Ref<T>();
    T* result = ManagedDowncast<T>(reference.Get());
    if (result == nullptr)
        ThrowInvalidCastException(ManagedObjectClassOf(ManagedObjectStart(reference.Get())), T::ClassOf());
    return Ref<T>(result);
}

// Native memory is not scanned by the collector: a container of Refs there would lose its
// objects. Keep Rooted<T> in native containers, or use a managed List`1.
template<class T>
struct std::allocator<Ref<T>>
{
    static_assert(sizeof(T*) == 0, "Ref<T> cannot live in native memory; hold a Rooted<T> there");
};
