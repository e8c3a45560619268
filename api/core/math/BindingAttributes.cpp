#include "api/core/math/BindingAttributes.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"

namespace RederEngine::Bindings
{
namespace
{
Ref<System::String> CheckedName(Ref<System::String> value, const char* parameterName)
{
    if (value.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str(parameterName));
    if (value->get_Length() == 0)
        ThrowNew<System::ArgumentException>(Str("The name must not be empty."), Str(parameterName));
    return value;
}
} // namespace

void AssetFileExtensionAttribute::ctor(Ref<System::String> preferred, Ref<System::Array<System::String>> others)
{
    preferredExtension = preferred;
    otherExtensions = others;
}

void BindingFunctionAttribute::ctor(Ref<System::String> functionName)
{
    name = CheckedName(functionName, "name");
}

void BindingFunctionAttribute::ctor(Ref<System::String> functionName, bool isFreeFunction)
{
    ctor(functionName);
    freeFunction = isFreeFunction;
}

void BindingFunctionAttribute::ctor(Ref<System::String> functionName, bool isFreeFunction, bool isThreadSafe)
{
    ctor(functionName, isFreeFunction);
    threadSafe = isThreadSafe;
}

void BindingFreeFunctionAttribute::ctor(Ref<System::String> functionName)
{
    BindingFunctionAttribute::ctor(functionName);
    freeFunction = true;
}

void BindingFreeFunctionAttribute::ctor(Ref<System::String> functionName, bool isThreadSafe)
{
    ctor(functionName);
    threadSafe = isThreadSafe;
}

void BindingPropertyAttribute::ctor(Ref<System::String> functionName, bool isFreeFunction, int32_t kind)
{
    BindingFunctionAttribute::ctor(functionName, isFreeFunction);
    targetKind = kind;
}

void BindingConditionalAttribute::ctor(Ref<System::String> text)
{
    condition = text;
    enabled = true;
}

void BindingHeaderAttribute::ctor(Ref<System::String> headerName)
{
    header = CheckedName(headerName, "header");
}

void BindingNameAttribute::ctor(Ref<System::String> nativeName)
{
    name = CheckedName(nativeName, "name");
}

void BindingTypeAttribute::ctor(Ref<System::String> headerName)
{
    codegenOptions = 0;
    header = CheckedName(headerName, "header");
}

void BindingTypeAttribute::ctor(int32_t options, Ref<System::String> structName)
{
    codegenOptions = options;
    intermediateStructName = structName;
}

void BindingStaticAccessorAttribute::ctor(Ref<System::String> accessor, int32_t accessorKind)
{
    name = accessor;
    kind = accessorKind;
}

void BindingNativeClassAttribute::ctor(Ref<System::String> name)
{
    qualifiedName = name;
    declaration = System::String::Concat(Str("class "), name);
}

void BindingNativeClassAttribute::ctor(Ref<System::String> name, Ref<System::String> nativeDeclaration)
{
    qualifiedName = name;
    declaration = nativeDeclaration;
}

using String = Ref<System::String>;

REDER_CLASS_BEGIN(AssetFileExtensionAttribute, "RederEngine.Bindings", "AssetFileExtensionAttribute")
    REDER_FIELD(preferredExtension);
    REDER_FIELD(otherExtensions);
    REDER_CONSTRUCTOR(void(String, Ref<System::Array<System::String>>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingFunctionAttribute, "RederEngine.Bindings", "BindingFunctionAttribute")
    REDER_FIELD(name);
    REDER_FIELD(threadSafe);
    REDER_FIELD(freeFunction);
    REDER_FIELD(reportsException);
    REDER_FIELD(explicitThis);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(String));
    REDER_CONSTRUCTOR(void(String, bool));
    REDER_CONSTRUCTOR(void(String, bool, bool));
    REDER_METHOD(set_name);
    REDER_METHOD(set_threadSafe);
    REDER_METHOD(set_freeFunction);
    REDER_METHOD(set_reportsException);
    REDER_METHOD(set_explicitThis);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingFreeFunctionAttribute, "RederEngine.Bindings", "BindingFreeFunctionAttribute")
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(String));
    REDER_CONSTRUCTOR(void(String, bool));
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingThreadSafeAttribute, "RederEngine.Bindings", "BindingThreadSafeAttribute")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingPropertyAttribute, "RederEngine.Bindings", "BindingPropertyAttribute")
    REDER_FIELD(targetKind);
    REDER_CONSTRUCTOR(void(String));
    REDER_CONSTRUCTOR(void(String, bool, int32_t));
    REDER_METHOD(set_targetKind);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingConditionalAttribute, "RederEngine.Bindings", "BindingConditionalAttribute")
    REDER_FIELD(condition);
    REDER_FIELD(enabled);
    REDER_CONSTRUCTOR(void(String));
    REDER_METHOD(set_condition);
    REDER_METHOD(set_enabled);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingHeaderAttribute, "RederEngine.Bindings", "BindingHeaderAttribute")
    REDER_FIELD(header);
    REDER_CONSTRUCTOR(void(String));
    REDER_METHOD(set_header);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingNameAttribute, "RederEngine.Bindings", "BindingNameAttribute")
    REDER_FIELD(name);
    REDER_CONSTRUCTOR(void(String));
    REDER_METHOD(set_name);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingTypeAttribute, "RederEngine.Bindings", "BindingTypeAttribute")
    REDER_FIELD(header);
    REDER_FIELD(intermediateStructName);
    REDER_FIELD(codegenOptions);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(int32_t));
    REDER_CONSTRUCTOR(void(String));
    REDER_CONSTRUCTOR(void(int32_t, String));
    REDER_METHOD(set_header);
    REDER_METHOD(set_intermediateStructName);
    REDER_METHOD(set_codegenOptions);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingStaticAccessorAttribute, "RederEngine.Bindings", "BindingStaticAccessorAttribute")
    REDER_FIELD(name);
    REDER_FIELD(kind);
    REDER_CONSTRUCTOR(void(String));
    REDER_CONSTRUCTOR(void(String, int32_t));
    REDER_METHOD(set_name);
    REDER_METHOD(set_kind);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingNativeClassAttribute, "RederEngine.Bindings", "BindingNativeClassAttribute")
    REDER_FIELD(qualifiedName);
    REDER_FIELD(declaration);
    REDER_CONSTRUCTOR(void(String));
    REDER_CONSTRUCTOR(void(String, String));
    REDER_METHOD(set_qualifiedName);
    REDER_METHOD(set_declaration);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingRequiredByNativeAttribute, "RederEngine.Bindings", "BindingRequiredByNativeAttribute")
    REDER_FIELD(name);
    REDER_FIELD(optional);
    REDER_FIELD(generateProxy);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(String));
    REDER_METHOD(set_name);
    REDER_METHOD(set_optional);
    REDER_METHOD(set_generateProxy);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingModulesVisibleAttribute, "RederEngine.Bindings", "BindingModulesVisibleAttribute")
    REDER_CONSTRUCTOR(void(Ref<System::Array<System::String>>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingNamedMarkerAttribute, "RederEngine.Bindings", "BindingNamedMarkerAttribute")
    REDER_FIELD(name);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(set_name);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingDefaultOnFlagAttribute, "RederEngine.Bindings", "BindingDefaultOnFlagAttribute")
    REDER_FIELD(value);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(set_value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingDefaultOffFlagAttribute, "RederEngine.Bindings", "BindingDefaultOffFlagAttribute")
    REDER_FIELD(value);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(set_value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingSingleFlagAttribute, "RederEngine.Bindings", "BindingSingleFlagAttribute")
    REDER_FIELD(value);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(set_value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BindingModuleMarkerAttribute, "RederEngine.Bindings", "BindingModuleMarkerAttribute")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

#define REDER_BINDING_MARKER(Name)                            \
    REDER_CLASS_BEGIN(Name, "RederEngine.Bindings", #Name)    \
        REDER_CONSTRUCTOR(void());                            \
    REDER_CLASS_END()
REDER_BINDING_MARKER(BindingNonNullArgumentAttribute)
REDER_BINDING_MARKER(BindingUnmarshalledArgumentAttribute)
REDER_BINDING_MARKER(BindingWritableArgumentAttribute)
REDER_BINDING_MARKER(BindingSkippedMemberAttribute)
REDER_BINDING_MARKER(BindingByReferenceArgumentAttribute)
REDER_BINDING_MARKER(BindingSerializationSafeAttribute)
REDER_BINDING_MARKER(BindingNativeOnlyMemberAttribute)
#undef REDER_BINDING_MARKER
} // namespace RederEngine::Bindings
