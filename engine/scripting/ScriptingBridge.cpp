#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/ComponentClassHelpers.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/ScriptMessaging.h"

namespace
{
ManagedClass* Mutable(const ManagedClass& klass)
{
    return const_cast<ManagedClass*>(&klass);
}

const MonoBehaviour* AsScriptComponent(const Reder::Component& component)
{
    return component.Is<MonoBehaviour>() ? static_cast<const MonoBehaviour*>(&component) : nullptr;
}

// A script asset's status as the component rules read it. A class that is no MonoBehaviour
// (ScriptableObject kinds, a missing base) gets the "needs to derive" answer.
int32_t ScriptStatusOfType(int32_t scriptType)
{
    switch (scriptType)
    {
        case kScriptTypeMonoBehaviour:
            return kScriptUsable;
        case kScriptTypeNotInitialized:
        case kScriptTypeClassNotFound:
        case kScriptTypeAbstract:
        case kScriptTypeInterface:
        case kScriptTypeGeneric:
            return scriptType; // the same codes
        default:
            return kScriptTypeNotDerived;
    }
}

class ScriptingBridge final : public IScriptingBridge
{
public:
    ManagedClass* FindScriptClass(const char* name) override
    {
        MonoScript* script = FindMonoManager() != nullptr && name != nullptr ? FindMonoScriptByName(name) : nullptr;
        return script != nullptr ? script->GetClass() : nullptr;
    }

    ManagedClass* GetScriptClassOf(const Reder::Component& component) override
    {
        const MonoBehaviour* behaviour = AsScriptComponent(component);
        return behaviour != nullptr ? behaviour->GetClass() : nullptr;
    }

    ManagedClass* GetManagedClassOfNativeType(const char* nativeClassName) override
    {
        MonoManager* manager = FindMonoManager();
        const TypeRecord* type = manager != nullptr ? FindTypeByName(nativeClassName) : nullptr;
        if (type == nullptr)
            return nullptr;
        // Only the class's own managed class; an inherited one stands for a base.
        ManagedClass* klass = manager->GetClassForRuntimeTypeIndex(type->runtimeTypeIndex);
        return klass != nullptr && manager->GetNativeTypeForManagedClass(klass) == type ? klass : nullptr;
    }

    const char* GetClassName(const ManagedClass& managedClass) override { return ManagedClassName(Mutable(managedClass)); }
    const char* GetClassNamespace(const ManagedClass& managedClass) override { return ManagedClassNamespace(Mutable(managedClass)); }

    bool IsSubclassOf(const ManagedClass& managedClass, const ManagedClass& base) override
    {
        return &managedClass == &base || ManagedClassIsSubclassOf(&managedClass, &base);
    }

    bool GetScriptAsset(const ManagedClass& managedClass, int32_t& status, const char*& scriptName) override
    {
        MonoScript* script = FindMonoManager() != nullptr ? FindMonoScriptByClass(Mutable(managedClass)) : nullptr;
        if (script == nullptr)
            return false;
        MonoScriptCache* cache = script->GetScriptCache();
        status = ScriptStatusOfType(cache != nullptr ? cache->scriptType : kScriptTypeNotInitialized);
        scriptName = script->GetScriptClassName().c_str();
        return true;
    }

    const ManagedClass* GetSingleInstanceClass(const ManagedClass& managedClass) override
    {
        return FindMonoManager() != nullptr ? GetParentClassDisallowingMultipleInclusion(Mutable(managedClass)) : nullptr;
    }

    bool IsComponentOfManagedClass(Reder::Component& component, ManagedClass& managedClass) override
    {
        return ::IsComponentOfManagedClass(component, &managedClass);
    }

    void GetRequiredClasses(const ManagedClass& managedClass, dynamic_array<ManagedClass*>& out) override
    {
        GetRequiredComponentsForClass(Mutable(managedClass), out);
    }

    void BindScript(Reder::Component& scriptComponent, ManagedClass& managedClass) override
    {
        if (scriptComponent.Is<MonoBehaviour>())
            static_cast<MonoBehaviour&>(scriptComponent).SetScriptClass(&managedClass);
    }

    void SetScriptFrom(Object& copy, Object& source) override
    {
        IManagedObjectHost* copyHost = GetManagedObjectHost(&copy);
        IManagedObjectHost* sourceHost = GetManagedObjectHost(&source);
        if (copyHost != nullptr && sourceHost != nullptr)
            copyHost->GetManagedReference().SetScriptFrom(copy, sourceHost->GetManagedReference());
    }

    bool GetScriptInstance(Object& host, const void*& instance, size_t& size) override
    {
        IManagedObjectHost* scriptHost = GetManagedObjectHost(&host);
        if (scriptHost == nullptr)
            return false;
        ManagedMonoBehaviourRef& reference = scriptHost->GetManagedReference();
        System::Object* managed = reference.GetInstance(host);
        ManagedClass* klass = reference.GetClass();
        if (managed == nullptr || klass == nullptr)
            return false;
        instance = managed;
        size = size_t(ManagedClassInstanceSize(klass));
        return true;
    }

    void RegisterScriptClass(ManagedClass& managedClass) override
    {
        if (FindMonoManager() != nullptr && FindMonoScriptByClass(&managedClass) == nullptr)
            CreateMonoScriptForClass(&managedClass);
    }

    bool IsScriptBeingDestroyed(const Reder::Component& scriptComponent) override
    {
        const MonoBehaviour* behaviour = AsScriptComponent(scriptComponent);
        return behaviour != nullptr && behaviour->IsDestroying();
    }

    bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, ManagedObject* argument) override
    {
        return FindMonoManager() != nullptr && ::SendMessageToGameObject(gameObject, methodName, AsRuntimeObject(argument));
    }

    ManagedObject* NewBoxedInt(int32_t value) override { return AsObjectModelObject(Box<int32_t>(value).Get()); }
    ManagedObject* NewBoxedFloat(float value) override { return AsObjectModelObject(Box<float>(value).Get()); }

    ManagedObject* NewString(const char* utf8, uint32_t length) override
    {
        return AsObjectModelObject(NewManagedStringWithLength(utf8 != nullptr ? utf8 : "", utf8 != nullptr ? int32_t(length) : 0));
    }

    ManagedObject* NewObjectArray(int32_t length) override
    {
        return AsObjectModelObject(NewManagedArray(System::Object::ClassOf(), uint32_t(length > 0 ? length : 0)));
    }

    void SetArrayElement(ManagedObject* array, int32_t index, ManagedObject* element) override
    {
        System::ArrayBase* elements = reinterpret_cast<System::ArrayBase*>(array);
        if (elements != nullptr && index >= 0 && uint32_t(index) < ManagedArrayLength(elements))
            ManagedArraySetElement(elements, index, AsRuntimeObject(element));
    }

    void SendReapplyDrivenProperties(Transform& transform) override
    {
        if (FindMonoManager() == nullptr)
            return;
        ManagedMethod* method = GetCoreModuleLookupTable()[kCore_RectTransform_SendReapplyDrivenProperties].method;
        System::Object* managed = method != nullptr ? GetOrCreateManagedObject(&transform) : nullptr;
        if (managed == nullptr)
            return;
        ManagedMethodCall call(method);
        call.AddObject(managed);
        call.SetLogInstanceID(transform.GetInstanceID());
        System::Object* exception = nullptr;
        call.Invoke(&exception);
    }
};

ScriptingBridge s_Bridge;
} // namespace

void InstallScriptingBridge()
{
    SetScriptingBridgeInterface(&s_Bridge);
}

void UninstallScriptingBridge()
{
    if (GetScriptingBridgeInterface() == &s_Bridge)
        SetScriptingBridgeInterface(nullptr);
}
