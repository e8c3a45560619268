// Downloads a bundle into the cache: start looks for a cached copy (found: no transfer at all),
// received chunks are fed into a load-from-cache operation, completion finishes the conversion,
// and the first GetAssetBundle builds the bundle on the calling thread.
//
// The transfer thread writes the state and the main thread reads it, so the state is atomic.
// Reference counted like every download handler: Release, never delete.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/hash/Hash128.h"
#include "engine/core/string/CoreString.h"
#include "engine/web/DownloadHandler.h"

class AssetBundle;
class AssetBundleLoadFromCacheAsyncOperation;

class DownloadHandlerAssetBundle : public DownloadHandler
{
public:
    enum State : int32_t
    {
        kStateFailed = -1,
        kStateCreated = 0,
        kStateDownloading = 1,
        kStateDataComplete = 2,
        kStateBundleHandedOut = 3,
    };

    DownloadHandlerAssetBundle(const core::string& url, const core::string& bundleName, const Hash128& hash, uint32_t crc);
    // The handler and its cache operation live under the web-request label.
    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    uint32_t OnReceiveData(const void* bytes, uint32_t count) override;
    void OnReceiveContentLength(uint64_t) override {}
    void OnCompleteContent() override;
    const void* GetData() override { return nullptr; }
    uint64_t GetCapacity() override;
    uint64_t GetDataSize() override { return GetCapacity(); }
    float GetProgress() override;
    // 1 when the cache holds the bundle: the request then makes no transfer.
    int32_t OnStart() override;
    void OnAbort() override;
    bool IsDone() override;
    // "Received no data in response" when the download failed before any byte arrived.
    int32_t OnFinish() override;

    // Builds the bundle the first time in state 2; afterwards answers the same bundle.
    AssetBundle* GetAssetBundle();
    int32_t GetState() const { return m_State.load(std::memory_order_acquire); }

protected:
    ~DownloadHandlerAssetBundle() override;

private:
    void ReleaseOperation();
    void Fail(const char* format);

    AssetBundleLoadFromCacheAsyncOperation* m_Operation;
    int32_t m_AssetBundle;   // instance ID: a bundle unloaded later reads as null
    std::atomic<int32_t> m_State;
};
