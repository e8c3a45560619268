#include "engine/objects/GameObjectQueries.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/Transform.h"

namespace
{
constexpr uint16_t kMainCameraTag = 5; // "MainCamera"

GameObject* ParentGameObjectOf(const GameObject& gameObject)
{
    Transform* transform = gameObject.GetTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}

GameObject* GameObjectOf(Object* object)
{
    if (GameObject* gameObject = ObjectCast<GameObject>(object))
        return gameObject;
    Reder::Component* component = ObjectCast<Reder::Component>(object);
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}
} // namespace

int32_t CountComponentsOfType(const GameObject& gameObject, const TypeRecord* type)
{
    int32_t count = 0;
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (IsDerivedFrom(uint32_t(gameObject.GetComponentPairAtIndex(i).typeIndex), type))
            ++count;
    return count;
}

Reder::Component* GetComponentInParent(const GameObject& gameObject, const TypeRecord* type)
{
    for (const GameObject* current = &gameObject; current != nullptr; current = ParentGameObjectOf(*current))
        if (Reder::Component* component = current->QueryComponentByType(type))
            return component;
    return nullptr;
}

void GetComponentsInChildren(const GameObject& gameObject, bool includeInactive, const TypeRecord* type, dynamic_array<Reder::Component*>& out)
{
    if (includeInactive || gameObject.IsActive())
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
            if (IsDerivedFrom(uint32_t(gameObject.GetComponentPairAtIndex(i).typeIndex), type))
                out.push_back(&gameObject.GetComponentAtIndex(i));
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return;
    for (int32_t i = 0; i < transform->GetChildrenCount(); ++i)
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            GetComponentsInChildren(*child, includeInactive, type, out);
}

Reder::Component* FindComponentOfScriptClass(const GameObject& gameObject, const TypeRecord* type, const ManagedClass* scriptClass)
{
    if (!HasTypeAttribute(GetManagedObjectHostAttributeSet(), type))
        return gameObject.QueryComponentByType(type);
    IScriptingBridge* bridge = GetScriptingBridgeInterface();
    if (scriptClass == nullptr || bridge == nullptr)
        return nullptr;
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Reder::Component& component = gameObject.GetComponentAtIndex(i);
        ManagedClass* componentClass = bridge->GetScriptClassOf(component);
        if (componentClass != nullptr && bridge->IsSubclassOf(*componentClass, *scriptClass))
            return &component;
    }
    return nullptr;
}

void SendMessageToAllActiveGameObjects(const MessageId& message, const MessageData& data)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectInstanceIDsOfType(TypeOf<GameObject>(), ids, false);
    for (InstanceID id : ids)
    {
        if (!IsRegisteredInstanceID(id))
            continue;
        GameObject* gameObject = ObjectCast<GameObject>(ResolveInstanceID(id));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessage(message, data);
    }
}

void CollectActiveGameObjectsWithTag(uint16_t tag, dynamic_array<GameObject*>& out)
{
    GameObjectListNode* list = GameObject::GetActiveTaggedList();
    if (list == nullptr)
        return;
    for (GameObjectListNode* node = list->next; node != list; node = node->next)
        if (node->owner->GetTag() == tag)
            out.push_back(node->owner);
}

Reder::Component* FindMainCamera()
{
    const TypeRecord* cameraType = FindTypeByName("Camera");
    if (cameraType == nullptr)
        return nullptr;
    dynamic_array<GameObject*> tagged(kMemTempAlloc);
    CollectActiveGameObjectsWithTag(kMainCameraTag, tagged);
    for (GameObject* gameObject : tagged)
        for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Reder::Component& component = gameObject->GetComponentAtIndex(i);
            if (component.IsOfType(cameraType) && component.GetEnabled())
                return &component;
        }
    return nullptr;
}

void ResetObjectCompletely(Object& object)
{
    object.ResetToDefaults();
    object.ResetFromSurroundings();
    object.AwakeAfterLoad(kAwakeDefault);
}

Transform* GetTransformOf(Object* object)
{
    GameObject* gameObject = GameObjectOf(object);
    return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
}

core::string GetObjectDisplayName(Object* object)
{
    if (object == nullptr)
        return core::string("null");
    IScriptingBridge* bridge = GetScriptingBridgeInterface();
    Reder::Component* component = ObjectCast<Reder::Component>(object);
    ManagedClass* scriptClass = bridge != nullptr && component != nullptr ? bridge->GetScriptClassOf(*component) : nullptr;
    if (scriptClass != nullptr)
        return FormatString("%s (%s)", object->GetName(), bridge->GetClassName(*scriptClass));
    return FormatString("%s (RederEngine.%s)", object->GetName(), object->GetType()->className);
}

core::string GetSceneHierarchyPath(Object* object)
{
    Transform* transform = GetTransformOf(object);
    if (transform == nullptr)
        return core::string(kMemTempAlloc);
    core::string path = Transform::CalculateTransformPath(*transform, nullptr);
    core::string result(kMemTempAlloc);
    result = path;
    return result;
}

core::string FormatSceneHierarchyPath(Object* object)
{
    core::string path = GetSceneHierarchyPath(object);
    if (path.empty())
        return path;
    return FormatString("Scene hierarchy path \"%s\"", path.c_str());
}
