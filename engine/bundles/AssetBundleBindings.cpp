#include "engine/bundles/AssetBundleBindings.h"
#include <cstring>
#include "engine/core/containers/DynamicArray.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleFileLoadOperation.h"
#include "engine/bundles/AssetBundleManagedStreamLoadOperation.h"
#include "engine/bundles/AssetBundleLoadAssetOperation.h"
#include "engine/bundles/AssetBundleManifest.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/scenes/AsyncOperation.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/AssetBundleABI.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"

namespace
{
constexpr const char* kAssembly = "RederEngine.AssetBundleModule.dll";

AssetBundle* BundleOfSelf(System::Object* self)
{
    AssetBundle* bundle = self != nullptr ? ObjectCast<AssetBundle>(static_cast<Object*>(GetCachedPtr(self))) : nullptr;
    if (bundle == nullptr)
        ThrowManagedException(MakeSelfNullReferenceException());
    return bundle;
}

AssetBundleManifest* ManifestOfSelf(System::Object* self)
{
    AssetBundleManifest* manifest = self != nullptr ? ObjectCast<AssetBundleManifest>(static_cast<Object*>(GetCachedPtr(self))) : nullptr;
    if (manifest == nullptr)
        ThrowManagedException(MakeSelfNullReferenceException());
    return manifest;
}

AsyncOperation* OperationOfSelf(System::Object* self)
{
    AsyncOperation* operation = self != nullptr ? static_cast<AsyncOperation*>(GetCachedPtr(self)) : nullptr;
    if (operation == nullptr)
        ThrowManagedException(MakeArgumentNullException("_reder_self"));
    return operation;
}

System::Object* LoadFromFileAsync(ManagedStringRef path, uint32_t crc, uint64_t offset)
{
    return WrapAsyncOperationAs(AssetBundle::LoadFromFileAsync(path.ToCoreString().c_str(), crc, offset), kAssembly, "AssetBundleCreateRequest");
}

System::Object* LoadFromStreamAsync(System::Object* stream, uint32_t crc, uint32_t bufferSize)
{
    if (stream == nullptr)
        ThrowManagedException(MakeArgumentNullException("stream"));
    return WrapAsyncOperationAs(AssetBundle::LoadFromStreamAsync(stream, crc, bufferSize), kAssembly, "AssetBundleCreateRequest");
}

System::Object* LoadFromFile(ManagedStringRef path, uint32_t crc, uint64_t offset)
{
    return GetOrCreateManagedObject(AssetBundle::LoadFromFile(path.ToCoreString().c_str(), crc, offset));
}

System::Object* LoadFromMemory(System::ArrayBase* bytes, uint32_t crc)
{
    uint32_t length = bytes != nullptr ? ManagedArrayLength(bytes) : 0;
    if (length == 0)
        return nullptr;
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    const uint8_t* first = static_cast<const uint8_t*>(ManagedArrayElementAddress(bytes, 0, 1));
    copy.assign(first, first + length);
    return GetOrCreateManagedObject(AssetBundle::LoadFromMemory(copy.data(), copy.size(), crc));
}

System::Object* LoadAsset(System::Object* self, ManagedStringRef name, System::Object* type)
{
    AssetBundle* bundle = BundleOfSelf(self);
    ManagedClass* klass = ManagedClassFromTypeObject(type);
    const char* error = nullptr;
    Object* asset = klass != nullptr ? bundle->LoadAsset(name.ToCoreString().c_str(), nullptr, klass, &error) : nullptr;
    if (error != nullptr)
        ThrowManagedException(MakeInvalidOperationException("%s", error));
    return GetOrCreateManagedObject(asset);
}

System::Object* LoadAssetAsync(System::Object* self, ManagedStringRef name, System::Object* type)
{
    AssetBundle* bundle = BundleOfSelf(self);
    ManagedClass* klass = ManagedClassFromTypeObject(type);
    const char* error = nullptr;
    AssetBundleLoadAssetOperation* operation = LoadAssetAsync(*bundle, name.ToCoreString().c_str(), nullptr, klass, &error);
    if (error != nullptr)
        ThrowManagedException(MakeInvalidOperationException("%s", error));
    return WrapAsyncOperationAs(operation, kAssembly, "AssetBundleRequest");
}

void Unload(System::Object* self, bool unloadAllLoadedObjects)
{
    BundleOfSelf(self)->Unload(unloadAllLoadedObjects);
}

System::Object* GetCreatedBundle(System::Object* self)
{
    auto* operation = static_cast<AssetBundleLoadFromAsyncOperation*>(OperationOfSelf(self));
    return GetOrCreateManagedObject(WaitForAssetBundle(*operation));
}

System::Object* GetRequestedAsset(System::Object* self)
{
    auto* operation = static_cast<AssetBundleLoadAssetOperation*>(OperationOfSelf(self));
    return GetOrCreateManagedObject(operation->GetAsset());
}

void GetAssetBundleHash(System::Object* self, ManagedStringRef name, icall::Hash128ABI* result)
{
    const Hash128 hash = ManifestOfSelf(self)->GetAssetBundleHash(name.ToCoreString().c_str());
    static_assert(sizeof(hash.bytes) == sizeof(result->bytes));
    std::memcpy(result->bytes, hash.bytes, sizeof(result->bytes));
}

System::Object* GetDirectDependencies(System::Object* self, ManagedStringRef name)
{
    dynamic_array<core::string> names = ManifestOfSelf(self)->GetDirectDependencies(name.ToCoreString().c_str());
    System::ArrayBase* array = NewManagedArray(FindCorlibClass("System", "String"), uint32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        *static_cast<System::String**>(ManagedArrayElementAddress(array, int32_t(i), int32_t(sizeof(void*)))) =
            NewManagedStringWithLength(names[i].c_str(), int32_t(names[i].size()));
    return reinterpret_cast<System::Object*>(array);
}

// The request's finaliser: it may run on the collector's thread, where the last release must not
// destroy the operation, so the release goes through the main thread's queue.
void ReleaseOperation(void* operation)
{
    ReleaseAsyncOperationFromManagedObject(static_cast<AsyncOperation*>(operation));
}
} // namespace

void RegisterAssetBundleInternalCalls()
{
    RegisterInternalCall<icall::AssetBundle_LoadFromFileAsync_Internal>(&LoadFromFileAsync);
    RegisterInternalCall<icall::AssetBundle_LoadFromFile_Internal>(&LoadFromFile);
    RegisterInternalCall<icall::AssetBundle_LoadFromMemory_Internal>(&LoadFromMemory);
    RegisterInternalCall<icall::AssetBundle_LoadFromStreamAsyncInternal>(&LoadFromStreamAsync);
    RegisterInternalCall<icall::AssetBundle_LoadAsset_Internal>(&LoadAsset);
    RegisterInternalCall<icall::AssetBundle_LoadAssetAsync_Internal>(&LoadAssetAsync);
    RegisterInternalCall<icall::AssetBundle_Unload>(&Unload);
    RegisterInternalCall<icall::AssetBundleCreateRequest_get_assetBundle>(&GetCreatedBundle);
    RegisterInternalCall<icall::AssetBundleRequest_get_asset>(&GetRequestedAsset);
    RegisterInternalCall<icall::AssetBundleRequests_ReleaseOperation>(&ReleaseOperation);
    RegisterInternalCall<icall::AssetBundleManifest_GetAssetBundleHash_Injected>(&GetAssetBundleHash);
    RegisterInternalCall<icall::AssetBundleManifest_GetDirectDependencies>(&GetDirectDependencies);
}
