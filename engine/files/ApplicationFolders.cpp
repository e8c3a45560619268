#include "engine/files/ApplicationFolders.h"

#include "engine/core/paths/PathUtilities.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/files/FileSystem.h"
#include "engine/files/LocalFileSystemHandler.h"
#include "engine/files/HostFolders.h"

namespace
{
core::string ExistingOrCreatedFolder(const char* folder)
{
    if (folder[0] == 0)
        return core::string(kMemString);
    core::string path(folder);
    if (DirectoryExists(path.c_str()) || CreateDirectoryRecursive(path.c_str()))
        return path;
    return core::string(kMemString);
}
}

core::string GetAppDataPath()
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->GetLocalFileSystem()->DataFolder() : core::string();
}

core::string GetStreamingAssetsPath()
{
    return JoinPathNames(GetAppDataPath(), "Raw");
}

core::string GetPersistentDataPathApplicationSpecific()
{
    return ExistingOrCreatedFolder(HostDocumentsPath());
}

core::string GetTemporaryCachePath()
{
    return ExistingOrCreatedFolder(HostCachesPath());
}

core::string GetSharedFolderPath()
{
    return core::string("Shared");
}
