#include "engine/scripting/bindings/core/CoreBindings.h"

#include "engine/player/scenes/AsyncOperation.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/player/services/ResourcesBindings.h"
#include "engine/scripting/behaviours/TextAsset.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/ResourcesABI.h"

namespace resources_bindings
{
System::Type* AsSystemType(System::Object* type)
{
    return reinterpret_cast<System::Type*>(type);
}

System::Object* Load(ManagedStringRef path, System::Object* systemTypeInstance)
{
    RequireArgument(systemTypeInstance, "systemTypeInstance");
    ManagedStringArgument text(path);
    System::Exception* exception = nullptr;
    System::Object* found = Resources_Bindings::Load(text.Text().c_str(), AsSystemType(systemTypeInstance), &exception);
    RaiseExceptionSlot(exception);
    return found;
}

System::Object* GetBuiltinResource(System::Object* type, ManagedStringRef path)
{
    RequireArgument(type, "type");
    ManagedStringArgument text(path);
    return GetScriptingBuiltinResource(AsSystemType(type), text.Text().c_str());
}

System::Object* UnloadUnusedAssets()
{
    return WrapAsyncOperationForScripts(CreateUnloadUnusedAssetsOperation(true, false));
}

System::String* GetText(System::Object* self)
{
    const core::string& content = GetNativeSelf<TextAsset>(self).GetText();
    return NewManagedStringWithLength(content.c_str(), int32_t(content.size()));
}

System::Object* GetBytes(System::Object* self)
{
    return reinterpret_cast<System::Object*>(GetNativeSelf<TextAsset>(self).CreateManagedBytes());
}
} // namespace resources_bindings

void RegisterResourcesInternalCalls()
{
    using namespace resources_bindings;
    RegisterInternalCall<icall::Resources_Load>(&Load);
    RegisterInternalCall<icall::Resources_GetBuiltinResource>(&GetBuiltinResource);
    RegisterInternalCall<icall::Resources_UnloadUnusedAssets>(&UnloadUnusedAssets);
}

void RegisterTextAssetInternalCalls()
{
    using namespace resources_bindings;
    RegisterInternalCall<icall::TextAsset_get_text>(&GetText);
    RegisterInternalCall<icall::TextAsset_get_bytes>(&GetBytes);
}
