#include "api/core/RederEvent.h"

#include <string>
#include "api/core/SerializationAttributes.h"
#include "api/core/DelegateField.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine::Events
{
namespace
{
constexpr const char* kEventCoreModuleName = "RederEngine.CoreModule";

// A stored type name "Namespace.Class, Assembly" as a class derived from RederEngine.Object:
// first in the core module, then in the named assembly. Anything else is RederEngine.Object, as
// the argument is always an engine object.
ManagedClass* ResolveEventObjectArgumentClass(Ref<System::String> assemblyTypeName)
{
    ManagedClass* engineObject = RederEngine::Object::ClassOf();
    if (assemblyTypeName.Get() == nullptr || assemblyTypeName->get_Length() == 0)
        return engineObject;
    const std::string text = assemblyTypeName->ToUtf8();
    const size_t comma = text.find(',');
    auto trim = [](std::string part) {
        const size_t first = part.find_first_not_of(' ');
        const size_t last = part.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
    };
    const std::string fullName = trim(text.substr(0, comma));
    const size_t dot = fullName.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    const std::string name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    auto findIn = [&](const std::string& assembly) -> ManagedClass* {
        ManagedAssembly* loaded = FindManagedAssembly(assembly.c_str());
        return loaded ? FindManagedClassInImage(ManagedAssemblyImage(loaded), nameSpace.c_str(), name.c_str()) : nullptr;
    };
    ManagedClass* found = findIn(kEventCoreModuleName);
    if (found == nullptr && comma != std::string::npos)
    {
        const std::string assembly = trim(text.substr(comma + 1));
        found = findIn(trim(assembly.substr(0, assembly.find(','))));
    }
    if (found == nullptr || !(found == engineObject || ManagedClassIsSubclassOf(found, engineObject)))
        return engineObject;
    return found;
}

bool IsLiveEventEngineObject(System::Object* object)
{
    return object != nullptr && ManagedClassIsSubclassOf(object->GetManagedClass(), RederEngine::Object::ClassOf()) &&
        static_cast<RederEngine::Object*>(object)->m_CachedPtr != nullptr;
}

bool IsEventClassAssignable(ManagedClass* to, ManagedClass* from)
{
    return to == from || ManagedClassIsSubclassOf(from, to);
}
} // namespace

void InvokeReflectedMethod(System::Object* target, ManagedMethod* function, System::Object* argument, bool withArgument)
{
    void* arguments[1] = {argument};
    System::Object* exception = nullptr;
    InvokeManagedMethod(function, target, arguments, withArgument ? 1 : 0, &exception, true);
    if (exception != nullptr)
        throw ThrownException(static_cast<System::Exception*>(exception));
}

void InvokeReflectedMethod2(System::Object* target, ManagedMethod* function, System::Object* first, System::Object* second)
{
    void* arguments[2] = {first, second};
    System::Object* exception = nullptr;
    InvokeManagedMethod(function, target, arguments, 2, &exception, true);
    if (exception != nullptr)
        throw ThrownException(static_cast<System::Exception*>(exception));
}

void ArgumentCache::TidyAssemblyTypeName()
{
    if (m_ObjectArgumentAssemblyTypeName.Get() == nullptr || m_ObjectArgumentAssemblyTypeName->get_Length() == 0)
        return;
    std::string name = m_ObjectArgumentAssemblyTypeName->ToUtf8();
    size_t cut = std::string::npos;
    for (const char* marker : {", Version=", ", Culture=", ", PublicKeyToken="})
        cut = std::min(cut, name.find(marker));
    if (cut != std::string::npos)
        name.resize(cut);
    // The engine's modules answer under the one engine assembly.
    const std::string moduleMarker = ", RederEngine.";
    const std::string moduleSuffix = "Module";
    const size_t at = name.find(moduleMarker);
    if (at != std::string::npos && name.size() >= moduleSuffix.size() && name.compare(name.size() - moduleSuffix.size(), moduleSuffix.size(), moduleSuffix) == 0)
        name = name.substr(0, at) + ", RederEngine";
    m_ObjectArgumentAssemblyTypeName = Str(name.c_str());
}

void BaseInvokableCall::ctor(Ref<System::Object> target, ManagedMethod* function)
{
    if (target.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("target"));
    if (function == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("function"));
}

bool BaseInvokableCall::AllowInvoke(Ref<System::Delegate> delegate)
{
    System::Object* target = delegate->get_Target().Get();
    if (target == nullptr || !ManagedClassIsSubclassOf(target->GetManagedClass(), RederEngine::Object::ClassOf()))
        return true;
    return static_cast<RederEngine::Object*>(target)->m_CachedPtr != nullptr;
}

void InvokableCall::ctor(Ref<System::Object> target, ManagedMethod* function)
{
    BaseInvokableCall::ctor(target, function);
    System::Object* self = target.Get();
    add_Delegate(MakeReflectedDelegate<RederAction>(target, [self, function] { InvokeReflectedMethod(self, function, nullptr, false); }));
    m_Method = function;
}

void InvokableCall::ctor(Ref<RederAction> action)
{
    BaseInvokableCall::ctor();
    add_Delegate(action);
}

void InvokableCall::Invoke(Ref<System::Array<System::Object>>)
{
    Invoke();
}

void InvokableCall::Invoke()
{
    if (AllowInvoke(Delegate))
        Delegate->Invoke();
}

bool InvokableCall::FindDelegate(System::Delegate* callback)
{
    return Delegate.Get() != nullptr && Delegate->Equals(callback);
}

bool InvokableCall::Find(Ref<System::Object> targetObj, ManagedMethod* method)
{
    return Delegate->get_Target().Get() == targetObj.Get() && (m_Method != nullptr ? m_Method : Delegate->GetMethod()) == method;
}

void InvokableCall::add_Delegate(Ref<RederAction> value)
{
    ExchangeDelegateField(Delegate, value, true);
}

void InvokableCall::remove_Delegate(Ref<RederAction> value)
{
    ExchangeDelegateField(Delegate, value, false);
}

void CachedInvokableCall::ctor(Ref<System::Object> target, ManagedMethod* function, Ref<System::Object> argument)
{
    BaseInvokableCall::ctor(target, function);
    m_Target = target;
    m_Method = function;
    m_Arg1 = argument;
}

void CachedInvokableCall::Invoke(Ref<System::Array<System::Object>>)
{
    if (IsLiveEventEngineObject(m_Target.Get()) || !ManagedClassIsSubclassOf(m_Target->GetManagedClass(), RederEngine::Object::ClassOf()))
        InvokeReflectedMethod(m_Target.Get(), m_Method, m_Arg1.Get(), true);
}

bool CachedInvokableCall::Find(Ref<System::Object> targetObj, ManagedMethod* method)
{
    return m_Target.Get() == targetObj.Get() && m_Method == method;
}

void InvokableCallList::ctor()
{
    m_PersistentCalls = New<CallList>();
    m_RuntimeCalls = New<CallList>();
    m_ExecutingCalls = New<CallList>();
    m_NeedsUpdate = true;
}

void InvokableCallList::AddPersistentInvokableCall(Ref<BaseInvokableCall> call)
{
    m_PersistentCalls->Add(call);
    m_NeedsUpdate = true;
}

void InvokableCallList::AddListener(Ref<BaseInvokableCall> call)
{
    m_RuntimeCalls->Add(call);
    m_NeedsUpdate = true;
}

namespace
{
// Removes every runtime call the test picks, in one pass that keeps the others' order.
template<class Picks>
void RemoveEventCallsWhere(InvokableCallList& list, Picks picks)
{
    Ref<InvokableCallList::CallList> kept = New<InvokableCallList::CallList>();
    for (int32_t i = 0; i < list.m_RuntimeCalls->get_Count(); ++i)
        if (Ref<BaseInvokableCall> call = (*list.m_RuntimeCalls)[i]; !picks(call))
            kept->Add(call);
    list.m_RuntimeCalls->Clear();
    for (int32_t i = 0; i < kept->get_Count(); ++i)
        list.m_RuntimeCalls->Add((*kept)[i]);
    list.m_NeedsUpdate = true;
}
} // namespace

void InvokableCallList::RemoveListener(Ref<System::Object> targetObj, ManagedMethod* method)
{
    RemoveEventCallsWhere(*this, [&](Ref<BaseInvokableCall>& call) { return call->Find(targetObj, method); });
}

void InvokableCallList::RemoveListener(Ref<System::Delegate> callback)
{
    if (ManagedMethod* method = callback->GetMethod())
        return RemoveListener(callback->get_Target(), method);
    RemoveEventCallsWhere(*this, [&](Ref<BaseInvokableCall>& call) { return call->FindDelegate(callback.Get()); });
}

void InvokableCallList::Clear()
{
    m_RuntimeCalls->Clear();
    m_NeedsUpdate = true;
}

void InvokableCallList::ClearPersistent()
{
    m_PersistentCalls->Clear();
    m_NeedsUpdate = true;
}

Ref<InvokableCallList::CallList> InvokableCallList::PrepareInvoke()
{
    if (m_NeedsUpdate)
    {
        m_ExecutingCalls->Clear();
        for (int32_t i = 0; i < m_PersistentCalls->get_Count(); ++i)
            m_ExecutingCalls->Add((*m_PersistentCalls)[i]);
        for (int32_t i = 0; i < m_RuntimeCalls->get_Count(); ++i)
            m_ExecutingCalls->Add((*m_RuntimeCalls)[i]);
        m_NeedsUpdate = false;
    }
    return m_ExecutingCalls;
}

void PersistentCall::ctor()
{
    m_Mode = PersistentListenerMode::EventDefined;
    m_Arguments = New<ArgumentCache>();
    m_CallState = RederEventCallState::RuntimeOnly;
}

bool PersistentCall::IsValid()
{
    return RederEngine::Object::OperatorNotEquals(m_Target, nullptr) && m_MethodName.Get() != nullptr && m_MethodName->get_Length() != 0;
}

Ref<BaseInvokableCall> PersistentCall::GetRuntimeCall(Ref<RederEventBase> theEvent)
{
    if (theEvent.Get() == nullptr || m_CallState == RederEventCallState::Off)
        return nullptr;
    ManagedMethod* method = theEvent->FindMethod(this);
    if (method == nullptr)
        return nullptr;
    switch (m_Mode)
    {
        case PersistentListenerMode::EventDefined: return theEvent->GetDelegate(m_Target, method);
        case PersistentListenerMode::Void: return New<InvokableCall>(m_Target, method);
        case PersistentListenerMode::Object: return GetObjectCall(m_Target, method, m_Arguments);
        case PersistentListenerMode::Int: return New<CachedInvokableCall>(m_Target, method, Box<int32_t>(m_Arguments->m_IntArgument));
        case PersistentListenerMode::Float: return New<CachedInvokableCall>(m_Target, method, Box<float>(m_Arguments->m_FloatArgument));
        case PersistentListenerMode::String:
            return New<CachedInvokableCall>(m_Target, method, Ref<System::Object>(m_Arguments->m_StringArgument.Get()));
        case PersistentListenerMode::Bool: return New<CachedInvokableCall>(m_Target, method, Box<bool>(m_Arguments->m_BoolArgument));
    }
    return nullptr;
}

Ref<BaseInvokableCall> PersistentCall::GetObjectCall(Ref<RederEngine::Object> target, ManagedMethod* method, Ref<ArgumentCache> arguments)
{
    ManagedClass* argumentType = ResolveEventObjectArgumentClass(arguments->m_ObjectArgumentAssemblyTypeName);
    Ref<RederEngine::Object> argument = arguments->m_ObjectArgument;
    if (IsLiveEventEngineObject(argument.Get()) && !IsEventClassAssignable(argumentType, argument->GetManagedClass()))
        argument = nullptr;
    return New<CachedInvokableCall>(target, method, Ref<System::Object>(argument.Get()));
}

void PersistentCallGroup::ctor()
{
    m_Calls = New<System::Collections::Generic::List<PersistentCall>>();
}

void PersistentCallGroup::Initialize(Ref<InvokableCallList> invokableList, Ref<RederEventBase> unityEventBase)
{
    for (int32_t i = 0; i < m_Calls->get_Count(); ++i)
    {
        Ref<PersistentCall> call = (*m_Calls)[i];
        if (call.Get() == nullptr || !call->IsValid())
            continue;
        if (Ref<BaseInvokableCall> runtimeCall = call->GetRuntimeCall(unityEventBase); runtimeCall.Get() != nullptr)
            invokableList->AddPersistentInvokableCall(runtimeCall);
    }
}

void RederEventBase::ctor()
{
    m_Calls = New<InvokableCallList>();
    m_PersistentCalls = New<PersistentCallGroup>();
    m_CallsDirty = true;
}

void RederEventBase::DirtyPersistentCalls()
{
    m_Calls->ClearPersistent();
    m_CallsDirty = true;
}

void RederEventBase::RebuildPersistentCallsIfNeeded()
{
    if (!m_CallsDirty)
        return;
    m_PersistentCalls->Initialize(m_Calls, this);
    m_CallsDirty = false;
}

void RederEventBase::AddCall(Ref<BaseInvokableCall> call)
{
    m_Calls->AddListener(call);
}

void RederEventBase::AddListener(Ref<System::Object> targetObj, ManagedMethod* method)
{
    m_Calls->AddListener(GetDelegate(targetObj, method));
}

void RederEventBase::RemoveListener(Ref<System::Object> targetObj, ManagedMethod* method)
{
    m_Calls->RemoveListener(targetObj, method);
}

void RederEventBase::RemoveAllListeners()
{
    m_Calls->Clear();
}

Ref<InvokableCallList::CallList> RederEventBase::PrepareInvoke()
{
    RebuildPersistentCallsIfNeeded();
    return m_Calls->PrepareInvoke();
}

int32_t RederEventBase::GetPersistentEventCount()
{
    return m_PersistentCalls->get_Count();
}

Ref<RederEngine::Object> RederEventBase::GetPersistentTarget(int32_t index)
{
    Ref<PersistentCall> call = m_PersistentCalls->GetListener(index);
    return call.Get() ? call->get_target() : nullptr;
}

Ref<System::String> RederEventBase::GetPersistentMethodName(int32_t index)
{
    Ref<PersistentCall> call = m_PersistentCalls->GetListener(index);
    return call.Get() ? call->get_methodName() : Str("");
}

ManagedMethod* RederEventBase::FindMethod(Ref<PersistentCall> call)
{
    ManagedClass* argumentType = ResolveEventObjectArgumentClass(call->m_Arguments->m_ObjectArgumentAssemblyTypeName);
    return FindMethod(call->m_MethodName, call->m_Target, call->m_Mode, argumentType);
}

ManagedMethod* RederEventBase::FindMethod(Ref<System::String> name, Ref<System::Object> listener, PersistentListenerMode mode, ManagedClass* argumentType)
{
    ManagedClass* type = nullptr;
    switch (mode)
    {
        case PersistentListenerMode::EventDefined: return FindMethod_Impl(name, listener);
        case PersistentListenerMode::Void: return GetValidMethodInfo(listener, name, nullptr, 0);
        case PersistentListenerMode::Object: type = argumentType != nullptr ? argumentType : RederEngine::Object::ClassOf(); break;
        case PersistentListenerMode::Int: type = ManagedClassOf<int32_t>(); break;
        case PersistentListenerMode::Float: type = ManagedClassOf<float>(); break;
        case PersistentListenerMode::String: type = System::String::ClassOf(); break;
        case PersistentListenerMode::Bool: type = ManagedClassOf<bool>(); break;
        default: return nullptr;
    }
    return GetValidMethodInfo(listener, name, &type, 1);
}

ManagedMethod* RederEventBase::GetValidMethodInfo(Ref<System::Object> obj, Ref<System::String> functionName, ManagedClass* const* argumentTypes,
                                                  int32_t argumentCount)
{
    ManagedClass* klass = obj->GetManagedClass();
    const std::string name = functionName.Get() ? functionName->ToUtf8() : std::string();
    for (; klass != nullptr && klass != System::Object::ClassOf(); klass = ManagedClassParent(klass))
    {
        ManagedMethod* method = FindManagedMethodWithParameterTypes(klass, name.c_str(), argumentTypes, argumentCount);
        if (method != nullptr && ManagedMethodIsInstance(method) && ManagedMethodClass(method) == klass)
            return method;
    }
    return nullptr;
}

Ref<System::String> RederEventBase::ToString()
{
    return Str((System::Object::ToString()->ToUtf8() + " " + ManagedClassFullName(GetManagedClass())).c_str());
}

void RederEvent::ctor()
{
    m_InvokeArray = nullptr;
    RederEventBase::ctor();
}

void RederEvent::AddCallback(Ref<RederAction> call)
{
    AddCall(New<InvokableCall>(call));
}

void RederEvent::RemoveCallback(Ref<RederAction> call)
{
    m_Calls->RemoveListener(Ref<System::Delegate>(call.Get()));
}

ManagedMethod* RederEvent::FindMethod_Impl(Ref<System::String> name, Ref<System::Object> targetObj)
{
    return GetValidMethodInfo(targetObj, name, nullptr, 0);
}

Ref<BaseInvokableCall> RederEvent::GetDelegate(Ref<System::Object> target, ManagedMethod* function)
{
    return New<InvokableCall>(target, function);
}

void RederEvent::Invoke()
{
    Ref<InvokableCallList::CallList> calls = PrepareInvoke();
    for (int32_t i = 0; i < calls->get_Count(); ++i)
    {
        Ref<BaseInvokableCall> call = (*calls)[i];
        if (call->GetManagedClass() == InvokableCall::ClassOf())
        {
            static_cast<InvokableCall*>(call.Get())->Invoke();
            continue;
        }
        if (m_InvokeArray.Get() == nullptr)
            m_InvokeArray = System::Array<System::Object>::New(0);
        call->Invoke(m_InvokeArray);
    }
}

REDER_CLASS_BEGIN(RederAction, "RederEngine.Events", "RederAction")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ArgumentCache, "RederEngine.Events", "ArgumentCache")
    d.Flags(kTypeAttributeSerializable);
    REDER_IMPLEMENTS(ISerializationCallbackReceiver);
    REDER_FIELD_ACCESS(m_ObjectArgument, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_ObjectArgumentAssemblyTypeName, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_IntArgument, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_FloatArgument, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_StringArgument, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_BoolArgument, kFieldPrivate).Attribute<SerializeField>();
    REDER_METHOD(get_rederObjectArgument);
    REDER_METHOD(get_rederObjectArgumentAssemblyTypeName);
    REDER_METHOD(get_intArgument);
    REDER_METHOD(get_floatArgument);
    REDER_METHOD(get_stringArgument);
    REDER_METHOD(get_boolArgument);
    REDER_METHOD(TidyAssemblyTypeName);
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BaseInvokableCall, "RederEngine.Events", "BaseInvokableCall")
    REDER_METHOD(AllowInvoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InvokableCall, "RederEngine.Events", "InvokableCall")
    REDER_FIELD_ACCESS(Delegate, kFieldPrivate);
    REDER_METHOD_SIGNATURE(Invoke, void());
    REDER_METHOD(add_Delegate);
    REDER_METHOD(remove_Delegate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CachedInvokableCall, "RederEngine.Events", "CachedInvokableCall")
    REDER_FIELD_ACCESS(m_Target, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Arg1, kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InvokableCallList, "RederEngine.Events", "InvokableCallList")
    REDER_FIELD_ACCESS(m_PersistentCalls, kFieldPrivate);
    REDER_FIELD_ACCESS(m_RuntimeCalls, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ExecutingCalls, kFieldPrivate);
    REDER_FIELD_ACCESS(m_NeedsUpdate, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(AddPersistentInvokableCall);
    REDER_METHOD(AddListener);
    REDER_METHOD(Clear);
    REDER_METHOD(ClearPersistent);
    REDER_METHOD(PrepareInvoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PersistentCall, "RederEngine.Events", "PersistentCall")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(m_Target, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_MethodName, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Mode, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_Arguments, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_CallState, kFieldPrivate).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_target);
    REDER_METHOD(get_methodName);
    REDER_METHOD(get_mode);
    REDER_METHOD(get_arguments);
    REDER_METHOD(IsValid);
    REDER_METHOD(GetRuntimeCall);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PersistentCallGroup, "RederEngine.Events", "PersistentCallGroup")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(m_Calls, kFieldPrivate).Attribute<SerializeField>();
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Count);
    REDER_METHOD(GetListener);
    REDER_METHOD(Initialize);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RederEventBase, "RederEngine.Events", "RederEventBase")
    d.Flags(kTypeAttributeSerializable);
    REDER_IMPLEMENTS(ISerializationCallbackReceiver);
    REDER_FIELD_ACCESS(m_Calls, kFieldPrivate);
    REDER_FIELD_ACCESS(m_PersistentCalls, kFieldPrivate).Attribute<SerializeField>();
    REDER_FIELD_ACCESS(m_CallsDirty, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
    REDER_METHOD(DirtyPersistentCalls);
    REDER_METHOD(RebuildPersistentCallsIfNeeded);
    REDER_METHOD(AddCall);
    REDER_METHOD(RemoveAllListeners);
    REDER_METHOD(PrepareInvoke);
    REDER_METHOD(GetPersistentEventCount);
    REDER_METHOD(GetPersistentTarget);
    REDER_METHOD(GetPersistentMethodName);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RederEvent, "RederEngine.Events", "RederEvent")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(m_InvokeArray, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(AddCallback);
    REDER_METHOD(RemoveCallback);
    REDER_METHOD(Invoke);
REDER_CLASS_END()
} // namespace RederEngine::Events

REDER_VALUE_TYPE_BEGIN(RederEngine::Events::PersistentListenerMode, "RederEngine.Events", "PersistentListenerMode")
    REDER_ENUM_VALUE(EventDefined);
    REDER_ENUM_VALUE(Void);
    REDER_ENUM_VALUE(Object);
    REDER_ENUM_VALUE(Int);
    REDER_ENUM_VALUE(Float);
    REDER_ENUM_VALUE(String);
    REDER_ENUM_VALUE(Bool);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Events::RederEventCallState, "RederEngine.Events", "RederEventCallState")
    REDER_ENUM_VALUE(Off);
    REDER_ENUM_VALUE(EditorAndRuntime);
    REDER_ENUM_VALUE(RuntimeOnly);
REDER_VALUE_TYPE_END()
