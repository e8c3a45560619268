// Delegates: managed objects that hold a target and a method (or a lambda's closure), with an
// invocation list for combined delegates. A delegate type is a class of its own, as in managed code:
//
//   class DamageHandler final : public DelegateOf<DamageHandler, void(int32_t)>
//   {
//       REDER_CLASS(DamageHandler, System::MulticastDelegate);
//   };
//   Ref<DamageHandler> onHit = DamageHandler::Bind(Ref<Hero>(this), &Hero::TakeDamage);
//   onHit = Delegate::Combine(onHit, DamageHandler::FromLambda([](int32_t amount) { ... }));
//   onHit->Invoke(5);
#pragma once
#include <cstring>
#include <type_traits>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedObject.h"

struct ManagedMethod;

namespace System
{
class Delegate : public Object
{
    REDER_CLASS(Delegate, Object);

    Ref<Object> get_Target() { return _target; }
    // The registered method the delegate calls; null for a lambda or an unregistered function.
    ManagedMethod* GetMethod();

    // A delegate of the type calling the method: on the target for an instance method, without
    // one for a static method. ArgumentNullException for a null type or method; ArgumentException
    // when the type is no delegate type or the method does not fit it or the target.
    static Ref<Delegate> CreateDelegate(Ref<Type> type, Ref<Object> target, ManagedMethod* method);
    static Ref<Delegate> CreateDelegate(Ref<Type> type, ManagedMethod* method);

    // A delegate calling a's invocation list, then b's. Null stays out; both null gives null.
    static Ref<Delegate> Combine(const Ref<Delegate>& a, const Ref<Delegate>& b);
    // source without the last occurrence of value's invocation list; null when nothing is left.
    static Ref<Delegate> Remove(const Ref<Delegate>& source, const Ref<Delegate>& value);
    Ref<Array<Delegate>> GetInvocationList();

    bool Equals(Object* other) override;
    int32_t GetHashCode() override;

    Ref<Object> _target;
    void* _invoke;              // the typed thunk that calls _function
    void* _function[2];         // member function pointer, function pointer, or the closure
    Ref<Array<Delegate>> _invocationList; // set on combined delegates only
};

class MulticastDelegate : public Delegate
{
    REDER_CLASS(MulticastDelegate, Delegate);
};

// The call of a delegate made from a method: the packed arguments (object pointers, or the
// values' addresses), the method's result as an object; its exception is thrown on.
System::Object* InvokeDelegateMethod(System::Delegate* self, void** arguments, int32_t count);
// Marks a delegate's second function word when the first holds a method.
void* ManagedMethodDelegateTag();

template<class T, class U>
Ref<T> CombineDelegates(const Ref<T>& a, const Ref<U>& b)
{
    return static_cast<T*>(Delegate::Combine(a, b).Get());
}

// Event add and remove by compare and swap, so that a change made meanwhile on another thread is
// not lost: the field takes the handler combined in (or removed) against the value last seen.
template<class T>
void AddHandlerAtomically(Ref<T>& field, const Ref<T>& handler)
{
    static_assert(sizeof(Ref<T>) == sizeof(T*));
    for (;;)
    {
        T* seen = __atomic_load_n(reinterpret_cast<T**>(&field), __ATOMIC_SEQ_CST);
        Ref<T> combined = CombineDelegates(Ref<T>(seen), handler);
        if (__atomic_compare_exchange_n(reinterpret_cast<T**>(&field), &seen, combined.Get(), false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return;
    }
}

template<class T>
void RemoveHandlerAtomically(Ref<T>& field, const Ref<T>& handler)
{
    static_assert(sizeof(Ref<T>) == sizeof(T*));
    for (;;)
    {
        T* seen = __atomic_load_n(reinterpret_cast<T**>(&field), __ATOMIC_SEQ_CST);
        Ref<T> reduced = static_cast<T*>(Delegate::Remove(Ref<T>(seen), handler).Get());
        if (__atomic_compare_exchange_n(reinterpret_cast<T**>(&field), &seen, reduced.Get(), false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return;
    }
}
} // namespace System

template<class T>
struct DelegateRefElement
{
    using type = void;
};
template<class T>
struct DelegateRefElement<Ref<T>>
{
    using type = T;
};

template<class Self, class Signature>
class DelegateOf;

template<class Self, class R, class... A>
class DelegateOf<Self, R(A...)> : public System::MulticastDelegate
{
public:
    using Thunk = R (*)(System::Delegate* self, A... arguments);
    using DelegateSignature = R(A...);

    // Calls a registered method through the runtime: on the target, or static with none.
    static Ref<Self> FromManagedMethod(System::Object* target, ManagedMethod* method)
    {
        Self* made = Make(&CallManagedMethod);
        made->_target = target;
        made->_function[0] = method;
        made->_function[1] = System::ManagedMethodDelegateTag();
        return made;
    }

    template<class C>
    static Ref<Self> Bind(const Ref<C>& target, R (C::*method)(A...))
    {
        Self* made = Make(&CallMember<C>);
        made->_target = target.Get() ? ManagedObjectStart(target.operator->()) : nullptr;
        memcpy(made->_function, &method, sizeof(method));
        return made;
    }

    static Ref<Self> Bind(R (*function)(A...))
    {
        Self* made = Make(&CallFunction);
        memcpy(made->_function, &function, sizeof(function));
        return made;
    }

    // The lambda is copied into the collected heap; it may capture Refs and plain values.
    template<class L>
    static Ref<Self> FromLambda(L lambda)
    {
        static_assert(std::is_trivially_destructible_v<L>, "a delegate's lambda captures only managed references and plain values");
        Self* made = Make(&CallLambda<L>);
        made->_function[0] = ::new (AllocateCollectedMemory(sizeof(L), false)) L(lambda);
        return made;
    }

    // Calls every delegate of the invocation list in order; answers the last result.
    R Invoke(A... arguments)
    {
        if (_invocationList.Get() == nullptr)
            return InvokeOne(this, arguments...);
        System::Array<System::Delegate>& list = *_invocationList.Get();
        const int32_t count = list.get_Length();
        for (int32_t i = 0; i + 1 < count; ++i)
            InvokeOne(list[i].Get(), arguments...);
        return InvokeOne(list[count - 1].Get(), arguments...);
    }

private:
    static Self* Make(Thunk thunk)
    {
        Self* made = static_cast<Self*>(AllocateManagedObject(Self::ClassOf()));
        made->_invoke = reinterpret_cast<void*>(thunk);
        return made;
    }

    static R InvokeOne(System::Delegate* single, A... arguments)
    {
        return reinterpret_cast<Thunk>(single->_invoke)(single, arguments...);
    }

    template<class C>
    static R CallMember(System::Delegate* self, A... arguments)
    {
        R (C::*method)(A...);
        memcpy(&method, self->_function, sizeof(method));
        C* target = ManagedCastTarget<C>(self->_target.operator->());
        return (target->*method)(arguments...);
    }

    static R CallFunction(System::Delegate* self, A... arguments)
    {
        R (*function)(A...);
        memcpy(&function, self->_function, sizeof(function));
        return function(arguments...);
    }

    template<class V>
    static void* PackedArgument(V& argument)
    {
        if constexpr (!std::is_void_v<typename DelegateRefElement<V>::type>)
            return argument.Get() ? ManagedObjectStart(argument.Get()) : nullptr;
        else if constexpr (std::is_pointer_v<V> && ManagedReferenceType<std::remove_pointer_t<V>>)
            return argument ? ManagedObjectStart(argument) : nullptr;
        else
            return &argument;
    }

    static R CallManagedMethod(System::Delegate* self, A... arguments)
    {
        void* packed[sizeof...(A) + 1] = {PackedArgument(arguments)..., nullptr};
        [[maybe_unused]] System::Object* result = System::InvokeDelegateMethod(self, packed, int32_t(sizeof...(A)));
        if constexpr (!std::is_void_v<typename DelegateRefElement<R>::type>)
            return R(ManagedDowncast<typename DelegateRefElement<R>::type>(result));
        else if constexpr (!std::is_void_v<R>)
        {
            R value{};
            if (result != nullptr)
                memcpy(&value, reinterpret_cast<char*>(result) + kManagedObjectHeaderSize, sizeof(R));
            return value;
        }
    }

    template<class L>
    static R CallLambda(System::Delegate* self, A... arguments)
    {
        return (*static_cast<L*>(self->_function[0]))(arguments...);
    }

    template<class C>
    static C* ManagedCastTarget(System::Object* object)
    {
        if constexpr (ManagedInterface<C>)
            return ManagedDowncast<C>(object);
        else
            return static_cast<C*>(object);
    }
};

namespace System
{
// The plain arguments of an event that carries no data of its own.
class EventArgs : public Object
{
    REDER_CLASS(EventArgs, Object);
};

class Action final : public DelegateOf<Action, void()>
{
    REDER_CLASS(Action, MulticastDelegate);
};
} // namespace System
