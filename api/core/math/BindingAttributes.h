// RederEngine.Bindings: the attributes that the API's declarations carry for the tool that
// generates internal-call wrappers and their native bodies. At run time they are plain records
// made by the runtime when a script asks for a member's custom attributes; nothing here reads
// them. The constructors that take a function name, a name or a header reject null
// (System.ArgumentNullException) and the empty text (System.ArgumentException).
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace RederEngine::Bindings
{
// A text argument of a declared attribute: kept as the literal until the runtime makes the
// attribute, so registration holds no managed string.
struct BindingText
{
    const char* text;
    operator Ref<System::String>() const { return Str(text); }
};

class AssetFileExtensionAttribute : public System::Attribute
{
    REDER_CLASS(AssetFileExtensionAttribute, System::Attribute);
    void ctor(Ref<System::String> preferred, Ref<System::Array<System::String>> others);

    Ref<System::String> preferredExtension;
    Ref<System::Array<System::String>> otherExtensions;
};

class BindingFunctionAttribute : public System::Attribute
{
    REDER_CLASS(BindingFunctionAttribute, System::Attribute);
    void ctor() {}
    void ctor(Ref<System::String> functionName);
    void ctor(Ref<System::String> functionName, bool isFreeFunction);
    void ctor(Ref<System::String> functionName, bool isFreeFunction, bool isThreadSafe);
    void set_name(Ref<System::String> value) { name = value; }
    void set_threadSafe(bool value) { threadSafe = value; }
    void set_freeFunction(bool value) { freeFunction = value; }
    void set_reportsException(bool value) { reportsException = value; }
    void set_explicitThis(bool value) { explicitThis = value; }

    Ref<System::String> name;
    bool threadSafe;
    bool freeFunction;
    bool reportsException;
    bool explicitThis;
};

class BindingFreeFunctionAttribute : public BindingFunctionAttribute
{
    REDER_CLASS(BindingFreeFunctionAttribute, BindingFunctionAttribute);
    void ctor() { freeFunction = true; }
    void ctor(Ref<System::String> functionName);
    void ctor(Ref<System::String> functionName, bool isThreadSafe);
};

class BindingThreadSafeAttribute : public BindingFunctionAttribute
{
    REDER_CLASS(BindingThreadSafeAttribute, BindingFunctionAttribute);
    void ctor() { threadSafe = true; }
};

class BindingPropertyAttribute : public BindingFunctionAttribute
{
    REDER_CLASS(BindingPropertyAttribute, BindingFunctionAttribute);
    void ctor(Ref<System::String> functionName) { BindingFunctionAttribute::ctor(functionName); }
    void ctor(Ref<System::String> functionName, bool isFreeFunction, int32_t kind);
    void set_targetKind(int32_t value) { targetKind = value; }

    int32_t targetKind; // 1: the name is a native data member
};

class BindingConditionalAttribute : public System::Attribute
{
    REDER_CLASS(BindingConditionalAttribute, System::Attribute);
    void ctor(Ref<System::String> text);
    void set_condition(Ref<System::String> value) { condition = value; }
    void set_enabled(bool value) { enabled = value; }

    Ref<System::String> condition;
    bool enabled;
};

class BindingHeaderAttribute : public System::Attribute
{
    REDER_CLASS(BindingHeaderAttribute, System::Attribute);
    void ctor(Ref<System::String> headerName);
    void set_header(Ref<System::String> value) { header = value; }

    Ref<System::String> header;
};

class BindingNameAttribute : public System::Attribute
{
    REDER_CLASS(BindingNameAttribute, System::Attribute);
    void ctor(Ref<System::String> nativeName);
    void set_name(Ref<System::String> value) { name = value; }

    Ref<System::String> name;
};

class BindingTypeAttribute : public System::Attribute
{
    REDER_CLASS(BindingTypeAttribute, System::Attribute);
    void ctor() {}
    void ctor(int32_t options) { codegenOptions = options; }
    void ctor(Ref<System::String> headerName);
    void ctor(int32_t options, Ref<System::String> structName);
    void set_header(Ref<System::String> value) { header = value; }
    void set_intermediateStructName(Ref<System::String> value) { intermediateStructName = value; }
    void set_codegenOptions(int32_t value) { codegenOptions = value; }

    Ref<System::String> header;
    Ref<System::String> intermediateStructName;
    int32_t codegenOptions;
};

class BindingStaticAccessorAttribute : public System::Attribute
{
    REDER_CLASS(BindingStaticAccessorAttribute, System::Attribute);
    void ctor(Ref<System::String> accessor) { name = accessor; }
    void ctor(Ref<System::String> accessor, int32_t accessorKind);
    void set_name(Ref<System::String> value) { name = value; }
    void set_kind(int32_t value) { kind = value; }

    Ref<System::String> name;
    int32_t kind; // 0 an accessor call, 1 an accessor yielding a pointer, 2 a class or namespace
};

class BindingNativeClassAttribute : public System::Attribute
{
    REDER_CLASS(BindingNativeClassAttribute, System::Attribute);
    // The declaration is "class " and the name.
    void ctor(Ref<System::String> name);
    void ctor(Ref<System::String> name, Ref<System::String> nativeDeclaration);
    void set_qualifiedName(Ref<System::String> value) { qualifiedName = value; }
    void set_declaration(Ref<System::String> value) { declaration = value; }

    Ref<System::String> qualifiedName;
    Ref<System::String> declaration;
};

class BindingRequiredByNativeAttribute : public System::Attribute
{
    REDER_CLASS(BindingRequiredByNativeAttribute, System::Attribute);
    void ctor() {}
    void ctor(Ref<System::String> memberName) { name = memberName; }
    void set_name(Ref<System::String> value) { name = value; }
    void set_optional(bool value) { optional = value; }
    void set_generateProxy(bool value) { generateProxy = value; }

    Ref<System::String> name;
    bool optional;
    bool generateProxy;
};

// The module list is accepted and dropped.
class BindingModulesVisibleAttribute : public System::Attribute
{
    REDER_CLASS(BindingModulesVisibleAttribute, System::Attribute);
    void ctor(Ref<System::Array<System::String>>) {}
};

class BindingNamedMarkerAttribute : public System::Attribute
{
    REDER_CLASS(BindingNamedMarkerAttribute, System::Attribute);
    void ctor() {}
    void set_name(Ref<System::String> value) { name = value; }

    Ref<System::String> name;
};

class BindingDefaultOnFlagAttribute : public System::Attribute
{
    REDER_CLASS(BindingDefaultOnFlagAttribute, System::Attribute);
    void ctor() { value = true; }
    void set_value(bool flag) { value = flag; }

    bool value;
};

class BindingDefaultOffFlagAttribute : public System::Attribute
{
    REDER_CLASS(BindingDefaultOffFlagAttribute, System::Attribute);
    void ctor() { value = false; }
    void set_value(bool flag) { value = flag; }

    bool value;
};

class BindingSingleFlagAttribute : public System::Attribute
{
    REDER_CLASS(BindingSingleFlagAttribute, System::Attribute);
    void ctor() { value = true; }
    void set_value(bool flag) { value = flag; }

    bool value;
};

class BindingModuleMarkerAttribute : public System::Attribute
{
    REDER_CLASS(BindingModuleMarkerAttribute, System::Attribute);
    void ctor() {}
};

// Fieldless markers, one binding concept each; their presence is all the generator reads.
#define REDER_BINDING_MARKER(Name)                \
    class Name : public System::Attribute         \
    {                                             \
        REDER_CLASS(Name, System::Attribute);     \
        void ctor() {}                            \
    }
// A parameter that must not be null.
REDER_BINDING_MARKER(BindingNonNullArgumentAttribute);
// A parameter passed to the native side as it is, without marshalling.
REDER_BINDING_MARKER(BindingUnmarshalledArgumentAttribute);
// A parameter the native side writes into.
REDER_BINDING_MARKER(BindingWritableArgumentAttribute);
// A member the generator leaves out.
REDER_BINDING_MARKER(BindingSkippedMemberAttribute);
// A value-type parameter passed by reference.
REDER_BINDING_MARKER(BindingByReferenceArgumentAttribute);
// A member safe to call while objects are being read or written.
REDER_BINDING_MARKER(BindingSerializationSafeAttribute);
// A member only the native side calls.
REDER_BINDING_MARKER(BindingNativeOnlyMemberAttribute);
#undef REDER_BINDING_MARKER
} // namespace RederEngine::Bindings
