#include "engine/files/LocalFileSystemLinux.h"

#include "engine/core/memory/Memory.h"
#include "engine/files/AssetCatalogFileSystemHandler.h"
#include "engine/files/FileSystem.h"
#include "engine/files/HostFolders.h"

namespace
{
constexpr uint32_t kExcludeFromBackupBits = 0x9;
constexpr uint32_t kBackupMaskBit = 0x8;
}

LocalFileSystemLinux::~LocalFileSystemLinux()
{
    if (m_AssetCatalog == nullptr)
        return;
    m_AssetCatalogFileSystem->Unmount(m_AssetCatalog);
    REDER_DELETE(m_AssetCatalog, kMemFile);
}

bool LocalFileSystemLinux::SetAttributes(const char* path, uint32_t mask, uint32_t values)
{
    if (!LocalFileSystemPosix::SetAttributes(path, mask, values))
        return false;
    if ((mask & kExcludeFromBackupBits) != 0 && ((mask & kBackupMaskBit) != 0 || (values & kExcludeFromBackupBits) != 0))
        return HostSetExcludeFromBackup(path, (values & kExcludeFromBackupBits) != 0);
    return true;
}

core::string LocalFileSystemLinux::ApplicationPath()
{
    return core::string(HostBundlePath());
}

core::string LocalFileSystemLinux::DataFolder()
{
    return core::string(HostDataPath());
}

core::string LocalFileSystemLinux::TemporaryCachePath()
{
    return core::string(HostCachesPath());
}

core::string LocalFileSystemLinux::PersistentDataPath()
{
    return core::string(HostLibraryPath());
}

bool LocalFileSystemLinux::MountAssetCatalog(FileSystem& fileSystem)
{
    if (m_AssetCatalog != nullptr)
        return false;
    m_AssetCatalog = REDER_NEW(AssetCatalogFileSystemHandler, kMemFile)("res:");
    m_AssetCatalogFileSystem = &fileSystem;
    return fileSystem.Mount(m_AssetCatalog);
}

bool MountAssetCatalogFileSystem()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    return static_cast<LocalFileSystemLinux*>(fileSystem->GetLocalFileSystem())->MountAssetCatalog(*fileSystem);
}
