#include "api/core/AttributeHelperEngine.h"

#include <cstring>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine
{
namespace
{
// The walks stop at MonoBehaviour, compared by name so that they need not know the class.
bool IsMonoBehaviour(ManagedClass* klass)
{
    return strcmp(ManagedClassFullName(klass), "RederEngine.MonoBehaviour") == 0;
}

Ref<System::Type> TypeOf(ManagedClass* klass)
{
    return static_cast<System::Type*>(ManagedClassTypeObject(klass));
}
} // namespace

int32_t AttributeHelperEngine::GetExecuteMode(Ref<System::Type> scriptClass)
{
    ManagedClass* klass = scriptClass->GetClass();
    if (ManagedClassHasAttribute(klass, ExecuteAlways::ClassOf()))
        return 2;
    return ManagedClassHasAttribute(klass, ExecuteInEditMode::ClassOf()) ? 1 : 0;
}

int32_t AttributeHelperEngine::CheckIsEditorScript(Ref<System::Type> scriptClass)
{
    for (ManagedClass* klass = scriptClass.Get() ? scriptClass->GetClass() : nullptr; klass != nullptr && !IsMonoBehaviour(klass);
         klass = ManagedClassParent(klass))
    {
        if (const int32_t mode = GetExecuteMode(TypeOf(klass)))
            return mode;
    }
    return 0;
}

int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(Ref<System::Type>)
{
    return 0;
}

Ref<System::Type> AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Ref<System::Type> type)
{
    ManagedClass* found = nullptr;
    for (ManagedClass* klass = type.Get() ? type->GetClass() : nullptr; klass != nullptr && !IsMonoBehaviour(klass); klass = ManagedClassParent(klass))
    {
        if (ManagedClassHasAttribute(klass, DisallowMultipleComponent::ClassOf()))
            found = klass;
    }
    return found ? TypeOf(found) : nullptr;
}

Ref<System::Array<System::Type>> AttributeHelperEngine::GetRequiredComponents(Ref<System::Type>)
{
    return nullptr;
}

REDER_CLASS_BEGIN(DisallowMultipleComponent, "RederEngine", "DisallowMultipleComponent")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ExecuteInEditMode, "RederEngine", "ExecuteInEditMode")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ExecuteAlways, "RederEngine", "ExecuteAlways")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AttributeHelperEngine, "RederEngine", "AttributeHelperEngine")
    REDER_METHOD(GetExecuteMode);
    REDER_METHOD(CheckIsEditorScript);
    REDER_METHOD(GetDefaultExecutionOrderFor);
    REDER_METHOD(GetParentTypeDisallowingMultipleInclusion);
    REDER_METHOD(GetRequiredComponents);
REDER_CLASS_END()
} // namespace RederEngine
