#include "engine/render/gi/GIFiles.h"
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/ApplicationFolders.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileSystem.h"
#include "engine/files/archive/AssetBundleFileSystem.h"
#include "engine/objects/ModuleInterfaces.h"

namespace
{
// Resolves "." and ".." and runs of '/' after the root ("/" or "archive:/"); false when ".."
// would climb above the root.
bool NormalisePath(std::string_view path, core::string& out)
{
    std::string_view root;
    if (path.substr(0, std::char_traits<char>::length(kAssetBundleRoot)) == kAssetBundleRoot)
        root = kAssetBundleRoot;
    else if (!path.empty() && path[0] == '/')
        root = "/";
    std::string_view rest = path.substr(root.size());
    std::vector<std::string_view> parts;
    while (!rest.empty())
    {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (parts.empty())
                return false;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    out = core::string(root);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            out += "/";
        out += parts[i];
    }
    return true;
}

bool IsInsideFolder(const core::string& path, const core::string& folder)
{
    return !folder.empty() && path.size() > folder.size() && std::string_view(path).substr(0, folder.size()) == std::string_view(folder) &&
           (folder.back() == '/' || path[folder.size()] == '/');
}

// The absolute, normalised path; empty when it lies outside the data folder and the archives.
core::string ResolveGIPath(std::string_view folder, std::string_view relativePath)
{
    core::string joined = JoinPathNames(folder, relativePath);
    FileSystem* fileSystem = GetFileSystem();
    const bool inArchive = std::string_view(joined).substr(0, std::char_traits<char>::length(kAssetBundleRoot)) == kAssetBundleRoot;
    if (fileSystem != nullptr && !inArchive && !fileSystem->IsAbsolute(joined.c_str()))
        joined = fileSystem->ToAbsolute(joined.c_str());
    core::string path, dataFolder;
    if (!NormalisePath(joined, path))
        return core::string();
    if (IsInsideFolder(path, kAssetBundleRoot))
        return path;
    core::string data = GetAppDataPath();
    if (fileSystem != nullptr && !data.empty() && !fileSystem->IsAbsolute(data.c_str()))
        data = fileSystem->ToAbsolute(data.c_str());
    if (!NormalisePath(data, dataFolder) || !IsInsideFolder(path, dataFolder))
        return core::string();
    return path;
}

bool OpenResolved(FileAccessor& accessor, const core::string& path)
{
    if (path.empty())
        return false;
    FileEntry entry;
    entry.Set(path.c_str());
    return accessor.Open(entry, kFileRead, 3);
}

// The text up to and including the '/' before the last name, twice.
std::string_view TwoLevelsUp(std::string_view folder)
{
    for (int level = 0; level < 2; ++level)
    {
        while (!folder.empty() && folder.back() == '/')
            folder.remove_suffix(1);
        const size_t slash = folder.rfind('/');
        folder = slash == std::string_view::npos ? std::string_view() : folder.substr(0, slash + 1);
    }
    return folder;
}
} // namespace

core::string GetGIFileRelativePath(const Hash128& hash, std::string_view extension)
{
    static const char kDigits[] = "0123456789abcdef";
    char hex[33];
    for (int i = 0; i < 16; ++i)
    {
        hex[2 * i] = kDigits[hash.bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[hash.bytes[i] & 15];
    }
    hex[32] = 0;
    core::string path(std::string_view(hex, 2));
    path += "/";
    path += hex;
    return AppendPathExtension(path, extension);
}

const char* GISolverPlatformName(int32_t index)
{
    static const char* const kNames[6] = {"ref", "sse", "nil", "nil", "nil", "neo"};
    if (index == -1)
        return "neo";
    return index >= 0 && index <= 5 ? kNames[index] : "nil";
}

bool OpenGIFile(FileAccessor& accessor, std::string_view folder, std::string_view relativePath, uint32_t flags)
{
    core::string path = ResolveGIPath(folder, relativePath);
    core::string tried = path.empty() ? JoinPathNames(folder, relativePath) : path;
    if (OpenResolved(accessor, path))
        return true;
    IAssetBundle* bundles = GetAssetBundleInterface();
    if (bundles != nullptr && folder.starts_with(bundles->GetArchivePathPrefix()))
    {
        const core::string fallbackFolder = JoinPathNames(TwoLevelsUp(folder), "Lightmaps");
        path = ResolveGIPath(fallbackFolder, relativePath);
        tried = path.empty() ? JoinPathNames(fallbackFolder, relativePath) : path;
        if (OpenResolved(accessor, path))
            return true;
    }
    if ((flags & kOpenGIFileQuiet) == 0)
        ErrorString(FormatString("Failed opening GI file at relative path: '%s'. Absolute path: '%s'.\n", core::string(relativePath).c_str(), tried.c_str()).c_str());
    return false;
}
