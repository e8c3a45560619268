#include "engine/scripting/ComponentClassHelpers.h"
#include "engine/objects/Component.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

bool IsComponentOfManagedClass(Reder::Component& component, ManagedClass* klass)
{
    if (klass == nullptr)
        return false;
    ManagedClass* own = nullptr;
    if (HasTypeAttribute(GetManagedObjectHostAttributeSet(), component.GetType()))
    {
        IScriptingBridge* bridge = GetScriptingBridgeInterface();
        own = bridge != nullptr ? bridge->GetScriptClassOf(component) : nullptr;
    }
    else if (MonoManager* manager = FindMonoManager())
        own = manager->GetClassForRuntimeTypeIndex(component.GetRuntimeTypeIndex());
    return own != nullptr && (own == klass || ManagedClassIsSubclassOf(own, klass));
}
