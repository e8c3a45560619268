#include "engine/scripting/bindings/BindingFrame.h"

#include <cstring>
#include "engine/objects/Object.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/Ref.h"

namespace
{
constexpr const char* kBindingCoreModuleImage = "RederEngine.CoreModule.dll";
// A wrapper class keeps its native instance in its first field, right after the object header.
constexpr size_t kWrapperAddressOffset = 16;
} // namespace

Object& GetNativeSelfObject(System::Object* managed)
{
    Object* native = managed != nullptr ? static_cast<Object*>(GetCachedPtr(managed)) : nullptr;
    if (native == nullptr)
        ThrowManagedException(MakeSelfNullReferenceException());
    return *native;
}

Object* GetOptionalNativeObject(System::Object* managed)
{
    return static_cast<Object*>(GetCachedPtr(managed));
}

void* GetWrapperSelfAddress(System::Object* managed)
{
    void* address = nullptr;
    if (managed != nullptr)
        std::memcpy(&address, reinterpret_cast<const char*>(managed) + kWrapperAddressOffset, sizeof(address));
    if (address == nullptr)
        ThrowManagedException(MakeArgumentNullException("_reder_self"));
    return address;
}

Object& GetRequiredNativeArgument(System::Object* managed, const char* parameterName)
{
    Object* native = managed != nullptr ? static_cast<Object*>(GetCachedPtr(managed)) : nullptr;
    if (native == nullptr)
        ThrowManagedException(MakeArgumentNullException(parameterName));
    return *native;
}

void RequireArgument(const void* argument, const char* parameterName)
{
    if (argument == nullptr)
        ThrowManagedException(MakeArgumentNullException(parameterName));
}

void RaiseExceptionSlot(System::Exception* exception)
{
    if (exception != nullptr)
        ThrowManagedException(exception);
}

System::Exception* MakeScriptErrorException(const ScriptError& error)
{
    switch (error.kind)
    {
    case ScriptErrorKind::None:
        return nullptr;
    case ScriptErrorKind::RederException:
        return MakeRederException("%s", error.message.c_str());
    case ScriptErrorKind::IndexOutOfRange:
        return MakeIndexOutOfRangeException("%s", error.message.c_str());
    case ScriptErrorKind::Argument:
        return MakeArgumentException("%s", error.message.c_str());
    }
    return nullptr;
}

System::Object* ToManaged(Object* native)
{
    return native != nullptr ? GetOrCreateManagedObject(native) : nullptr;
}

Object* InstanceIDToObject(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return ResolveInstanceID(instanceID);
}

void ManagedStringArgument::EnsureConverted()
{
    if (m_Source == nullptr || m_Converted)
        return;
    m_Converted = true;
    m_Text = ManagedStringToCoreString(m_Source);
}

const core::string& ManagedStringArgument::Text()
{
    EnsureConverted();
    return m_Text;
}

const char* ManagedStringArgument::CString()
{
    EnsureConverted();
    return m_Source != nullptr ? m_Text.c_str() : nullptr;
}

ManagedClass* FindCoreModuleClass(const char* nameSpace, const char* name)
{
    return FindManagedClass(kBindingCoreModuleImage, nameSpace, name);
}

System::ArrayBase* KeyframeArrayToManaged(const dynamic_array<Keyframe>& keys)
{
    return KeyframeArrayToManaged(keys, FindManagedClassOrLogError(kBindingCoreModuleImage, "RederEngine", "Keyframe"));
}

System::ArrayBase* KeyframeArrayToManaged(const dynamic_array<Keyframe>& keys, ManagedClass* keyframeClass)
{
    if (keyframeClass == nullptr)
        ThrowManagedException(MakeArgumentException("Cannot unmarshal. No scripting class type for element!"));
    System::ArrayBase* array = NewManagedArray(keyframeClass, uint32_t(keys.size()));
    if (!keys.empty())
        std::memcpy(ManagedArrayElementAddress(array, 0, int32_t(sizeof(Keyframe))), keys.data(), keys.size() * sizeof(Keyframe));
    return array;
}
