#include "engine/bundles/AssetBundleManager.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/text/StringCompare.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/Mutex.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/AssetBundleFileSystem.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleLoadAssetOperation.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/player/scenes/UnusedAssetCollection.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/serialize/PersistentManager.h"

namespace
{
RuntimeStatic<AssetBundleManager> s_Manager(kMemManager, "Managers", "AssetBundleManager");
AssetBundleInterfaceImpl s_Interface;
const RequiredComponentList kAssetBundleModule = {nullptr, 0};

core::string ToLowerAsciiCopy(std::string_view text)
{
    core::string result(text);
    for (size_t i = 0; i < result.size(); ++i)
        result.MutableData()[i] = ToLowerAscii(result[i]);
    return result;
}

// The lower-case base name of the serialized file that holds the bundle object.
core::string BundleFileKey(const AssetBundle& bundle)
{
    PersistentManager* manager = GetPersistentManager();
    core::string path = manager != nullptr ? manager->InstanceIDToPathName(bundle.GetInstanceID()) : core::string();
    return ToLowerAsciiCopy(StripPathExtension(GetLastPathComponent(path)));
}

core::string SceneNameOfPath(std::string_view path)
{
    return StripPathExtension(GetLastPathComponent(path));
}

void KeepScripts(dynamic_array<InstanceID>& ids)
{
    const TypeRecord* scriptType = FindTypeByName("MonoScript");
    PersistentManager* manager = GetPersistentManager();
    dynamic_array<const TypeRecord*> classes(ids.size(), nullptr, kMemTempAlloc);
    if (manager != nullptr)
        manager->GetStoredClassesOfInstanceIDs(ids.data(), ids.size(), classes.data());
    size_t kept = 0;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const TypeRecord* type = classes[i];
        if (Object* object = FindObjectThreadSafe(ids[i], false))
            type = object->GetType();
        if (scriptType != nullptr && type != nullptr && type->IsDerivedFrom(scriptType))
            ids[kept++] = ids[i];
    }
    ids.resize_uninitialized(kept);
}

// With scriptsOnly only the MonoScript objects stay (a live object answers by its own type);
// then the player's preload ordering puts the rest in loading order.
void OrderPreloadIDs(dynamic_array<InstanceID>& ids, bool scriptsOnly)
{
    if (scriptsOnly)
        KeepScripts(ids);
    OrderObjectsForLoading(ids, false);
}
} // namespace

AssetBundleManager& GetAssetBundleManager()
{
    return *s_Manager.GetOrCreate();
}

AssetBundleManager::AssetBundleManager()
    : m_ScenePathToBundle(kMemManager), m_SceneNameToBundle(kMemManager), m_LoadAssetOperations(kMemManager)
{
}

void AssetBundleManager::RegisterLoadAssetOperation(AssetBundleLoadAssetOperation* operation)
{
    Mutex::AutoLock lock(m_OperationsMutex);
    m_LoadAssetOperations.insert(operation);
}

void AssetBundleManager::UnregisterLoadAssetOperation(AssetBundleLoadAssetOperation* operation)
{
    Mutex::AutoLock lock(m_OperationsMutex);
    m_LoadAssetOperations.erase(operation);
}

void AssetBundleManager::CollectLoadingObjects(dynamic_array<InstanceID>& out)
{
    Mutex::AutoLock lock(m_OperationsMutex);
    if (m_LoadAssetOperations.empty())
        return;
    // An ID that several pending loads hold is a root once, and the roots come in ascending order.
    dynamic_array<InstanceID> held(kMemTempAlloc);
    for (const void* operation : m_LoadAssetOperations)
        static_cast<AssetBundleLoadAssetOperation*>(const_cast<void*>(operation))->CopyPreloadIDs(held);
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    out.insert(out.end(), held.begin(), held.end());
}

void AssetBundleManager::SetBundleName(const core::string& name, AssetBundle* bundle)
{
    auto place = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name,
                                  [](const std::pair<core::string, AssetBundle*>& entry, const core::string& key) { return entry.first < key; });
    if (place != m_BundlesByName.end() && place->first == name)
        place->second = bundle;
    else
        m_BundlesByName.insert(place, std::pair<core::string, AssetBundle*>(name, bundle));
}

void AssetBundleManager::EraseBundleName(const core::string& name)
{
    auto place = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name,
                                  [](const std::pair<core::string, AssetBundle*>& entry, const core::string& key) { return entry.first < key; });
    if (place != m_BundlesByName.end() && place->first == name)
        m_BundlesByName.erase(place);
}

void AssetBundleManager::RegisterAssetBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    dynamic_array<core::string> scenes(kMemTempAlloc);
    bundle->CollectScenePaths(scenes);
    core::string fileKey = BundleFileKey(*bundle);

    ReadWriteLock::AutoWriteLock lock(m_Lock);
    if (!bundle->m_IsStreamedSceneAssetBundle)
    {
        SetBundleName(core::string::CreateReference(bundle->m_AssetBundleName.c_str()), bundle);
        SetBundleName(fileKey, bundle);
    }
    for (const core::string& scene : scenes)
    {
        auto inserted = m_ScenePathToBundle.insert(scene, bundle);
        if (inserted.second)
        {
            m_SceneNameToBundle.insert(SceneNameOfPath(scene), bundle);
            continue;
        }
        core::string message = FormatString("Scene '%s' from AssetBundle '%s' is already registered with another AssetBundle '%s'.", scene.c_str(),
                                            bundle->GetName(), inserted.first->second->GetName());
        WarningStringObject(message.c_str(), bundle->GetInstanceID());
    }
}

void AssetBundleManager::UnregisterAssetBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    dynamic_array<core::string> scenes(kMemTempAlloc);
    bundle->CollectScenePaths(scenes);
    core::string fileKey = BundleFileKey(*bundle);

    ReadWriteLock::AutoWriteLock lock(m_Lock);
    if (!bundle->m_IsStreamedSceneAssetBundle)
    {
        EraseBundleName(core::string::CreateReference(bundle->m_AssetBundleName.c_str()));
        EraseBundleName(fileKey);
    }
    for (const core::string& scene : scenes)
    {
        auto path = m_ScenePathToBundle.find(scene);
        if (path != m_ScenePathToBundle.end() && path->second == bundle)
            m_ScenePathToBundle.erase(path);
        auto name = m_SceneNameToBundle.find(SceneNameOfPath(scene));
        if (name != m_SceneNameToBundle.end() && name->second == bundle)
            m_SceneNameToBundle.erase(name);
    }
}

AssetBundle* AssetBundleManager::FindBundleByName(const char* name)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    core::string key(name);
    auto place = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), key,
                                  [](const std::pair<core::string, AssetBundle*>& entry, const core::string& k) { return entry.first < k; });
    return place != m_BundlesByName.end() && place->first == key ? place->second : nullptr;
}

AssetBundle* AssetBundleManager::FindSceneBundle(const char* scene, core::string& scenePath)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    return FindSceneBundleLocked(scene, scenePath);
}

AssetBundle* AssetBundleManager::FindSceneBundleLocked(const char* scene, core::string& scenePath)
{
    std::string_view text(scene);
    if (text.find('/') == std::string_view::npos)
    {
        auto found = m_SceneNameToBundle.find(core::string(text));
        if (found == m_SceneNameToBundle.end())
            return nullptr;
        for (const auto& entry : found->second->m_Container)
        {
            core::string name = SceneNameOfPath(entry.first);
            if (name.size() == text.size() && name.compare(text, true) == 0)
            {
                scenePath = entry.first;
                break;
            }
        }
        return found->second;
    }

    auto found = m_ScenePathToBundle.find(CompleteScenePath(core::string(text)));
    if (found == m_ScenePathToBundle.end())
        return nullptr;
    scenePath = found->first;
    return found->second;
}

bool AssetBundleManager::ResolveSceneFilePaths(const char* scene, core::string& scenePath, core::string& sceneFilePath, core::string& sharedAssetsPath)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    AssetBundle* bundle = FindSceneBundleLocked(scene, scenePath);
    if (bundle == nullptr)
        return false;
    ArchiveStorageReader* archive = bundle->GetArchiveStorage();
    if (archive == nullptr || !archive->IsDirectoryRead() || archive->GetNodes().empty())
        return false;

    core::string root = JoinPathNames(kAssetBundleRoot, archive->GetMountPrefix());
    core::string fileName;
    if (!bundle->GetSceneHash(scenePath, fileName))
    {
        fileName = GetLastPathComponent(scene);
        if (GetPathExtension(fileName).compare("reder", true) == 0)
            fileName = StripPathExtension(fileName);
        fileName = core::string("BuildPlayer-") + std::string_view(fileName);
    }
    sceneFilePath = JoinPathNames(root, fileName);
    sharedAssetsPath = sceneFilePath + ".sharedAssets";
    return true;
}

AssetBundle* AssetBundleManager::FindBundleHoldingObject(InstanceID id, AssetBundle* hint, const dynamic_array<InternedString>* dependencies,
                                                         dynamic_array<InstanceID>& preloadIDs, bool lockHeld)
{
    if (!lockHeld)
        m_Lock.ReadLock();
    AssetBundle* answer = nullptr;
    if (hint != nullptr && hint->GetPreloadData(id, preloadIDs))
        answer = hint;
    for (size_t i = 0; answer == nullptr && dependencies != nullptr && i < dependencies->size(); ++i)
    {
        const core::string name = core::string::CreateReference((*dependencies)[i].c_str());
        auto place = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name,
                                      [](const std::pair<core::string, AssetBundle*>& entry, const core::string& k) { return entry.first < k; });
        if (place != m_BundlesByName.end() && place->first == name && place->second->GetPreloadData(id, preloadIDs))
            answer = place->second;
    }
    if (!lockHeld)
        m_Lock.ReadUnlock();
    return answer;
}

void AssetBundleManager::CollectPreloadDependencies(AssetBundle* hint, const dynamic_array<InternedString>* dependencies, dynamic_array<InstanceID>& ids,
                                                    bool scriptsOnly, bool lockHeld)
{
    if (ids.empty())
        return;
    struct Work
    {
        InstanceID id;
        AssetBundle* bundle;
        const dynamic_array<InternedString>* dependencies;
    };
    std::set<InstanceID> visited;
    dynamic_array<Work> stack(kMemTempAlloc);
    auto seed = [&](const InstanceID* seeds, size_t count, AssetBundle* bundle, const dynamic_array<InternedString>* names) {
        for (size_t i = 0; i < count; ++i)
        {
            if (!visited.insert(seeds[i]).second)
                continue;
            bool loaded;
            {
                Mutex::AutoLock lock(GetObjectMutex());
                loaded = IsRegisteredInstanceID(seeds[i]);
            }
            if (!loaded)
                stack.push_back(Work{seeds[i], bundle, names});
        }
    };
    seed(ids.data(), ids.size(), hint, dependencies);
    dynamic_array<InstanceID> preload(kMemTempAlloc);
    while (!stack.empty())
    {
        Work work = stack.back();
        stack.pop_back();
        if (AssetBundle* found = FindBundleHoldingObject(work.id, work.bundle, work.dependencies, preload, lockHeld))
            seed(preload.data(), preload.size(), found, &found->m_Dependencies);
        preload.clear();
    }
    ids.clear();
    for (InstanceID id : visited)
        ids.push_back(id);
    OrderPreloadIDs(ids, scriptsOnly);
}

void AssetBundleManager::CollectPreloadDependenciesOfBundle(const char* bundleName, dynamic_array<InstanceID>& ids, bool scriptsOnly)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    core::string key(bundleName);
    auto place = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), key,
                                  [](const std::pair<core::string, AssetBundle*>& entry, const core::string& k) { return entry.first < k; });
    if (place == m_BundlesByName.end() || !(place->first == key))
    {
        core::string message = FormatString("AssetBundle '%s' was already unloaded.", bundleName);
        ErrorString(message.c_str());
        return;
    }
    CollectPreloadDependencies(place->second, &place->second->m_Dependencies, ids, scriptsOnly, true);
}

const char* AssetBundleInterfaceImpl::GetArchivePathPrefix()
{
    return kAssetBundleRoot;
}

bool AssetBundleInterfaceImpl::IsAssetBundleType(const TypeRecord* type)
{
    return type == TypeOf<AssetBundle>();
}

void AssetBundleInterfaceImpl::DestroyAssetBundle(Object& bundle)
{
    if (AssetBundle* assetBundle = ObjectCast<AssetBundle>(&bundle))
        assetBundle->Unload(false);
}

bool AssetBundleInterfaceImpl::ResolveSceneFilePaths(const char* scene, core::string& scenePath, core::string& sceneFilePath,
                                                     core::string& sharedAssetsPath)
{
    return GetAssetBundleManager().ResolveSceneFilePaths(scene, scenePath, sceneFilePath, sharedAssetsPath);
}

void AssetBundleInterfaceImpl::CollectPreloadDependencies(const dynamic_array<core::string>& dependencies, dynamic_array<InstanceID>& ids,
                                                          bool scriptsOnly)
{
    dynamic_array<InternedString> names(kMemTempAlloc);
    for (const core::string& dependency : dependencies)
        names.emplace_back().assign(dependency.c_str(), dependency.size(), kMemString);
    GetAssetBundleManager().CollectPreloadDependencies(nullptr, &names, ids, scriptsOnly, false);
}

namespace
{
void KeepLoadingObjects(GenericSlowGarbageCollector& collector)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    GetAssetBundleManager().CollectLoadingObjects(ids);
    for (InstanceID id : ids)
        collector.MarkInstanceIDAsRoot(id);
}
} // namespace

void InstallAssetBundleInterface()
{
    if (GetAssetBundleInterface() != nullptr)
        return;
    SetAssetBundleInterface(&s_Interface);
    GetGlobalCallbacks().collectUnusedAssetRoots.RegisterCallback(&KeepLoadingObjects);
}

void RemoveAssetBundleInterface()
{
    if (GetAssetBundleInterface() != &s_Interface)
        return;
    SetAssetBundleInterface(nullptr);
    GetGlobalCallbacks().collectUnusedAssetRoots.UnregisterCallback(&KeepLoadingObjects);
}

void RegisterAssetBundleModule(ModuleRegistrationCallbacks& registry)
{
    registry.modules.push_back(&kAssetBundleModule);
    registry.initialize.RegisterCallback([](void*) { InstallAssetBundleInterface(); });
    registry.secondStage.RegisterCallback([](void*) {});
    registry.cleanup.RegisterCallback([](void*) { RemoveAssetBundleInterface(); });
}
