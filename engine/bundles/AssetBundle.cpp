#include "engine/bundles/AssetBundle.h"
#include <algorithm>
#include <set>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/text/StringCompare.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/Mutex.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/files/archive/ArchiveFormat.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/AssetBundleFileSystem.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/bundles/CachingManager.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(AssetBundle, "AssetBundle", "", 142, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(AssetBundle)

namespace
{
// One stored container entry.
struct ContainerEntry
{
    core::string first;
    AssetInfo second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, first, "first");
        transfer.Transfer(second, "second");
    }
};

// A container entry of the first layout: path and asset only.
struct ContainerEntryVersion1
{
    core::string first;
    PPtr<Object> second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, first, "first");
        transfer.Transfer(second, "second");
    }
};

struct StringPair
{
    core::string first;
    core::string second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, first, "first");
        TransferString(transfer, second, "second");
    }
};

core::string FileNameWithoutExtension(const core::string& path)
{
    return StripPathExtension(GetLastPathComponent(path));
}
} // namespace

AssetBundle::AssetBundle(MemLabelId label)
    : NamedObject(label), m_AssetInfoByInstanceID(label), m_TypeByInstanceID(label)
{
    SetHideFlags(0x3D);
}

AssetBundle::~AssetBundle() = default;

template<class TransferFunction>
void AssetBundle::TransferContainer(TransferFunction& transfer)
{
    int32_t count = int32_t(m_Container.size());
    if (!transfer.BeginArray("m_Container", "map", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        m_Container.clear();
        // A path (length word) and an AssetInfo (two ints and a reference) at the least.
        if (IsStoredCountPlausible(transfer, count, 4 + 8 + 12, "m_Container"))
        {
            for (int32_t i = 0; i < count; ++i)
            {
                ContainerEntry entry;
                transfer.Transfer(entry, "data");
                m_Container.emplace(std::move(entry.first), entry.second);
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        ContainerEntry entry;
        transfer.Transfer(entry, "data");
    }
    else
    {
        for (auto& stored : m_Container)
        {
            ContainerEntry entry{stored.first, stored.second};
            transfer.Transfer(entry, "data");
            stored.second = entry.second;   // the remap writes new IDs back
        }
    }
    transfer.EndArray();
}

template<class TransferFunction>
void AssetBundle::TransferSceneHashes(TransferFunction& transfer)
{
    int32_t count = int32_t(m_SceneHashes.size());
    if (!transfer.BeginArray("m_SceneHashes", "map", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        m_SceneHashes.clear();
        if (IsStoredCountPlausible(transfer, count, 8, "m_SceneHashes"))
        {
            for (int32_t i = 0; i < count; ++i)
            {
                StringPair entry;
                transfer.Transfer(entry, "data");
                m_SceneHashes[entry.first] = entry.second;
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        StringPair entry;
        transfer.Transfer(entry, "data");
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        // Written in key order, so equal tables give equal bytes.
        std::map<core::string, core::string> sorted;
        for (const auto& stored : m_SceneHashes)
            sorted.emplace(stored.first, stored.second);
        for (const auto& stored : sorted)
        {
            StringPair entry{stored.first, stored.second};
            transfer.Transfer(entry, "data");
        }
    }
    transfer.EndArray();
}

// The first layout: the container as path -> asset and the main asset as a bare reference.
template<class TransferFunction>
void AssetBundle::TransferVersion1(TransferFunction& transfer)
{
    int32_t count = 0;
    if (transfer.BeginArray("m_Container", "map", count))
    {
        m_Container.clear();
        if (IsStoredCountPlausible(transfer, count, 4 + 12, "m_Container"))
        {
            for (int32_t i = 0; i < count; ++i)
            {
                ContainerEntryVersion1 entry;
                transfer.Transfer(entry, "data");
                AssetInfo info;
                info.asset = entry.second;
                m_Container.emplace(std::move(entry.first), info);
            }
        }
        transfer.EndArray();
    }
    PPtr<Object> mainAsset;
    transfer.Transfer(mainAsset, "m_MainAsset");
    m_MainAsset = AssetInfo();
    m_MainAsset.asset = mainAsset;
}

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kIsReading)
    {
        m_RuntimeCompatibility = 0;
        m_PathFlags = kBundleShortNamesWithoutExtension | kBundleShortNamesWithExtension | kBundleLowerCaseLookup;
    }

    bool version1 = false;
    if constexpr (TransferFunction::kIsReading)
        version1 = transfer.IsVersionSmallerOrEqual(1);
    if (version1)
    {
        if constexpr (TransferFunction::kIsReading)
            TransferVersion1(transfer);
    }
    else
    {
        TransferArray(transfer, m_PreloadTable, "m_PreloadTable", 12);
        TransferContainer(transfer);
        transfer.Transfer(m_MainAsset, "m_MainAsset");
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
        if constexpr (!TransferFunction::kIsRemapping)
        {
            TransferName(transfer, m_AssetBundleName, "m_AssetBundleName");
            TransferNameArray(transfer, m_Dependencies, "m_Dependencies");
            transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle", kMetaAlign);
            int32_t explicitLayout = m_ExplicitDataLayout ? 1 : 0;
            transfer.Transfer(explicitLayout, "m_ExplicitDataLayout");
            if constexpr (TransferFunction::kIsReading)
                m_ExplicitDataLayout = explicitLayout != 0;
            transfer.Transfer(m_PathFlags, "m_PathFlags");
            TransferSceneHashes(transfer);
        }
    }

    if ((m_PathFlags & (kBundleShortNamesWithoutExtension | kBundleShortNamesWithExtension)) != 0 || !m_ExplicitDataLayout)
        m_PathFlags |= kBundleLowerCaseLookup;
    BuildLookups();
}

void AssetBundle::ValidatePreloadSlice(const core::string& path, AssetInfo& info)
{
    // An empty slice reads nothing wherever it points.
    int64_t end = int64_t(info.preloadIndex) + int64_t(info.preloadSize);
    if (info.preloadSize == 0 || (info.preloadIndex >= 0 && info.preloadSize > 0 && end <= int64_t(m_PreloadTable.size())))
        return;
    core::string message = FormatString("AssetBundle '%s': the preload slice (%d, %d) of '%s' lies outside the preload table of %d entries; it is read as empty.",
                                        GetName(), info.preloadIndex, info.preloadSize, path.c_str(), int32_t(m_PreloadTable.size()));
    ErrorStringObject(message.c_str(), GetInstanceID());
    info.preloadIndex = 0;
    info.preloadSize = 0;
}

void AssetBundle::BuildLookups()
{
    m_FileNameLookup.clear();
    m_FileNameWithExtensionLookup.clear();
    m_AssetInfoByInstanceID.clear();
    m_TypeByInstanceID.clear();

    ValidatePreloadSlice(core::string("the main asset"), m_MainAsset);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.reserve(m_Container.size());
    for (auto& entry : m_Container)
    {
        ValidatePreloadSlice(entry.first, entry.second);
        InstanceID id = entry.second.asset.GetInstanceID();
        ids.push_back(id);
        if (m_PathFlags & kBundleShortNamesWithoutExtension)
            m_FileNameLookup.emplace(FileNameWithoutExtension(entry.first), entry.second);
        if (m_PathFlags & kBundleShortNamesWithExtension)
            m_FileNameWithExtensionLookup.emplace(GetLastPathComponent(entry.first), entry.second);
        m_AssetInfoByInstanceID.insert(id, &entry.second);   // an asset under several paths keeps its first
    }

    PersistentManager* manager = GetPersistentManager();
    if (manager == nullptr || ids.empty())
        return;
    dynamic_array<const TypeRecord*> classes(ids.size(), nullptr, kMemTempAlloc);
    manager->GetStoredClassesOfInstanceIDs(ids.data(), ids.size(), classes.data());
    for (size_t i = 0; i < ids.size(); ++i)
        m_TypeByInstanceID.insert(ids[i], classes[i]);
}

AssetBundle::AssetRange AssetBundle::GetPathRange(const char* name) const
{
    core::string key(name);
    for (size_t i = 0; i < key.size(); ++i)
    {
        char c = key[i] == '\\' ? '/' : key[i];
        key.MutableData()[i] = (m_PathFlags & kBundleLowerCaseLookup) ? ToLowerAscii(c) : c;
    }
    AssetRange range = m_Container.equal_range(key);
    if (range.first != range.second)
        return range;
    if (key.find('/') != core::string::npos)
        return AssetRange(m_Container.end(), m_Container.end());
    range = m_FileNameLookup.equal_range(key);
    if (range.first != range.second)
        return range;
    return m_FileNameWithExtensionLookup.equal_range(key);
}

bool AssetBundle::GetPreloadData(InstanceID asset, dynamic_array<InstanceID>& out) const
{
    auto found = m_AssetInfoByInstanceID.find(asset);
    if (found == m_AssetInfoByInstanceID.end())
        return false;
    const AssetInfo& info = *found->second;
    for (int32_t i = 0; i < info.preloadSize; ++i)
        out.push_back(m_PreloadTable[size_t(info.preloadIndex + i)].GetInstanceID());
    return true;
}

bool AssetBundle::GetSceneHash(const core::string& scenePath, core::string& out) const
{
    auto found = m_SceneHashes.find(scenePath);
    if (found == m_SceneHashes.end())
        return false;
    out = found->second;
    return true;
}

const TypeRecord* AssetBundle::GetTypeOfAsset(InstanceID asset) const
{
    auto found = m_TypeByInstanceID.find(asset);
    return found == m_TypeByInstanceID.end() ? nullptr : found->second;
}

void AssetBundle::CollectScenePaths(dynamic_array<core::string>& out) const
{
    if (!m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : m_Container)
        out.push_back(entry.first);
}

namespace
{
bool StoredClassMatches(const TypeRecord* stored, const TypeRecord* type, ManagedClass* managedClass)
{
    if (managedClass == nullptr)
        return stored->IsDerivedFrom(type);
    return ManagedClassIsSubclassOf(GetManagedClassForNativeType(stored), managedClass);
}
} // namespace

bool AssetMatchesRequest(Object& object, const TypeRecord* type, ManagedClass* managedClass)
{
    if (managedClass == nullptr)
        return type == nullptr || object.GetType()->IsDerivedFrom(type);
    System::Object* managed = GetOrCreateManagedObject(&object);
    return managed != nullptr && ManagedClassIsSubclassOf(ManagedObjectClass(managed), managedClass);
}

void AssetBundle::CollectAssetCandidates(const AssetRange& range, const TypeRecord* type, ManagedClass* managedClass, bool firstOnly,
                                         dynamic_array<InstanceID>& preloadIDs, dynamic_array<InstanceID>& assetIDs) const
{
    for (auto it = range.first; it != range.second; ++it)
    {
        const AssetInfo& info = it->second;
        const TypeRecord* stored = GetTypeOfAsset(info.asset.GetInstanceID());
        if (stored == nullptr || stored->isAbstract || stored->factory == nullptr)
            continue;
        const bool classMatches = StoredClassMatches(stored, type, managedClass);
        if (!classMatches && !HasTypeAttribute(GetManagedObjectHostAttributeSet(), stored))
            continue;
        assetIDs.push_back(info.asset.GetInstanceID());
        for (int32_t i = 0; i < info.preloadSize; ++i)
            preloadIDs.push_back(m_PreloadTable[size_t(info.preloadIndex + i)].GetInstanceID());
        if (firstOnly && classMatches)
            return;
    }
}

Object* AssetBundle::LoadAsset(const char* name, const TypeRecord* type, ManagedClass* managedClass, const char** error)
{
    if (m_IsStreamedSceneAssetBundle)
    {
        if (error != nullptr)
            *error = kStreamedSceneBundleLoadError;
        return nullptr;
    }
    dynamic_array<Object*> result(kMemTempAlloc);
    LoadAssetsInRange(GetPathRange(name), type, managedClass, result, true);
    return result.empty() ? nullptr : result[0];
}

void AssetBundle::LoadAssetsInRange(const AssetRange& range, const TypeRecord* type, ManagedClass* managedClass, dynamic_array<Object*>& result,
                                    bool firstOnly)
{
    dynamic_array<InstanceID> candidates(kMemTempAlloc);
    dynamic_array<InstanceID> assetIDs(kMemTempAlloc);
    CollectAssetCandidates(range, type, managedClass, firstOnly, candidates, assetIDs);

    dynamic_array<InstanceID> preloadIDs(kMemTempAlloc);
    for (InstanceID id : candidates)
        if (!IsRegisteredInstanceID(id))
            preloadIDs.push_back(id);
    std::sort(preloadIDs.begin(), preloadIDs.end());
    preloadIDs.erase(std::unique(preloadIDs.begin(), preloadIDs.end()), preloadIDs.end());

    PersistentManager* manager = GetPersistentManager();
    AssetBundleManager& bundles = GetAssetBundleManager();
    dynamic_array<InstanceID> scripts(preloadIDs);
    bundles.CollectPreloadDependencies(this, &m_Dependencies, scripts, true);
    if (manager != nullptr)
    {
        manager->LoadObjects(scripts.data(), scripts.size());
        manager->LoadObjects(assetIDs.data(), assetIDs.size());
    }
    dynamic_array<InstanceID> everything(preloadIDs);
    bundles.CollectPreloadDependencies(this, &m_Dependencies, everything, false);
    if (manager != nullptr)
        manager->LoadObjects(everything.data(), everything.size());

    for (InstanceID id : assetIDs)
    {
        Object* object = ResolveInstanceID(id);
        if (object != nullptr && AssetMatchesRequest(*object, type, managedClass))
            result.push_back(object);
    }
}

namespace
{
// Freed one by one, a Transform would tell its freed parent's GameObject that it goes: whole
// hierarchies go together through the GameObject destroy, roots first, as scene unloading does.
void DestroyGameObjectsOf(const std::set<InstanceID>& ids)
{
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        for (InstanceID id : ids)
        {
            GameObject* gameObject = ObjectCast<GameObject>(FindObjectThreadSafe(id, false));
            if (gameObject == nullptr || gameObject->IsBeingDestroyed())
                continue;
            const Transform* transform = gameObject->GetTransform();
            if (pass == 0 && transform != nullptr && transform->GetParent() != nullptr)
                continue;
            DestroyObjectHighLevel(gameObject);
        }
    }
}
} // namespace

namespace
{
BundleFileCloseFunction s_CloseBundleFile = nullptr;
}

void SetBundleFileCloseFunction(BundleFileCloseFunction function)
{
    s_CloseBundleFile = function;
}

void CloseBundleFile(const char* path)
{
    if (s_CloseBundleFile != nullptr)
        s_CloseBundleFile(path);
    else if (AsyncReadManager* reads = GetAsyncReadManager())
        reads->CloseCachedFile(path);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    GetAssetBundleManager().UnregisterAssetBundle(this);
    if (m_ArchiveStorage == nullptr)
    {
        ErrorStringObject("Resource file has already been unloaded.", GetInstanceID());
        return;
    }

    // Step by step this object is destroyed: keep what the later steps need.
    ArchiveStorageReader* archive = m_ArchiveStorage;
    core::string folder = m_DataFolderPath;
    bool folderIsCached = m_DataFolderIsCached;
    InstanceID ownID = GetInstanceID();
    core::string root = JoinPathNames(kAssetBundleRoot, archive->GetMountPrefix());

    PersistentManager* manager = GetPersistentManager();
    dynamic_array<core::string> serializedFiles(kMemTempAlloc);
    for (const ArchiveNode& node : archive->GetNodes())
    {
        core::string path = JoinPathNames(root, node.path);
        if ((node.flags & kArchiveNodeSerializedFile) != 0 && manager != nullptr)
        {
            serializedFiles.push_back(path);
            if (unloadAllLoadedObjects)
            {
                std::set<InstanceID> loaded;
                manager->CollectLoadedInstanceIDsOfFile(path.c_str(), loaded);
                {
                    Mutex::AutoLock lock(GetObjectMutex());
                    for (InstanceID id : loaded)
                    {
                        GameObject* gameObject = ObjectCast<GameObject>(FindObjectThreadSafe(id, false));
                        if (gameObject == nullptr)
                            continue;
                        // Components that scripts added at run time are not in the file.
                        for (int32_t index = gameObject->GetComponentCount() - 1; index >= 0; --index)
                        {
                            Reder::Component& component = gameObject->GetComponentAtIndex(index);
                            if (component.IsPersistent())
                                continue;
                            gameObject->RemoveComponentAtIndex(index);
                            DestroyObjectUnlocked(&component);
                        }
                    }
                }
                DestroyGameObjectsOf(loaded);
                // The bundle object itself lives in the file too; it goes last, below. Only what is
                // loaded is destroyed: loading one here would take the persistent manager's locks
                // under the object lock, the reverse of a load's order.
                Mutex::AutoLock lock(GetObjectMutex());
                for (InstanceID id : loaded)
                    if (Object* object = id != ownID ? FindRegisteredObject(id) : nullptr)
                        DestroyObjectUnlocked(object);
            }
            manager->ForgetFile(path.c_str());
        }
        CloseBundleFile(path.c_str());
    }

    if (manager != nullptr)
        manager->MakeObjectUnpersistent(ownID, false);
    DestroyObject(this);

    for (const core::string& path : serializedFiles)
        manager->UnloadStream(path.c_str(), true);
    GetAssetBundleFileSystem().RemoveArchive(archive);
    archive->Release();

    if (folder.empty())
        return;
    if (folderIsCached)
    {
        GetCachingManager().ReleaseInUse(folder);
        return;
    }
    DeletePathRecursively(folder.c_str());
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->ReleaseMemoryFileSystem();
}
