// Read-only files from the application's asset catalog under a root ("res:"). A path names the
// data asset whose name follows the root (leading '/' dropped); on Linux each data asset is a
// file below the host's asset catalog folder (HostAssetCatalogPath).
#pragma once
#include "engine/files/FileSystemHandler.h"

class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const char* root);

    // Read mode only.
    bool Open(FileEntry& entry, uint32_t mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Write(FileEntry&, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Close(FileEntry& entry) override;
    // A target beyond the end is refused; an unknown origin goes back to the start.
    bool Seek(FileEntry& entry, int64_t offset, uint32_t origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t Size(FileEntry& entry) override;

    bool IsHandled(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override { return IsHandled(path); }
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* Name() const override { return "AssetCatalog"; }
    bool IsDirectory(FileEntry&) override { return false; }
    bool CreateAsDir(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    bool Lock(FileEntry&, uint32_t) override { return true; }
    bool ExistsUnlessFlag(FileEntry& entry, uint32_t flags) override;
    bool Locate(FileEntry& entry, core::string& filePath, uint64_t& offset, uint64_t& size) override;
    bool Enumerate(const char*, FileEntryInfoList&, bool, uint64_t&, uint32_t) override { return false; }
    bool Exists(const char* path) override;

private:
    // The file that holds the path's data asset; empty when the name is not made of plain
    // path components, so no name can reach outside the catalog folder.
    core::string AssetFilePath(const char* path) const;

    core::string m_Root;
};
