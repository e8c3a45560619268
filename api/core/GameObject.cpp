#include "api/core/GameObject.h"

#include "api/core/Transform.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void GameObject::ctor()
{
    InternalCall<icall::GameObject_Internal_CreateGameObject>()(this, {nullptr});
}

void GameObject::ctor(Ref<System::String> name)
{
    InternalCall<icall::GameObject_Internal_CreateGameObject>()(this, {name.Get()});
}

void GameObject::ctor(Ref<System::String> name, Ref<System::Array<System::Type>> components)
{
    InternalCall<icall::GameObject_Internal_CreateGameObject>()(this, {name.Get()});
    for (const Ref<System::Type>& type : *components)
        Internal_AddComponentWithType(type);
}

Ref<Component> GameObject::AddComponent(Ref<System::Type> componentType)
{
    return Internal_AddComponentWithType(componentType);
}

Ref<Component> GameObject::Internal_AddComponentWithType(Ref<System::Type> componentType)
{
    return static_cast<Component*>(InternalCall<icall::GameObject_Internal_AddComponentWithType>()(this, componentType.Get()));
}

Ref<Component> GameObject::GetComponent(Ref<System::Type> type)
{
    return static_cast<Component*>(InternalCall<icall::GameObject_GetComponent>()(this, type.Get()));
}

Ref<Component> GameObject::GetComponentInChildren(Ref<System::Type> type, bool includeInactive)
{
    return static_cast<Component*>(InternalCall<icall::GameObject_GetComponentInChildren>()(this, type.Get(), includeInactive));
}

Ref<Component> GameObject::GetComponentInParent(Ref<System::Type> type)
{
    return static_cast<Component*>(InternalCall<icall::GameObject_GetComponentInParent>()(this, type.Get()));
}

void GameObject::GetComponentFastPath(Ref<System::Type> type, void* resultSlotEnd)
{
    InternalCall<icall::GameObject_GetComponentFastPath>()(this, type.Get(), resultSlotEnd);
}

Ref<System::Object> GameObject::GetComponentsInternal(Ref<System::Type> type, bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive,
                                                      bool reverse, Ref<System::Object> resultList)
{
    return InternalCall<icall::GameObject_GetComponentsInternal>()(this, type.Get(), useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse,
                                                                    resultList.Get());
}

Ref<Transform> GameObject::get_transform()
{
    return static_cast<Transform*>(InternalCall<icall::GameObject_get_transform>()(this));
}

int32_t GameObject::get_layer()
{
    return InternalCall<icall::GameObject_get_layer>()(this);
}

void GameObject::set_layer(int32_t value)
{
    InternalCall<icall::GameObject_set_layer>()(this, value);
}

void GameObject::SetActive(bool value)
{
    InternalCall<icall::GameObject_SetActive>()(this, value);
}

bool GameObject::get_activeSelf()
{
    return InternalCall<icall::GameObject_get_activeSelf>()(this);
}

bool GameObject::get_activeInHierarchy()
{
    return InternalCall<icall::GameObject_get_activeInHierarchy>()(this);
}

void GameObject::SendMessage(Ref<System::String> methodName, Ref<System::Object> value, int32_t options)
{
    InternalCall<icall::GameObject_SendMessage>()(this, {methodName.Get()}, value.Get(), options);
}

void GameObject::SendMessage(Ref<System::String> methodName, Ref<System::Object> value)
{
    SendMessage(methodName, value, 0);
}

void GameObject::BroadcastMessage(Ref<System::String> methodName, Ref<System::Object> value, int32_t options)
{
    InternalCall<icall::GameObject_BroadcastMessage>()(this, {methodName.Get()}, value.Get(), options);
}

void GameObject::BroadcastMessage(Ref<System::String> methodName, Ref<System::Object> value)
{
    BroadcastMessage(methodName, value, 0);
}

Ref<GameObject> GameObject::Find(Ref<System::String> name)
{
    return static_cast<GameObject*>(InternalCall<icall::GameObject_Find>()({name.Get()}));
}

REDER_CLASS_BEGIN(GameObject, "RederEngine", "GameObject")
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::Array<System::Type>>));
    REDER_METHOD_SIGNATURE(AddComponent, Ref<Component>(Ref<System::Type>));
    REDER_METHOD(Internal_AddComponentWithType);
    REDER_METHOD_SIGNATURE(GetComponent, Ref<Component>(Ref<System::Type>));
    REDER_METHOD_SIGNATURE(GetComponentInChildren, Ref<Component>(Ref<System::Type>, bool));
    REDER_METHOD_SIGNATURE(GetComponentInParent, Ref<Component>(Ref<System::Type>));
    REDER_METHOD(GetComponentFastPath);
    REDER_METHOD(GetComponentsInternal);
    REDER_METHOD(get_transform);
    REDER_METHOD(get_layer);
    REDER_METHOD(set_layer);
    REDER_METHOD(SetActive);
    REDER_METHOD(get_activeSelf);
    REDER_METHOD(get_activeInHierarchy);
    REDER_METHOD_SIGNATURE(SendMessage, void(Ref<System::String>, Ref<System::Object>, int32_t));
    REDER_METHOD_SIGNATURE(SendMessage, void(Ref<System::String>, Ref<System::Object>));
    REDER_METHOD_SIGNATURE(BroadcastMessage, void(Ref<System::String>, Ref<System::Object>, int32_t));
    REDER_METHOD_SIGNATURE(BroadcastMessage, void(Ref<System::String>, Ref<System::Object>));
    REDER_METHOD(Find);
    REDER_METHOD(get_gameObject);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_Internal_CreateGameObject);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_Internal_AddComponentWithType);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_GetComponent);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_GetComponentInChildren);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_GetComponentInParent);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_GetComponentFastPath);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_GetComponentsInternal);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_get_transform);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_get_layer);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_set_layer);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_SetActive);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_get_activeSelf);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_get_activeInHierarchy);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_SendMessage);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_BroadcastMessage);
    REDER_INTERNAL_CALL_SITE(icall::GameObject_Find);
REDER_CLASS_END()
} // namespace RederEngine
