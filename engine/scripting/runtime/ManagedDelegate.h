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

template<class T, class U>
Ref<T> CombineDelegates(const Ref<T>& a, const Ref<U>& b)
{
    return static_cast<T*>(Delegate::Combine(a, b).Get());
}
} // namespace System

template<class Self, class Signature>
class DelegateOf;

template<class Self, class R, class... A>
class DelegateOf<Self, R(A...)> : public System::MulticastDelegate
{
public:
    using Thunk = R (*)(System::Delegate* self, A... arguments);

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
class Action final : public DelegateOf<Action, void()>
{
    REDER_CLASS(Action, MulticastDelegate);
};
} // namespace System
