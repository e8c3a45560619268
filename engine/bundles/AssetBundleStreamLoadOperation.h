// Bundles whose archive cannot be read in place (bytes in memory, a stream, a download, older
// formats, compressed streamed blocks) are fed through an archive converter that writes a new
// "__data" archive into a folder: a folder of the bundle cache when the operation names a cache
// entry and there is room, else a temporary "mem:/" folder. When the conversion ends, "__data" is
// opened in place and the load goes on as for any archive.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/hash/Hash128.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/archive/ArchiveStreamConverter.h"
#include "engine/bundles/AssetBundleLoadOperation.h"

class Cache;

class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation, public IArchiveStorageConverterListener
{
public:
    explicit AssetBundleLoadFromStreamAsyncOperation(MemLabelId label);
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    float GetProgress() const override;
    void SetPriority(int32_t priority) override;
    void Cancel() override;

    // The thread that owns the data feeds it in pieces, then finishes.
    bool Feed(const void* bytes, uint64_t count);
    bool Finish();
    uint64_t GetArchiveSize() const;

    bool PrepareDestination(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;
    bool ValidateDirectory(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;

    // Feeds the file from the offset in chunks of at most 131072 bytes, then finishes.
    bool ConvertFile(const char* path, uint64_t offset);

    void SetCacheEntryPath(const core::string& path) { m_CacheEntryPath = path; }
    const core::string& GetCacheEntryPath() const { return m_CacheEntryPath; }
    void SetConvertOnThread(bool onThread) { m_ConvertOnThread = onThread; }

protected:
    bool FinishConversion();
    bool PrepareCacheFolder();
    bool PrepareMemoryFolder();
    bool MoveIntoCache();
    void DestroyConverter();
    void CloseLockFile();
    // Feeds what the accessor gives until it ends; result 8 when nothing could be read.
    bool FeedFrom(FileAccessor& file, uint64_t size);

private:
    Cache* m_Cache = nullptr;
    ArchiveStorageConverter* m_Converter = nullptr;
    std::atomic<float> m_ConversionProgress{0.0f};
    FileAccessor m_LockFile;
    core::string m_CacheEntryPath;
    bool m_ConvertOnThread = false;
};

// A whole bundle handed over as bytes, converted on the converter's own thread.
class AssetBundleLoadFromMemoryAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    explicit AssetBundleLoadFromMemoryAsyncOperation(MemLabelId label);
};

// A downloaded bundle that may already be in the cache.
class AssetBundleLoadFromCacheAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromCacheAsyncOperation(MemLabelId label, const core::string& url);

    bool TryLoadFromCache() override;

    void SetBundleName(const core::string& name) { m_BundleName = name; }
    void SetHash(const Hash128& hash) { m_Hash = hash; }
    void SetURL(const core::string& url) { m_URL = url; }

private:
    core::string m_BundleName;
    Hash128 m_Hash;
    core::string m_URL;
};

// The size of the chunks read from files and streams, and of the blocks a recompression writes.
inline constexpr uint32_t kAssetBundleChunkSize = 131072;
