// Internal calls of the asset-bundle module (RederEngine.AssetBundle, its two requests and the
// manifest), served by the engine's bundle code.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System
{
class Object;
class ArrayBase;
}

namespace icall
{
REDER_INTERNAL_CALL_ABI(AssetBundle_LoadFromFileAsync_Internal, "RederEngine.AssetBundle::LoadFromFileAsync_Internal",
                        "(System.String,System.UInt32,System.UInt64)", System::Object*(ManagedStringRef path, uint32_t crc, uint64_t offset));
REDER_INTERNAL_CALL_ABI(AssetBundle_LoadFromFile_Internal, "RederEngine.AssetBundle::LoadFromFile_Internal", "(System.String,System.UInt32,System.UInt64)",
                        System::Object*(ManagedStringRef path, uint32_t crc, uint64_t offset));
REDER_INTERNAL_CALL_ABI(AssetBundle_LoadFromMemory_Internal, "RederEngine.AssetBundle::LoadFromMemory_Internal", "(System.Byte[],System.UInt32)",
                        System::Object*(System::ArrayBase* bytes, uint32_t crc));
REDER_INTERNAL_CALL_ABI(AssetBundle_LoadFromStreamAsyncInternal, "RederEngine.AssetBundle::LoadFromStreamAsyncInternal",
                        "(System.IO.Stream,System.UInt32,System.UInt32)", System::Object*(System::Object* stream, uint32_t crc, uint32_t bufferSize));
REDER_INTERNAL_CALL_ABI(AssetBundle_LoadAsset_Internal, "RederEngine.AssetBundle::LoadAsset_Internal", "(System.String,System.Type)",
                        System::Object*(System::Object* self, ManagedStringRef name, System::Object* type));
REDER_INTERNAL_CALL_ABI(AssetBundle_LoadAssetAsync_Internal, "RederEngine.AssetBundle::LoadAssetAsync_Internal", "(System.String,System.Type)",
                        System::Object*(System::Object* self, ManagedStringRef name, System::Object* type));
REDER_INTERNAL_CALL_ABI(AssetBundle_Unload, "RederEngine.AssetBundle::Unload", "(System.Boolean)", void(System::Object* self, bool unloadAllLoadedObjects));
REDER_INTERNAL_CALL_ABI(AssetBundleCreateRequest_get_assetBundle, "RederEngine.AssetBundleCreateRequest::get_assetBundle", "()",
                        System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(AssetBundleRequest_get_asset, "RederEngine.AssetBundleRequest::get_asset", "()", System::Object*(System::Object* self));
// The manifest's version hash of a bundle (zero, with a warning, for one it does not list).
REDER_INTERNAL_CALL_ABI(AssetBundleManifest_GetAssetBundleHash_Injected, "RederEngine.AssetBundleManifest::GetAssetBundleHash_Injected",
                        "(System.String,RederEngine.Hash128&)", void(System::Object* self, ManagedStringRef name, Hash128ABI* result));
// A new System.String[] of the bundle's direct dependencies, sorted by name.
REDER_INTERNAL_CALL_ABI(AssetBundleManifest_GetDirectDependencies, "RederEngine.AssetBundleManifest::GetDirectDependencies", "(System.String)",
                        System::Object*(System::Object* self, ManagedStringRef name));
// A collected request gives back the reference it held on its native operation.
REDER_INTERNAL_CALL_ABI(AssetBundleRequests_ReleaseOperation, "RederEngine.AssetBundleCreateRequest::ReleaseOperation", "(System.IntPtr)",
                        void(void* operation));
} // namespace icall
