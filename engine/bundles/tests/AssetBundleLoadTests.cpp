#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/archive/ArchiveStorageReader.h"
#include "engine/files/archive/tests/ArchiveTestData.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleFileLoadOperation.h"
#include "engine/bundles/AssetBundleManager.h"
#include "engine/bundles/Cache.h"
#include "engine/player/services/CacheFileOperations.h"
#include "engine/bundles/CachingManager.h"
#include "engine/bundles/tests/BundleArchiveSupport.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"

namespace
{
class AssetBundleLoadTest : public BundleLoadTest
{
};

int32_t TextureWidth(AssetBundle& bundle, const char* name)
{
    TestTexture* texture = static_cast<TestTexture*>(bundle.LoadAsset(name, TypeOf<TestTexture>()));
    return texture != nullptr ? texture->m_Width : -1;
}

std::vector<uint8_t> ReadWholeFile(const core::string& path)
{
    FileAccessor file;
    std::vector<uint8_t> bytes;
    if (!file.Open(path.c_str(), kFileRead, 0))
        return bytes;
    bytes.resize(size_t(file.Size()));
    uint64_t read = 0;
    file.Read(bytes.size(), bytes.data(), read);
    bytes.resize(size_t(read));
    return bytes;
}

// A scene of a loaded scene bundle is what the scene manager loads for its name: its level and
// shared-assets files inside the bundle, with no build index.
TEST_F(AssetBundleLoadTest, SceneManagerFindsScenesOfLoadedSceneBundles)
{
    StoredBundle stored;
    stored.isStreamedScene = true;
    StoredPair<StoredAssetInfo> cave;
    cave.first = "Assets/Levels/Cave.reder";
    stored.container = {cave};
    dynamic_array<uint8_t> level = BundleFileBytes(stored, {});
    dynamic_array<uint8_t> shared = SerializedFileBuilder().Build();
    archive_test::Bytes data(level.begin(), level.end());
    data.insert(data.end(), shared.begin(), shared.end());
    archive_test::TestBlock block;
    block.data = data;
    std::vector<archive_test::TestNode> nodes = {{0, level.size(), 4, "BuildPlayer-Cave"},
                                                 {level.size(), shared.size(), 4, "BuildPlayer-Cave.sharedAssets"}};
    std::string path = WriteArchive("cave.bundle", archive_test::AssembleFs({block}, nodes));

    core::string scene, levelFile, sharedFile;
    int32_t index = 0;
    EXPECT_FALSE(ResolveScenePaths("Cave", -1, scene, levelFile, sharedFile, index));
    AssetBundle* bundle = AssetBundle::LoadFromFile(path.c_str(), 0, 0);
    ASSERT_NE(bundle, nullptr);
    ASSERT_TRUE(ResolveScenePaths("Cave", -1, scene, levelFile, sharedFile, index));
    EXPECT_EQ(scene, "Assets/Levels/Cave.reder");
    EXPECT_EQ(levelFile, "archive:/BuildPlayer-Cave/BuildPlayer-Cave");
    EXPECT_EQ(sharedFile, "archive:/BuildPlayer-Cave/BuildPlayer-Cave.sharedAssets");
    EXPECT_EQ(index, -1);
    // A build index never selects a bundle's scene.
    EXPECT_FALSE(ResolveScenePaths("Cave", 0, scene, levelFile, sharedFile, index));

    bundle->Unload(false);
    EXPECT_FALSE(ResolveScenePaths("Cave", -1, scene, levelFile, sharedFile, index));
    EXPECT_TRUE(scene.empty() && levelFile.empty() && sharedFile.empty());
}

// The main path: the bundle registers under its name, finds its asset, and the same files
// cannot be loaded a second time while it is loaded.
TEST_F(AssetBundleLoadTest, FileLoadGivesTheBundleOnceUntilItIsUnloaded)
{
    std::string path = WriteArchive("level.bundle", BundleArchive(SimpleBundleFile(), {2}));
    AssetBundle* bundle = AssetBundle::LoadFromFile(path.c_str(), 0, 0);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(GetAssetBundleManager().FindBundleByName("level"), bundle);
    EXPECT_EQ(TextureWidth(*bundle, "stone"), 102);

    LogCapture log;
    EXPECT_EQ(AssetBundle::LoadFromFile(path.c_str(), 0, 0), nullptr);
    EXPECT_TRUE(log.HasMessage("The AssetBundle 'level.bundle' can't be loaded because another AssetBundle with the same files is already loaded."));

    // The bundle object is one of its file's objects: unloading them all frees it once.
    LogCapture quiet;
    bundle->Unload(true);
    EXPECT_EQ(quiet.Count(), 0u);
    AssetBundle* again = AssetBundle::LoadFromFile(path.c_str(), 0, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TextureWidth(*again, "stone"), 102);
}

// Stored and LZ4 blocks are read in place; the CRC covers the uncompressed data stream.
TEST_F(AssetBundleLoadTest, CrcIsCheckedOverTheUncompressedData)
{
    dynamic_array<uint8_t> file = SimpleBundleFile();
    for (int blockType : {0, 2})
    {
        BundleArchiveLayout layout;
        layout.blockType = blockType;
        layout.blockSize = 1000;
        std::string path = WriteArchive(FormatString("crc%d.bundle", blockType).c_str(), BundleArchive(file, layout));
        uint32_t crc = BundleDataCrc(file, layout);

        LogCapture log;
        EXPECT_EQ(AssetBundle::LoadFromFile(path.c_str(), crc ^ 1u, 0), nullptr);
        std::string expected = FormatString("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle 'crc%d.bundle'", crc ^ 1u, crc, blockType).c_str();
        EXPECT_TRUE(log.HasMessage(expected)) << blockType;

        AssetBundle* bundle = AssetBundle::LoadFromFile(path.c_str(), crc, 0);
        ASSERT_NE(bundle, nullptr) << blockType;
        EXPECT_EQ(TextureWidth(*bundle, "assets/stone.png"), 102);
        bundle->Unload(true);
    }
}

// A file that is no archive: only the reader says why, and the load ends without a bundle and
// without a result of its own. A file that ends inside its archive header, of which the reader says
// nothing, fails with the load's own message.
TEST_F(AssetBundleLoadTest, NonArchiveLogsOnlyTheReadersMessageAndACutOneItsOwn)
{
    std::string path = WriteArchive("plain.txt", std::vector<uint8_t>(200, 'x'));
    {
        LogCapture log;
        EXPECT_EQ(AssetBundle::LoadFromFile(path.c_str(), 0, 0), nullptr);
        EXPECT_TRUE(log.HasMessage(FormatString("Unable to read header from archive file: %s", path.c_str()).c_str()));
        EXPECT_EQ(log.Count(), 1u);
    }
    {
        LogCapture log;
        AssetBundleLoadFromFileAsyncOperation* operation = AssetBundle::LoadFromFileAsync(path.c_str(), 0, 0);
        EXPECT_EQ(WaitForAssetBundle(*operation), nullptr);
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->GetResult(), kAssetBundleLoadSuccess);
        EXPECT_EQ(log.Count(), 1u);
        operation->Release();
    }

    std::vector<uint8_t> archive = BundleArchive(SimpleBundleFile());
    archive.resize(30);
    std::string cut = WriteArchive("cut.bundle", archive);
    LogCapture log;
    AssetBundleLoadFromFileAsyncOperation* operation = AssetBundle::LoadFromFileAsync(cut.c_str(), 0, 0);
    EXPECT_EQ(WaitForAssetBundle(*operation), nullptr);
    EXPECT_EQ(operation->GetResult(), kAssetBundleLoadNotValid);
    EXPECT_EQ(operation->GetErrorText(), "The 'cut.bundle' file is not a valid AssetBundle.");
    operation->Release();
}

TEST_F(AssetBundleLoadTest, BundleWithoutRuntimeCompatibilityIsRefusedAndUnloaded)
{
    std::string path = WriteArchive("old.bundle", BundleArchive(SimpleBundleFile(0)));
    LogCapture log;
    EXPECT_EQ(AssetBundle::LoadFromFile(path.c_str(), 0, 0), nullptr);
    EXPECT_TRUE(log.HasMessage("The AssetBundle 'old.bundle' could not be loaded because it is not compatible with this newer version of the Reder "
                               "runtime. Rebuild the AssetBundle to fix this error."));
    EXPECT_EQ(GetAssetBundleManager().FindBundleByName("level"), nullptr);
    // Its files were released: a fixed bundle of the same files loads.
    std::string fixed = WriteArchive("fixed.bundle", BundleArchive(SimpleBundleFile(1)));
    EXPECT_NE(AssetBundle::LoadFromFile(fixed.c_str(), 0, 0), nullptr);
}

TEST_F(AssetBundleLoadTest, AsynchronousFileLoadCompletesThroughThePreloadManager)
{
    std::vector<uint8_t> archive = BundleArchive(SimpleBundleFile());
    std::vector<uint8_t> shifted(100 + archive.size(), 0xEE);
    std::copy(archive.begin(), archive.end(), shifted.begin() + 100);
    std::string path = WriteArchive("shifted.bundle", shifted);

    AssetBundleLoadFromFileAsyncOperation* operation = AssetBundle::LoadFromFileAsync(path.c_str(), 0, 100);
    EXPECT_EQ(operation->GetName(), "shifted.bundle");
    AssetBundle* bundle = WaitForAssetBundle(*operation);
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetResult(), kAssetBundleLoadSuccess);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(TextureWidth(*bundle, "stone"), 102);
    operation->Release();
}

// Compressed streamed blocks cannot be read in place: the file is read through the converter into
// a memory folder, on the calling thread or in the second job.
TEST_F(AssetBundleLoadTest, StreamedLzmaFileIsConvertedBeforeLoading)
{
    BundleArchiveLayout layout;
    layout.blockType = 1;
    layout.streamed = true;
    std::string path = WriteArchive("streamed.bundle", BundleArchive(SimpleBundleFile(), layout));
    for (bool async : {false, true})
    {
        AssetBundle* bundle = nullptr;
        if (async)
        {
            AssetBundleLoadFromFileAsyncOperation* operation = AssetBundle::LoadFromFileAsync(path.c_str(), 0, 0);
            bundle = WaitForAssetBundle(*operation);
            operation->Release();
        }
        else
        {
            bundle = AssetBundle::LoadFromFile(path.c_str(), 0, 0);
        }
        ASSERT_NE(bundle, nullptr) << async;
        EXPECT_EQ(std::string(bundle->GetDataFolder().c_str()).rfind("mem:/CAB-test", 0), 0u);
        EXPECT_EQ(TextureWidth(*bundle, "stone"), 102);
        bundle->Unload(true);
    }
}

// Bytes in memory are converted into a "mem:/" folder named after the first file; unloading
// deletes it.
TEST_F(AssetBundleLoadTest, MemoryLoadLivesInAMemoryFolderUntilUnload)
{
    std::vector<uint8_t> archive = BundleArchive(SimpleBundleFile());
    AssetBundle* bundle = AssetBundle::LoadFromMemory(archive.data(), archive.size(), 0);
    ASSERT_NE(bundle, nullptr);
    core::string folder = bundle->GetDataFolder();
    EXPECT_EQ(std::string(folder.c_str()).rfind("mem:/CAB-test", 0), 0u) << folder.c_str();
    EXPECT_EQ(folder.size(), std::string("mem:/CAB-test").size() + 32);
    EXPECT_TRUE(PathExists((folder + "/__data").c_str()));
    EXPECT_EQ(TextureWidth(*bundle, "stone"), 102);

    bundle->Unload(true);
    EXPECT_FALSE(PathExists(folder.c_str()));
    EXPECT_EQ(AssetBundle::LoadFromMemory(archive.data(), 0, 0), nullptr);
}

TEST_F(AssetBundleLoadTest, LzmaBundleFromMemoryBecomesLz4BlocksWithItsCrcCheckedOnce)
{
    BundleArchiveLayout layout;
    layout.blockType = 1;
    layout.blockSize = 200000;
    layout.resourceSize = 300000;
    dynamic_array<uint8_t> file = SimpleBundleFile();
    std::vector<uint8_t> archive = BundleArchive(file, layout);

    LogCapture log;
    EXPECT_EQ(AssetBundle::LoadFromMemory(archive.data(), archive.size(), 12345), nullptr);
    EXPECT_EQ(log.Count(), 1u);

    AssetBundle* bundle = AssetBundle::LoadFromMemory(archive.data(), archive.size(), BundleDataCrc(file, layout));
    ASSERT_NE(bundle, nullptr);
    const dynamic_array<ArchiveStorageBlock>& blocks = bundle->GetArchiveStorage()->GetBlocks();
    ASSERT_GE(blocks.size(), 3u);
    for (const ArchiveStorageBlock& block : blocks)
    {
        EXPECT_EQ(block.flags & 0x3F, 2);
        EXPECT_LE(block.uncompressedSize, 131072u);
    }
    EXPECT_EQ(blocks[0].uncompressedSize, 131072u);
    EXPECT_EQ(TextureWidth(*bundle, "stone"), 102);
}

// However the bytes are cut, the converted archive is the same.
TEST_F(AssetBundleLoadTest, FeedingOneByteAtATimeConvertsToTheSameArchive)
{
    BundleArchiveLayout layout;
    layout.blockType = 1;
    layout.resourceSize = 20000;
    std::vector<uint8_t> archive = BundleArchive(SimpleBundleFile(), layout);

    std::vector<std::vector<uint8_t>> converted;
    for (size_t piece : {archive.size(), size_t(1)})
    {
        auto* operation = NewAsyncOperation<AssetBundleLoadFromMemoryAsyncOperation>(kMemTempAlloc);
        bool fed = true;
        for (size_t at = 0; at < archive.size() && fed; at += piece)
            fed = operation->Feed(archive.data() + at, std::min(piece, archive.size() - at));
        EXPECT_TRUE(fed);
        EXPECT_TRUE(operation->Finish());
        converted.push_back(ReadWholeFile(operation->GetDataFolder() + "/__data"));
        core::string folder = operation->GetDataFolder();
        operation->Cancel();    // ends the pending work
        operation->Release();   // the folder goes with the operation
        EXPECT_FALSE(PathExists(folder.c_str()));
    }
    ASSERT_FALSE(converted[0].empty());
    EXPECT_EQ(converted[0], converted[1]);
}

// A cache entry named by a URL keeps only its last two components inside the cache.
TEST_F(AssetBundleLoadTest, StreamedBundleIsMovedIntoTheCache)
{
    std::vector<uint8_t> archive = BundleArchive(SimpleBundleFile());
    core::string cacheRoot = GetCachingManager().GetCurrentCache()->GetPath();
    EXPECT_EQ(GetCacheRoot(), GetCachingRoot()) << "moves are confined to the folder the caches are made in";

    auto* cached = NewAsyncOperation<AssetBundleLoadFromCacheAsyncOperation>(kMemDefault, core::string("https://host/x/level"));
    cached->SetCacheEntryPath("https://host/x/level/0123abcd");
    EXPECT_TRUE(cached->Feed(archive.data(), archive.size()));
    EXPECT_TRUE(cached->Finish());
    EXPECT_EQ(cached->GetDataFolder(), cacheRoot + "/level/0123abcd");
    EXPECT_TRUE(cached->IsDataFolderCached());
    EXPECT_TRUE(FileExists((cacheRoot + "/level/0123abcd/__info").c_str()));
    EXPECT_FALSE(PathExists((cacheRoot + "/level/0123abcd/__lock").c_str()));
    cached->Cancel();
    cached->Release();
    EXPECT_TRUE(FileExists((cacheRoot + "/level/0123abcd/__data").c_str()));   // kept by the cache
}

TEST_F(AssetBundleLoadTest, OldArchiveStreamFromMemoryIsRefused)
{
    std::vector<uint8_t> archive = archive_test::AssembleLegacyArchive({{archive_test::PatternBytes(4000), 0}}, {{0, 4000, 4, "CAB-a"}});
    LogCapture log;
    EXPECT_EQ(AssetBundle::LoadFromMemory(archive.data(), archive.size(), 0), nullptr);
    EXPECT_TRUE(log.HasMessage("Failed to decompress data for the AssetBundle 'Memory'."));
}
} // namespace
