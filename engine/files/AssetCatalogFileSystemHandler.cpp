#include "engine/files/AssetCatalogFileSystemHandler.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/files/FileEntry.h"
#include "engine/files/HostFolders.h"

namespace
{
// An open data asset.
struct CatalogFile
{
    int descriptor;
    uint64_t length;    // read once at open
    uint64_t position;
};

CatalogFile* FileOf(FileEntry& entry)
{
    return static_cast<CatalogFile*>(entry.handle);
}

bool IsRegularFile(const char* path, uint64_t& length)
{
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    length = uint64_t(info.st_size);
    return true;
}

bool IsPlainRelativePath(std::string_view name)
{
    if (name.empty())
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        const size_t end = std::min(name.find('/', start), name.size());
        if (!IsPlainPathComponent(name.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}
}

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* root) : m_Root(root, std::strlen(root), kMemFile)
{
}

core::string AssetCatalogFileSystemHandler::AssetFilePath(const char* path) const
{
    std::string_view name(path);
    if (name.starts_with(std::string_view(m_Root)))
        name.remove_prefix(m_Root.size());
    while (!name.empty() && name.front() == '/')
        name.remove_prefix(1);
    if (!IsPlainRelativePath(name))
        return core::string();
    return JoinPathNames(HostAssetCatalogPath(), name);
}

bool AssetCatalogFileSystemHandler::Open(FileEntry& entry, uint32_t mode, uint32_t)
{
    if (mode != kFileRead)
        return false;
    const core::string file = AssetFilePath(entry.path);
    uint64_t length = 0;
    if (file.empty() || !IsRegularFile(file.c_str(), length))
        return false;
    int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR)
        descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    entry.handler = this;
    entry.accessor = this;
    entry.handle = REDER_NEW(CatalogFile, kMemFile){descriptor, length, 0};
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    CatalogFile* file = FileOf(entry);
    if (file == nullptr)
        return false;
    const uint64_t wanted = offset > file->length ? 0 : std::min(size, file->length - offset);
    char* out = static_cast<char*>(buffer);
    while (bytesRead < wanted)
    {
        const ssize_t got = pread(file->descriptor, out + bytesRead, size_t(wanted - bytesRead), off_t(offset + bytesRead));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytesRead += uint64_t(got);
    }
    file->position = offset + bytesRead;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    CatalogFile* file = FileOf(entry);
    return file != nullptr && ReadAt(entry, file->position, size, buffer, bytesRead);
}

bool AssetCatalogFileSystemHandler::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool AssetCatalogFileSystemHandler::Write(FileEntry&, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool AssetCatalogFileSystemHandler::Close(FileEntry& entry)
{
    CatalogFile* file = FileOf(entry);
    if (file == nullptr)
        return false;
    ::close(file->descriptor);
    REDER_DELETE(file, kMemFile);
    entry.handle = nullptr;
    entry.error = kFileErrorNone;
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileEntry& entry, int64_t offset, uint32_t origin)
{
    CatalogFile* file = FileOf(entry);
    if (file == nullptr)
        return false;
    uint64_t target;
    switch (origin)
    {
        case kSeekBegin: target = uint64_t(offset); break;
        case kSeekCurrent: target = file->position + uint64_t(offset); break;
        case kSeekEnd: target = file->length - uint64_t(offset); break;
        default: file->position = 0; return true;
    }
    // Unsigned: a target before the start wraps above the length and is refused with it.
    if (target > file->length)
        return false;
    file->position = target;
    return true;
}

uint64_t AssetCatalogFileSystemHandler::Position(FileEntry& entry)
{
    CatalogFile* file = FileOf(entry);
    return file != nullptr ? file->position : 0;
}

uint64_t AssetCatalogFileSystemHandler::Size(FileEntry& entry)
{
    if (CatalogFile* file = FileOf(entry))
        return file->length;
    const core::string path = AssetFilePath(entry.path);
    uint64_t length = 0;
    return !path.empty() && IsRegularFile(path.c_str(), length) ? length : 0;
}

bool AssetCatalogFileSystemHandler::IsHandled(const char* path)
{
    return std::string_view(path).starts_with(std::string_view(m_Root));
}

core::string AssetCatalogFileSystemHandler::ToAbsolute(const char* path)
{
    return JoinPathNames(m_Root, path);
}

void AssetCatalogFileSystemHandler::AttachEntry(FileEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

bool AssetCatalogFileSystemHandler::ExistsUnlessFlag(FileEntry& entry, uint32_t)
{
    SetNotSupported(entry);
    return false;
}

bool AssetCatalogFileSystemHandler::Locate(FileEntry& entry, core::string&, uint64_t&, uint64_t&)
{
    SetNotSupported(entry);
    return false;
}

bool AssetCatalogFileSystemHandler::Exists(const char* path)
{
    const core::string file = AssetFilePath(path);
    uint64_t length = 0;
    return !file.empty() && IsRegularFile(file.c_str(), length);
}
