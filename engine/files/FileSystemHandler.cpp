#include "engine/files/FileSystemHandler.h"

#include "engine/core/text/StringCompare.h"
#include "engine/files/FileEntry.h"

bool IsExcludedFromListing(std::string_view name, bool isDirectory, bool isHidden, uint32_t flags)
{
    if (isDirectory)
    {
        if (flags & (isHidden ? kListSkipHiddenFolders : kListSkipFolders))
            return true;
    }
    else if (flags & (isHidden ? kListSkipHiddenFiles : kListSkipFiles))
        return true;

    const TextSpan text(name.data(), name.size());
    if (flags & kListSkipSpecialNames)
    {
        const bool isCvs = name.size() == 3 && EndsWithCaseInsensitive(text, "cvs");
        if ((!name.empty() && (name.front() == '.' || name.back() == '~')) || isCvs)
            return true;
    }
    return (flags & kListSkipTempFiles) && !isDirectory && EndsWithCaseInsensitive(text, ".tmp");
}

void SetNotSupported(FileEntry& entry)
{
    entry.error = kFileErrorNotSupported;
}

bool FileSystemHandler::GetParent(const char*, core::string&)
{
    return false;
}

const char* FileSystemHandler::LastPathComponent(const char*)
{
    return nullptr;
}

bool FileSystemHandler::HasAttribute4(FileEntry& entry)
{
    SetNotSupported(entry);
    return false;
}

bool FileSystemHandler::IsSymLink(FileEntry& entry)
{
    SetNotSupported(entry);
    return false;
}

bool FileSystemHandler::IsReadOnly(FileEntry& entry)
{
    SetNotSupported(entry);
    return false;
}

int64_t FileSystemHandler::LastModified(FileEntry& entry)
{
    SetNotSupported(entry);
    return 0;
}

bool FileSystemHandler::IsLocked(FileEntry& entry)
{
    SetNotSupported(entry);
    return false;
}

bool FileSystemHandler::SetAttributes(const char*, uint32_t, uint32_t)
{
    return false;
}

bool FileSystemHandler::CreateAsFile(const char*)
{
    return false;
}

bool FileSystemHandler::DeleteTree(FileEntry& entry)
{
    return Delete(entry, true);
}

bool FileSystemHandler::ResolveRealPath(const char*, FileEntry& resolved)
{
    SetNotSupported(resolved);
    return false;
}

bool FileSystemHandler::Lock(FileEntry& entry, uint32_t)
{
    SetNotSupported(entry);
    return false;
}

bool FileSystemHandler::SetReadOnly(FileEntry& entry, bool)
{
    SetNotSupported(entry);
    return false;
}

bool FileSystemHandler::Copy(FileEntry& source, FileEntry&)
{
    SetNotSupported(source);
    return false;
}

bool FileSystemHandler::Move(FileEntry& source, FileEntry&)
{
    SetNotSupported(source);
    return false;
}

bool FileSystemHandler::ExistsUnlessFlag(FileEntry& entry, uint32_t)
{
    SetNotSupported(entry);
    return false;
}

bool FileSystemHandler::Touch(FileEntry& entry)
{
    SetNotSupported(entry);
    return false;
}

bool FileSystemHandler::ResolvesRelativePaths(const char*)
{
    return false;
}

core::string FileSystemHandler::ToNativePath(const char*)
{
    return core::string();
}
