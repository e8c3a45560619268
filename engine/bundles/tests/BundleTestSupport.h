// Fixture and helpers of the asset-bundle tests: a fresh object model with the bundle classes and
// two small asset classes, a persistent manager, a scratch folder, and the stored form of a
// bundle written field by field so that files can hold references and older layouts.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"

class AssetBundle;
class PersistentManager;

class TestTexture : public NamedObject
{
    REDER_DECLARE_CLASS(TestTexture, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit TestTexture(MemLabelId label) : NamedObject(label) {}
    int32_t m_Width = 0;
};

template<class TransferFunction>
void TestTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
}

class TestMaterial : public NamedObject
{
    REDER_DECLARE_CLASS(TestMaterial, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit TestMaterial(MemLabelId label) : NamedObject(label) {}
};

template<class TransferFunction>
void TestMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// Hosts a script instance, as a ScriptableObject's MonoBehaviour does: once loaded it binds a new
// object of the managed class "Game.<its name>" from the game assembly, when there is one.
class TestScriptHost : public NamedObject
{
    REDER_DECLARE_CLASS(TestScriptHost, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit TestScriptHost(MemLabelId label) : NamedObject(label) {}
    bool HostsScriptInstance() const override { return true; }
    void AwakeAfterLoad(AwakeMode mode) override;
};

template<class TransferFunction>
void TestScriptHost::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// A reference as stored: (file ID, path ID).
struct StoredReference
{
    int32_t fileID = 0;
    int64_t pathID = 0;

    static const char* GetTypeString() { return "PPtr<Object>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fileID, "m_FileID", kReferenceMetaFlags);
        transfer.Transfer(pathID, "m_PathID", kReferenceMetaFlags);
    }
};

struct StoredAssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    StoredReference asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

template<class Second>
struct StoredPair
{
    core::string first;
    Second second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, first, "first");
        if constexpr (std::is_same_v<Second, core::string>)
            TransferString(transfer, second, "second");
        else
            transfer.Transfer(second, "second");
    }
};

// A "map" written from a list of pairs (no padding after it).
template<class TransferFunction, class Second>
void TransferStoredMap(TransferFunction& transfer, std::vector<StoredPair<Second>>& entries, const char* name)
{
    int32_t count = int32_t(entries.size());
    transfer.BeginArray(name, "map", count);
    if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        StoredPair<Second> element;
        transfer.Transfer(element, "data");
    }
    else
    {
        for (auto& entry : entries)
            transfer.Transfer(entry, "data");
    }
    transfer.EndArray();
}

// The current stored layout of a bundle (class version 3).
struct StoredBundle
{
    core::string name{"bundle"};
    dynamic_array<StoredReference> preloadTable;
    std::vector<StoredPair<StoredAssetInfo>> container;
    StoredAssetInfo mainAsset;
    uint32_t runtimeCompatibility = 1;
    core::string assetBundleName;
    dynamic_array<core::string> dependencies;
    bool isStreamedScene = false;
    int32_t explicitDataLayout = 0;
    int32_t pathFlags = 7;
    std::vector<StoredPair<core::string>> sceneHashes;

    static const char* GetTypeString() { return "AssetBundle"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        TransferString(transfer, name, "m_Name", 0x80001);
        TransferArray(transfer, preloadTable, "m_PreloadTable", 12);
        TransferStoredMap(transfer, container, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
        transfer.Transfer(runtimeCompatibility, "m_RuntimeCompatibility");
        TransferString(transfer, assetBundleName, "m_AssetBundleName");
        TransferStringArray(transfer, dependencies, "m_Dependencies");
        transfer.Transfer(isStreamedScene, "m_IsStreamedSceneAssetBundle", kMetaAlign);
        transfer.Transfer(explicitDataLayout, "m_ExplicitDataLayout");
        transfer.Transfer(pathFlags, "m_PathFlags");
        TransferStoredMap(transfer, sceneHashes, "m_SceneHashes");
    }
};

// The first stored layout: paths to bare references and a bare main asset.
struct StoredBundleVersion1
{
    core::string name{"old"};
    std::vector<StoredPair<StoredReference>> container;
    StoredReference mainAsset;

    static const char* GetTypeString() { return "AssetBundle"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TransferString(transfer, name, "m_Name", 0x80001);
        TransferStoredMap(transfer, container, "m_Container");
        transfer.Transfer(mainAsset, "m_MainAsset");
    }
};

template<class T>
dynamic_array<uint8_t> StoredBytes(T& value)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(kTransferSerializedFile);
    transfer.GetWriter().Init(&sink);
    value.Transfer(transfer);
    transfer.GetWriter().Finish();
    return bytes;
}

template<class T>
void StoredTree(T& value, TypeTree& tree)
{
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, kTransferSerializedFile, &value, sizeof(T));
    transfer.BeginTransfer("Base", T::GetTypeString(), &value, 0);
    value.Transfer(transfer);
    transfer.EndTransfer();
}

class BundleTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Script hosts to store: (path ID, name of the script class).
    using ScriptHosts = std::vector<std::pair<int64_t, const char*>>;
    // A serialized file holding the stored bundle at path ID 1 and, from path ID 2 on, a texture
    // (width 100 + path ID) for each entry of textures, a material for each entry of materials and
    // the script hosts.
    template<class Stored>
    std::string WriteBundleFile(const char* name, Stored& stored, std::vector<int64_t> textures, std::vector<int64_t> materials = {},
                                const ScriptHosts& scriptHosts = {});
    // The bytes of that serialized file.
    template<class Stored>
    dynamic_array<uint8_t> BundleFileBytes(Stored& stored, std::vector<int64_t> textures, std::vector<int64_t> materials = {},
                                           const ScriptHosts& scriptHosts = {});
    // The bundle object of a file written by WriteBundleFile, loaded.
    AssetBundle* LoadBundle(const std::string& path);
    InstanceID IDOf(const std::string& path, int64_t pathID);
    // A bundle made in memory with the given container (paths to asset IDs, empty slices).
    AssetBundle* MakeBundle(const char* name, std::vector<std::pair<const char*, InstanceID>> container, int32_t pathFlags = 7,
                            bool explicitLayout = true);

    PersistentManager* m_Manager = nullptr;
    std::string m_Folder;

    std::string WriteFile(const char* name, const dynamic_array<uint8_t>& bytes);

private:
    void AddAssets(class SerializedFileBuilder& builder, const std::vector<int64_t>& textures, const std::vector<int64_t>& materials,
                   const ScriptHosts& scriptHosts);
};
