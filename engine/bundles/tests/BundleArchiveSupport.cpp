#include "engine/bundles/tests/BundleArchiveSupport.h"
#include <algorithm>
#include "engine/core/hash/Crc32.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/files/archive/tests/ArchiveTestData.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/bundles/CachingManager.h"
#include "engine/player/scenes/PreloadManager.h"

using namespace archive_test;

namespace
{
Bytes DataStream(const dynamic_array<uint8_t>& serializedFile, const BundleArchiveLayout& layout)
{
    Bytes data(serializedFile.begin(), serializedFile.end());
    Bytes resource = PatternBytes(layout.resourceSize, 7);
    data.insert(data.end(), resource.begin(), resource.end());
    return data;
}
} // namespace

std::vector<uint8_t> BundleArchive(const dynamic_array<uint8_t>& serializedFile, const BundleArchiveLayout& layout)
{
    Bytes data = DataStream(serializedFile, layout);
    std::vector<TestNode> nodes = {{0, serializedFile.size(), 4, layout.fileName}};
    if (layout.resourceSize != 0)
        nodes.push_back({serializedFile.size(), layout.resourceSize, 0, layout.fileName + ".resS"});
    std::vector<TestBlock> blocks;
    for (size_t at = 0; at < data.size(); at += layout.blockSize)
    {
        TestBlock block;
        block.data.assign(data.begin() + long(at), data.begin() + long(std::min(data.size(), at + layout.blockSize)));
        block.type = layout.blockType;
        block.streamed = layout.streamed;
        blocks.push_back(block);
    }
    return AssembleFs(blocks, nodes);
}

uint32_t BundleDataCrc(const dynamic_array<uint8_t>& serializedFile, const BundleArchiveLayout& layout)
{
    Bytes data = DataStream(serializedFile, layout);
    return ComputeCrc32(data.data(), data.size());
}

void BundleLoadTest::SetUp()
{
    BundleTest::SetUp();
    InitializeSynchronousJobQueues();
    SetCachingRoot((m_Folder + "/caches").c_str());
    InstallAssetBundleInterface();
}

void BundleLoadTest::TearDown()
{
    GetPreloadManager().FinishAllOperations();
    DestroyPreloadManager();
    // Bundles still loaded leave the process-wide archive file system too.
    dynamic_array<Object*> bundles(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<AssetBundle>(), bundles, false);
    for (Object* bundle : bundles)
        static_cast<AssetBundle*>(bundle)->Unload(true);
    RemoveAssetBundleInterface();
    DestroyCachingManager();
    SetCachingRoot(nullptr);
    ShutdownJobQueues();
    BundleTest::TearDown();
}

dynamic_array<uint8_t> BundleLoadTest::SimpleBundleFile(uint32_t runtimeCompatibility, bool streamedScene)
{
    StoredBundle stored;
    stored.assetBundleName = "level";
    StoredPair<StoredAssetInfo> entry;
    entry.first = "assets/stone.png";
    entry.second.asset.pathID = 2;
    entry.second.preloadIndex = 0;
    entry.second.preloadSize = 1;
    stored.preloadTable.push_back(StoredReference{0, 2});
    stored.container.push_back(entry);
    stored.runtimeCompatibility = runtimeCompatibility;
    stored.isStreamedScene = streamedScene;
    return BundleFileBytes(stored, {2});
}

std::string BundleLoadTest::WriteArchive(const char* name, const std::vector<uint8_t>& bytes)
{
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    copy.assign(bytes.data(), bytes.data() + bytes.size());
    return WriteFile(name, copy);
}
