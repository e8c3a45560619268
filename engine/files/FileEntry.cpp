#include "engine/files/FileEntry.h"

#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileSystem.h"
#include "engine/files/FileSystemHandler.h"

FileEntry::FileEntry() : handler(nullptr), accessor(nullptr), handle(nullptr), error(kFileErrorNone)
{
    path[0] = 0;
}

FileEntry::FileEntry(const char* newPath) : FileEntry()
{
    Set(newPath);
}

FileEntry::FileEntry(const FileEntry& other) : FileEntry()
{
    AttachCopyOf(other);
}

FileEntry& FileEntry::operator=(const FileEntry& other)
{
    if (this == &other)
        return *this;
    if (handler != nullptr)
        handler->DetachEntry(*this);
    AttachCopyOf(other);
    return *this;
}

FileEntry::~FileEntry()
{
    if (handler != nullptr)
        handler->DetachEntry(*this);
}

void FileEntry::AttachCopyOf(const FileEntry& other)
{
    std::memcpy(path, other.path, std::strlen(other.path) + 1);
    handler = other.handler;
    accessor = other.accessor;
    handle = nullptr;
    error = kFileErrorNone;
    if (handler != nullptr)
        handler->AttachEntry(*this);
}

void FileEntry::Set(const char* newPath)
{
    *this = FileEntry();
    const size_t length = std::strlen(newPath);
    if (length > kMaxFilePathLength)
    {
        // Cutting it would name another file; refuse it instead.
        error = kFileErrorOther;
        ErrorString(FormatString("File path is too long (%zu characters, at most %zu): %.80s...", length, kMaxFilePathLength, newPath).c_str());
        return;
    }
    for (size_t i = 0; i <= length; ++i)
        path[i] = newPath[i] == '\\' ? '/' : newPath[i];

    FileSystem* fileSystem = GetFileSystem();
    FileSystemHandler* found = fileSystem != nullptr ? fileSystem->FindHandler(newPath) : nullptr;
    if (found != nullptr)
        found->AttachEntry(*this);
}

bool FileEntry::Exists()
{
    return handler != nullptr && handler->Exists(path);
}

bool FileEntry::IsDirectory()
{
    return handler != nullptr && handler->IsDirectory(*this);
}

bool FileEntry::DirectoryExists()
{
    return IsDirectory() && Exists();
}

bool FileEntry::FileExists()
{
    return Exists() && !IsDirectory();
}

bool FileEntry::Delete(bool recursive)
{
    return handler != nullptr && handler->Delete(*this, recursive);
}

bool FileEntry::CreateAsDir()
{
    return handler != nullptr && handler->CreateAsDir(*this);
}

bool FileEntry::CreateAsFile()
{
    return handler != nullptr && handler->CreateAsFile(path);
}

bool FileEntry::SetAttributes(uint32_t mask, uint32_t values)
{
    return handler != nullptr && handler->SetAttributes(path, mask, values);
}

uint64_t FileEntry::Size()
{
    return accessor != nullptr ? accessor->Size(*this) : 0;
}

bool FileEntry::Locate(core::string& filePath, uint64_t& offset, uint64_t& size)
{
    return handler != nullptr && handler->Locate(*this, filePath, offset, size);
}

bool FileEntry::IsLocked()
{
    return handler != nullptr && handler->IsLocked(*this);
}

const char* FileEntry::LastPathComponent() const
{
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}
