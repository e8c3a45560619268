#include "engine/player/services/ResourcesBindings.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/services/ResourceManager.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/ComponentQueries.h"

namespace Resources_Bindings
{
System::Object* Load(const char* path, System::Type* type, System::Exception** exception)
{
    *exception = nullptr;
    ResourceManager* resources = GetResourceManager();
    ManagedClass* klass = type != nullptr ? type->GetClass() : nullptr;
    if (resources == nullptr || path == nullptr || klass == nullptr)
        return nullptr;
    core::string key = path;
    char* bytes = key.MutableData();
    for (size_t i = 0; i < key.size(); ++i)
        if (bytes[i] == '\\')
            bytes[i] = '/';
    ResourceManager::Range range = resources->GetPathRange(key);
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        const InstanceID id = entry->second.GetInstanceID();
        if (!IsObjectAvailable(id))
            continue;
        resources->PreloadDependencies(id);
        Object* object = ResolveInstanceID(id);
        System::Object* managed = GetOrCreateManagedObject(object);
        if (managed == nullptr)
            continue;
        if (ManagedClassIsSubclassOf(ManagedObjectClass(managed), klass))
            return managed;
        GameObject* gameObject = ObjectCast<GameObject>(object);
        if (gameObject == nullptr)
            continue;
        System::Object* component = QueryComponentsForScript(MakeGetComponentQuery(*gameObject, type), exception);
        if (component != nullptr || *exception != nullptr)
            return component;
    }
    return nullptr;
}
} // namespace Resources_Bindings
