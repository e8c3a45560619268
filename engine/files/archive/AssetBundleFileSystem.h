// The files inside loaded asset bundles, below "archive:/". A thin front over an inner archive
// file system that it creates on first use; it is mounted in the global file system only while
// bundles are added.
// Add and remove are called by bundle loading and unloading, never at the same time.
#pragma once
#include "engine/core/memory/MemLabel.h"
#include "engine/core/string/CoreString.h"
#include "engine/files/FileSystemHandler.h"

class ArchiveFileSystem;
class ArchiveStorageReader;

constexpr const char* kAssetBundleRoot = "archive:/";

class AssetBundleFileSystem : public FileSystemHandler
{
public:
    AssetBundleFileSystem(MemLabelId label, const char* root);
    ~AssetBundleFileSystem() override;

    // The reader is open and its mount prefix set. The first bundle mounts this handler.
    bool AddArchive(ArchiveStorageReader* reader);
    // The last bundle removed unmounts this handler; true when this call unmounted it.
    bool RemoveArchive(ArchiveStorageReader* reader);
    bool IsMounted() const { return m_Mounted; }

    // Files are opened by the inner archive file system, which AttachEntry hands entries to.
    bool Open(FileEntry&, uint32_t, uint32_t) override { return false; }
    bool ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t& bytesRead) override;
    bool Read(FileEntry&, uint64_t, void*, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Write(FileEntry&, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Close(FileEntry&) override { return false; }
    bool Seek(FileEntry&, int64_t, uint32_t) override { return false; }
    uint64_t Position(FileEntry&) override { return 0; }
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t Size(FileEntry&) override { return 0; }

    bool IsHandled(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override { return IsHandled(path); }
    // To the inner archive file system, or, before there is one, to the local disk.
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* Name() const override { return "ArchiveRedirect"; }
    bool IsDirectory(FileEntry&) override { return false; }
    bool CreateAsDir(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool Locate(FileEntry& entry, core::string& filePath, uint64_t& offset, uint64_t& size) override;
    bool Enumerate(const char*, FileEntryInfoList&, bool, uint64_t&, uint32_t) override { return false; }
    bool Exists(const char*) override { return false; }

private:
    // True when it unmounted this handler.
    bool UnmountIfUnused();

    MemLabelId m_Label;
    ArchiveFileSystem* m_Archives;   // created on first use
    core::string m_Root;
    bool m_Mounted;
};

// Created on first call; destroyed by the run-time clean-up.
AssetBundleFileSystem& GetAssetBundleFileSystem();
