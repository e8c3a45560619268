#include "engine/player/services/CacheFileOperations.h"
#include <mutex>
#include <string_view>
#include <unistd.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileCopyMove.h"
#include "engine/files/FileEntry.h"

namespace
{
core::string s_CacheRoot;

core::string WorkingFolder()
{
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? core::string(buffer) : core::string("/");
}

bool CheckDestination(const core::string& source, const core::string& destination)
{
    if (IsPathInsideRoot(destination, s_CacheRoot))
        return true;
    core::string message = FormatString("Unable to move cache file '%s' to '%s': destination is outside the cache folder '%s'", source.c_str(),
                                        destination.c_str(), s_CacheRoot.c_str());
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
    s_CacheRoot = path != nullptr ? path : "";
}

const core::string& GetCacheRoot()
{
    return s_CacheRoot;
}

core::string NormalizeAbsolutePath(const core::string& path)
{
    core::string full = !path.empty() && path[0] == '/' ? path : WorkingFolder() + "/" + path;
    dynamic_array<core::string> parts(kMemTempAlloc);
    size_t start = 0;
    while (start <= full.size())
    {
        size_t end = full.find('/', start);
        if (end == core::string::npos)
            end = full.size();
        core::string part(full.c_str() + start, end - start);
        if (part == "..")
        {
            if (parts.empty())
                return core::string();
            parts.pop_back();
        }
        else if (!part.empty() && part != ".")
        {
            parts.push_back(part);
        }
        start = end + 1;
    }
    core::string result;
    for (const core::string& part : parts)
        result += "/" + part;
    return result.empty() ? core::string("/") : result;
}

bool IsPathInsideRoot(const core::string& path, const core::string& root)
{
    if (root.empty() || path.empty())
        return false;
    core::string normalizedRoot = NormalizeAbsolutePath(root);
    core::string normalizedPath = NormalizeAbsolutePath(path);
    if (normalizedRoot.empty() || normalizedPath.empty())
        return false;
    if (normalizedRoot != "/")
        normalizedRoot += "/";
    return normalizedPath.size() > normalizedRoot.size() && std::string_view(normalizedPath.c_str(), normalizedRoot.size()) == std::string_view(normalizedRoot.c_str(), normalizedRoot.size());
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
    if (!parent.empty() && !FileEntry(parent.c_str()).DirectoryExists())
        CreateDirectoryRecursive(parent.c_str());
    return MoveCacheFile(source, destination);
}
