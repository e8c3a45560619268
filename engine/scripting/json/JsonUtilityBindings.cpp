#include "engine/scripting/json/JsonUtilityBindings.h"

#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/json/JsonUtilityABI.h"
#include "engine/scripting/json/ManagedObjectJson.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

System::Object* JsonToManagedObject(const core::string& text, System::Object* object, ManagedClass* klass, System::Exception** exception)
{
    // The parse works in place, so it gets a copy of its own.
    core::string parsed(text.data(), text.size(), kMemTempAlloc);
    core::string error(kMemTempAlloc);
    System::Object* result = nullptr;
    if (object != nullptr)
        result = JsonOverwriteManagedObject(parsed, object, error, 0) ? object : nullptr;
    else
        result = JsonToNewManagedObject(parsed, klass, error, 0);
    if (!error.empty())
    {
        *exception = MakeArgumentException("%s", error.c_str());
        return nullptr;
    }
    return result;
}

namespace json_utility_bindings
{
System::String* ToJsonInternal(System::Object* obj, bool prettyPrint)
{
    if (obj == nullptr)
        ThrowManagedException(MakeArgumentNullException("obj"));
    core::string text = ManagedObjectToJson(obj, prettyPrint);
    return NewManagedStringWithLength(text.data(), static_cast<int32_t>(text.size()));
}

System::Object* FromJsonInternal(ManagedStringRef json, System::Object* objectToOverwrite, System::Object* type)
{
    System::Exception* exception = nullptr;
    System::Object* result = nullptr;
    {
        ManagedStringArgument text(json);
        ManagedClass* klass = type != nullptr ? ManagedClassFromTypeObject(type) : nullptr;
        result = JsonToManagedObject(text.Text(), objectToOverwrite, klass, &exception);
    }
    RaiseExceptionSlot(exception);
    return result;
}
} // namespace json_utility_bindings

void RegisterJsonUtilityInternalCalls()
{
    RegisterInternalCall<icall::JsonUtility_ToJsonInternal>(&json_utility_bindings::ToJsonInternal);
    RegisterInternalCall<icall::JsonUtility_FromJsonInternal>(&json_utility_bindings::FromJsonInternal);
}
