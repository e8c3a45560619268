// The handler of the device's own disk, with the platform's folder queries.
#pragma once
#include <cstdint>
#include "engine/files/FileSystemHandler.h"

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual core::string ApplicationPath() = 0;
    virtual core::string ApplicationContentsPath() = 0;
    virtual core::string ManagedFolder() = 0;
    virtual core::string DataFolder() = 0;
    virtual core::string TemporaryCachePath() = 0;
    virtual core::string PersistentDataPath() = 0;
    virtual core::string UserConfigFolder() = 0;
    virtual core::string LastErrorText() = 0;
    // Bytes available to unprivileged users on the path's file system.
    virtual bool AvailableDiskSpace(const char* path, uint64_t& bytes) = 0;
};
