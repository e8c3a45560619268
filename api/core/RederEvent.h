// RederEngine.Events: the serialisable event. An event keeps the persistent calls that a scene
// stores (target, method name, argument mode, one stored argument) and the runtime calls scripts
// add; Invoke calls the persistent ones first, then the runtime ones, skipping calls whose target
// is a destroyed engine object.
//
// Method information is the runtime's ManagedMethod: persistent calls find their method by name
// and exact parameter classes among the target's instance methods, public or not.
//
//   Ref<RederEvent> clicked = New<RederEvent>();
//   clicked->AddCallback(RederAction::Bind(Ref<Door>(this), &Door::Open));
//   clicked->Invoke();
#pragma once
#include "api/core/ISerializationCallbackReceiver.h"
#include "api/core/Object.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedTypes.h"

struct ManagedMethod;

namespace RederEngine::Events
{
class RederAction final : public DelegateOf<RederAction, void()>
{
    REDER_CLASS(RederAction, System::MulticastDelegate);
};

template<class T0>
class RederAction1 final : public DelegateOf<RederAction1<T0>, void(ManagedSlot<T0>)>
{
    REDER_GENERIC_CLASS(RederAction1, System::MulticastDelegate);
};

template<class T0, class T1>
class RederAction2 final : public DelegateOf<RederAction2<T0, T1>, void(ManagedSlot<T0>, ManagedSlot<T1>)>
{
    REDER_GENERIC_CLASS(RederAction2, System::MulticastDelegate);
};

enum class PersistentListenerMode : int32_t
{
    EventDefined = 0,
    Void = 1,
    Object = 2,
    Int = 3,
    Float = 4,
    String = 5,
    Bool = 6,
};

// Any state but Off lets a persistent call be built.
enum class RederEventCallState : int32_t
{
    Off = 0,
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};

class ArgumentCache : public System::Object, public ISerializationCallbackReceiver
{
    REDER_CLASS(ArgumentCache, System::Object);

    Ref<RederEngine::Object> get_rederObjectArgument() { return m_ObjectArgument; }
    Ref<System::String> get_rederObjectArgumentAssemblyTypeName() { return m_ObjectArgumentAssemblyTypeName; }
    int32_t get_intArgument() { return m_IntArgument; }
    float get_floatArgument() { return m_FloatArgument; }
    Ref<System::String> get_stringArgument() { return m_StringArgument; }
    bool get_boolArgument() { return m_BoolArgument; }
    // Drops the version, culture and key parts of the stored type name, and names the engine's
    // module assemblies by the one engine assembly.
    void TidyAssemblyTypeName();
    void OnBeforeSerialize() override { TidyAssemblyTypeName(); }
    void OnAfterDeserialize() override { TidyAssemblyTypeName(); }

    Ref<RederEngine::Object> m_ObjectArgument;
    Ref<System::String> m_ObjectArgumentAssemblyTypeName;
    int32_t m_IntArgument;
    float m_FloatArgument;
    Ref<System::String> m_StringArgument;
    bool m_BoolArgument;
};

class BaseInvokableCall : public System::Object
{
    REDER_CLASS(BaseInvokableCall, System::Object);

    void ctor() {}
    // System.ArgumentNullException for a null target, then for a null method.
    void ctor(Ref<System::Object> target, ManagedMethod* function);
    virtual void Invoke(Ref<System::Array<System::Object>> args) = 0;
    virtual bool Find(Ref<System::Object> targetObj, ManagedMethod* method) = 0;
    // Whether the call runs exactly that delegate.
    virtual bool FindDelegate(System::Delegate*) { return false; }
    // A delegate on a destroyed engine object may not run; a static or plain target may.
    static bool AllowInvoke(Ref<System::Delegate> delegate);
};

// A parameterless call through a RederAction.
class InvokableCall : public BaseInvokableCall
{
    REDER_CLASS(InvokableCall, BaseInvokableCall);

    void ctor(Ref<System::Object> target, ManagedMethod* function);
    void ctor(Ref<RederAction> action);
    void Invoke(Ref<System::Array<System::Object>> args) override;
    void Invoke();
    bool Find(Ref<System::Object> targetObj, ManagedMethod* method) override;
    bool FindDelegate(System::Delegate* callback) override;
    // Lock-free: the combined delegate is published with compare-and-exchange.
    void add_Delegate(Ref<RederAction> value);
    void remove_Delegate(Ref<RederAction> value);

    Ref<RederAction> Delegate;
    ManagedMethod* m_Method; // the method a reflected call was made for
};

// A call of a one-parameter method with the argument stored when the call was built.
class CachedInvokableCall : public BaseInvokableCall
{
    REDER_CLASS(CachedInvokableCall, BaseInvokableCall);

    void ctor(Ref<System::Object> target, ManagedMethod* function, Ref<System::Object> argument);
    // The arguments given are ignored.
    void Invoke(Ref<System::Array<System::Object>> args) override;
    bool Find(Ref<System::Object> targetObj, ManagedMethod* method) override;

    Ref<System::Object> m_Target;
    Ref<System::Object> m_Arg1;
    ManagedMethod* m_Method;
};

class InvokableCallList : public System::Object
{
    REDER_CLASS(InvokableCallList, System::Object);
    using CallList = System::Collections::Generic::List<BaseInvokableCall>;

    void ctor();
    void AddPersistentInvokableCall(Ref<BaseInvokableCall> call);
    void AddListener(Ref<BaseInvokableCall> call);
    // Every runtime call on that target and method.
    void RemoveListener(Ref<System::Object> targetObj, ManagedMethod* method);
    // Every runtime call of that delegate (a lambda has no registered method to match).
    void RemoveListener(Ref<System::Delegate> callback);
    void Clear();
    void ClearPersistent();
    // Persistent calls, then runtime calls; the same list object every time, rebuilt after a change.
    Ref<CallList> PrepareInvoke();

    Ref<CallList> m_PersistentCalls;
    Ref<CallList> m_RuntimeCalls;
    Ref<CallList> m_ExecutingCalls;
    bool m_NeedsUpdate;
};

class RederEventBase;

class PersistentCall : public System::Object
{
    REDER_CLASS(PersistentCall, System::Object);

    void ctor();
    Ref<RederEngine::Object> get_target() { return m_Target; }
    Ref<System::String> get_methodName() { return m_MethodName; }
    PersistentListenerMode get_mode() { return m_Mode; }
    Ref<ArgumentCache> get_arguments() { return m_Arguments; }
    // A live target and a method name.
    bool IsValid();
    // Null when the call is off, its method is missing or its mode unknown.
    Ref<BaseInvokableCall> GetRuntimeCall(Ref<RederEventBase> theEvent);
    static Ref<BaseInvokableCall> GetObjectCall(Ref<RederEngine::Object> target, ManagedMethod* method, Ref<ArgumentCache> arguments);

    Ref<RederEngine::Object> m_Target;
    Ref<System::String> m_MethodName;
    PersistentListenerMode m_Mode;
    Ref<ArgumentCache> m_Arguments;
    RederEventCallState m_CallState;
};

class PersistentCallGroup : public System::Object
{
    REDER_CLASS(PersistentCallGroup, System::Object);

    void ctor();
    int32_t get_Count() { return m_Calls->get_Count(); }
    Ref<PersistentCall> GetListener(int32_t index) { return (*m_Calls)[index]; }
    // Builds every valid call into the list's persistent calls, in stored order.
    void Initialize(Ref<InvokableCallList> invokableList, Ref<RederEventBase> unityEventBase);

    Ref<System::Collections::Generic::List<PersistentCall>> m_Calls;
};

class RederEventBase : public System::Object, public ISerializationCallbackReceiver
{
    REDER_CLASS(RederEventBase, System::Object);

    void ctor();
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override { DirtyPersistentCalls(); }
    virtual ManagedMethod* FindMethod_Impl(Ref<System::String> name, Ref<System::Object> targetObj) = 0;
    virtual Ref<BaseInvokableCall> GetDelegate(Ref<System::Object> target, ManagedMethod* function) = 0;

    void DirtyPersistentCalls();
    void RebuildPersistentCallsIfNeeded();
    void AddCall(Ref<BaseInvokableCall> call);
    void AddListener(Ref<System::Object> targetObj, ManagedMethod* method);
    void RemoveListener(Ref<System::Object> targetObj, ManagedMethod* method);
    // Runtime calls only: the persistent ones stay.
    void RemoveAllListeners();
    Ref<InvokableCallList::CallList> PrepareInvoke();
    int32_t GetPersistentEventCount();
    Ref<RederEngine::Object> GetPersistentTarget(int32_t index);
    // "" for a stored null entry.
    Ref<System::String> GetPersistentMethodName(int32_t index);
    ManagedMethod* FindMethod(Ref<PersistentCall> call);
    ManagedMethod* FindMethod(Ref<System::String> name, Ref<System::Object> listener, PersistentListenerMode mode, ManagedClass* argumentType);
    // The instance method (public or not) of that name whose parameters are exactly the classes,
    // from obj's class up to below System.Object. System.NullReferenceException for a null obj.
    static ManagedMethod* GetValidMethodInfo(Ref<System::Object> obj, Ref<System::String> functionName, ManagedClass* const* argumentTypes,
                                             int32_t argumentCount);
    Ref<System::String> ToString() override;

    Ref<InvokableCallList> m_Calls;
    Ref<PersistentCallGroup> m_PersistentCalls;
    bool m_CallsDirty;
};

class RederEvent : public RederEventBase
{
    REDER_CLASS(RederEvent, RederEventBase);

    void ctor();
    void AddCallback(Ref<RederAction> call);
    void RemoveCallback(Ref<RederAction> call);
    ManagedMethod* FindMethod_Impl(Ref<System::String> name, Ref<System::Object> targetObj) override;
    Ref<BaseInvokableCall> GetDelegate(Ref<System::Object> target, ManagedMethod* function) override;
    // Listeners added or removed meanwhile count from the next Invoke; a listener's exception ends
    // this one.
    void Invoke();

    Ref<System::Array<System::Object>> m_InvokeArray;
};

// The object form of a one-parameter argument, and back.
template<class T0>
Ref<System::Object> BoxEventArgument(const ManagedSlot<T0>& value)
{
    if constexpr (ManagedReferenceType<T0>)
        return Ref<System::Object>(value.Get() ? ManagedObjectStart(value.Get()) : nullptr);
    else
        return Box<T0>(value);
}

template<class T0>
ManagedSlot<T0> UnboxEventArgument(const Ref<System::Object>& value)
{
    if constexpr (ManagedReferenceType<T0>)
        return Cast<T0>(value);
    else
        return Unbox<T0>(value);
}

// A one-parameter call through a RederAction`1.
template<class T0>
class InvokableCall1 final : public BaseInvokableCall
{
    REDER_GENERIC_CLASS(InvokableCall1, BaseInvokableCall);

    void ctor(Ref<System::Object> target, ManagedMethod* function);
    void ctor(Ref<RederAction1<T0>> action)
    {
        BaseInvokableCall::ctor();
        Delegate = action;
    }
    void Invoke(Ref<System::Array<System::Object>> args) override
    {
        if (args->get_Length() != 1)
            ThrowNew<System::ArgumentException>(Str("Passed argument 'args' is invalid size. Expected size is 1"));
        Invoke(UnboxEventArgument<T0>((*args)[0]));
    }
    void Invoke(ManagedSlot<T0> args0)
    {
        if (BaseInvokableCall::AllowInvoke(Delegate))
            Delegate->Invoke(args0);
    }
    bool Find(Ref<System::Object> targetObj, ManagedMethod* method) override
    {
        return Delegate->get_Target().Get() == targetObj.Get() && (m_Method != nullptr ? m_Method : Delegate->GetMethod()) == method;
    }
    bool FindDelegate(System::Delegate* callback) override { return Delegate.Get() != nullptr && Delegate->Equals(callback); }

    Ref<RederAction1<T0>> Delegate;
    ManagedMethod* m_Method;
};

// RederEvent`1: the event of one argument, which every listener receives.
template<class T0>
class RederEvent1 : public RederEventBase
{
    REDER_GENERIC_CLASS(RederEvent1, RederEventBase);

    void ctor()
    {
        m_InvokeArray = nullptr;
        RederEventBase::ctor();
    }
    void AddCallback(Ref<RederAction1<T0>> call) { AddCall(New<InvokableCall1<T0>>(call)); }
    void RemoveCallback(Ref<RederAction1<T0>> call) { m_Calls->RemoveListener(Ref<System::Delegate>(call.Get())); }
    ManagedMethod* FindMethod_Impl(Ref<System::String> name, Ref<System::Object> targetObj) override
    {
        ManagedClass* argument = ManagedClassOf<T0>();
        return GetValidMethodInfo(targetObj, name, &argument, 1);
    }
    Ref<BaseInvokableCall> GetDelegate(Ref<System::Object> target, ManagedMethod* function) override
    {
        return New<InvokableCall1<T0>>(target, function);
    }
    void Invoke(ManagedSlot<T0> arg0)
    {
        Ref<InvokableCallList::CallList> calls = PrepareInvoke();
        for (int32_t i = 0; i < calls->get_Count(); ++i)
        {
            Ref<BaseInvokableCall> call = (*calls)[i];
            if (call->GetManagedClass() == InvokableCall1<T0>::ClassOf())
            {
                static_cast<InvokableCall1<T0>*>(call.Get())->Invoke(arg0);
                continue;
            }
            if (m_InvokeArray.Get() == nullptr)
                m_InvokeArray = System::Array<System::Object>::New(1);
            (*m_InvokeArray)[0] = BoxEventArgument<T0>(arg0);
            call->Invoke(m_InvokeArray);
        }
    }

    Ref<System::Array<System::Object>> m_InvokeArray;
};

// Calls the method on the target with no argument, or with the one given; the method's exception
// is thrown on.
void InvokeReflectedMethod(System::Object* target, ManagedMethod* function, System::Object* argument, bool withArgument);
// The same with two arguments.
void InvokeReflectedMethod2(System::Object* target, ManagedMethod* function, System::Object* first, System::Object* second);

// A two-parameter call through a RederAction`2.
template<class T0, class T1>
class InvokableCall2 final : public BaseInvokableCall
{
    REDER_GENERIC_CLASS(InvokableCall2, BaseInvokableCall);

    void ctor(Ref<System::Object> target, ManagedMethod* function);
    void ctor(Ref<RederAction2<T0, T1>> action)
    {
        BaseInvokableCall::ctor();
        Delegate = action;
    }
    void Invoke(Ref<System::Array<System::Object>> args) override
    {
        if (args->get_Length() != 2)
            ThrowNew<System::ArgumentException>(Str("Passed argument 'args' is invalid size. Expected size is 2"));
        Invoke(UnboxEventArgument<T0>((*args)[0]), UnboxEventArgument<T1>((*args)[1]));
    }
    void Invoke(ManagedSlot<T0> args0, ManagedSlot<T1> args1)
    {
        if (BaseInvokableCall::AllowInvoke(Delegate))
            Delegate->Invoke(args0, args1);
    }
    bool Find(Ref<System::Object> targetObj, ManagedMethod* method) override
    {
        return Delegate->get_Target().Get() == targetObj.Get() && (m_Method != nullptr ? m_Method : Delegate->GetMethod()) == method;
    }
    bool FindDelegate(System::Delegate* callback) override { return Delegate.Get() != nullptr && Delegate->Equals(callback); }

    Ref<RederAction2<T0, T1>> Delegate;
    ManagedMethod* m_Method;
};

// RederEvent`2: the event of two arguments, which every listener receives.
template<class T0, class T1>
class RederEvent2 : public RederEventBase
{
    REDER_GENERIC_CLASS(RederEvent2, RederEventBase);

    void ctor()
    {
        m_InvokeArray = nullptr;
        RederEventBase::ctor();
    }
    void AddCallback(Ref<RederAction2<T0, T1>> call) { AddCall(New<InvokableCall2<T0, T1>>(call)); }
    void RemoveCallback(Ref<RederAction2<T0, T1>> call) { m_Calls->RemoveListener(Ref<System::Delegate>(call.Get())); }
    ManagedMethod* FindMethod_Impl(Ref<System::String> name, Ref<System::Object> targetObj) override
    {
        ManagedClass* arguments[2] = {ManagedClassOf<T0>(), ManagedClassOf<T1>()};
        return GetValidMethodInfo(targetObj, name, arguments, 2);
    }
    Ref<BaseInvokableCall> GetDelegate(Ref<System::Object> target, ManagedMethod* function) override
    {
        return New<InvokableCall2<T0, T1>>(target, function);
    }
    void Invoke(ManagedSlot<T0> arg0, ManagedSlot<T1> arg1)
    {
        Ref<InvokableCallList::CallList> calls = PrepareInvoke();
        for (int32_t i = 0; i < calls->get_Count(); ++i)
        {
            Ref<BaseInvokableCall> call = (*calls)[i];
            if (call->GetManagedClass() == InvokableCall2<T0, T1>::ClassOf())
            {
                static_cast<InvokableCall2<T0, T1>*>(call.Get())->Invoke(arg0, arg1);
                continue;
            }
            if (m_InvokeArray.Get() == nullptr)
                m_InvokeArray = System::Array<System::Object>::New(2);
            (*m_InvokeArray)[0] = BoxEventArgument<T0>(arg0);
            (*m_InvokeArray)[1] = BoxEventArgument<T1>(arg1);
            call->Invoke(m_InvokeArray);
        }
    }

    Ref<System::Array<System::Object>> m_InvokeArray;
};

// The delegate of a reflected call carries the target, so that a destroyed engine object stops it.
template<class D, class L>
Ref<D> MakeReflectedDelegate(Ref<System::Object> target, L lambda)
{
    Ref<D> made = D::FromLambda(lambda);
    made->_target = target;
    return made;
}
} // namespace RederEngine::Events

REDER_ENUM(RederEngine::Events::PersistentListenerMode);
REDER_ENUM(RederEngine::Events::RederEventCallState);

namespace RederEngine::Events
{
template<class T0>
void RederAction1<T0>::DescribeManagedClass(ManagedClassDescriber<RederAction1<T0>>& d)
{
    d.template GenericArguments<T0>().Name("RederEngine.Events", "RederAction`1").Flags(kTypeAttributeSealed);
}

template<class T0>
void InvokableCall1<T0>::DescribeManagedClass(ManagedClassDescriber<InvokableCall1<T0>>& d)
{
    d.template GenericArguments<T0>().Name("RederEngine.Events", "InvokableCall`1");
    REDER_FIELD_ACCESS(Delegate, kFieldPrivate);
}

template<class T0>
void RederEvent1<T0>::DescribeManagedClass(ManagedClassDescriber<RederEvent1<T0>>& d)
{
    d.template GenericArguments<T0>().Name("RederEngine.Events", "RederEvent`1").Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(m_InvokeArray, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD_SIGNATURE(Invoke, void(ManagedSlot<T0>));
    REDER_METHOD(AddCallback);
    REDER_METHOD(RemoveCallback);
}

template<class T0, class T1>
void RederAction2<T0, T1>::DescribeManagedClass(ManagedClassDescriber<RederAction2<T0, T1>>& d)
{
    d.template GenericArguments<T0, T1>().Name("RederEngine.Events", "RederAction`2").Flags(kTypeAttributeSealed);
}

template<class T0, class T1>
void InvokableCall2<T0, T1>::DescribeManagedClass(ManagedClassDescriber<InvokableCall2<T0, T1>>& d)
{
    d.template GenericArguments<T0, T1>().Name("RederEngine.Events", "InvokableCall`2");
    REDER_FIELD_ACCESS(Delegate, kFieldPrivate);
}

template<class T0, class T1>
void RederEvent2<T0, T1>::DescribeManagedClass(ManagedClassDescriber<RederEvent2<T0, T1>>& d)
{
    d.template GenericArguments<T0, T1>().Name("RederEngine.Events", "RederEvent`2").Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(m_InvokeArray, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD_SIGNATURE(Invoke, void(ManagedSlot<T0>, ManagedSlot<T1>));
    REDER_METHOD(AddCallback);
    REDER_METHOD(RemoveCallback);
}

template<class T0, class T1>
void InvokableCall2<T0, T1>::ctor(Ref<System::Object> target, ManagedMethod* function)
{
    BaseInvokableCall::ctor(target, function);
    System::Object* self = target.Get();
    Delegate = MakeReflectedDelegate<RederAction2<T0, T1>>(target, [self, function](ManagedSlot<T0> first, ManagedSlot<T1> second) {
        InvokeReflectedMethod2(self, function, BoxEventArgument<T0>(first).Get(), BoxEventArgument<T1>(second).Get());
    });
    m_Method = function;
}

template<class T0>
void InvokableCall1<T0>::ctor(Ref<System::Object> target, ManagedMethod* function)
{
    BaseInvokableCall::ctor(target, function);
    System::Object* self = target.Get();
    Delegate = MakeReflectedDelegate<RederAction1<T0>>(target, [self, function](ManagedSlot<T0> value) {
        InvokeReflectedMethod(self, function, BoxEventArgument<T0>(value).Get(), true);
    });
    m_Method = function;
}
} // namespace RederEngine::Events
