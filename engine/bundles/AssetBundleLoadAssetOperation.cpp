#include "engine/bundles/AssetBundleLoadAssetOperation.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/player/scenes/UnusedAssetCollection.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

AssetBundleLoadAssetOperation::AssetBundleLoadAssetOperation(MemLabelId label, InstanceID bundleID, const InternedString& bundleName, const char* name,
                                                             const TypeRecord* type, ManagedClass* managedClass, bool allAssets)
    : LoadOperation(label),
      m_Bundle(bundleID),
      m_BundleName(bundleName),
      m_AssetName(name),
      m_Type(type),
      m_ManagedClass(managedClass),
      m_AssetIDs(label),
      m_PreloadIDs(label)
{
    GetAssetBundleManager().RegisterLoadAssetOperation(this);
    // Not under the object lock: resolving may load, and loads take the persistent manager's locks
    // before the object lock.
    AssetBundle* bundle = ObjectCast<AssetBundle>(FindObjectThreadSafe(m_Bundle, false));
    if (bundle != nullptr)
    {
        AssetBundle::AssetRange range = m_AssetName.empty() ? AssetBundle::AssetRange(bundle->m_Container.begin(), bundle->m_Container.end())
                                                            : bundle->GetPathRange(m_AssetName.c_str());
        Mutex::AutoLock lock(m_Mutex);
        bundle->CollectAssetCandidates(range, m_Type, m_ManagedClass, !allAssets, m_PreloadIDs, m_AssetIDs);
    }
    else
    {
        WarningString(FormatString("AssetBundleRequest won't complete. Asset bundle %s was already unloaded.", m_BundleName.c_str()).c_str());
    }
    GetPreloadManager().QueueOperation(this);
}

AssetBundleLoadAssetOperation::~AssetBundleLoadAssetOperation()
{
    GetAssetBundleManager().UnregisterLoadAssetOperation(this);
}

void AssetBundleLoadAssetOperation::LoadOnThread()
{
    LockUnusedAssetCollection();
    dynamic_array<InstanceID> candidates(kMemTempAlloc);
    {
        Mutex::AutoLock lock(m_Mutex);
        std::sort(m_PreloadIDs.begin(), m_PreloadIDs.end());
        m_PreloadIDs.erase(std::unique(m_PreloadIDs.begin(), m_PreloadIDs.end()), m_PreloadIDs.end());
        candidates = m_PreloadIDs;
    }
    dynamic_array<InstanceID> toLoad(kMemTempAlloc);
    dynamic_array<InstanceID> loaded(kMemTempAlloc);
    {
        Mutex::AutoLock lock(GetObjectMutex());
        for (InstanceID id : candidates)
            (IsRegisteredInstanceID(id) ? loaded : toLoad).push_back(id);
    }
    AssetBundleManager& bundles = GetAssetBundleManager();
    bundles.CollectPreloadDependenciesOfBundle(m_BundleName.c_str(), toLoad, false);
    bundles.CollectPreloadDependenciesOfBundle(m_BundleName.c_str(), loaded, false);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_PreloadIDs = toLoad;
        m_PreloadIDs.insert(m_PreloadIDs.end(), loaded.begin(), loaded.end());
    }
    UnlockUnusedAssetCollection();

    GetInstanceIDsToLoad() = toLoad;
    LoadOperation::LoadOnThread();
}

void AssetBundleLoadAssetOperation::CopyPreloadIDs(dynamic_array<InstanceID>& out)
{
    Mutex::AutoLock lock(m_Mutex);
    out.insert(out.end(), m_PreloadIDs.begin(), m_PreloadIDs.end());
}

void AssetBundleLoadAssetOperation::GetLoadedAssets(dynamic_array<Object*>& out, bool firstOnly)
{
    out.clear();
    if (!IsDone())
        GetPreloadManager().FinishAllOperations();
    for (InstanceID id : m_AssetIDs)
    {
        Object* object = ResolveInstanceID(id);
        if (object == nullptr || !AssetMatchesRequest(*object, m_Type, m_ManagedClass))
            continue;
        out.push_back(object);
        if (firstOnly)
            return;
    }
}

Object* AssetBundleLoadAssetOperation::GetAsset()
{
    dynamic_array<Object*> assets(kMemTempAlloc);
    GetLoadedAssets(assets, true);
    return assets.empty() ? nullptr : assets[0];
}

AssetBundleLoadAssetOperation* LoadAssetAsync(AssetBundle& bundle, const char* name, const TypeRecord* type, ManagedClass* managedClass,
                                              const char** error)
{
    if (bundle.m_IsStreamedSceneAssetBundle)
    {
        if (error != nullptr)
            *error = kStreamedSceneBundleLoadError;
        return nullptr;
    }
    return NewAsyncOperation<AssetBundleLoadAssetOperation>(kMemFile, bundle.GetInstanceID(), bundle.m_AssetBundleName, name, type, managedClass, false);
}
