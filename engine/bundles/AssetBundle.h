// The object that describes a loaded asset bundle: which paths name which assets, what must be
// loaded before an asset can be used (its preload slice), the bundle's name and dependencies and,
// for scene bundles, where each scene's files lie inside the archive.
#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/string/InternedString.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"

class ArchiveStorageReader;
struct ManagedClass;
class AssetBundleLoadFromFileAsyncOperation;
class AssetBundleLoadFromManagedStreamAsyncOperation;
namespace System { class Object; }

struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

// Path flag bits.
enum AssetBundlePathFlags : int32_t
{
    kBundleShortNamesWithoutExtension = 1,
    kBundleShortNamesWithExtension = 2,
    kBundleLowerCaseLookup = 4,
};

// The text of the error the script binding raises (InvalidOperationException) when an asset is
// asked of a scene bundle.
inline constexpr const char* kStreamedSceneBundleLoadError = "This method cannot be used on a streamed scene AssetBundle.";

class AssetBundle : public NamedObject
{
    REDER_DECLARE_CLASS(AssetBundle, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    // Byte-wise ordered; a path may occur several times.
    typedef std::multimap<core::string, AssetInfo> AssetMap;
    typedef std::pair<AssetMap::const_iterator, AssetMap::const_iterator> AssetRange;

    explicit AssetBundle(MemLabelId label);
    ~AssetBundle() override;

    bool IsSpecialAsset() const override { return true; }

    // Loading entry points (main thread). The synchronous ones answer the bundle or null; the
    // asynchronous ones answer the started operation with its creator's reference.
    static AssetBundle* LoadFromFile(const char* path, uint32_t crc, uint64_t offset);
    static AssetBundleLoadFromFileAsyncOperation* LoadFromFileAsync(const char* path, uint32_t crc, uint64_t offset);
    static AssetBundle* LoadFromMemory(const void* bytes, size_t size, uint32_t crc);
    // Reads a script's System.IO.Stream, pinned until the operation ends; bufferSize 0: the default.
    static AssetBundleLoadFromManagedStreamAsyncOperation* LoadFromStreamAsync(System::Object* stream, uint32_t crc, uint32_t bufferSize);

    // Full path first ('\' read as '/', lower case under kBundleLowerCaseLookup); a name without
    // '/' then tries the short names without and with extension. Empty when nothing matches.
    AssetRange GetPathRange(const char* name) const;
    // Appends the asset's preload slice; false when the asset is not in the container.
    bool GetPreloadData(InstanceID asset, dynamic_array<InstanceID>& out) const;
    bool GetSceneHash(const core::string& scenePath, core::string& out) const;
    // The class the asset's serialized file records for it, without loading it; null when unknown.
    const TypeRecord* GetTypeOfAsset(InstanceID asset) const;
    // Every container path of a scene bundle; nothing for other bundles.
    void CollectScenePaths(dynamic_array<core::string>& out) const;
    // The assets of the range whose class passes the class test (or that host a script), with
    // their preload slices. firstOnly stops at the first asset that passed the class test. With a
    // managed class (a script's request) the test is on the managed class the engine binds to the
    // stored type, so a script-hosting asset never passes it and never ends the walk; without one,
    // on the native type.
    void CollectAssetCandidates(const AssetRange& range, const TypeRecord* type, ManagedClass* managedClass, bool firstOnly,
                                dynamic_array<InstanceID>& preloadIDs, dynamic_array<InstanceID>& assetIDs) const;
    // Loads the first asset of the name whose managed object derives from managedClass (or, without
    // one, whose class derives from type). A scene bundle refuses: error receives
    // kStreamedSceneBundleLoadError and nothing is loaded.
    Object* LoadAsset(const char* name, const TypeRecord* type, ManagedClass* managedClass = nullptr, const char** error = nullptr);
    void LoadAssetsInRange(const AssetRange& range, const TypeRecord* type, ManagedClass* managedClass, dynamic_array<Object*>& result, bool firstOnly);
    // Unregisters and destroys the bundle object, drops its files and archive and hands back its
    // data folder. With unloadAllLoadedObjects the objects loaded from it are destroyed too.
    void Unload(bool unloadAllLoadedObjects);
    void BuildLookups();

    // Attached by the code that opens the bundle; the bundle then owns one reference.
    void SetArchiveStorage(ArchiveStorageReader* archive) { m_ArchiveStorage = archive; }
    ArchiveStorageReader* GetArchiveStorage() const { return m_ArchiveStorage; }
    const core::string& GetDataFolder() const { return m_DataFolderPath; }
    void SetDataFolder(const core::string& path, bool cached)
    {
        m_DataFolderPath = path;
        m_DataFolderIsCached = cached;
    }

    uint32_t m_RuntimeCompatibility = 1;
    AssetInfo m_MainAsset;
    dynamic_array<PPtr<Object>> m_PreloadTable;
    AssetMap m_Container;
    AssetMap m_FileNameLookup;
    AssetMap m_FileNameWithExtensionLookup;
    core::hash_map<InstanceID, const AssetInfo*> m_AssetInfoByInstanceID;
    core::hash_map<InstanceID, const TypeRecord*> m_TypeByInstanceID;
    InternedString m_AssetBundleName;
    dynamic_array<InternedString> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;
    bool m_ExplicitDataLayout = false;
    int32_t m_PathFlags = kBundleShortNamesWithoutExtension | kBundleShortNamesWithExtension | kBundleLowerCaseLookup;
    core::hash_map<core::string, core::string> m_SceneHashes;

private:
    template<class TransferFunction>
    void TransferContainer(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferSceneHashes(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferVersion1(TransferFunction& transfer);
    // A slice outside the preload table is emptied and logged.
    void ValidatePreloadSlice(const core::string& path, AssetInfo& info);

    ArchiveStorageReader* m_ArchiveStorage = nullptr;
    core::string m_DataFolderPath;
    bool m_DataFolderIsCached = false;
};

// Closing the files of an unloaded bundle. The texture upload manager may still be reading one
// of them, so while it runs it installs its own close, which refuses such a file; otherwise the
// read manager's cached handles of the path are closed.
using BundleFileCloseFunction = void (*)(const char* path);
void SetBundleFileCloseFunction(BundleFileCloseFunction function);
void CloseBundleFile(const char* path);

// Whether a loaded asset answers a request: its managed object's class derives from managedClass,
// or, without one, its native class derives from type.
bool AssetMatchesRequest(Object& object, const TypeRecord* type, ManagedClass* managedClass);
