#include "engine/objects/GameObjectUtility.h"
#include <cstring>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/BatchDelete.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/SceneManagerInterface.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/Transform.h"

namespace
{
constexpr int32_t kScriptComponentPersistentTypeID = 114;
const char kMultipleDestroyMessage[] = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char kActivatingGameObjectMessage[] = "Cannot destroy GameObject while it is being activated or deactivated.";

struct PendingComponent
{
    const TypeRecord* type;
    ManagedClass* scriptClass;
};
typedef dynamic_array<PendingComponent> PendingComponents;

bool IsScriptHost(const TypeRecord* type)
{
    return HasTypeAttribute(GetManagedObjectHostAttributeSet(), type);
}

bool IsScriptComponent(const Reder::Component& component)
{
    return IsScriptHost(component.GetType());
}

bool AnyPendingInRange(const PendingComponents& pending, const TypeRecord* type)
{
    for (const PendingComponent& entry : pending)
        if (entry.type->IsDerivedFrom(type))
            return true;
    return false;
}

// The managed class that stands for a component class: its script, else the native class's.
ManagedClass* ManagedClassOf(IScriptingBridge& bridge, const TypeRecord* type, ManagedClass* scriptClass)
{
    return scriptClass != nullptr ? scriptClass : bridge.GetManagedClassOfNativeType(type->className);
}

bool CoveredBy(IScriptingBridge& bridge, ManagedClass* managedClass, const ManagedClass& required)
{
    return managedClass != nullptr && bridge.IsSubclassOf(*managedClass, required);
}

bool FindComponentsToAdd(GameObject& gameObject, const TypeRecord* type, ManagedClass* scriptClass, PendingComponents& output,
                         PendingComponents& pending, core::string& error);

// A required class that the GameObject lacks: an abstract one cannot be added for the caller.
bool AddRequiredClass(GameObject& gameObject, const TypeRecord* required, ManagedClass* scriptClass, PendingComponents& output,
                      PendingComponents& pending, core::string& error)
{
    if (!required->isAbstract)
        return FindComponentsToAdd(gameObject, required, scriptClass, output, pending, error);
    dynamic_array<const TypeRecord*> concrete(kMemTempAlloc);
    FindAllDerivedClasses(required, concrete, true);
    core::string names(kMemTempAlloc);
    for (size_t i = 0; i < concrete.size(); ++i)
    {
        if (i != 0)
            names += " or ";
        names += "'";
        names += concrete[i]->className;
        names += "'";
    }
    error = FormatString("Adding component failed. Add required component of type %s to the game object '%s' first.", names.c_str(),
                         gameObject.GetName());
    return false;
}

const char* ScriptStatusError(int32_t status)
{
    switch (status)
    {
        case kScriptNameMismatch:
            return "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!";
        case kScriptInterface:
            return "Can't add script behaviour %s. The script can't be an interface!";
        case kScriptAbstract:
            return "Can't add script behaviour %s. The script class can't be abstract!";
        case kScriptCompiling:
            return "Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.";
        case kScriptGeneric:
            return "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
        default:
            return "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
    }
}

bool CheckScriptRules(GameObject& gameObject, ManagedClass* scriptClass, PendingComponents& output, PendingComponents& pending, core::string& error)
{
    IScriptingBridge* bridge = GetScriptingBridgeInterface();
    if (bridge == nullptr || scriptClass == nullptr)
        return true;
    int32_t status = kScriptUsable;
    const char* scriptName = "";
    if (bridge->GetScriptAsset(*scriptClass, status, scriptName) && status != kScriptUsable)
    {
        error = FormatString(ScriptStatusError(status), scriptName);
        return false;
    }

    if (const ManagedClass* single = bridge->GetSingleInstanceClass(*scriptClass))
    {
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            ManagedClass* existing = bridge->GetScriptClassOf(gameObject.GetComponentAtIndex(i));
            if (existing == nullptr || !bridge->IsSubclassOf(*existing, *single))
                continue;
            const char* newName = bridge->GetClassName(*scriptClass);
            const char* existingName = bridge->GetClassName(*existing);
            if (existing == single)
                error = FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!", newName, gameObject.GetName(),
                                     existingName);
            else
                error = FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!\nA GameObject can only contain one '%s' component.",
                                     newName, gameObject.GetName(), existingName, bridge->GetClassName(*single));
            return false;
        }
    }

    dynamic_array<ManagedClass*> requiredClasses(kMemTempAlloc);
    bridge->GetRequiredClasses(*scriptClass, requiredClasses);
    for (ManagedClass* required : requiredClasses)
    {
        bool present = false;
        for (const PendingComponent& entry : pending)
            present = present || CoveredBy(*bridge, ManagedClassOf(*bridge, entry.type, entry.scriptClass), *required);
        for (int32_t i = 0; i < gameObject.GetComponentCount() && !present; ++i)
        {
            present = bridge->IsComponentOfManagedClass(gameObject.GetComponentAtIndex(i), *required);
        }
        if (present)
            continue;
        const char* nameSpace = bridge->GetClassNamespace(*required);
        bool engineNamespace = core::string(nameSpace).compare("RederEngine", true) == 0 || std::strncmp(nameSpace, "RederEngine.", 12) == 0;
        const TypeRecord* native = engineNamespace ? FindTypeByName(bridge->GetClassName(*required)) : nullptr;
        if (native != nullptr && native->IsDerivedFrom(TypeOf<Reder::Component>()))
        {
            if (!AddRequiredClass(gameObject, native, nullptr, output, pending, error))
                return false;
            continue;
        }
        int32_t requiredStatus;
        const char* requiredName;
        if (!bridge->GetScriptAsset(*required, requiredStatus, requiredName))
            continue;
        const TypeRecord* scriptType = FindTypeByPersistentTypeID(kScriptComponentPersistentTypeID);
        if (scriptType != nullptr && !AddRequiredClass(gameObject, scriptType, required, output, pending, error))
            return false;
    }
    return true;
}

bool FindComponentsToAdd(GameObject& gameObject, const TypeRecord* type, ManagedClass* scriptClass, PendingComponents& output,
                         PendingComponents& pending, core::string& error)
{
    if (gameObject.IsBeingDestroyed())
    {
        error = "Can't add component to object that is being destroyed.";
        return false;
    }
    if (!type->IsDerivedFrom(TypeOf<Reder::Component>()))
    {
        error = FormatString("Can't add component because '%s' is not derived from Component.", type->className);
        return false;
    }
    const dynamic_array<const TypeRecord*>& conflicting = GetConflictingComponents(type);
    for (const TypeRecord* excluded : conflicting)
        if (Reder::Component* existing = gameObject.QueryComponentByType(excluded))
        {
            error = FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!", type->className,
                                 gameObject.GetName(), existing->GetType()->className);
            return false;
        }
    for (const TypeRecord* excluded : conflicting)
        if (AnyPendingInRange(pending, excluded))
        {
            error = FormatString("Can't add component '%s' to %s because it conflicts with the '%s' derived component!", type->className,
                                 gameObject.GetName(), excluded->className);
            return false;
        }
    if (gameObject.QueryComponentByType(type) != nullptr && !AllowsMultipleComponents(type))
    {
        error = FormatString("Can't add component '%s' to %s because such a component is already added to the game object!", type->className,
                             gameObject.GetName());
        return false;
    }
    if (type->isAbstract)
    {
        error = FormatString("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.",
                             type->className, type->className);
        return false;
    }
    pending.push_back(PendingComponent{type, scriptClass});
    for (const TypeRecord* required : GetRequiredComponents(type))
    {
        if (gameObject.QueryComponentByType(required) != nullptr || AnyPendingInRange(pending, required))
            continue;
        if (!AddRequiredClass(gameObject, required, nullptr, output, pending, error))
            return false;
    }
    if (IsScriptHost(type) && !CheckScriptRules(gameObject, scriptClass, output, pending, error))
        return false;
    output.push_back(PendingComponent{type, scriptClass});
    return true;
}

Reder::Component* ProduceComponent(const TypeRecord* type)
{
    Object* object = ProduceObject(TypeOf<Reder::Component>(), type, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->ResetToDefaults();
    return static_cast<Reder::Component*>(object);
}

Reder::Component* AddComponentInternal(GameObject& gameObject, const TypeRecord* type, ManagedClass* scriptClass, core::string& error)
{
    if (type == TypeOf<Transform>() && gameObject.QueryComponentExactType(type) != nullptr)
    {
        error += FormatString("Can't add a %s component because one is already added.", type->className);
        return nullptr;
    }
    Reder::Component* component = ProduceComponent(type);
    if (component == nullptr)
    {
        error += FormatString("Failure to create component of type '%s' (0x%08X)", type->className, uint32_t(type->persistentTypeID));
        return nullptr;
    }
    InstanceID id = component->GetInstanceID();
    if (type->IsDerivedFrom(TypeOf<Transform>()))
    {
        Transform& transform = static_cast<Transform&>(*component);
        if (gameObject.GetTransform() != nullptr)
        {
            gameObject.ReplaceTransform(transform);
            transform.ExtraHook();
        }
        else
        {
            gameObject.AddComponentAtFront(transform);
            transform.ResetToDefaults();
            transform.ResetFromSurroundings();
        }
    }
    else
    {
        gameObject.AddComponentToList(*component);
        IScriptingBridge* bridge = GetScriptingBridgeInterface();
        if (scriptClass != nullptr && bridge != nullptr)
        {
            bridge->BindScript(*component, *scriptClass);
            if (!IsRegisteredInstanceID(id))
                return nullptr;
        }
        component->ResetToDefaults();
        component->ResetFromSurroundings();
        if (!IsRegisteredInstanceID(id))
            return nullptr;
    }
    gameObject.SendMessage(kOnDidAddComponent, MessageData{TypeOf<Reder::Component>(), component});
    component->AwakeAfterLoad(kAwakeAfterCreation);
    return component;
}

// The name a removal refusal gives a component.
core::string RefusalNameOf(Reder::Component& component)
{
    IScriptingBridge* bridge = GetScriptingBridgeInterface();
    ManagedClass* scriptClass = bridge != nullptr ? bridge->GetScriptClassOf(component) : nullptr;
    if (scriptClass != nullptr)
        return core::string(bridge->GetClassName(*scriptClass)) + " (Script)";
    return core::string(component.GetType()->className);
}

bool CanStandIn(Reder::Component& candidate, Reder::Component& component, IScriptingBridge* bridge)
{
    if (IsScriptComponent(component) && bridge != nullptr)
        return IsScriptComponent(candidate) && bridge->GetScriptClassOf(candidate) == bridge->GetScriptClassOf(component);
    return candidate.GetType() == component.GetType();
}

bool CanDestroyComponent(Reder::Component& component, bool skipRemoveCheck)
{
    IScriptingBridge* bridge = GetScriptingBridgeInterface();
    if (bridge != nullptr && IsScriptComponent(component) && bridge->IsScriptBeingDestroyed(component))
    {
        ErrorString(kMultipleDestroyMessage);
        return false;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        return true;
    if ((GetExecutionRestrictions() & kRestrictImmediateDestroy) != 0)
    {
        ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or "
                          "OnValidate. You must use Destroy instead.",
                          component.GetInstanceID());
        return false;
    }
    if (gameObject->IsBeingDestroyed())
    {
        ErrorString(kMultipleDestroyMessage);
        return false;
    }
    if ((gameObject->GetActivationState() & kActivationInProgress) != 0)
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject->GetInstanceID());
        return false;
    }
    core::string error;
    if (!skipRemoveCheck && !CanRemoveComponent(component, error))
    {
        ErrorStringObject(error.c_str(), component.GetInstanceID());
        return false;
    }
    if (component.Is<Transform>())
    {
        const char* className = component.GetType()->className;
        ErrorStringObject(FormatString("Can't destroy %s component of '%s'. If you want to destroy the game object, please call 'Destroy' on the "
                                       "game object instead. Destroying the %s component is not allowed.",
                                       className, gameObject->GetName(), className)
                              .c_str(),
                          component.GetInstanceID());
        return false;
    }
    return true;
}

bool CanDestroyGameObject(GameObject& gameObject)
{
    if ((GetExecutionRestrictions() & kRestrictImmediateDestroy) != 0)
    {
        ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or "
                          "OnValidate. You must use Destroy instead.",
                          gameObject.GetInstanceID());
        return false;
    }
    if (gameObject.IsBeingDestroyed())
    {
        ErrorString(kMultipleDestroyMessage);
        return false;
    }
    if ((gameObject.GetActivationState() & kActivationInProgress) != 0)
    {
        ErrorStringObject(kActivatingGameObjectMessage, gameObject.GetInstanceID());
        return false;
    }
    Transform* transform = gameObject.GetTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    if (parentObject != nullptr && (parentObject->GetActivationState() & (kActivatingWalk | kDeactivatingWalk)) != 0)
    {
        ErrorStringObject("Cannot destroy GameObject while it's parent is being activated or deactivated.", gameObject.GetInstanceID());
        return false;
    }
    return true;
}

// An asset GameObject may list several transforms; each one's children go with it.
template<class Visit>
void ForEachTransform(GameObject& gameObject, Visit visit)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Reder::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.GetType()->IsDerivedFrom(TypeOf<Transform>()))
            visit(static_cast<Transform&>(component));
    }
}

template<class Visit>
void ForEachChildGameObject(GameObject& gameObject, Visit visit)
{
    ForEachTransform(gameObject, [&](Transform& transform) {
        for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
            if (GameObject* child = transform.GetChild(i).GetGameObjectPtr())
                visit(*child);
    });
}

bool RefuseWhileActivating(GameObject& gameObject)
{
    if ((gameObject.GetActivationState() & kActivationInProgress) == 0)
        return false;
    ErrorStringObject(kActivatingGameObjectMessage, gameObject.GetInstanceID());
    return true;
}

// Marks the subtree as being destroyed and warns its components; counts the objects.
void PrepareSubtreeForDestroy(GameObject& gameObject, uint32_t& count)
{
    if (RefuseWhileActivating(gameObject))
        return;
    gameObject.MarkBeingDestroyed();
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        gameObject.GetComponentAtIndex(i).WillDestroyComponent();
    count += uint32_t(gameObject.GetComponentCount()) + 1;
    // A GameObject met again below itself (a second Transform listed under the first) is done.
    ForEachChildGameObject(gameObject, [&](GameObject& child) {
        if (!child.IsBeingDestroyed())
            PrepareSubtreeForDestroy(child, count);
    });
}

void CollectSubtreeForDestroy(GameObject& gameObject, BatchDelete& batch, core::hash_set<const void*>& collected)
{
    if (!collected.insert(&gameObject).second)
        return;
    if (RefuseWhileActivating(gameObject))
        return;
    ForEachChildGameObject(gameObject, [&](GameObject& child) { CollectSubtreeForDestroy(child, batch, collected); });
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        AddToBatchDelete(&gameObject.GetComponentAtIndex(i), batch);
    AddToBatchDelete(&gameObject, batch);
}

void DestroyComponentHighLevel(Reder::Component& component)
{
    InstanceID id = component.GetInstanceID();
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        if (IsRegisteredInstanceID(id))
            DestroyObject(&component);
        return;
    }
    if (gameObject->IsActive())
    {
        component.Deactivate(kDeactivateToDestroyComponent);
        if (!IsRegisteredInstanceID(id))
            return;
    }
    component.WillDestroyComponent();
    if (!IsRegisteredInstanceID(id))
        return;
    int32_t index = gameObject->GetComponentIndex(&component);
    if (index == -1)
        ErrorString("Component Removing internal failure");
    else
        gameObject->RemoveComponentAtIndex(index);
    if (IsRegisteredInstanceID(id))
        DestroyObject(&component);
}

void DestroyGameObjectHighLevel(GameObject& gameObject)
{
    gameObject.Deactivate(kDeactivateToDestroyGameObject);
    uint32_t count = 0;
    PrepareSubtreeForDestroy(gameObject, count);
    ForEachTransform(gameObject, [](Transform& transform) { transform.DetachForDestroy(); });
    if (count == 0)
        return;
    // Children are collected first; a parent's clean-up (a canvas's) still walks them.
    BatchDelete batch = BeginWholeBatchDelete(count);
    core::hash_set<const void*> collected;
    CollectSubtreeForDestroy(gameObject, batch, collected);
    CommitBatchDelete(batch);
}
} // namespace

Reder::Component* AddComponentByName(GameObject& gameObject, const char* name, core::string& error)
{
    const char kPrefix[] = "RederEngine.";
    if (std::strncmp(name, kPrefix, sizeof(kPrefix) - 1) == 0)
        name += sizeof(kPrefix) - 1;
    const TypeRecord* type = FindTypeByName(name);
    if (type != nullptr && type->IsDerivedFrom(TypeOf<Reder::Component>()))
        return AddComponent(gameObject, type, nullptr, error);
    IScriptingBridge* bridge = GetScriptingBridgeInterface();
    ManagedClass* scriptClass = bridge != nullptr ? bridge->FindScriptClass(name) : nullptr;
    const TypeRecord* scriptType = FindTypeByPersistentTypeID(kScriptComponentPersistentTypeID);
    if (scriptClass != nullptr && scriptType != nullptr)
        return AddComponent(gameObject, scriptType, scriptClass, error);
    if (type != nullptr)
        error = FormatString("Can't add component because '%s' is not derived from Component.", name);
    else
        error = FormatString("Can't add component because class '%s' doesn't exist!", name);
    return nullptr;
}

Reder::Component* AddComponent(GameObject& gameObject, const TypeRecord* type, ManagedClass* scriptClass, core::string& error)
{
    PendingComponents output(kMemTempAlloc);
    PendingComponents pending(kMemTempAlloc);
    if (!FindComponentsToAdd(gameObject, type, scriptClass, output, pending, error) || output.empty())
        return nullptr;
    Reder::Component* added = nullptr;
    for (const PendingComponent& entry : output)
        added = AddComponentInternal(gameObject, entry.type, entry.scriptClass, error);
    return added;
}

Reder::Component* AddComponentUnchecked(GameObject& gameObject, const TypeRecord* type)
{
    Reder::Component* component = ProduceComponent(type);
    if (component != nullptr)
        gameObject.AddComponentToList(*component);
    return component;
}

namespace
{
GameObject* NewGameObjectWithComponents(const char* name, bool activate, const uint32_t* hideFlags, std::initializer_list<const char*> componentNames)
{
    GameObject* gameObject = NewObject<GameObject>(kMemBaseObject);
    if (hideFlags != nullptr)
        gameObject->SetHideFlags(*hideFlags);
    gameObject->ResetToDefaults();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeAfterCreation);
    if (activate)
        gameObject->Activate();
    for (const char* componentName : componentNames)
    {
        core::string error;
        if (AddComponentByName(*gameObject, componentName, error) == nullptr)
            ErrorStringObject(error.c_str(), gameObject->GetInstanceID());
    }
    return gameObject;
}
} // namespace

GameObject* CreateGameObject(const char* name, std::initializer_list<const char*> componentNames)
{
    return NewGameObjectWithComponents(name, true, nullptr, componentNames);
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags, std::initializer_list<const char*> componentNames)
{
    return NewGameObjectWithComponents(name, activate, &hideFlags, componentNames);
}

bool CanRemoveComponent(Reder::Component& component, core::string& error)
{
    error.clear();
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return false;
    if (component.GetType() == TypeOf<Transform>())
    {
        error = FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the "
                             "game object instead. Destroying the transform component is not allowed.",
                             gameObject->GetName());
        return false;
    }
    // A Transform-derived component is judged as if a plain Transform took its place.
    const TypeRecord* replacement = component.Is<Transform>() ? TypeOf<Transform>() : nullptr;
    IScriptingBridge* bridge = GetScriptingBridgeInterface();
    core::string dependants(kMemTempAlloc);
    int standIns = 0;
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Reder::Component& other = gameObject->GetComponentAtIndex(i);
        if (CanStandIn(other, component, bridge))
            ++standIns;
        if (&other == &component)
            continue;
        for (const TypeRecord* required : GetRequiredComponents(other.GetType()))
        {
            bool covers = component.IsOfType(required);
            bool replacementCovers = replacement != nullptr && replacement->IsDerivedFrom(required);
            if (!covers || replacementCovers)
                continue;
            if (!dependants.empty())
                dependants += ", ";
            dependants += other.GetType()->className;
            break;
        }
    }
    if (!dependants.empty() && standIns < 2)
    {
        error = FormatString("Can't remove %s because %s depends on it", RefusalNameOf(component).c_str(), dependants.c_str());
        return false;
    }
    return true;
}

bool CanDestroyObject(Object* object, bool skipRemoveCheck)
{
    if (object == nullptr)
        return true;
    if (Reder::Component* component = ObjectCast<Reder::Component>(object))
        return CanDestroyComponent(*component, skipRemoveCheck);
    if (GameObject* gameObject = ObjectCast<GameObject>(object))
        return CanDestroyGameObject(*gameObject);
    IAssetBundle* assetBundles = GetAssetBundleInterface();
    if (assetBundles != nullptr && assetBundles->IsAssetBundleType(object->GetType()))
    {
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle.",
                          object->GetInstanceID());
        return false;
    }
    return true;
}

void DestroyObjectHighLevel(Object* object)
{
    if (object == nullptr)
        return;
    if (Reder::Component* component = ObjectCast<Reder::Component>(object))
    {
        DestroyComponentHighLevel(*component);
        return;
    }
    if (GameObject* gameObject = ObjectCast<GameObject>(object))
    {
        DestroyGameObjectHighLevel(*gameObject);
        return;
    }
    IAssetBundle* assetBundles = GetAssetBundleInterface();
    if (assetBundles != nullptr && assetBundles->IsAssetBundleType(object->GetType()))
        assetBundles->DestroyAssetBundle(*object);
    else
        DestroyObject(object);
}

void DestroyObjectIfAllowed(Object* object, bool skipRemoveCheck)
{
    if (object != nullptr && CanDestroyObject(object, skipRemoveCheck))
        DestroyObjectHighLevel(object);
}

bool CheckDestroyAllowedByHideFlags(Object* object)
{
    if ((object->GetHideFlags() & kHideFlagDontUnload) == 0)
        return true;
    ErrorStringObject(FormatString("Destroying object \"%s\" is not allowed at this time.", object->GetName()).c_str(), object->GetInstanceID());
    return false;
}

void DestroySceneObjectsOnLoad()
{
    double start = GetClock().GetSeconds();
    ISceneManager* manager = GetSceneManagerInterface();
    if (manager != nullptr)
        manager->BeginUnloadingLoadedScenes();

    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<GameObject>(), gameObjects, false);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (Object* object : gameObjects)
        if (!object->IsPersistent() && !IsExcludedFromScene(object))
            ids.push_back(object->GetInstanceID());

    // Roots first: each takes its subtree with it.
    for (InstanceID id : ids)
    {
        GameObject* gameObject = IsRegisteredInstanceID(id) ? ObjectCast<GameObject>(ResolveInstanceID(id)) : nullptr;
        Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
        if (transform != nullptr && transform->GetParent() == nullptr)
            DestroyObjectIfAllowed(gameObject);
    }
    for (InstanceID id : ids)
        if (IsRegisteredInstanceID(id))
            DestroyObjectIfAllowed(ResolveInstanceID(id));

    if (manager != nullptr)
        manager->FinishUnloadingScenes();
    PrintConsole("UnloadTime: %f ms\n", (GetClock().GetSeconds() - start) * 1000.0);
}
