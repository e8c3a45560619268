#include "api/core/AttributeHelperEngine.h"

#include <cstring>
#include "api/core/ScriptAttributes.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNew.h"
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

// The class's own attributes of the given kind, constructed as the script wrote them.
Ref<System::Array<System::Attribute>> ConstructClassAttributesOf(ManagedClass* klass, ManagedClass* kind)
{
    int32_t count = 0;
    for (ManagedClass* attribute : klass->customAttributes)
        count += ManagedClassIsSubclassOf(attribute, kind) ? 1 : 0;
    Ref<System::Array<System::Attribute>> attributes = System::Array<System::Attribute>::New(count);
    int32_t index = 0;
    for (ManagedClass* attribute : klass->customAttributes)
    {
        if (!ManagedClassIsSubclassOf(attribute, kind))
            continue;
        System::Object* exception = nullptr;
        System::Object* instance = NewManagedObjectConstructed(attribute, &exception);
        if (exception != nullptr)
            throw ThrownException(static_cast<System::Exception*>(exception));
        (*attributes)[index++] = static_cast<System::Attribute*>(instance);
    }
    return attributes;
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

int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(Ref<System::Type> scriptClass)
{
    Ref<System::Array<System::Attribute>> orders = ConstructClassAttributesOf(scriptClass->GetClass(), DefaultExecutionOrder::ClassOf());
    return orders->get_Length() == 0 ? 0 : Cast<DefaultExecutionOrder>((*orders)[0])->get_order();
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

Ref<System::Array<System::Type>> AttributeHelperEngine::GetRequiredComponents(Ref<System::Type> scriptClass)
{
    Ref<System::Collections::Generic::List<System::Type>> collected;
    for (ManagedClass* klass = scriptClass.Get() ? scriptClass->GetClass() : nullptr; klass != nullptr && !IsMonoBehaviour(klass);)
    {
        Ref<System::Array<System::Attribute>> attributes = ConstructClassAttributesOf(klass, RequiredComponentAttribute::ClassOf());
        ManagedClass* parent = ManagedClassParent(klass);
        for (const Ref<System::Attribute>& each : *attributes)
        {
            Ref<RequiredComponentAttribute> required = Cast<RequiredComponentAttribute>(each);
            // The common case, one attribute on a class right under MonoBehaviour, keeps its nulls.
            if (!collected && attributes->get_Length() == 1 && parent != nullptr && IsMonoBehaviour(parent))
            {
                Ref<System::Array<System::Type>> types = System::Array<System::Type>::New(3);
                (*types)[0] = required->m_Type0;
                (*types)[1] = required->m_Type1;
                (*types)[2] = required->m_Type2;
                return types;
            }
            if (!collected)
                collected = New<System::Collections::Generic::List<System::Type>>();
            for (const Ref<System::Type>& type : {required->m_Type0, required->m_Type1, required->m_Type2})
                if (type)
                    collected->Add(type);
        }
        klass = parent;
    }
    return collected ? collected->ToArray() : nullptr;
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
