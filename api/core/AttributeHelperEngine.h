// RederEngine.AttributeHelperEngine: how the engine reads the attributes of script classes, and the
// attributes it reads by their presence alone. Attributes with arguments (execution order,
// required components) are constructed when read, as the script wrote them.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace RederEngine
{
class DisallowMultipleComponent : public System::Attribute
{
    REDER_CLASS(DisallowMultipleComponent, System::Attribute);
};

class ExecuteInEditMode : public System::Attribute
{
    REDER_CLASS(ExecuteInEditMode, System::Attribute);
};

class ExecuteAlways : public System::Attribute
{
    REDER_CLASS(ExecuteAlways, System::Attribute);
};

class AttributeHelperEngine : public System::Object
{
    REDER_CLASS(AttributeHelperEngine, System::Object);

    // 2 for ExecuteAlways, else 1 for ExecuteInEditMode, else 0; the class's own attributes only.
    static int32_t GetExecuteMode(Ref<System::Type> scriptClass);
    // The first mode above 0 of the class and its bases below RederEngine.MonoBehaviour; 0 for null.
    static int32_t CheckIsEditorScript(Ref<System::Type> scriptClass);
    static int32_t GetDefaultExecutionOrderFor(Ref<System::Type> scriptClass);
    // Of the class and its bases below RederEngine.MonoBehaviour, the one nearest to it that
    // carries DisallowMultipleComponent; null when none does.
    static Ref<System::Type> GetParentTypeDisallowingMultipleInclusion(Ref<System::Type> type);
    static Ref<System::Array<System::Type>> GetRequiredComponents(Ref<System::Type> scriptClass);
};
} // namespace RederEngine
