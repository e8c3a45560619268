#include "api/core/MonoBehaviour.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/MonoBehaviourABI.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
namespace
{
constexpr const char* kMonoBehaviourRoutineIsNull = "The coroutine is null.";

Ref<Coroutine> AsCoroutine(System::Object* object)
{
    return Ref<Coroutine>(static_cast<Coroutine*>(object));
}
} // namespace

Ref<Transform> Component::get_transform()
{
    return static_cast<Transform*>(InternalCall<icall::Component_get_transform>()(this));
}

Ref<GameObject> Component::get_gameObject()
{
    return static_cast<GameObject*>(InternalCall<icall::Component_get_gameObject>()(this));
}

Ref<Component> Component::GetComponent(Ref<System::Type> type)
{
    Ref<GameObject> owner = get_gameObject();
    return owner->GetComponent(type);
}

Ref<Component> Component::GetComponentInChildren(Ref<System::Type> type, bool includeInactive)
{
    Ref<GameObject> owner = get_gameObject();
    return owner->GetComponentInChildren(type, includeInactive);
}

Ref<Component> Component::GetComponentInParent(Ref<System::Type> type)
{
    Ref<GameObject> owner = get_gameObject();
    return owner->GetComponentInParent(type);
}

void Component::GetComponentFastPath(Ref<System::Type> type, void* resultSlotEnd)
{
    InternalCall<icall::Component_GetComponentFastPath>()(this, type.Get(), resultSlotEnd);
}

void Component::GetComponentsForListInternal(Ref<System::Type> searchType, Ref<System::Object> resultList)
{
    InternalCall<icall::Component_GetComponentsForListInternal>()(this, searchType.Get(), resultList.Get());
}

bool Behaviour::get_enabled()
{
    return InternalCall<icall::Behaviour_get_enabled>()(this);
}

void Behaviour::set_enabled(bool value)
{
    InternalCall<icall::Behaviour_set_enabled>()(this, value);
}

bool Behaviour::get_isActiveAndEnabled()
{
    return InternalCall<icall::Behaviour_get_isActiveAndEnabled>()(this);
}

bool MonoBehaviour::IsInvoking()
{
    return InternalCall<icall::MonoBehaviour_Internal_IsInvokingAll>()(this);
}

void MonoBehaviour::CancelInvoke()
{
    InternalCall<icall::MonoBehaviour_Internal_CancelInvokeAll>()(this);
}

void MonoBehaviour::Invoke(Ref<System::String> methodName, float time)
{
    InternalCall<icall::MonoBehaviour_InvokeDelayed>()(this, {methodName.Get()}, time, 0.0f);
}

void MonoBehaviour::InvokeRepeating(Ref<System::String> methodName, float time, float repeatRate)
{
    if (repeatRate <= 0.00001f && repeatRate != 0.0f)
        ThrowNew<RederException>(Str("Invoke repeat rate has to be larger than 0.00001F"));
    InternalCall<icall::MonoBehaviour_InvokeDelayed>()(this, {methodName.Get()}, time, repeatRate);
}

void MonoBehaviour::CancelInvoke(Ref<System::String> methodName)
{
    InternalCall<icall::MonoBehaviour_CancelInvoke>()(this, {methodName.Get()});
}

bool MonoBehaviour::IsInvoking(Ref<System::String> methodName)
{
    return InternalCall<icall::MonoBehaviour_IsInvoking>()(this, {methodName.Get()});
}

void MonoBehaviour::RequireScriptComponent()
{
    if (!IsObjectMonoBehaviour(this))
        ThrowNew<System::ArgumentException>(Str("Coroutines can only be started and stopped on a MonoBehaviour or a class deriving from it."));
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<System::Collections::IEnumerator> routine)
{
    if (routine.Get() == nullptr)
        ThrowNew<System::NullReferenceException>(Str(kMonoBehaviourRoutineIsNull));
    RequireScriptComponent();
    return AsCoroutine(InternalCall<icall::MonoBehaviour_StartCoroutineManaged2>()(this, ManagedObjectStart(routine.Get())));
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<System::String> methodName)
{
    return StartCoroutine(methodName, nullptr);
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<System::String> methodName, Ref<System::Object> value)
{
    if (methodName.Get() == nullptr || methodName->get_Length() == 0)
        ThrowNew<System::NullReferenceException>(Str("The name of the coroutine's method is null or empty."));
    RequireScriptComponent();
    return AsCoroutine(InternalCall<icall::MonoBehaviour_StartCoroutineManaged>()(this, {methodName.Get()}, value.Get()));
}

void MonoBehaviour::StopCoroutine(Ref<System::Collections::IEnumerator> routine)
{
    if (routine.Get() == nullptr)
        ThrowNew<System::NullReferenceException>(Str(kMonoBehaviourRoutineIsNull));
    RequireScriptComponent();
    InternalCall<icall::MonoBehaviour_StopCoroutineFromEnumeratorManaged>()(this, ManagedObjectStart(routine.Get()));
}

void MonoBehaviour::StopCoroutine(Ref<Coroutine> routine)
{
    if (routine.Get() == nullptr)
        ThrowNew<System::NullReferenceException>(Str(kMonoBehaviourRoutineIsNull));
    RequireScriptComponent();
    InternalCall<icall::MonoBehaviour_StopCoroutineManaged>()(this, routine->m_Ptr);
}

void MonoBehaviour::StopCoroutine(Ref<System::String> methodName)
{
    InternalCall<icall::MonoBehaviour_StopCoroutine>()(this, {methodName.Get()});
}

void MonoBehaviour::StopAllCoroutines()
{
    InternalCall<icall::MonoBehaviour_StopAllCoroutines>()(this);
}

void ScriptableObject::ctor()
{
    InternalCall<icall::ScriptableObject_CreateScriptableObject>()(this);
}

Ref<ScriptableObject> ScriptableObject::CreateInstance(Ref<System::Type> type)
{
    return static_cast<ScriptableObject*>(InternalCall<icall::ScriptableObject_CreateScriptableObjectInstanceFromType>()(type.Get()));
}

bool MonoBehaviour::get_useGUILayout()
{
    return InternalCall<icall::MonoBehaviour_get_useGUILayout>()(this);
}

void MonoBehaviour::set_useGUILayout(bool value)
{
    InternalCall<icall::MonoBehaviour_set_useGUILayout>()(this, value);
}

void MonoBehaviour::print(Ref<System::Object> message)
{
    Debug::Log(message);
}

Ref<System::String> MonoBehaviour::GetScriptClassName()
{
    return InternalCall<icall::MonoBehaviour_GetScriptClassName>()(this);
}

bool MonoBehaviour::IsObjectMonoBehaviour(Ref<Object> object)
{
    return InternalCall<icall::MonoBehaviour_IsObjectMonoBehaviour>()(object.Get());
}

REDER_CLASS_BEGIN(Component, "RederEngine", "Component")
    REDER_METHOD(get_transform);
    REDER_METHOD(get_gameObject);
    REDER_METHOD_SIGNATURE(GetComponent, Ref<Component>(Ref<System::Type>));
    REDER_METHOD_SIGNATURE(GetComponentInChildren, Ref<Component>(Ref<System::Type>, bool));
    REDER_METHOD_SIGNATURE(GetComponentInParent, Ref<Component>(Ref<System::Type>));
    REDER_METHOD(GetComponentFastPath);
    REDER_METHOD(GetComponentsForListInternal);
    REDER_METHOD_SIGNATURE(GetComponents, void(Ref<System::Type>, Ref<System::Object>));
    REDER_INTERNAL_CALL_SITE(icall::Component_get_transform);
    REDER_INTERNAL_CALL_SITE(icall::Component_get_gameObject);
    REDER_INTERNAL_CALL_SITE(icall::Component_GetComponentFastPath);
    REDER_INTERNAL_CALL_SITE(icall::Component_GetComponentsForListInternal);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Behaviour, "RederEngine", "Behaviour")
    REDER_METHOD(get_enabled);
    REDER_METHOD(set_enabled);
    REDER_METHOD(get_isActiveAndEnabled);
    REDER_INTERNAL_CALL_SITE(icall::Behaviour_get_enabled);
    REDER_INTERNAL_CALL_SITE(icall::Behaviour_set_enabled);
    REDER_INTERNAL_CALL_SITE(icall::Behaviour_get_isActiveAndEnabled);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MonoBehaviour, "RederEngine", "MonoBehaviour")
    REDER_METHOD_SIGNATURE(IsInvoking, bool());
    REDER_METHOD_SIGNATURE(CancelInvoke, void());
    REDER_METHOD(Invoke);
    REDER_METHOD(InvokeRepeating);
    REDER_METHOD_SIGNATURE(CancelInvoke, void(Ref<System::String>));
    REDER_METHOD_SIGNATURE(IsInvoking, bool(Ref<System::String>));
    REDER_METHOD_SIGNATURE(StartCoroutine, Ref<Coroutine>(Ref<System::Collections::IEnumerator>));
    REDER_METHOD(StartCoroutine_Auto);
    REDER_METHOD_SIGNATURE(StartCoroutine, Ref<Coroutine>(Ref<System::String>));
    REDER_METHOD_SIGNATURE(StartCoroutine, Ref<Coroutine>(Ref<System::String>, Ref<System::Object>));
    REDER_METHOD_SIGNATURE(StopCoroutine, void(Ref<System::Collections::IEnumerator>));
    REDER_METHOD_SIGNATURE(StopCoroutine, void(Ref<Coroutine>));
    REDER_METHOD_SIGNATURE(StopCoroutine, void(Ref<System::String>));
    REDER_METHOD(StopAllCoroutines);
    REDER_METHOD(get_useGUILayout);
    REDER_METHOD(set_useGUILayout);
    REDER_METHOD(print);
    REDER_METHOD(GetScriptClassName);
    REDER_METHOD(IsObjectMonoBehaviour);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_Internal_IsInvokingAll);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_Internal_CancelInvokeAll);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_InvokeDelayed);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_CancelInvoke);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_IsInvoking);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_GetScriptClassName);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_StartCoroutineManaged);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_StartCoroutineManaged2);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_StopCoroutine);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_StopCoroutineManaged);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_StopCoroutineFromEnumeratorManaged);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_StopAllCoroutines);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_get_useGUILayout);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_set_useGUILayout);
    REDER_INTERNAL_CALL_SITE(icall::MonoBehaviour_IsObjectMonoBehaviour);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScriptableObject, "RederEngine", "ScriptableObject")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(CreateInstance);
    REDER_INTERNAL_CALL_SITE(icall::ScriptableObject_CreateScriptableObject);
    REDER_INTERNAL_CALL_SITE(icall::ScriptableObject_CreateScriptableObjectInstanceFromType);
REDER_CLASS_END()
} // namespace RederEngine
