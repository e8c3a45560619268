// The operation that opens an asset bundle: reads the archive's header from a file, memory or a
// stream, checks the data, and on the main thread mounts the archive below "archive:/", loads its
// serialized files and finds or creates the AssetBundle object. Work runs on job threads; the last
// step runs when the preload manager integrates the operation. Every failure ends in one result
// code with one message, logged once on the main thread.
//
// Reference counted: created with two references, one for its creator and one for the pending work
// (dropped by QueueForIntegration, FinishSynchronously or Cancel).
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/Mutex.h"
#include "engine/player/scenes/AsyncOperation.h"

class ArchiveStorageReader;
class AssetBundle;
class FileEntry;

enum AssetBundleLoadResult : int32_t
{
    kAssetBundleLoadSuccess = 0,
    kAssetBundleLoadCancelled = 1,
    kAssetBundleLoadInvalidCrc = 2,
    kAssetBundleLoadCacheFailure = 3,
    kAssetBundleLoadNotValid = 4,
    kAssetBundleLoadNoSerializedData = 5,
    kAssetBundleLoadIncompatible = 6,
    kAssetBundleLoadAlreadyLoaded = 7,
    kAssetBundleLoadReadFailure = 8,
    kAssetBundleLoadDecompressFailure = 9,
};

// The message of a result, a format with one "%s" for the bundle's name; empty for success.
const char* GetAssetBundleLoadResultFormat(int32_t result);

// OpenArchive answers.
enum AssetBundleOpenResult : int32_t
{
    kAssetBundleOpened = 0,
    kAssetBundleMustConvert = 1,
    kAssetBundleOpenFailed = -1,
};

class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    explicit AssetBundleLoadFromAsyncOperation(MemLabelId label);
    ~AssetBundleLoadFromAsyncOperation() override;

    bool IsDone() const override;
    void LoadOnThread() override {}
    // Mounts and creates the bundle, then logs the error text of a failure.
    void FinishOnMainThread() override;

    // Result 1; a pending-work reference is dropped by the stream kinds.
    virtual void Cancel();
    // Only the cache kind finds bundles in the cache.
    virtual bool TryLoadFromCache() { return false; }

    // The first result wins; a non-zero result stores the text, or the result's message.
    void SetResult(int32_t result, const char* text = nullptr);
    int32_t GetResult() const { return m_Result.load(std::memory_order_seq_cst); }
    core::string GetErrorText() const;

    int32_t OpenArchive(const FileEntry& source, uint64_t offset, bool closeWhenUnused);
    int32_t OpenArchiveAtPath(const char* path, uint64_t offset);
    // A bundle file that failed to open sets no result when the archive reader said why; one that
    // ends inside its archive header gets result 4, since the reader says nothing of that.
    void ReportOpenFailure();
    bool CheckCrc();
    bool MountAndCreateBundle();
    // Main-thread completion on the calling thread; drops the pending-work reference.
    void FinishSynchronously();
    // Drops the pending-work reference unless it was dropped before, so a cancel that races the
    // work's own end (or follows a failure) neither frees the operation twice nor leaks it.
    void ReleasePendingWork();
    // Hands the operation to the preload manager; drops the pending-work reference.
    void QueueForIntegration();
    void DiscardArchive();
    bool HasArchive() const { return m_Archive != nullptr; }

    int32_t GetAssetBundleInstanceID() const { return m_BundleInstanceID.load(std::memory_order_seq_cst); }
    // The bundle, loaded when needed; null without one.
    AssetBundle* GetAssetBundle() const;

    void SetExpectedCrc(uint32_t crc) { m_ExpectedCrc = crc; }
    uint32_t GetExpectedCrc() const { return m_ExpectedCrc; }
    void SetName(const core::string& name) { m_Name = name; }
    const core::string& GetName() const { return m_Name; }
    const core::string& GetDataFolder() const { return m_DataFolder; }
    bool IsDataFolderCached() const { return m_DataFolderIsCached; }

protected:
    void SetDataFolder(const core::string& folder, bool cached)
    {
        m_DataFolder = folder;
        m_DataFolderIsCached = cached;
    }
    // The error log after the main-thread step.
    void LogFailure(bool created);

private:
    bool CheckTypeHashes(const core::string& path);
    bool CreateBundleObject(const core::string& firstFile);

    core::string m_DataFolder;
    bool m_DataFolderIsCached = false;
    ArchiveStorageReader* m_Archive = nullptr;
    int m_ArchiveOpenResult = 0;   // the reader's answer to the last OpenArchive
    std::atomic<int32_t> m_BundleInstanceID{0};
    uint32_t m_ExpectedCrc = 0;
    std::atomic<int32_t> m_Result{kAssetBundleLoadSuccess};
    core::string m_ErrorText;
    mutable Mutex m_Mutex;   // the error text
    core::string m_Name{"<no name>"};
    std::atomic<bool> m_PendingWorkReleased{false};
};

// "<name>/" of the last path component without extension when the archive's first file is one of
// the generated ones ("BuildPlayer-", "CustomAssetBundle", "CAB"); empty otherwise.
core::string MountArchivePrefix(const core::string& firstNodePath);
