// Attributes that scripts and assemblies carry. The engine reads the execution order and the
// required components of script classes (AttributeHelperEngine); the others are for tools, and
// nothing in the player reads their values.
//
// The runtime records the attributes of a class as classes, so an attribute with arguments is put
// on a class through a small generic class whose constructor passes the arguments on:
//
//   d.Attribute<RederEngine::RequireComponent<Rigidbody2D>>();
//   d.Attribute<RederEngine::ExecutionOrder<-50>>();
#pragma once
#include <type_traits>
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine
{
// Adds a method to the component's context menu in the editor.
class ContextMenu : public System::Attribute
{
    REDER_CLASS(ContextMenu, System::Attribute);
    void ctor(Ref<System::String> itemName) { ctor(itemName, false, 1000000); }
    void ctor(Ref<System::String> itemName, bool isValidateFunction) { ctor(itemName, isValidateFunction, 1000000); }
    void ctor(Ref<System::String> itemName, bool isValidateFunction, int32_t priority)
    {
        menuItem = itemName;
        validate = isValidateFunction;
        this->priority = priority;
    }

    Ref<System::String> menuItem;
    bool validate;
    int32_t priority;
};

// Marks a class that extends an engine class in the editor.
class ExtensionOfNativeClassAttribute : public System::Attribute
{
    REDER_CLASS(ExtensionOfNativeClassAttribute, System::Attribute);
};

class HideInInspector : public System::Attribute
{
    REDER_CLASS(HideInInspector, System::Attribute);
};

class ExcludedFromDocumentationAttribute : public System::Attribute
{
    REDER_CLASS(ExcludedFromDocumentationAttribute, System::Attribute);
};

// The default of an optional parameter, as the text written in the declaration ("Vector3.up").
class ParameterDefaultValueAttribute : public System::Attribute
{
    REDER_CLASS(ParameterDefaultValueAttribute, System::Attribute);
    void ctor(Ref<System::String> value) { DefaultValue = value; }
    Ref<System::Object> get_Value() { return DefaultValue; }
    // Another attribute of this class with an equal value (both null counts as equal).
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override;

    Ref<System::Object> DefaultValue;
};

// Marks an assembly built for the editor only.
class AssemblyIsEditorAssembly : public System::Attribute
{
    REDER_CLASS(AssemblyIsEditorAssembly, System::Attribute);
};

class AddComponentMenu : public System::Attribute
{
    REDER_CLASS(AddComponentMenu, System::Attribute);
    void ctor(Ref<System::String> menuName) { ctor(menuName, 0); }
    // For class registrations, which name their menu entry with a literal.
    void ctor(const char* menuName) { ctor(Str(menuName), 0); }
    void ctor(Ref<System::String> menuName, int32_t order)
    {
        m_AddComponentMenu = menuName;
        m_Ordering = order;
    }

    Ref<System::String> m_AddComponentMenu;
    int32_t m_Ordering;
};

class CreateAssetMenuAttribute : public System::Attribute
{
    REDER_CLASS(CreateAssetMenuAttribute, System::Attribute);
    void ctor() {}
    // The editor menu entry that creates the asset.
    void ctor(const char* menuName) { m_MenuName = Str(menuName); }
    Ref<System::String> get_menuName() { return m_MenuName; }
    void set_menuName(Ref<System::String> value) { m_MenuName = value; }

    Ref<System::String> m_MenuName;
};

class DefaultExecutionOrder : public System::Attribute
{
    REDER_CLASS(DefaultExecutionOrder, System::Attribute);
    void ctor(int32_t order) { m_Order = order; }
    int32_t get_order() { return m_Order; }
    void set_order(int32_t value) { m_Order = value; }

    int32_t m_Order;
};

class ExcludeFromObjectFactoryAttribute : public System::Attribute
{
    REDER_CLASS(ExcludeFromObjectFactoryAttribute, System::Attribute);
};

class ExcludeFromPresetAttribute : public System::Attribute
{
    REDER_CLASS(ExcludeFromPresetAttribute, System::Attribute);
};

// The components a script needs beside itself; no constructor sets the third.
class RequiredComponentAttribute : public System::Attribute
{
    REDER_CLASS(RequiredComponentAttribute, System::Attribute);
    void ctor(Ref<System::Type> requiredComponent) { m_Type0 = requiredComponent; }
    void ctor(Ref<System::Type> requiredComponent, Ref<System::Type> requiredComponent2)
    {
        m_Type0 = requiredComponent;
        m_Type1 = requiredComponent2;
    }

    Ref<System::Type> m_Type0;
    Ref<System::Type> m_Type1;
    Ref<System::Type> m_Type2;
};

class InspectorRangeAttribute : public System::Attribute
{
    REDER_CLASS(InspectorRangeAttribute, System::Attribute);
    void ctor(float minimum, float maximum)
    {
        min = minimum;
        max = maximum;
    }

    float min;
    float max;
};

class InspectorSpaceAttribute : public System::Attribute
{
    REDER_CLASS(InspectorSpaceAttribute, System::Attribute);
    void ctor() { height = 8.0f; }
    void ctor(float value) { height = value; }

    float height;
};

class RuntimeInitializeMethodAttribute : public System::Attribute
{
    REDER_CLASS(RuntimeInitializeMethodAttribute, System::Attribute);
    void ctor(int32_t loadType) { set_loadType(loadType); }
    void set_loadType(int32_t loadType) { m_LoadType = loadType; }

    int32_t m_LoadType;
};

class SelectionMarkerAttribute : public System::Attribute
{
    REDER_CLASS(SelectionMarkerAttribute, System::Attribute);
};

class CountRangeAttribute : public System::Attribute
{
    REDER_CLASS(CountRangeAttribute, System::Attribute);
    void ctor() { ctor(3, 3); }
    void ctor(int32_t minimum, int32_t maximum)
    {
        minimumCount = minimum;
        maximumCount = maximum;
    }

    int32_t minimumCount;
    int32_t maximumCount;
};

class HintTextAttribute : public System::Attribute
{
    REDER_CLASS(HintTextAttribute, System::Attribute);
    void ctor(Ref<System::String> value) { text = value; }

    Ref<System::String> text;
};

class EngineVersionAttribute : public System::Attribute
{
    REDER_CLASS(EngineVersionAttribute, System::Attribute);
    void ctor(Ref<System::String> value) { versionText = value; }

    Ref<System::String> versionText;
};

template<class First, class Second = void>
class RequireComponent final : public RequiredComponentAttribute
{
    REDER_GENERIC_CLASS(RequireComponent, RequiredComponentAttribute);
    void ctor()
    {
        auto typeOf = [](ManagedClass* klass) { return static_cast<System::Type*>(ManagedClassTypeObject(klass)); };
        if constexpr (std::is_void_v<Second>)
            RequiredComponentAttribute::ctor(typeOf(First::ClassOf()));
        else
            RequiredComponentAttribute::ctor(typeOf(First::ClassOf()), typeOf(Second::ClassOf()));
    }
};

template<class First, class Second>
void RequireComponent<First, Second>::DescribeManagedClass(ManagedClassDescriber<RequireComponent>& d)
{
    d.Name("RederEngine", "RequireComponent");
}

template<int32_t Order>
class ExecutionOrder final : public DefaultExecutionOrder
{
    REDER_GENERIC_CLASS(ExecutionOrder, DefaultExecutionOrder);
    void ctor() { DefaultExecutionOrder::ctor(Order); }
};

template<int32_t Order>
void ExecutionOrder<Order>::DescribeManagedClass(ManagedClassDescriber<ExecutionOrder>& d)
{
    d.Name("RederEngine", "DefaultExecutionOrder");
}
} // namespace RederEngine

namespace RederEngine::Scripting
{
class MovedNamespaceAttribute : public System::Attribute
{
    REDER_CLASS(MovedNamespaceAttribute, System::Attribute);
    void ctor(Ref<System::String> previousNamespace) { ctor(previousNamespace, false); }
    void ctor(Ref<System::String> previousNamespace, bool isInDifferentAssembly)
    {
        set_previousNamespace(previousNamespace);
        set_isInDifferentAssembly(isInDifferentAssembly);
    }
    void set_previousNamespace(Ref<System::String> value) { m_PreviousNamespace = value; }
    void set_isInDifferentAssembly(bool value) { m_IsInDifferentAssembly = value; }

    Ref<System::String> m_PreviousNamespace;
    bool m_IsInDifferentAssembly;
};

class MarkerAttribute : public System::Attribute
{
    REDER_CLASS(MarkerAttribute, System::Attribute);
};
} // namespace RederEngine::Scripting

namespace RederEngineInternal
{
class NamedValueAttribute : public System::Attribute
{
    REDER_CLASS(NamedValueAttribute, System::Attribute);
    void ctor(Ref<System::String> name) { valueName = name; }
    // The name of a boxed enumeration value.
    void ctor(Ref<System::Object> value) { valueName = value->ToString(); }
    Ref<System::String> ToString() override { return valueName; }

    Ref<System::String> valueName;
};
} // namespace RederEngineInternal
