// Loads the assets of a name and type from a loaded bundle without blocking the main thread: the
// candidates and their preload data are picked on the main thread when the operation is made, the
// objects are read on the preload manager's loading thread and awoken on the main thread during
// integration. While it is pending the bundle manager knows it, so the unused-asset collection
// keeps the objects it is about to load.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/string/InternedString.h"
#include "engine/core/threads/Mutex.h"
#include "engine/player/scenes/LoadOperation.h"

class AssetBundle;
struct ManagedClass;

class AssetBundleLoadAssetOperation : public LoadOperation
{
public:
    // An empty name asks for the whole container. managedClass (may be null) narrows the result
    // to objects whose managed object derives from it. Queued with the preload manager at once.
    // A bundle no longer alive gives an operation that completes without assets.
    AssetBundleLoadAssetOperation(MemLabelId label, InstanceID bundle, const InternedString& bundleName, const char* name, const TypeRecord* type,
                                  ManagedClass* managedClass, bool allAssets);
    ~AssetBundleLoadAssetOperation() override;

    void LoadOnThread() override;

    // Appends the preload IDs; any thread.
    void CopyPreloadIDs(dynamic_array<InstanceID>& out);
    // Main thread: finishes every pending preload operation first when this one is not done.
    void GetLoadedAssets(dynamic_array<Object*>& out, bool firstOnly);
    // The first loaded asset, or null.
    Object* GetAsset();

    const dynamic_array<InstanceID>& GetAssetIDs() const { return m_AssetIDs; }

private:
    InstanceID m_Bundle;
    InternedString m_BundleName; // shares the bundle's copy
    core::string m_AssetName;
    const TypeRecord* m_Type;
    ManagedClass* m_ManagedClass;
    dynamic_array<InstanceID> m_AssetIDs;
    dynamic_array<InstanceID> m_PreloadIDs;
    Mutex m_Mutex;   // the preload IDs
};

// The operation for AssetBundle.LoadAssetAsync: a scene bundle refuses (error receives
// kStreamedSceneBundleLoadError and null is answered). The caller holds the creator's reference.
AssetBundleLoadAssetOperation* LoadAssetAsync(AssetBundle& bundle, const char* name, const TypeRecord* type, ManagedClass* managedClass,
                                              const char** error);
