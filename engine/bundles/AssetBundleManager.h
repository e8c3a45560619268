// The process-wide registry of loaded asset bundles: bundles by name, scene bundles by scene path
// and scene name, and the expansion of object IDs through the preload data of the bundles they
// live in. Bundles enter themselves when their load finishes and leave when they unload; the
// manager owns none of them.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/string/InternedString.h"
#include "engine/core/threads/Mutex.h"
#include "engine/core/threads/ReadWriteLock.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"

class AssetBundle;
class AssetBundleLoadAssetOperation;

class AssetBundleManager
{
public:
    AssetBundleManager();
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    // A non-scene bundle enters under its bundle name and its file key (the lower-case base name
    // of its serialized file); the last one registered under a name wins. A scene bundle enters
    // every container path as a scene.
    void RegisterAssetBundle(AssetBundle* bundle);
    // Removes the bundle's names whatever they point to, and its scenes where they point to it.
    void UnregisterAssetBundle(AssetBundle* bundle);

    AssetBundle* FindBundleByName(const char* name);
    // A name without '/' is a scene name (exact), else a path completed with "Assets/" and
    // ".reder". scenePath receives the stored path when found.
    AssetBundle* FindSceneBundle(const char* scene, core::string& scenePath);
    // True when the scene is in a loaded scene bundle whose archive directory is read.
    bool ResolveSceneFilePaths(const char* scene, core::string& scenePath, core::string& sceneFilePath, core::string& sharedAssetsPath);

    // Adds to ids every not-yet-loaded object their preload data pulls in, through the hint
    // bundle and the named bundles, recursively; ids ends up sorted and unique. With scriptsOnly
    // only MonoScript objects are kept.
    void CollectPreloadDependencies(AssetBundle* hint, const dynamic_array<InternedString>* dependencies, dynamic_array<InstanceID>& ids,
                                    bool scriptsOnly, bool lockHeld = false);
    // The same, starting from the bundle registered under the name; an unknown name logs
    // "AssetBundle '%s' was already unloaded." and leaves ids alone.
    void CollectPreloadDependenciesOfBundle(const char* bundleName, dynamic_array<InstanceID>& ids, bool scriptsOnly);
    // The bundle (the hint, else the first registered dependency) whose container knows the ID;
    // its preload slice is appended to preloadIDs. Null when none does.
    AssetBundle* FindBundleHoldingObject(InstanceID id, AssetBundle* hint, const dynamic_array<InternedString>* dependencies,
                                         dynamic_array<InstanceID>& preloadIDs, bool lockHeld);

    size_t GetBundleNameCount() const { return m_BundlesByName.size(); }

    // Pending asset loads: what they are about to load is kept by the unused-asset collection.
    void RegisterLoadAssetOperation(AssetBundleLoadAssetOperation* operation);
    void UnregisterLoadAssetOperation(AssetBundleLoadAssetOperation* operation);
    // Appends the preload IDs of every pending asset load.
    void CollectLoadingObjects(dynamic_array<InstanceID>& out);

private:
    void SetBundleName(const core::string& name, AssetBundle* bundle);
    void EraseBundleName(const core::string& name);
    AssetBundle* FindSceneBundleLocked(const char* scene, core::string& scenePath);

    std::vector<std::pair<core::string, AssetBundle*>> m_BundlesByName;   // ascending byte-wise
    core::hash_map<core::string, AssetBundle*> m_ScenePathToBundle;
    core::hash_map<core::string, AssetBundle*> m_SceneNameToBundle;
    ReadWriteLock m_Lock;
    PointerHashSet m_LoadAssetOperations;   // of AssetBundleLoadAssetOperation
    Mutex m_OperationsMutex;   // the pending asset loads
};

// Created on first use; destroyed by the run-time clean-up.
AssetBundleManager& GetAssetBundleManager();

// The module's face to the rest of the engine (installed with InstallAssetBundleInterface).
class AssetBundleInterfaceImpl : public IAssetBundle
{
public:
    const char* GetArchivePathPrefix() override;
    bool IsAssetBundleType(const TypeRecord* type) override;
    // An asset bundle is destroyed by unloading it, keeping its loaded objects.
    void DestroyAssetBundle(Object& bundle) override;
    bool ResolveSceneFilePaths(const char* scene, core::string& scenePath, core::string& sceneFilePath, core::string& sharedAssetsPath) override;
    // Expands through the named bundles alone (no hinted bundle), locking per step.
    void CollectPreloadDependencies(const dynamic_array<core::string>& dependencies, dynamic_array<InstanceID>& ids, bool scriptsOnly) override;
};

// Installs the module's interface (once) and removes it again (only when installed here).
void InstallAssetBundleInterface();
void RemoveAssetBundleInterface();

struct ModuleRegistrationCallbacks;
// The module's entry (it requires no components) and its callbacks: initialisation installs the
// interface, clean-up removes it.
void RegisterAssetBundleModule(ModuleRegistrationCallbacks& registry);
