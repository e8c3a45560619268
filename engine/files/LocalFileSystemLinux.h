// The local disk of the Linux player: the POSIX handler with the host's folders (bundle, data,
// library, caches; HostFolders.h) and backup exclusion, and the owner of the asset
// catalog handler ("res:") that the host mounts at start-up.
#pragma once
#include "engine/files/LocalFileSystemPosix.h"

class AssetCatalogFileSystemHandler;
class FileSystem;

class LocalFileSystemLinux : public LocalFileSystemPosix
{
public:
    LocalFileSystemLinux() = default;
    // Unmounts and destroys the asset catalog handler.
    ~LocalFileSystemLinux() override;

    // Attribute bits 0 and 3 exclude the file from backups (HostSetExcludeFromBackup): when
    // mask has one of them and either mask has bit 3 or values has bit 0 or 3, the mark is set
    // (values has bit 0 or 3) or cleared, and that result is the answer; otherwise true.
    bool SetAttributes(const char* path, uint32_t mask, uint32_t values) override;

    core::string ApplicationPath() override;           // the host's bundle folder
    core::string ApplicationContentsPath() override { return ApplicationPath(); }
    core::string DataFolder() override;                // the host's data folder
    core::string TemporaryCachePath() override;        // the host's caches folder
    core::string PersistentDataPath() override;        // the host's library folder

    // Creates the asset catalog handler for "res:" and mounts it; false when already mounted.
    bool MountAssetCatalog(FileSystem& fileSystem);

private:
    AssetCatalogFileSystemHandler* m_AssetCatalog = nullptr;
    FileSystem* m_AssetCatalogFileSystem = nullptr;
};

// The host's start-up step: mounts "res:" on the global file system's local handler.
bool MountAssetCatalogFileSystem();
