#include "engine/scripting/behaviours/MonoBehaviourBindings.h"

#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/MonoBehaviourABI.h"
#include "engine/scripting/behaviours/Coroutine.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/runtime/Ref.h"

namespace
{
MonoBehaviour& Self(System::Object* self)
{
    MonoBehaviour* behaviour = self ? static_cast<MonoBehaviour*>(GetCachedPtr(self)) : nullptr;
    if (behaviour == nullptr)
        ThrowNullReferenceException();
    return *behaviour;
}

System::Object* StartCoroutineManaged(System::Object* self, ManagedStringRef methodName, System::Object* argument)
{
    return WrapCoroutine(Self(self).StartCoroutineByName(methodName.ToCoreString().c_str(), argument));
}

System::Object* StartCoroutineManaged2(System::Object* self, System::Object* enumerator)
{
    MonoBehaviour& behaviour = Self(self);
    if (enumerator == nullptr)
        ThrowNullReferenceException();
    return WrapCoroutine(behaviour.StartCoroutineFromEnumerator(enumerator));
}

void StopCoroutine(System::Object* self, ManagedStringRef methodName)
{
    Self(self).StopCoroutineByName(methodName.ToCoreString().c_str());
}

void StopCoroutineManaged(System::Object* self, void* coroutine)
{
    Self(self).StopCoroutineByRecord(static_cast<Coroutine*>(coroutine));
}

void StopCoroutineFromEnumeratorManaged(System::Object* self, System::Object* enumerator)
{
    Self(self).StopCoroutineByEnumerator(enumerator);
}

void StopAllCoroutines(System::Object* self)
{
    Self(self).StopAllCoroutines();
}

bool GetUseGUILayout(System::Object* self)
{
    return Self(self).GetUseGUILayout();
}

void SetUseGUILayout(System::Object* self, bool value)
{
    Self(self).SetUseGUILayout(value);
}

bool IsObjectMonoBehaviourCall(System::Object* object)
{
    // A null or destroyed object is a null receiver, not an answer of false.
    Object* native = object != nullptr ? static_cast<Object*>(GetCachedPtr(object)) : nullptr;
    if (native == nullptr)
        ThrowNullReferenceException();
    return IsObjectMonoBehaviour(native);
}

void ReleaseCoroutine(void* coroutine)
{
    if (coroutine != nullptr)
        PostCoroutineGCRelease(static_cast<Coroutine*>(coroutine));
}
} // namespace

void RegisterMonoBehaviourInternalCalls()
{
    RegisterInternalCall<icall::MonoBehaviour_StartCoroutineManaged>(&StartCoroutineManaged);
    RegisterInternalCall<icall::MonoBehaviour_StartCoroutineManaged2>(&StartCoroutineManaged2);
    RegisterInternalCall<icall::MonoBehaviour_StopCoroutine>(&StopCoroutine);
    RegisterInternalCall<icall::MonoBehaviour_StopCoroutineManaged>(&StopCoroutineManaged);
    RegisterInternalCall<icall::MonoBehaviour_StopCoroutineFromEnumeratorManaged>(&StopCoroutineFromEnumeratorManaged);
    RegisterInternalCall<icall::MonoBehaviour_StopAllCoroutines>(&StopAllCoroutines);
    RegisterInternalCall<icall::MonoBehaviour_get_useGUILayout>(&GetUseGUILayout);
    RegisterInternalCall<icall::MonoBehaviour_set_useGUILayout>(&SetUseGUILayout);
    RegisterInternalCall<icall::MonoBehaviour_IsObjectMonoBehaviour>(&IsObjectMonoBehaviourCall);
    RegisterInternalCall<icall::Coroutine_ReleaseCoroutine>(&ReleaseCoroutine);
}
