// RederEngine.AssetBundle, the two requests of its asynchronous loads and the bundle manifest. The managed layer only
// checks arguments and fills in defaults; the engine's internal calls do the work.
#pragma once
#include "api/core/AsyncOperation.h"
#include "api/core/Hash128.h"
#include "api/core/Object.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine
{
// Both requests are engine operations: done state, progress, priority and the completed event
// come from AsyncOperation, whose m_Ptr is the native operation. A request holds one reference on
// it until collected.
class AssetBundleCreateRequest : public AsyncOperation
{
    REDER_CLASS(AssetBundleCreateRequest, AsyncOperation);
    Ref<class AssetBundle> get_assetBundle();
    void Finalize() override;
};

class AssetBundleRequest : public AsyncOperation
{
    REDER_CLASS(AssetBundleRequest, AsyncOperation);
    Ref<RederEngine::Object> get_asset();
    void Finalize() override;
};

class AssetBundle : public Object
{
    REDER_CLASS(AssetBundle, Object);
    static Ref<AssetBundleCreateRequest> LoadFromFileAsync(Ref<System::String> path);
    static Ref<AssetBundle> LoadFromFile(Ref<System::String> path);
    static Ref<AssetBundle> LoadFromMemory(Ref<System::Array<uint8_t>> binary);
    // The stream must read and seek; it is read on job threads while the load runs.
    static Ref<AssetBundleCreateRequest> LoadFromStreamAsync(Ref<System::IO::Stream> stream);
    // Argument checks first: a null name, an empty name, then a null type.
    Ref<RederEngine::Object> LoadAsset(Ref<System::String> name, Ref<System::Type> type);
    Ref<AssetBundleRequest> LoadAssetAsync(Ref<System::String> name, Ref<System::Type> type);
    void Unload(bool unloadAllLoadedObjects);
};

// The asset that lists a set of bundles with each one's version hash and direct dependencies;
// scripts load it from the platform's manifest bundle like any other asset.
class AssetBundleManifest final : public Object
{
    REDER_CLASS(AssetBundleManifest, Object);
    // The zero hash, with a warning, for a bundle the manifest does not list.
    Hash128 GetAssetBundleHash(Ref<System::String> assetBundleName);
    // Sorted by name; empty for a bundle the manifest does not list.
    Ref<System::Array<System::String>> GetDirectDependencies(Ref<System::String> assetBundleName);
};
} // namespace RederEngine

void RegisterRederEngineAssetBundleModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kAssetBundleModuleAssembly = {"RederEngine.AssetBundleModule.dll", &RegisterRederEngineAssetBundleModule};
