#include "game/plugins/NativeFilePlugin.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
char* NativeFilePluginCopy(const char* text)
{
    return strdup(text ? text : "");
}
} // namespace

char* NativeFilePlugin_VendorIdentifier()
{
    return NativeFilePluginCopy("00000000-0000-0000-0000-000000000000");
}

char* NativeFilePlugin_Echo(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
    return NativeFilePluginCopy(text);
}

bool NativeFilePlugin_CreateSymlink(const char* linkPath, const char* targetPath)
{
    if (symlink(targetPath, linkPath) == 0)
        return true;
    std::fprintf(stderr, "CreateSymlink %s: %s\n", linkPath, std::strerror(errno));
    return false;
}

bool NativeFilePlugin_ClearDirectory(const char* directoryPath)
{
    const int directoryFd = open(directoryPath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* directory = directoryFd >= 0 ? fdopendir(directoryFd) : nullptr;
    if (directory == nullptr)
    {
        std::fprintf(stderr, "ClearDirectory %s: %s\n", directoryPath, std::strerror(errno));
        if (directoryFd >= 0)
            close(directoryFd);
        return false;
    }
    while (const dirent* entry = readdir(directory))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (unlinkat(directoryFd, entry->d_name, 0) != 0)
            std::fprintf(stderr, "ClearDirectory %s/%s: %s\n", directoryPath, entry->d_name, std::strerror(errno));
    }
    closedir(directory);
    return true;
}

void NativeFilePlugin_Free(char* text)
{
    std::free(text);
}
