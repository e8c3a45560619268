#include "engine/scripting/bindings/core/CoreBindings.h"

#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/MonoBehaviourABI.h"
#include "engine/scripting/services/ScriptMessaging.h"

namespace invoke_bindings
{
void CancelInvokeAll(System::Object* self)
{
    CancelAllInvokes(GetNativeSelf<MonoBehaviour>(self));
}

bool IsInvokingAll(System::Object* self)
{
    return IsInvokingAny(GetNativeSelf<MonoBehaviour>(self));
}

void InvokeDelayedCall(System::Object* self, ManagedStringRef methodName, float time, float repeatRate)
{
    MonoBehaviour& behaviour = GetNativeSelf<MonoBehaviour>(self);
    ManagedStringArgument name(methodName);
    InvokeDelayed(behaviour, name.CString(), time, repeatRate);
}

void CancelInvokeCall(System::Object* self, ManagedStringRef methodName)
{
    MonoBehaviour& behaviour = GetNativeSelf<MonoBehaviour>(self);
    ManagedStringArgument name(methodName);
    CancelInvoke(behaviour, name.CString());
}

bool IsInvokingCall(System::Object* self, ManagedStringRef methodName)
{
    MonoBehaviour& behaviour = GetNativeSelf<MonoBehaviour>(self);
    ManagedStringArgument name(methodName);
    return IsInvoking(behaviour, name.CString());
}

System::String* GetScriptClassName(System::Object* self)
{
    MonoBehaviour& behaviour = GetNativeSelf<MonoBehaviour>(self);
    // Only a script asset that is already loaded counts; the name is not worth a load.
    if (MonoScript* script = ObjectCast<MonoScript>(FindRegisteredObject(behaviour.GetScriptInstanceID())))
        return NewManagedString(script->GetScriptClassName().c_str());
    if (ManagedClass* klass = behaviour.GetClass())
        return NewManagedString(ManagedClassName(klass));
    return NewManagedString("");
}
} // namespace invoke_bindings

void RegisterMonoBehaviourInvokeInternalCalls()
{
    using namespace invoke_bindings;
    RegisterInternalCall<icall::MonoBehaviour_Internal_CancelInvokeAll>(&CancelInvokeAll);
    RegisterInternalCall<icall::MonoBehaviour_Internal_IsInvokingAll>(&IsInvokingAll);
    RegisterInternalCall<icall::MonoBehaviour_InvokeDelayed>(&InvokeDelayedCall);
    RegisterInternalCall<icall::MonoBehaviour_CancelInvoke>(&CancelInvokeCall);
    RegisterInternalCall<icall::MonoBehaviour_IsInvoking>(&IsInvokingCall);
    RegisterInternalCall<icall::MonoBehaviour_GetScriptClassName>(&GetScriptClassName);
}
