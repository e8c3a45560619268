#include "engine/scripting/bindings/core/CoreBindings.h"

#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/objects/StructureStamp.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/services/ComponentQueries.h"
#include "engine/scripting/services/ScriptMessaging.h"

namespace gameobject_bindings
{
System::Type* AsType(System::Object* type)
{
    return reinterpret_cast<System::Type*>(type);
}

void StoreInResultSlot(void* resultSlotEnd, System::Object* result)
{
    reinterpret_cast<System::Object**>(resultSlotEnd)[-1] = result;
}

System::Object* RunComponentQuery(const ComponentQuery& query)
{
    System::Exception* exception = nullptr;
    System::Object* result = QueryComponentsForScript(query, &exception);
    RaiseExceptionSlot(exception);
    return result;
}

// Component

System::Object* ComponentGetTransform(System::Object* self)
{
    GameObject* gameObject = GetNativeSelf<Reder::Component>(self).GetGameObjectPtr();
    if (gameObject == nullptr)
        ThrowManagedException(MakeRederException("The component is not attached to any game object!"));
    return ToManaged(gameObject->GetTransform());
}

System::Object* ComponentGetGameObject(System::Object* self)
{
    return ToManaged(GetNativeSelf<Reder::Component>(self).GetGameObjectPtr());
}

uint64_t ComponentGetComponentListStamp(System::Object* self)
{
    const GameObject* gameObject = GetNativeSelf<Reder::Component>(self).GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetComponentListStamp() : 0;
}

void ComponentGetComponentFastPath(System::Object* self, System::Object* type, void* resultSlotEnd)
{
    GameObject* gameObject = GetNativeSelf<Reder::Component>(self).GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        StoreInResultSlot(resultSlotEnd, nullptr);
        ThrowManagedException(MakeNullReferenceException());
    }
    StoreInResultSlot(resultSlotEnd, GetComponentFastPathForScript(*gameObject, AsType(type)));
}

void ComponentGetComponentsForListInternal(System::Object* self, System::Object* type, System::Object* resultList)
{
    GameObject* gameObject = GetNativeSelf<Reder::Component>(self).GetGameObjectPtr();
    // A component without a GameObject has no components to list.
    if (gameObject == nullptr)
        return;
    ComponentQuery query;
    query.gameObject = gameObject;
    query.type = AsType(type);
    query.resultList = resultList;
    query.single = 0;
    query.typedResult = 0;
    RunComponentQuery(query);
}

// GameObject

System::Object* GetComponentFromType(System::Object* self, System::Object* type)
{
    return RunComponentQuery(MakeGetComponentQuery(GetNativeSelf<GameObject>(self), AsType(type)));
}

void GameObjectGetComponentFastPath(System::Object* self, System::Object* type, void* resultSlotEnd)
{
    StoreInResultSlot(resultSlotEnd, GetComponentFastPathForScript(GetNativeSelf<GameObject>(self), AsType(type)));
}

System::Object* GameObjectGetComponentInChildren(System::Object* self, System::Object* type, bool includeInactive)
{
    ComponentQuery query = MakeGetComponentQuery(GetNativeSelf<GameObject>(self), AsType(type));
    query.recursive = 1;
    query.includeInactive = includeInactive ? 1 : 0;
    return RunComponentQuery(query);
}

System::Object* GameObjectGetComponentInParent(System::Object* self, System::Object* type)
{
    ComponentQuery query = MakeGetComponentQuery(GetNativeSelf<GameObject>(self), AsType(type));
    query.recursive = 1;
    query.includeInactive = 0;
    query.reverse = 1;
    return RunComponentQuery(query);
}

System::Object* GameObjectGetComponentsInternal(System::Object* self, System::Object* type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                                bool includeInactive, bool reverse, System::Object* resultList)
{
    ComponentQuery query = MakeGetComponentQuery(GetNativeSelf<GameObject>(self), AsType(type));
    query.resultList = resultList;
    query.recursive = recursive ? 1 : 0;
    query.single = 0;
    query.includeInactive = includeInactive ? 1 : 0;
    query.reverse = reverse ? 1 : 0;
    query.typedResult = useSearchTypeAsArrayReturnType ? 1 : 0;
    return RunComponentQuery(query);
}

System::Object* GameObjectAddComponentWithType(System::Object* self, System::Object* type)
{
    GameObject& gameObject = GetNativeSelf<GameObject>(self);
    return ToManaged(MonoAddComponentWithType(gameObject, type != nullptr ? ManagedClassFromTypeObject(type) : nullptr));
}

System::Object* GameObjectGetTransform(System::Object* self)
{
    return ToManaged(GetNativeSelf<GameObject>(self).GetTransform());
}

int32_t GameObjectGetLayer(System::Object* self)
{
    return int32_t(GetNativeSelf<GameObject>(self).GetLayer());
}

void GameObjectSetLayer(System::Object* self, int32_t layer)
{
    GetNativeSelf<GameObject>(self).SetLayer(uint32_t(layer));
}

void GameObjectSetActive(System::Object* self, bool active)
{
    GetNativeSelf<GameObject>(self).SetSelfActive(active);
}

bool GameObjectGetActiveSelf(System::Object* self)
{
    return GetNativeSelf<GameObject>(self).IsSelfActive();
}

bool GameObjectGetActiveInHierarchy(System::Object* self)
{
    return GetNativeSelf<GameObject>(self).IsActive();
}

void GameObjectSendMessage(System::Object* self, ManagedStringRef methodName, System::Object* value, int32_t options)
{
    GameObject& gameObject = GetNativeSelf<GameObject>(self);
    ManagedStringArgument name(methodName);
    Scripting::SendScriptingMessage(gameObject, name.Text().c_str(), value, options);
}

void GameObjectBroadcastMessage(System::Object* self, ManagedStringRef methodName, System::Object* value, int32_t options)
{
    GameObject& gameObject = GetNativeSelf<GameObject>(self);
    ManagedStringArgument name(methodName);
    Scripting::BroadcastScriptingMessage(gameObject, name.Text().c_str(), value, options);
}

void GameObjectCreateGameObject(System::Object* self, ManagedStringRef name)
{
    ManagedStringArgument text(name);
    GameObject* gameObject = CreateGameObjectForScripts(text.CString());
    BindManagedObjectToNative(self, gameObject);
}

System::Object* GameObjectFind(ManagedStringRef name)
{
    ManagedStringArgument path(name);
    Transform* found = FindGameObjectTransformByPath(path.CString());
    return found != nullptr ? ToManaged(found->GetGameObjectPtr()) : nullptr;
}

// Behaviour

bool BehaviourGetEnabled(System::Object* self)
{
    return GetNativeSelf<Behaviour>(self).GetEnabled();
}

void BehaviourSetEnabled(System::Object* self, bool enabled)
{
    GetNativeSelf<Behaviour>(self).SetEnabled(enabled);
}

bool BehaviourGetIsActiveAndEnabled(System::Object* self)
{
    return GetNativeSelf<Behaviour>(self).IsAddedToManager();
}
} // namespace gameobject_bindings

Transform* FindGameObjectTransformByPath(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    return Transform::FindTransformByPath(path);
}

void RegisterComponentInternalCalls()
{
    using namespace gameobject_bindings;
    RegisterInternalCall<icall::Component_get_transform>(&ComponentGetTransform);
    RegisterInternalCall<icall::Component_get_gameObject>(&ComponentGetGameObject);
    RegisterInternalCall<icall::Component_GetComponentFastPath>(&ComponentGetComponentFastPath);
    RegisterInternalCall<icall::Component_GetComponentsForListInternal>(&ComponentGetComponentsForListInternal);
    RegisterInternalCall<icall::Component_GetComponentListStamp>(&ComponentGetComponentListStamp);
}

void RegisterGameObjectInternalCalls()
{
    using namespace gameobject_bindings;
    RegisterInternalCall<icall::GameObject_GetStructureStampLocation>(&GetStructureStampLocation);
    RegisterInternalCall<icall::GameObject_GetComponent>(&GetComponentFromType);
    RegisterInternalCall<icall::GameObject_GetComponentFastPath>(&GameObjectGetComponentFastPath);
    RegisterInternalCall<icall::GameObject_GetComponentInChildren>(&GameObjectGetComponentInChildren);
    RegisterInternalCall<icall::GameObject_GetComponentInParent>(&GameObjectGetComponentInParent);
    RegisterInternalCall<icall::GameObject_GetComponentsInternal>(&GameObjectGetComponentsInternal);
    RegisterInternalCall<icall::GameObject_Internal_AddComponentWithType>(&GameObjectAddComponentWithType);
    RegisterInternalCall<icall::GameObject_get_transform>(&GameObjectGetTransform);
    RegisterInternalCall<icall::GameObject_get_layer>(&GameObjectGetLayer);
    RegisterInternalCall<icall::GameObject_set_layer>(&GameObjectSetLayer);
    RegisterInternalCall<icall::GameObject_SetActive>(&GameObjectSetActive);
    RegisterInternalCall<icall::GameObject_get_activeSelf>(&GameObjectGetActiveSelf);
    RegisterInternalCall<icall::GameObject_get_activeInHierarchy>(&GameObjectGetActiveInHierarchy);
    RegisterInternalCall<icall::GameObject_SendMessage>(&GameObjectSendMessage);
    RegisterInternalCall<icall::GameObject_BroadcastMessage>(&GameObjectBroadcastMessage);
    RegisterInternalCall<icall::GameObject_Internal_CreateGameObject>(&GameObjectCreateGameObject);
    RegisterInternalCall<icall::GameObject_Find>(&GameObjectFind);
}

void RegisterBehaviourInternalCalls()
{
    using namespace gameobject_bindings;
    RegisterInternalCall<icall::Behaviour_get_enabled>(&BehaviourGetEnabled);
    RegisterInternalCall<icall::Behaviour_set_enabled>(&BehaviourSetEnabled);
    RegisterInternalCall<icall::Behaviour_get_isActiveAndEnabled>(&BehaviourGetIsActiveAndEnabled);
}
