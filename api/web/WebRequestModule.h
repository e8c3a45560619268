// The managed web request modules ("RederEngine.RederWebRequestModule.dll", the cached bundle
// downloads' "RederEngine.RederWebRequestAssetBundleModule.dll" and the WWW class's
// "RederEngine.RederWebRequestWWWModule.dll"), for the program's assembly list.
#pragma once
#include "engine/scripting/runtime/ScriptingRuntime.h"

void RegisterRederEngineWebRequestModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kWebRequestModuleAssembly = {"RederEngine.RederWebRequestModule.dll", &RegisterRederEngineWebRequestModule};

void RegisterRederEngineWebRequestWWWModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kWebRequestWWWModuleAssembly = {"RederEngine.RederWebRequestWWWModule.dll",
                                                                      &RegisterRederEngineWebRequestWWWModule};

void RegisterRederEngineWebRequestAssetBundleModule(ManagedAssemblyBuilder& assembly);

inline constexpr ManagedAssemblyEntry kWebRequestAssetBundleModuleAssembly = {"RederEngine.RederWebRequestAssetBundleModule.dll",
                                                                              &RegisterRederEngineWebRequestAssetBundleModule};
