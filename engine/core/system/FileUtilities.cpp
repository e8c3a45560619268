#include "engine/core/system/FileUtilities.h"

#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/paths/GUID.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/system/File.h"
#include "engine/core/text/StringFormat.h"

namespace
{
constexpr int32_t kCacheDirectoryExistsLine = 369;
constexpr int32_t kCacheDirectoryFailedLine = 376;

// The item relative to prefix when it lies below it (the prefix ends at a path component), else
// the item unchanged.
core::string RelativeTo(const core::string& item, std::string_view prefix)
{
    while (prefix.size() > 1 && prefix.back() == '/')
        prefix.remove_suffix(1);
    const std::string_view text(item);
    if (prefix.empty() || !text.starts_with(prefix))
        return item;
    if (text.size() > prefix.size() && text[prefix.size()] != '/' && prefix.back() != '/')
        return item;
    return core::string(SkipPathPrefix(item.c_str(), prefix.data(), prefix.size(), true));
}
}

core::string MakeAbsolutePath(const char* path)
{
    return GetCoreFileSystem().ToAbsolute(path);
}

bool PathIsAbsolute(const char* path)
{
    return GetCoreFileSystem().IsAbsolute(path);
}

bool DirectoryExists(const char* path)
{
    const core::string absolute = MakeAbsolutePath(path);
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    return fileSystem.Exists(absolute.c_str()) && fileSystem.IsDirectory(absolute.c_str());
}

bool FileExists(const char* path)
{
    const core::string absolute = MakeAbsolutePath(path);
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    return fileSystem.Exists(absolute.c_str()) && !fileSystem.IsDirectory(absolute.c_str());
}

bool PathExists(const char* path)
{
    if (path[0] == 0)
        return false;
    return GetCoreFileSystem().Exists(MakeAbsolutePath(path).c_str());
}

uint64_t QueryFileSize(const char* path)
{
    return GetCoreFileSystem().Size(MakeAbsolutePath(path).c_str());
}

bool IsPathLocked(const char* path)
{
    return GetCoreFileSystem().IsLocked(path);
}

core::string CurrentDirectory()
{
    return GetCoreFileSystem().GetCurrentDirectory();
}

void ChangeCurrentDirectory(const char* path)
{
    GetCoreFileSystem().SetCurrentDirectory(path);
}

core::string ApplicationParentFolder()
{
    return GetCoreFileSystem().ApplicationFolder();
}

bool CreateDirectory(const char* path)
{
    const core::string absolute = MakeAbsolutePath(path);
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    if (fileSystem.Exists(absolute.c_str()))
        return fileSystem.IsDirectory(absolute.c_str());

    uint32_t error = kFileErrorNone;
    if (fileSystem.CreateAsDir(absolute.c_str(), error))
        return true;
    // Someone else may have created it in the meantime.
    if (error == kFileErrorAlreadyExists && fileSystem.IsDirectory(absolute.c_str()))
        return true;
    PrintConsole("CreateDirectory '%s' failed: %s (current dir: %s)\n", absolute.c_str(),
        fileSystem.LastErrorText().c_str(), fileSystem.GetCurrentDirectory().c_str());
    return false;
}

bool CreateDirectoryRecursive(const char* path)
{
    if (path[0] != 0)
    {
        const core::string parent = GetParentPath(path);
        if (!DirectoryExists(parent.c_str()) && !CreateDirectoryRecursive(parent.c_str()))
            return false;
    }
    return CreateDirectory(path);
}

bool CreateDirectoryAt(const char* path, bool recursive)
{
    const core::string absolute = MakeAbsolutePath(path);
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    if (fileSystem.Exists(absolute.c_str()))
        return fileSystem.IsDirectory(absolute.c_str());
    if (recursive)
        return CreateDirectoryRecursive(absolute.c_str());
    uint32_t error = kFileErrorNone;
    return fileSystem.CreateAsDir(absolute.c_str(), error);
}

bool CreateEmptyFile(const char* path)
{
    const core::string absolute = MakeAbsolutePath(path);
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    if (fileSystem.Exists(absolute.c_str()))
        return !fileSystem.IsDirectory(absolute.c_str());
    return fileSystem.CreateAsFile(absolute.c_str());
}

bool DeletePath(const char* path, bool recursive)
{
    const core::string absolute = MakeAbsolutePath(path);
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    if (!fileSystem.Exists(absolute.c_str()))
        return false;
    return fileSystem.Delete(absolute.c_str(), recursive);
}

bool DeletePathRecursively(const char* path)
{
    return GetCoreFileSystem().Delete(MakeAbsolutePath(path).c_str(), true);
}

bool SetPathFlags(const char* path, uint32_t mask, uint32_t values)
{
    return GetCoreFileSystem().SetAttributes(MakeAbsolutePath(path).c_str(), mask, values);
}

bool ReadFileIntoString(core::string& output, const char* path)
{
    const uint64_t length = QueryFileSize(path);
    File file;
    bool complete = false;
    if (file.Open(path, kFileRead))
    {
        output.Resize(size_t(length));
        complete = length == 0 || file.Read(output.MutableData(), length) == length;
    }
    file.Close();
    if (!complete)
        output.clear();
    return complete;
}

bool WriteBufferToFile(const void* bytes, uint64_t count, const char* path)
{
    File file;
    if (!file.Open(path, kFileWrite))
        return false;
    const bool written = file.Write(bytes, count);
    return file.Close() && written;
}

bool ReadFromFile(const char* path, void* buffer, uint64_t position, uint64_t count)
{
    File file;
    if (!file.Open(path, kFileRead))
        return false;
    return file.ReadAt(position, buffer, count) == count;
}

bool ListFolder(const char* path, dynamic_array<core::string>& entries, int32_t form, const char* root, int32_t options)
{
    CoreFileSystem& fileSystem = GetCoreFileSystem();
    dynamic_array<core::string> items(kMemTempAlloc);
    if (!fileSystem.Enumerate(MakeAbsolutePath(path).c_str(), items, uint32_t(options)))
        return false;

    core::string prefix;
    if (form == kListRelativeToCurrentDirectory)
        prefix = fileSystem.GetCurrentDirectory();
    else if (form == kListRelativeToRoot && root != nullptr)
        prefix = root;
    for (const core::string& item : items)
        entries.push_back(form == kListAbsolute ? item : RelativeTo(item, prefix));

    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return true;
}

core::string CreateTemporaryCacheDirectory(const char* basePath, int32_t attempts)
{
    for (int32_t attempt = 0; attempt < attempts; ++attempt)
    {
        core::string candidate(basePath);
        candidate.append(FormatGUID(NewRandomGUID()));
        if (PathExists(candidate.c_str()))
        {
            const core::string message = FormatString("Temporary cache directory '%s' exists", candidate.c_str());
            DebugStringToFile(message.c_str(), __FILE__, kCacheDirectoryExistsLine, kScriptingWarning);
            continue;
        }
        if (CreateDirectory(candidate.c_str()))
            return candidate;
        const core::string message = FormatString("Failed to create temporary cache directory '%s'", candidate.c_str());
        DebugStringToFile(message.c_str(), __FILE__, kCacheDirectoryFailedLine, kScriptingWarning);
    }
    return core::string();
}
