// New<T>(arguments...): allocates a managed object of class T and runs the `ctor` overload that
// takes the arguments, as `new T(arguments)` does in managed code.
#pragma once
#include <type_traits>
#include <utility>
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/Ref.h"

template<class T, class... Args>
Ref<T> New(Args&&... arguments)
{
    static_assert(std::is_same_v<typename T::ManagedSelf, T>, "the class must declare itself with REDER_CLASS");
    static_assert(std::is_trivially_destructible_v<T>, "managed classes are trivially destructible");
    T* object = static_cast<T*>(AllocateManagedObject(T::ClassOf()));
    object->ctor(std::forward<Args>(arguments)...);
    return Ref<T>(object);
}

// A managed object of class T whose constructor never runs, as GetUninitializedObject makes one.
template<class T>
Ref<T> NewUninitialized()
{
    static_assert(std::is_same_v<typename T::ManagedSelf, T>, "the class must declare itself with REDER_CLASS");
    return Ref<T>(static_cast<T*>(AllocateManagedObject(T::ClassOf())));
}
