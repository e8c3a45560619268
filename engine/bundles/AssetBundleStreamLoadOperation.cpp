#include "engine/bundles/AssetBundleStreamLoadOperation.h"
#include <algorithm>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/files/archive/Compression.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/Cache.h"
#include "engine/bundles/CacheInfoFiles.h"
#include "engine/bundles/CachingManager.h"
#include "engine/player/services/CacheFileOperations.h"

namespace
{
constexpr const char* kDataFileName = "__data";

int TargetCompression()
{
    return GetCachingManager().GetCompressionEnabled() ? kCompressionLz4 : kCompressionNone;
}
} // namespace

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(MemLabelId label) : AssetBundleLoadFromAsyncOperation(label)
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    DestroyConverter();
    CloseLockFile();
    if (m_Cache != nullptr)
        m_Cache->Release();
}

void AssetBundleLoadFromStreamAsyncOperation::DestroyConverter()
{
    if (m_Converter == nullptr)
        return;
    REDER_DELETE(m_Converter, kMemFile);
    m_Converter = nullptr;
}

void AssetBundleLoadFromStreamAsyncOperation::CloseLockFile()
{
    if (!m_LockFile.IsOpenRequested())
        return;
    LockFileEntry(m_LockFile.GetEntry(), kFileUnlock);
    m_LockFile.Close();
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress() const
{
    if (GetAssetBundleInstanceID() != 0)
        return 1.0f;
    return 0.1f * PreloadManagerOperation::GetProgress() + 0.9f * m_ConversionProgress.load(std::memory_order_acquire);
}

void AssetBundleLoadFromStreamAsyncOperation::SetPriority(int32_t priority)
{
    PreloadManagerOperation::SetPriority(priority);
    if (m_Converter != nullptr)
        m_Converter->SetPriority(priority);
}

void AssetBundleLoadFromStreamAsyncOperation::Cancel()
{
    AssetBundleLoadFromAsyncOperation::Cancel();
    if (m_Converter != nullptr)
    {
        m_Converter->Finish(nullptr);
        DestroyConverter();
    }
    ReleasePendingWork();
}

uint64_t AssetBundleLoadFromStreamAsyncOperation::GetArchiveSize() const
{
    return m_Converter != nullptr ? m_Converter->GetArchiveSize() : 0;
}

bool AssetBundleLoadFromStreamAsyncOperation::Feed(const void* bytes, uint64_t count)
{
    if (GetResult() != kAssetBundleLoadSuccess || HasArchive())
        return false;
    if (m_Converter == nullptr)
    {
        m_Converter = REDER_NEW(ArchiveStorageConverter, kMemFile)(this, m_ConvertOnThread);
        m_Converter->SetPriority(GetPriority());
    }
    if (bytes != nullptr && count != 0 && m_Converter->Feed(bytes, count) < 0)
    {
        SetResult(kAssetBundleLoadDecompressFailure);
        return false;
    }
    m_ConversionProgress.store(m_Converter->GetProgress(), std::memory_order_release);
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::Finish()
{
    if (GetResult() != kAssetBundleLoadSuccess || HasArchive())
        return false;
    if (FinishConversion())
    {
        m_ConversionProgress.store(1.0f, std::memory_order_release);
        return true;
    }
    SetResult(kAssetBundleLoadDecompressFailure);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinishConversion()
{
    if (m_Converter == nullptr)
        return false;
    bool converted = m_Converter->Finish(nullptr);
    DestroyConverter();
    if (!converted || GetDataFolder().empty())
        return false;

    core::string data = JoinPathNames(GetDataFolder(), kDataFileName);
    if (GetExpectedCrc() != 0)
    {
        // Verified once, here; the reopening below does not read it through again.
        if (OpenArchiveAtPath(data.c_str(), 0) != kAssetBundleOpened)
            return false;
        DiscardArchive();
        SetExpectedCrc(0);
    }
    if (!MoveIntoCache())
        return false;
    return OpenArchiveAtPath(JoinPathNames(GetDataFolder(), kDataFileName).c_str(), 0) == kAssetBundleOpened;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareDestination(ArchiveStorageConverter& converter, ArchiveStorageReader&)
{
    int32_t code = kAssetBundleLoadCacheFailure;
    if (PrepareCacheFolder() || PrepareMemoryFolder())
    {
        const core::string& folder = GetDataFolder();
        SetPathFlags(folder.c_str(), 3, 3);
        if (m_LockFile.Open(JoinPathNames(folder, kCacheLockFileName).c_str(), kFileWrite, 0))
        {
            LockFileEntry(m_LockFile.GetEntry(), kFileLockExclusive);
            core::string data = JoinPathNames(folder, kDataFileName);
            if (converter.BeginWriting(data.c_str(), TargetCompression(), kAssetBundleChunkSize, 1, false))
                return true;
            code = kAssetBundleLoadDecompressFailure;
        }
    }
    SetResult(code);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareCacheFolder()
{
    if (m_CacheEntryPath.empty())
        return false;
    Cache* cache = GetCachingManager().GetCurrentCache();
    if (cache == nullptr)
        return false;
    if (m_Cache == nullptr)
    {
        cache->Retain();
        m_Cache = cache;
    }
    core::string target = cache->GetFolder(m_CacheEntryPath, false);
    if (!target.empty() && PathExists(target.c_str()) && !DeletePathRecursively(target.c_str()))
    {
        WarningString(FormatString("Couldn't remove existing cached file '%s'.", target.c_str()).c_str());
        return false;
    }
    int compression = TargetCompression();
    uint64_t needed = m_Converter->NeedsRecompression(compression) ? m_Converter->GetRecompressedSizeEstimate() : m_Converter->GetArchiveSize();
    if (cache->GetFreeSpace() >= needed || cache->FreeSpace(needed))
    {
        core::string folder = GetCachingTempFolder();
        if (!folder.empty() && !EnsureFolderExists(folder).empty())
        {
            SetDataFolder(folder, true);
            return true;
        }
        WarningString(FormatString("Couldn't create temporary cache directory '%s'!", folder.c_str()).c_str());
        return false;
    }
    WarningString(FormatString("Not enough space in cache to write file '%s'.", target.c_str()).c_str());
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareMemoryFolder()
{
    m_CacheEntryPath = core::string();
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr || fileSystem->AcquireMemoryFileSystem() == nullptr)
        return false;
    const dynamic_array<ArchiveNode>* directory = m_Converter->GetDirectory();
    core::string name = directory != nullptr && !directory->empty() ? (*directory)[0].path : core::string("RederAssetBundle");
    core::string base = JoinPathNames("mem:/", name);
    core::string folder = CreateTemporaryCacheDirectory(base.c_str(), kCacheTemporaryFolderAttempts);
    if (folder.empty())
    {
        fileSystem->ReleaseMemoryFileSystem();
        return false;
    }
    SetDataFolder(folder, false);
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::ValidateDirectory(ArchiveStorageConverter& converter, ArchiveStorageReader&)
{
    if (const dynamic_array<ArchiveNode>* directory = converter.GetDirectory())
    {
        for (const ArchiveNode& node : *directory)
            if ((node.flags & kArchiveNodeSerializedFile) != 0)
                return true;
    }
    SetResult(kAssetBundleLoadNotValid);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::MoveIntoCache()
{
    if (m_CacheEntryPath.empty())
        return true;
    CloseLockFile();
    const core::string folder = GetDataFolder();
    DeletePath(JoinPathNames(folder, kCacheLockFileName).c_str(), false);

    core::string root = m_Cache != nullptr ? m_Cache->GetPath() : core::string();
    if (root.empty() || EnsureFolderExists(root).empty())
    {
        SetResult(kAssetBundleLoadCacheFailure,
                  FormatString("Couldn't create cache folder '%s' when caching AssetBundle '%s'.", folder.c_str(), GetName().c_str()).c_str());
        return false;
    }
    core::string destination = m_Cache->GetFolder(CacheEntryFolder(m_CacheEntryPath), false);
    if (destination.empty())
        return false;
    if (EnsureFolderExists(GetParentPath(destination)).empty())
        return false;
    if (!MoveCacheFile(folder, destination))
    {
        SetResult(kAssetBundleLoadCacheFailure, FormatString("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.", folder.c_str(),
                                                             destination.c_str(), GetName().c_str())
                                                    .c_str());
        return false;
    }
    // The folder is gone from its temporary place.
    SetDataFolder(core::string(), false);

    dynamic_array<core::string> files(kMemTempAlloc);
    files.push_back(core::string(kDataFileName));
    size_t infoLength = WriteBundleInfo(destination, files, GetCacheCurrentTime());
    if (infoLength == 0)
    {
        SetResult(kAssetBundleLoadCacheFailure, FormatString("Couldn't write cache header file when caching AssetBundle '%s'.", GetName().c_str()).c_str());
        DeletePathRecursively(destination.c_str());
        return false;
    }
    core::string data = JoinPathNames(destination, kDataFileName);
    SetPathFlags(data.c_str(), 1, 1);
    m_Cache->MarkInUse(destination);
    m_Cache->AddEntry(destination, int64_t(QueryFileSize(data.c_str()) + infoLength));
    SetDataFolder(destination, true);
    m_Cache->Release();
    m_Cache = nullptr;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::FeedFrom(FileAccessor& file, uint64_t size)
{
    dynamic_array<uint8_t> buffer(size_t(std::min<uint64_t>(size, kAssetBundleChunkSize)), uint8_t(0), kMemTempAlloc);
    uint64_t total = 0;
    while (!buffer.empty())
    {
        uint64_t bytesRead = 0;
        if (!file.Read(buffer.size(), buffer.data(), bytesRead) || bytesRead == 0)
            break;
        if (!Feed(buffer.data(), bytesRead))
            return false;
        total += bytesRead;
    }
    if (total == 0)
        SetResult(kAssetBundleLoadReadFailure);
    return Finish();
}

bool AssetBundleLoadFromStreamAsyncOperation::ConvertFile(const char* path, uint64_t offset)
{
    FileAccessor file;
    if (!file.Open(path, kFileRead, 0))
        return false;
    uint64_t size = file.Size();
    if (!file.Seek(int64_t(offset), 0))
        return false;
    m_ConvertOnThread = false;
    return FeedFrom(file, offset < size ? size - offset : 0);
}

AssetBundleLoadFromMemoryAsyncOperation::AssetBundleLoadFromMemoryAsyncOperation(MemLabelId label) : AssetBundleLoadFromStreamAsyncOperation(label)
{
    SetName(core::string("Memory"));
    SetConvertOnThread(true);
}

AssetBundleLoadFromCacheAsyncOperation::AssetBundleLoadFromCacheAsyncOperation(MemLabelId label, const core::string& url)
    : AssetBundleLoadFromStreamAsyncOperation(label), m_URL(url)
{
    SetName(url);
    SetConvertOnThread(true);
}

bool AssetBundleLoadFromCacheAsyncOperation::TryLoadFromCache()
{
    if (GetCacheEntryPath().empty())
        return false;
    Cache* cache = nullptr;
    core::string folder;
    dynamic_array<core::string> files(kMemTempAlloc);
    bool found = GetCachingManager().FindCachedBundle(m_URL, m_BundleName, m_Hash, cache, folder, files);
    if (found)
    {
        int64_t now = GetCacheCurrentTime();
        cache->TouchEntry(folder, now);
        WriteBundleInfo(folder, files, now);
        if (OpenArchiveAtPath(JoinPathNames(folder, kDataFileName).c_str(), 0) == kAssetBundleOpened)
        {
            cache->MarkInUse(folder);
            SetDataFolder(folder, true);
            return true;
        }
    }
    if (cache != nullptr && !folder.empty())
        DeletePathRecursively(folder.c_str());
    return false;
}

AssetBundle* AssetBundle::LoadFromMemory(const void* bytes, size_t size, uint32_t crc)
{
    if (bytes == nullptr || size == 0)
        return nullptr;
    auto* operation = NewAsyncOperation<AssetBundleLoadFromMemoryAsyncOperation>(kMemTempAlloc);
    operation->SetExpectedCrc(crc);
    if (operation->Feed(bytes, size))
        operation->Finish();
    operation->FinishSynchronously();
    AssetBundle* bundle = operation->GetAssetBundle();
    operation->Release();
    return bundle;
}
