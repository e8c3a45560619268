#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <memory>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/Cache.h"
#include "engine/bundles/CachingManager.h"
#include "engine/web/DownloadHandlerAssetBundle.h"
#include "engine/bundles/tests/BundleArchiveSupport.h"
#include "api/web/DownloadHandlerAssetBundle.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/web/bindings/WebRequestBindings.h"
#include "engine/web/WebErrors.h"

namespace
{
struct ReleaseDownloadHandler
{
    void operator()(DownloadHandler* handler) const { handler->Release(); }
};
using HandlerPtr = std::unique_ptr<DownloadHandlerAssetBundle, ReleaseDownloadHandler>;

const char* const kURL = "https://example.com/bundles/level.bundle";

class DownloadHandlerAssetBundleTest : public BundleLoadTest
{
protected:
    void SetUp() override
    {
        BundleLoadTest::SetUp();
        m_Hash.bytes[0] = 0xAB;
        m_Archive = BundleArchive(SimpleBundleFile(), {});
    }

    DownloadHandlerAssetBundle* NewHandler(const char* name = "level") { return new DownloadHandlerAssetBundle(kURL, name, m_Hash, 0); }

    // Start, the archive in chunks of the size, completion.
    void Download(DownloadHandlerAssetBundle& handler, size_t chunk)
    {
        ASSERT_EQ(handler.OnStart(), 0);
        for (size_t at = 0; at < m_Archive.size(); at += chunk)
        {
            uint32_t count = uint32_t(std::min(chunk, m_Archive.size() - at));
            ASSERT_EQ(handler.OnReceiveData(m_Archive.data() + at, count), count);
        }
        handler.OnCompleteContent();
    }

    core::string CachedFolder(const char* name = "level")
    {
        return GetCachingManager().GetCurrentCache()->GetFolder(CacheEntryFolder(GetCachedBundleFolderName(kURL, name, m_Hash)), false);
    }

    Hash128 m_Hash;
    std::vector<uint8_t> m_Archive;
};

// Downloaded once into the cache, the next request finds it there and makes no transfer.
TEST_F(DownloadHandlerAssetBundleTest, DownloadFillsTheCacheAndTheNextStartFindsIt)
{
    HandlerPtr first(NewHandler());
    Download(*first, 1000);
    EXPECT_EQ(first->GetState(), DownloadHandlerAssetBundle::kStateDataComplete);
    EXPECT_TRUE(first->IsDone());
    AssetBundle* bundle = first->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(first->GetState(), DownloadHandlerAssetBundle::kStateBundleHandedOut);
    EXPECT_EQ(first->OnFinish(), 0);
    EXPECT_TRUE(FileExists((CachedFolder() + "/__data").c_str()));
    // Data after the bundle was handed out is refused.
    EXPECT_EQ(first->OnReceiveData(m_Archive.data(), 10), 0u);
    bundle->Unload(true);

    HandlerPtr second(NewHandler());
    EXPECT_NE(second->OnStart(), 0);
    EXPECT_TRUE(second->IsDone());
    AssetBundle* cached = second->GetAssetBundle();
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(second->GetAssetBundle(), cached);
    EXPECT_EQ(second->GetReceivedBytes(), 0u);
    EXPECT_EQ(cached->GetDataFolder(), CachedFolder());
}

// Manifest names are paths, and a name may be a URL: each is cached below its own folders and
// found there by the next request.
TEST_F(DownloadHandlerAssetBundleTest, BundlesNamedByPathsAreCachedAndFound)
{
    for (const char* name : {"characters/hero", "http://host/b/hero"})
    {
        HandlerPtr first(NewHandler(name));
        Download(*first, 4096);
        AssetBundle* bundle = first->GetAssetBundle();
        ASSERT_NE(bundle, nullptr) << name;
        EXPECT_FALSE(CachedFolder(name).empty()) << name;
        EXPECT_TRUE(FileExists((CachedFolder(name) + "/__data").c_str())) << name;
        bundle->Unload(true);

        HandlerPtr second(NewHandler(name));
        EXPECT_NE(second->OnStart(), 0) << name;
        AssetBundle* cached = second->GetAssetBundle();
        ASSERT_NE(cached, nullptr) << name;
        EXPECT_EQ(cached->GetDataFolder(), CachedFolder(name)) << name;
        cached->Unload(true);
    }
}

TEST_F(DownloadHandlerAssetBundleTest, ZeroBytesFailWithErrorNineteen)
{
    HandlerPtr handler(NewHandler());
    LogCapture log;
    EXPECT_EQ(handler->OnStart(), 0);
    handler->OnCompleteContent();
    EXPECT_EQ(handler->GetState(), DownloadHandlerAssetBundle::kStateFailed);
    EXPECT_TRUE(log.HasMessage("Asset Bundle download is complete, but no data have been received"));
    EXPECT_EQ(handler->OnFinish(), kWebErrorReceivedNoData);
    EXPECT_TRUE(handler->IsDone());
    EXPECT_FLOAT_EQ(handler->GetProgress(), 1.0f);
    EXPECT_EQ(handler->GetAssetBundle(), nullptr);
}

TEST_F(DownloadHandlerAssetBundleTest, AbortStopsTheTransferAndCachesNothing)
{
    HandlerPtr handler(NewHandler());
    ASSERT_EQ(handler->OnStart(), 0);
    EXPECT_EQ(handler->OnReceiveData(m_Archive.data(), 100), 100u);
    handler->OnAbort();
    EXPECT_EQ(handler->GetState(), DownloadHandlerAssetBundle::kStateFailed);
    EXPECT_EQ(handler->OnReceiveData(m_Archive.data() + 100, 100), 0u);
    EXPECT_EQ(handler->OnFinish(), 0);   // bytes were received
    handler.reset();
    EXPECT_FALSE(PathExists(CachedFolder().c_str()));
}

// Garbage fed in: the conversion fails, the error is logged with the operation's text.
TEST_F(DownloadHandlerAssetBundleTest, BrokenDataFailsTheDownload)
{
    HandlerPtr handler(NewHandler());
    ASSERT_EQ(handler->OnStart(), 0);
    std::vector<uint8_t> junk(4000, 'j');
    LogCapture log;
    uint32_t accepted = handler->OnReceiveData(junk.data(), uint32_t(junk.size()));
    if (accepted != 0)
        handler->OnCompleteContent();
    EXPECT_EQ(handler->GetState(), DownloadHandlerAssetBundle::kStateFailed);
    EXPECT_TRUE(log.HasMessage("Error while downloading Asset Bundle: Failed to decompress data for the AssetBundle '" + std::string(kURL) + "'."));
}

// A cached copy whose data is damaged is thrown away and downloaded again.
TEST_F(DownloadHandlerAssetBundleTest, DamagedCachedCopyIsDownloadedAgain)
{
    {
        HandlerPtr first(NewHandler());
        Download(*first, 4096);
        AssetBundle* bundle = first->GetAssetBundle();
        ASSERT_NE(bundle, nullptr);
        bundle->Unload(true);
    }
    core::string data = CachedFolder() + "/__data";
    ASSERT_TRUE(FileExists(data.c_str()));
    std::vector<uint8_t> junk(64, 0);
    ASSERT_TRUE(WriteBufferToFile(junk.data(), junk.size(), data.c_str()));

    HandlerPtr second(NewHandler());
    LogCapture log;
    Download(*second, 4096);
    EXPECT_EQ(second->GetState(), DownloadHandlerAssetBundle::kStateDataComplete);
    EXPECT_NE(second->GetAssetBundle(), nullptr);
}
// A script's handler downloads into the cache under the bundle's name and version; a second
// handler for that version is answered from the cache at start, and both hand out their bundle.
TEST_F(DownloadHandlerAssetBundleTest, AScriptsCachedDownloadIsServedFromTheCacheTheSecondTime)
{
    RegisterDownloadHandlerInternalCalls();
    RegisterDownloadHandlerAssetBundleInternalCalls();
    RederEngine::Hash128 version{};
    std::memcpy(&version, m_Hash.bytes, sizeof(version));
    RederEngine::CachedAssetBundle cached;
    cached.ctor(Str("level"), version);
    namespace NET = RederEngine::Networking;

    Ref<NET::DownloadHandlerAssetBundle> first = New<NET::DownloadHandlerAssetBundle>(Str(kURL), cached, 0u);
    auto* native = static_cast<DownloadHandlerAssetBundle*>(first->m_Ptr);
    ASSERT_NE(native, nullptr);
    Download(*native, 4096);
    EXPECT_TRUE(FileExists((CachedFolder() + "/__data").c_str()));
    EXPECT_THROW(first->get_data(), ThrownException);
    // The handler hands out the managed object of its bundle.
    AssetBundle* nativeBundle = native->GetAssetBundle();
    ASSERT_NE(nativeBundle, nullptr);
    EXPECT_EQ(first->get_assetBundle().Get(), static_cast<RederEngine::AssetBundle*>(GetOrCreateManagedObject(nativeBundle)));
    nativeBundle->Unload(true);
    first->Dispose();

    Ref<NET::DownloadHandlerAssetBundle> second = New<NET::DownloadHandlerAssetBundle>(Str(kURL), cached, 0u);
    auto* again = static_cast<DownloadHandlerAssetBundle*>(second->m_Ptr);
    EXPECT_NE(again->OnStart(), 0);
    EXPECT_EQ(again->GetReceivedBytes(), 0u);
    EXPECT_NE(again->GetAssetBundle(), nullptr);
    second->Dispose();
}
} // namespace
