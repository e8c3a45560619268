#include "api/assetbundle/AssetBundle.h"

#include "api/core/ManagedStreamHelpers.h"
#include "engine/scripting/bindings/AssetBundleABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
namespace
{
void ReleaseOperation(void* operation, const char* what)
{
    if (operation == nullptr)
        return;
    try
    {
        InternalCall<icall::AssetBundleRequests_ReleaseOperation>()(operation);
    }
    catch (const ThrownException& thrown)
    {
        LogThrownExceptionAsError(what, thrown);
    }
}

void CheckAssetArguments(const Ref<System::String>& name, const Ref<System::Type>& type)
{
    if (name.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("name"));
    if (name->get_Length() == 0)
        ThrowNew<System::ArgumentException>(Str("The input asset name cannot be empty."), Str("name"));
    if (type.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("type"));
}
} // namespace

Ref<AssetBundle> AssetBundleCreateRequest::get_assetBundle()
{
    return static_cast<AssetBundle*>(InternalCall<icall::AssetBundleCreateRequest_get_assetBundle>()(this));
}

void AssetBundleCreateRequest::Finalize()
{
    ReleaseOperation(m_Ptr, "Could not release an asset bundle load: ");
}

Ref<RederEngine::Object> AssetBundleRequest::get_asset()
{
    return static_cast<RederEngine::Object*>(InternalCall<icall::AssetBundleRequest_get_asset>()(this));
}

void AssetBundleRequest::Finalize()
{
    ReleaseOperation(m_Ptr, "Could not release an asset load: ");
}

Ref<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(Ref<System::String> path)
{
    return static_cast<AssetBundleCreateRequest*>(InternalCall<icall::AssetBundle_LoadFromFileAsync_Internal>()({path.Get()}, 0, 0));
}

Ref<AssetBundle> AssetBundle::LoadFromFile(Ref<System::String> path)
{
    return static_cast<AssetBundle*>(InternalCall<icall::AssetBundle_LoadFromFile_Internal>()({path.Get()}, 0, 0));
}

Ref<AssetBundle> AssetBundle::LoadFromMemory(Ref<System::Array<uint8_t>> binary)
{
    return static_cast<AssetBundle*>(InternalCall<icall::AssetBundle_LoadFromMemory_Internal>()(binary.Get(), 0));
}

Ref<AssetBundleCreateRequest> AssetBundle::LoadFromStreamAsync(Ref<System::IO::Stream> stream)
{
    ManagedStreamHelpers::ValidateStream(stream);
    return static_cast<AssetBundleCreateRequest*>(InternalCall<icall::AssetBundle_LoadFromStreamAsyncInternal>()(stream.Get(), 0, 0));
}

Ref<RederEngine::Object> AssetBundle::LoadAsset(Ref<System::String> name, Ref<System::Type> type)
{
    CheckAssetArguments(name, type);
    return static_cast<RederEngine::Object*>(InternalCall<icall::AssetBundle_LoadAsset_Internal>()(this, {name.Get()}, type.Get()));
}

Ref<AssetBundleRequest> AssetBundle::LoadAssetAsync(Ref<System::String> name, Ref<System::Type> type)
{
    CheckAssetArguments(name, type);
    return static_cast<AssetBundleRequest*>(InternalCall<icall::AssetBundle_LoadAssetAsync_Internal>()(this, {name.Get()}, type.Get()));
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    InternalCall<icall::AssetBundle_Unload>()(this, unloadAllLoadedObjects);
}

Hash128 AssetBundleManifest::GetAssetBundleHash(Ref<System::String> assetBundleName)
{
    Hash128 hash{};
    InternalCall<icall::AssetBundleManifest_GetAssetBundleHash_Injected>()(this, {assetBundleName.Get()}, reinterpret_cast<icall::Hash128ABI*>(&hash));
    return hash;
}

Ref<System::Array<System::String>> AssetBundleManifest::GetDirectDependencies(Ref<System::String> assetBundleName)
{
    return static_cast<System::Array<System::String>*>(InternalCall<icall::AssetBundleManifest_GetDirectDependencies>()(this, {assetBundleName.Get()}));
}

REDER_CLASS_BEGIN(AssetBundleCreateRequest, "RederEngine", "AssetBundleCreateRequest")
    REDER_METHOD(get_assetBundle);
    REDER_INTERNAL_CALL_SITE(icall::AssetBundleCreateRequest_get_assetBundle);
    REDER_INTERNAL_CALL_SITE(icall::AssetBundleRequests_ReleaseOperation);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AssetBundleRequest, "RederEngine", "AssetBundleRequest")
    REDER_METHOD(get_asset);
    REDER_INTERNAL_CALL_SITE(icall::AssetBundleRequest_get_asset);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AssetBundle, "RederEngine", "AssetBundle")
    REDER_METHOD(LoadFromFileAsync);
    REDER_METHOD(LoadFromFile);
    REDER_METHOD(LoadFromMemory);
    REDER_METHOD(LoadFromStreamAsync);
    REDER_METHOD(LoadAsset);
    REDER_METHOD(LoadAssetAsync);
    REDER_METHOD(Unload);
    REDER_INTERNAL_CALL_SITE(icall::AssetBundle_LoadFromFileAsync_Internal);
    REDER_INTERNAL_CALL_SITE(icall::AssetBundle_LoadFromFile_Internal);
    REDER_INTERNAL_CALL_SITE(icall::AssetBundle_LoadFromMemory_Internal);
    REDER_INTERNAL_CALL_SITE(icall::AssetBundle_LoadFromStreamAsyncInternal);
    REDER_INTERNAL_CALL_SITE(icall::AssetBundle_LoadAsset_Internal);
    REDER_INTERNAL_CALL_SITE(icall::AssetBundle_LoadAssetAsync_Internal);
    REDER_INTERNAL_CALL_SITE(icall::AssetBundle_Unload);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AssetBundleManifest, "RederEngine", "AssetBundleManifest")
    REDER_METHOD(GetAssetBundleHash);
    REDER_METHOD(GetDirectDependencies);
    REDER_INTERNAL_CALL_SITE(icall::AssetBundleManifest_GetAssetBundleHash_Injected);
    REDER_INTERNAL_CALL_SITE(icall::AssetBundleManifest_GetDirectDependencies);
REDER_CLASS_END()
} // namespace RederEngine

REDER_ASSEMBLY_BEGIN(RegisterRederEngineAssetBundleModule)
    REDER_ASSEMBLY_CLASS(RederEngine::AssetBundleCreateRequest);
    REDER_ASSEMBLY_CLASS(RederEngine::AssetBundleRequest);
    REDER_ASSEMBLY_CLASS(RederEngine::AssetBundle);
    REDER_ASSEMBLY_CLASS(RederEngine::AssetBundleManifest);
REDER_ASSEMBLY_END()
