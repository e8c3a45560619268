#include "engine/scripting/services/ScriptObjectServices.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/Component.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
ManagedClass* CoreClass(int32_t slot)
{
    return GetCoreModuleLookupTable()[slot].klass;
}

bool DerivesFrom(ManagedClass* klass, ManagedClass* base)
{
    return base != nullptr && ManagedClassIsSubclassOf(klass, base);
}
} // namespace

const TypeRecord* FindNativeTypeForManagedClassByName(ManagedClass* klass)
{
    ManagedClass* engineObject = CoreClass(kCore_Object);
    ManagedClass* monoBehaviour = CoreClass(kCore_MonoBehaviour);
    ManagedClass* scriptableObject = CoreClass(kCore_ScriptableObject);
    const TypeRecord* nativeScriptHost = TypeOf<MonoBehaviour>();
    for (ManagedClass* current = klass; current != nullptr && DerivesFrom(current, engineObject); current = ManagedClassParent(current))
    {
        const char* name = ManagedClassName(current);
        if (std::strcmp(name, "ScriptableObject") == 0 && std::strcmp(ManagedClassNamespace(current), "RederEngine") == 0)
            name = "MonoBehaviour";
        const TypeRecord* type = FindTypeByName(name);
        if (type == nullptr)
            continue;
        bool scriptBased = DerivesFrom(current, monoBehaviour) || DerivesFrom(current, scriptableObject);
        bool nativeScript = type->IsDerivedFrom(nativeScriptHost);
        if (scriptBased == nativeScript)
            return type;
    }
    return nullptr;
}

namespace
{
// An OnDisable may destroy the GameObject at once, so it is looked up again after each one;
// false when it is gone.
bool DisableBehavioursOf(InstanceID gameObjectID)
{
    for (int32_t i = 0;; ++i)
    {
        GameObject* gameObject = ObjectCast<GameObject>(ResolveInstanceID(gameObjectID));
        if (gameObject == nullptr)
            return false;
        if (i >= gameObject->GetComponentCount())
            return true;
        if (Behaviour* behaviour = ObjectCast<Behaviour>(&gameObject->GetComponentAtIndex(i)))
            behaviour->SetEnabled(false);
    }
}

void DisableBehavioursOfObjectAndChildren(InstanceID gameObjectID)
{
    if (!DisableBehavioursOf(gameObjectID))
        return;
    for (int32_t i = 0;; ++i)
    {
        GameObject* gameObject = ObjectCast<GameObject>(ResolveInstanceID(gameObjectID));
        Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
        if (transform == nullptr || i >= transform->GetChildrenCount())
            return;
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            DisableBehavioursOf(child->GetInstanceID());
    }
}

// Null, with an error, in a program that has not registered the script host class.
MonoBehaviour* NewScriptableObjectHost()
{
    MonoBehaviour* host = NewObject<MonoBehaviour>(kMemBaseObject);
    if (host == nullptr)
        ErrorString("A scriptable object cannot be made: the MonoBehaviour class is not registered.");
    return host;
}

// Scriptable objects have no GameObject; a script component needs an active one.
bool PassesActivityTest(Object& object, int32_t mode)
{
    if (mode != 1)
        return true;
    if (object.IsPersistent())
        return false;
    if (GameObject* gameObject = ObjectCast<GameObject>(&object))
        return gameObject->IsActive();
    if (Reder::Component* component = ObjectCast<Reder::Component>(&object))
    {
        MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(component);
        MonoScriptCache* cache = behaviour != nullptr ? behaviour->GetScriptCache() : nullptr;
        if (cache != nullptr && cache->scriptType == kScriptTypeScriptableObject)
            return true;
        GameObject* owner = component->GetGameObjectPtr();
        return owner != nullptr && owner->IsActive();
    }
    return true;
}
} // namespace

namespace Scripting
{
void DestroyObjectFromScripting(int32_t instanceID, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you really want to destroy "
                    "something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = ResolveInstanceID(instanceID);
    if (object == nullptr)
        return;
    if (!(delay > 0.0f))
    {
        if (Behaviour* behaviour = ObjectCast<Behaviour>(object))
        {
            behaviour->SetEnabled(false);
        }
        else if (ObjectCast<GameObject>(object) != nullptr)
        {
            DisableBehavioursOfObjectAndChildren(instanceID);
        }
    }
    object = ResolveInstanceID(instanceID);
    if (object != nullptr && CheckDestroyAllowedByHideFlags(object))
        DestroyObjectAfterDelay(*object, delay);
}

void DestroyObjectFromScriptingImmediate(Object* object, bool, System::Exception** exception)
{
    *exception = nullptr;
    if (object != nullptr && CheckDestroyAllowedByHideFlags(object))
        DestroyObjectIfAllowed(object);
}
} // namespace Scripting

System::Object* CreateScriptableObjectInstanceFromType(System::Type* type, bool awake)
{
    ManagedClass* klass = type != nullptr ? type->GetClass() : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = NewScriptableObjectHost();
    if (behaviour == nullptr)
        return nullptr;
    behaviour->SetScriptClass(klass);
    if (awake)
        ResetAndAwakeAfterLoad(*behaviour, true);
    return behaviour->GetInstance();
}

void CreateScriptableObject(System::Object* managed)
{
    if (managed == nullptr || GetCachedPtr(managed) != nullptr)
        return;
    ManagedClass* klass = ManagedObjectClass(managed);
    const char* nameSpace = ManagedClassNamespace(klass);
    const char* name = ManagedClassName(klass);
    core::string message = FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.", nameSpace,
                                        nameSpace[0] != 0 ? "." : "", name, name);
    WarningString(message.c_str());
    MonoBehaviour* behaviour = NewScriptableObjectHost();
    if (behaviour == nullptr)
        return;
    behaviour->GetManagedReference().SetClass(*behaviour, klass, managed);
    ResetAndAwakeAfterLoad(*behaviour, true);
}

System::ArrayBase* FindObjectsOfType(System::Type* type, int32_t mode)
{
    ManagedClass* klass = type != nullptr ? type->GetClass() : nullptr;
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const TypeRecord* nativeType = FindNativeTypeForManagedClassByName(klass);
    if (nativeType == nullptr)
    {
        core::string message =
            FormatString("FindAllObjectsOfType: The type has to be derived from RederEngine.Object. Type is %s.", ManagedClassName(klass));
        ErrorString(message.c_str());
        return nullptr;
    }
    dynamic_array<Object*> candidates(kMemTempAlloc);
    CollectObjectsOfType(nativeType, candidates, true);
    dynamic_array<System::Object*> kept(kMemTempAlloc);
    for (Object* object : candidates)
    {
        if (mode != 2 && (object->GetHideFlags() & kHideFlagDontSave) != 0)
            continue;
        if (!PassesActivityTest(*object, mode))
            continue;
        System::Object* managed = GetOrCreateManagedObject(object);
        if (managed != nullptr && ManagedClassIsSubclassOf(ManagedObjectClass(managed), klass))
            kept.push_back(managed);
    }
    System::ArrayBase* array = NewManagedArray(klass, uint32_t(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        ManagedArraySetElement(array, int32_t(i), kept[i]);
    return array;
}
