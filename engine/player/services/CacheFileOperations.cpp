#include "engine/player/services/CacheFileOperations.h"
#include <mutex>
#include <string>
#include <sys/stat.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileCopyMove.h"
#include "engine/files/FileEntry.h"

namespace
{
std::mutex s_RootLock;
core::string s_CacheRoot;

bool CheckDestination(const core::string& source, const core::string& destination)
{
    const core::string root = GetCacheRoot();
    if (IsPathInsideRoot(destination, root))
        return true;
    core::string message = FormatString("Unable to move cache file '%s' to '%s': destination is outside the cache folder '%s'", source.c_str(),
                                        destination.c_str(), root.c_str());
    ErrorString(message.c_str());
    return false;
}

core::string ParentFolder(const core::string& path)
{
    size_t slash = path.rfind('/');
    return slash == core::string::npos ? core::string() : core::string(path.c_str(), slash);
}
} // namespace

void SetCacheRoot(const char* path)
{
    std::lock_guard<std::mutex> lock(s_RootLock);
    s_CacheRoot = path != nullptr ? path : "";
}

core::string GetCacheRoot()
{
    std::lock_guard<std::mutex> lock(s_RootLock);
    return s_CacheRoot;
}

bool IsPathInsideRoot(std::string_view path, std::string_view root)
{
    while (root.size() > 1 && root.back() == '/')
        root.remove_suffix(1);
    if (root.empty() || path.size() <= root.size() + 1 || path.substr(0, root.size()) != root || path[root.size()] != '/')
        return false;
    std::string_view rest = path.substr(root.size() + 1);
    while (!rest.empty())
    {
        size_t slash = rest.find('/');
        std::string_view component = rest.substr(0, slash);
        if (component.empty() || component == "." || component == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        rest = rest.substr(slash + 1);
    }
    // A link below the root would lead a delete, create or move somewhere else on disk.
    for (size_t end = root.size() + 1; end <= path.size(); ++end)
    {
        if (end < path.size() && path[end] != '/')
            continue;
        struct stat info;
        std::string prefix(path.substr(0, end));
        if (::lstat(prefix.c_str(), &info) != 0)
            break;   // what does not exist yet is made as plain folders
        if (S_ISLNK(info.st_mode))
            return false;
    }
    return true;
}

core::string EnsureFolderExists(const core::string& path)
{
    if (FileEntry(path.c_str()).DirectoryExists())
        return path;
    static std::mutex s_Lock;
    std::lock_guard<std::mutex> lock(s_Lock);
    return CreateDirectoryRecursive(path.c_str()) ? path : core::string();
}

bool MoveCacheFile(const core::string& source, const core::string& destination)
{
    if (!CheckDestination(source, destination))
        return false;
    FileEntry destinationEntry(destination.c_str());
    if (destinationEntry.Exists())
    {
        core::string message = FormatString("Unable to move cache file '%s' to '%s': destination exists", source.c_str(), destination.c_str());
        ErrorString(message.c_str());
        return false;
    }
    FileEntry sourceEntry(source.c_str());
    if (!MoveFileOrDirectory(sourceEntry, destinationEntry, 0))
    {
        core::string message = FormatString("Unable to move cache file '%s' to '%s': error code - %d", source.c_str(), destination.c_str(),
                                            int(sourceEntry.error));
        ErrorString(message.c_str());
        return false;
    }
    destinationEntry.SetAttributes(1, 0);
    return true;
}

bool ReplaceCacheFolder(const core::string& source, const core::string& destination)
{
    if (!CheckDestination(source, destination))
        return false;
    FileEntry destinationEntry(destination.c_str());
    if (destinationEntry.DirectoryExists() && !destinationEntry.Delete(true))
        return false;
    core::string parent = ParentFolder(destination);
    if (!parent.empty())
        EnsureFolderExists(parent);
    return MoveCacheFile(source, destination);
}
