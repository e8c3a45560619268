#include "api/core/ScriptAttributes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(ContextMenu, "RederEngine", "ContextMenu")
    REDER_FIELD(menuItem);
    REDER_FIELD(validate);
    REDER_FIELD(priority);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_CONSTRUCTOR(void(Ref<System::String>, bool));
    REDER_CONSTRUCTOR(void(Ref<System::String>, bool, int32_t));
REDER_CLASS_END()

REDER_CLASS_BEGIN(ExtensionOfNativeClassAttribute, "RederEngine", "ExtensionOfNativeClassAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AssemblyIsEditorAssembly, "RederEngine", "AssemblyIsEditorAssembly")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AddComponentMenu, "RederEngine", "AddComponentMenu")
    REDER_FIELD_ACCESS(m_AddComponentMenu, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Ordering, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_CONSTRUCTOR(void(Ref<System::String>, int32_t));
REDER_CLASS_END()

REDER_CLASS_BEGIN(CreateAssetMenuAttribute, "RederEngine", "CreateAssetMenuAttribute")
    REDER_FIELD_ACCESS(m_MenuName, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_menuName);
    REDER_METHOD(set_menuName);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DefaultExecutionOrder, "RederEngine", "DefaultExecutionOrder")
    REDER_FIELD_ACCESS(m_Order, kFieldPrivate);
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(get_order);
    REDER_METHOD(set_order);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ExcludeFromObjectFactoryAttribute, "RederEngine", "ExcludeFromObjectFactoryAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ExcludeFromPresetAttribute, "RederEngine", "ExcludeFromPresetAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(RequiredComponentAttribute, "RederEngine", "RequiredComponentAttribute")
    REDER_FIELD_ACCESS(m_Type0, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Type1, kFieldAssembly);
    REDER_FIELD_ACCESS(m_Type2, kFieldAssembly);
    REDER_CONSTRUCTOR(void(Ref<System::Type>));
    REDER_CONSTRUCTOR(void(Ref<System::Type>, Ref<System::Type>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(InspectorRangeAttribute, "RederEngine", "InspectorRangeAttribute")
    REDER_FIELD(min);
    REDER_FIELD(max);
    REDER_CONSTRUCTOR(void(float, float));
REDER_CLASS_END()

REDER_CLASS_BEGIN(InspectorSpaceAttribute, "RederEngine", "InspectorSpaceAttribute")
    REDER_FIELD(height);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(float));
REDER_CLASS_END()

REDER_CLASS_BEGIN(RuntimeInitializeMethodAttribute, "RederEngine", "RuntimeInitializeMethodAttribute")
    REDER_FIELD_ACCESS(m_LoadType, kFieldPrivate);
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_METHOD(set_loadType).Access(kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SelectionMarkerAttribute, "RederEngine", "SelectionMarkerAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(CountRangeAttribute, "RederEngine", "CountRangeAttribute")
    REDER_FIELD(minimumCount);
    REDER_FIELD(maximumCount);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t, int32_t));
REDER_CLASS_END()

bool ParameterDefaultValueAttribute::Equals(System::Object* other)
{
    if (other == nullptr || other->GetManagedClass() != ClassOf())
        return false;
    System::Object* otherValue = static_cast<ParameterDefaultValueAttribute*>(other)->DefaultValue.Get();
    if (DefaultValue.Get() == nullptr)
        return otherValue == nullptr;
    return DefaultValue->Equals(otherValue);
}

int32_t ParameterDefaultValueAttribute::GetHashCode()
{
    return DefaultValue.Get() == nullptr ? System::Attribute::GetHashCode() : DefaultValue->GetHashCode();
}

REDER_CLASS_BEGIN(HideInInspector, "RederEngine", "HideInInspector")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ExcludedFromDocumentationAttribute, "RederEngine", "ExcludedFromDocumentationAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ParameterDefaultValueAttribute, "RederEngine", "ParameterDefaultValueAttribute")
    REDER_FIELD(DefaultValue);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_METHOD(get_Value);
    REDER_METHOD(Equals);
    REDER_METHOD(GetHashCode);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HintTextAttribute, "RederEngine", "HintTextAttribute")
    REDER_FIELD(text);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(EngineVersionAttribute, "RederEngine", "EngineVersionAttribute")
    REDER_FIELD(versionText);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
REDER_CLASS_END()
} // namespace RederEngine

namespace RederEngine::Scripting
{
REDER_CLASS_BEGIN(MovedNamespaceAttribute, "RederEngine.Scripting", "MovedNamespaceAttribute")
    REDER_FIELD_ACCESS(m_PreviousNamespace, kFieldPrivate);
    REDER_FIELD_ACCESS(m_IsInDifferentAssembly, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_CONSTRUCTOR(void(Ref<System::String>, bool));
    REDER_METHOD(set_previousNamespace).Access(kFieldPrivate);
    REDER_METHOD(set_isInDifferentAssembly).Access(kFieldPrivate);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MarkerAttribute, "RederEngine.Scripting", "MarkerAttribute")
REDER_CLASS_END()
} // namespace RederEngine::Scripting

namespace RederEngineInternal
{
REDER_CLASS_BEGIN(NamedValueAttribute, "RederEngineInternal", "NamedValueAttribute")
    REDER_FIELD(valueName);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_CONSTRUCTOR(void(Ref<System::Object>));
    REDER_METHOD(ToString);
REDER_CLASS_END()
} // namespace RederEngineInternal
