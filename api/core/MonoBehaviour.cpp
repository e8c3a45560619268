#include "api/core/MonoBehaviour.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/MonoBehaviourABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
namespace
{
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

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<System::Collections::IEnumerator> routine)
{
    System::Object* enumerator = routine.Get() ? ManagedObjectStart(routine.Get()) : nullptr;
    return AsCoroutine(InternalCall<icall::MonoBehaviour_StartCoroutineManaged2>()(this, enumerator));
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<System::String> methodName)
{
    return StartCoroutine(methodName, nullptr);
}

Ref<Coroutine> MonoBehaviour::StartCoroutine(Ref<System::String> methodName, Ref<System::Object> value)
{
    return AsCoroutine(InternalCall<icall::MonoBehaviour_StartCoroutineManaged>()(this, {methodName.Get()}, value.Get()));
}

void MonoBehaviour::StopCoroutine(Ref<System::Collections::IEnumerator> routine)
{
    System::Object* enumerator = routine.Get() ? ManagedObjectStart(routine.Get()) : nullptr;
    InternalCall<icall::MonoBehaviour_StopCoroutineFromEnumeratorManaged>()(this, enumerator);
}

void MonoBehaviour::StopCoroutine(Ref<Coroutine> routine)
{
    InternalCall<icall::MonoBehaviour_StopCoroutineManaged>()(this, routine.Get() ? routine->m_Ptr : nullptr);
}

void MonoBehaviour::StopCoroutine(Ref<System::String> methodName)
{
    InternalCall<icall::MonoBehaviour_StopCoroutine>()(this, {methodName.Get()});
}

void MonoBehaviour::StopAllCoroutines()
{
    InternalCall<icall::MonoBehaviour_StopAllCoroutines>()(this);
}

bool MonoBehaviour::get_useGUILayout()
{
    return InternalCall<icall::MonoBehaviour_get_useGUILayout>()(this);
}

void MonoBehaviour::set_useGUILayout(bool value)
{
    InternalCall<icall::MonoBehaviour_set_useGUILayout>()(this, value);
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
    REDER_METHOD_SIGNATURE(StartCoroutine, Ref<Coroutine>(Ref<System::Collections::IEnumerator>));
    REDER_METHOD_SIGNATURE(StartCoroutine, Ref<Coroutine>(Ref<System::String>));
    REDER_METHOD_SIGNATURE(StartCoroutine, Ref<Coroutine>(Ref<System::String>, Ref<System::Object>));
    REDER_METHOD_SIGNATURE(StopCoroutine, void(Ref<System::Collections::IEnumerator>));
    REDER_METHOD_SIGNATURE(StopCoroutine, void(Ref<Coroutine>));
    REDER_METHOD_SIGNATURE(StopCoroutine, void(Ref<System::String>));
    REDER_METHOD(StopAllCoroutines);
    REDER_METHOD(get_useGUILayout);
    REDER_METHOD(set_useGUILayout);
    REDER_METHOD(IsObjectMonoBehaviour);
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
REDER_CLASS_END()
} // namespace RederEngine
