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
#include <cstdint>
#include <memory>
#include <type_traits>

namespace System { class Object; }
struct ManagedClass;

// A null reference used: the runtime's own NullReferenceException, with its default text.
[[noreturn]] void ThrowNullReferenceAccess();
// The one internal calls raise: a NullReferenceException with an empty message.
[[noreturn]] void ThrowNullReferenceException();
[[noreturn]] void ThrowInvalidCastException(const ManagedClass* from, const ManagedClass* to);

// True for managed interfaces (abstract classes declared with REDER_INTERFACE).
template<class T>
concept ManagedInterface = !std::is_base_of_v<System::Object, T> && requires { typename T::ManagedInterfaceSelf; };

template<class T>
concept ManagedReferenceType = std::is_base_of_v<System::Object, T> || ManagedInterface<T>;

template<class T>
concept HasEngineNullRule = requires(const T* object) { { T::ReadsAsNull(object) } -> std::same_as<bool>; };

// Start of the object a pointer refers to (interface pointers point inside it). For an
// interface this is the offset-to-top load of the vtable, not a runtime type search.
template<class T>
inline System::Object* ManagedObjectStart(T* pointer)
{
    if constexpr (ManagedInterface<T>)
        return static_cast<System::Object*>(dynamic_cast<void*>(pointer));
    else
        return const_cast<System::Object*>(static_cast<const System::Object*>(pointer));
}

// One interface a class implements, with the offset of the interface's C++ subobject from the
// object's start.
struct ManagedInterfaceSlot
{
    const ManagedClass* interfaceClass;
    int32_t offset;
};

// What a class record answers type tests with. Every ManagedClass begins with it, so the tests
// below read it without the record's full definition.
struct ManagedTypeTests
{
    // The parent chain by depth: System.Object at 0 ... the class itself at `depth`.
    const ManagedClass* const* ancestors = nullptr;
    // Every interface the class implements, through its bases and through other interfaces too.
    const ManagedInterfaceSlot* interfaceSlots = nullptr;
    int32_t depth = 0;
    int32_t interfaceSlotCount = 0;
};

inline const ManagedTypeTests& ManagedTypeTestsOf(const ManagedClass* klass)
{
    return *reinterpret_cast<const ManagedTypeTests*>(klass);
}

// The class word of an object's header (byte 8).
inline const ManagedClass* ManagedHeaderClass(const System::Object* object)
{
    return *reinterpret_cast<const ManagedClass* const*>(reinterpret_cast<const char*>(object) + 8);
}

// The class test of a cast: true when the class is the base or derives from it. An array class
// derives from System.Array only: arrays are not covariant here, because element stores are not
// type-checked (a Hero[] seen as an Object[] could be handed a String).
inline bool ManagedClassHasBase(const ManagedClass* klass, const ManagedClass* base)
{
    if (klass == base)
        return true;
    const ManagedTypeTests& k = ManagedTypeTestsOf(klass);
    const int32_t depth = ManagedTypeTestsOf(base).depth;
    return depth <= k.depth && k.ancestors[depth] == base;
}

// The interface test of a cast: the offset of the interface's subobject from the object's start,
// or -1 when the class does not implement it.
inline int32_t ManagedInterfaceOffset(const ManagedClass* klass, const ManagedClass* interfaceClass)
{
    const ManagedTypeTests& k = ManagedTypeTestsOf(klass);
    for (int32_t i = 0; i < k.interfaceSlotCount; ++i)
        if (k.interfaceSlots[i].interfaceClass == interfaceClass)
            return k.interfaceSlots[i].offset;
    return -1;
}

// The object as a T, or null when it is none (object not null). Classes are tested through the
// class record's parent chain, interfaces through its interface table. A T without a record (its
// module is not loaded) has no objects.
template<class T>
T* ManagedObjectAs(System::Object* object)
{
    const ManagedClass* klass = ManagedHeaderClass(object);
    const ManagedClass* target = T::ClassOf();
    if constexpr (ManagedInterface<T>)
    {
        const int32_t offset = ManagedInterfaceOffset(klass, target);
        return offset < 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
    }
    else
        return target != nullptr && ManagedClassHasBase(klass, target) ? static_cast<T*>(object) : nullptr;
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
            ThrowNullReferenceAccess();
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

// The class test of a cast with interfaces (the object's class derives from or implements the
// target).
bool ManagedObjectIsInstanceOf(const System::Object* object, const ManagedClass* klass);
const ManagedClass* ManagedObjectClassOf(const System::Object* object);

// The pointer as a T, or null when its object is none; null stays null.
template<class T, class U>
T* ManagedDowncast(U* pointer)
{
    if constexpr (std::is_base_of_v<T, U>)
        return pointer;
    else
        return pointer != nullptr ? ManagedObjectAs<T>(ManagedObjectStart(pointer)) : nullptr;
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
