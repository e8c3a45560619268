#include "engine/files/LocalFileSystemPosix.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/system/FileUtilities.h"
#include "engine/core/system/TimeTicks.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"

namespace
{
constexpr uint64_t kPosixCopyBufferSize = 65536;
constexpr size_t kMaxNameLength = 1024;
// read(2) and write(2) move at most about 2 GB a call.
constexpr uint64_t kMaxTransferPerCall = uint64_t(1) << 30;

template<class Call>
auto RetryOnInterrupt(Call call)
{
    auto result = call();
    while (result == -1 && errno == EINTR)
        result = call();
    return result;
}

uint32_t ErrorFromErrno(int error)
{
    switch (error)
    {
        case 0: return kFileErrorNone;
        case EPERM:
        case EACCES: return kFileErrorAccessDenied;
        case ENOENT: return kFileErrorNotFound;
        case EEXIST: return kFileErrorAlreadyExists;
        case EXDEV: return kFileErrorDifferentDevice;
        default: return kFileErrorOther;
    }
}

// The handle holds descriptor + 1, so a closed entry (null handle) has no descriptor.
int DescriptorOf(const FileEntry& entry)
{
    return entry.handle != nullptr ? int(reinterpret_cast<intptr_t>(entry.handle) - 1) : -1;
}

void StoreDescriptor(FileEntry& entry, int descriptor)
{
    entry.handle = descriptor >= 0 ? reinterpret_cast<void*>(intptr_t(descriptor) + 1) : nullptr;
}

int OpenFlagsForMode(uint32_t mode)
{
    switch (mode)
    {
        case kFileWrite: return O_WRONLY | O_CREAT | O_TRUNC;
        case kFileReadWrite: return O_RDWR | O_CREAT;
        case kFileAppend: return O_WRONLY | O_CREAT | O_APPEND;
        default: return O_RDONLY;
    }
}

int SeekWhence(uint32_t origin)
{
    switch (origin)
    {
        case kSeekCurrent: return SEEK_CUR;
        case kSeekEnd: return SEEK_END;
        default: return SEEK_SET;
    }
}

int64_t TicksOf(const struct stat& info)
{
    int64_t ticks = 0;
    UnixSecondsToTicks(int64_t(info.st_mtime), ticks);
    return ticks;
}

// A listed item must be a plain name directly inside the folder before it is deleted. The
// listing names items as the folder path, one '/' unless it ends in one, and the name.
bool IsDirectlyInside(std::string_view item, std::string_view folder)
{
    if (!item.starts_with(folder))
        return false;
    std::string_view name = item.substr(folder.size());
    if (folder.empty() || folder.back() != '/')
    {
        if (name.empty() || name.front() != '/')
            return false;
        name.remove_prefix(1);
    }
    return IsPlainPathComponent(name);
}
}

bool LocalFileSystemPosix::Open(FileEntry& entry, uint32_t mode, uint32_t)
{
    if (DescriptorOf(entry) >= 0)
        Close(entry);
    const int descriptor = RetryOnInterrupt([&] { return ::open(entry.path, OpenFlagsForMode(mode) | O_CLOEXEC, 0666); });
    const int openError = descriptor < 0 ? errno : 0;
    if (descriptor >= 0 && mode == kFileAppend)
        lseek(descriptor, 0, SEEK_END);
    StoreDescriptor(entry, descriptor);
    entry.handler = this;
    entry.accessor = this;
    entry.error = ErrorFromErrno(openError);
    return descriptor >= 0;
}

bool LocalFileSystemPosix::ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    return Seek(entry, int64_t(offset), kSeekBegin) && Read(entry, size, buffer, bytesRead);
}

bool LocalFileSystemPosix::Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    const int descriptor = DescriptorOf(entry);
    if (descriptor < 0)
        return false;
    char* out = static_cast<char*>(buffer);
    entry.error = kFileErrorNone;
    while (bytesRead < size)
    {
        const size_t request = size_t(std::min(size - bytesRead, kMaxTransferPerCall));
        const ssize_t got = RetryOnInterrupt([&] { return ::read(descriptor, out + bytesRead, request); });
        if (got < 0)
        {
            entry.error = ErrorFromErrno(errno);
            break;
        }
        if (got == 0)
            break;
        bytesRead += uint64_t(got);
    }
    return bytesRead > 0;
}

bool LocalFileSystemPosix::WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return Seek(entry, int64_t(offset), kSeekBegin) && Write(entry, size, data, bytesWritten);
}

bool LocalFileSystemPosix::Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    const int descriptor = DescriptorOf(entry);
    if (descriptor < 0)
        return false;
    const char* in = static_cast<const char*>(data);
    while (bytesWritten < size)
    {
        const size_t request = size_t(std::min(size - bytesWritten, kMaxTransferPerCall));
        const ssize_t put = RetryOnInterrupt([&] { return ::write(descriptor, in + bytesWritten, request); });
        if (put <= 0)
        {
            // A short write must not pass for a whole one: copies would lose bytes.
            entry.error = put < 0 ? ErrorFromErrno(errno) : kFileErrorOther;
            return false;
        }
        bytesWritten += uint64_t(put);
    }
    entry.error = kFileErrorNone;
    return true;
}

bool LocalFileSystemPosix::Close(FileEntry& entry)
{
    const int descriptor = DescriptorOf(entry);
    entry.handle = nullptr;
    if (descriptor < 0)
        return true;
    // Not repeated on EINTR: the descriptor is gone either way and may already be reused.
    if (::close(descriptor) != 0)
    {
        entry.error = ErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Seek(FileEntry& entry, int64_t offset, uint32_t origin)
{
    const int descriptor = DescriptorOf(entry);
    return descriptor >= 0 && lseek(descriptor, off_t(offset), SeekWhence(origin)) >= 0;
}

uint64_t LocalFileSystemPosix::Position(FileEntry& entry)
{
    const int descriptor = DescriptorOf(entry);
    if (descriptor < 0)
        return 0;
    const off_t position = lseek(descriptor, 0, SEEK_CUR);
    return position < 0 ? UINT64_MAX : uint64_t(position);
}

bool LocalFileSystemPosix::SetLength(FileEntry& entry, uint64_t length)
{
    return RetryOnInterrupt([&] { return truncate(entry.path, off_t(length)); }) == 0;
}

uint64_t LocalFileSystemPosix::Size(FileEntry& entry)
{
    struct stat info;
    return stat(entry.path, &info) == 0 ? uint64_t(info.st_size) : 0;
}

const core::string& LocalFileSystemPosix::HomeFolder()
{
    std::call_once(m_HomeFolderOnce, [this] {
        if (const char* home = getenv("HOME"); home != nullptr)
            m_HomeFolder = home;
        else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
            m_HomeFolder = user->pw_dir;
    });
    return m_HomeFolder;
}

core::string LocalFileSystemPosix::ToAbsolute(const char* path)
{
    if (path[0] == '/')
        return core::string(path);
    if (path[0] == '~')
        return HomeFolder() + std::string_view(path + 1);
    return JoinPathNames(FileSystem::GetCurrentDirectory(), path);
}

void LocalFileSystemPosix::AttachEntry(FileEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

bool LocalFileSystemPosix::GetParent(const char* path, core::string& parent)
{
    std::string_view text(path);
    while (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.remove_suffix(1);
    const size_t separator = text.find_last_of("/\\");
    if (separator == std::string_view::npos)
        return false;
    parent = text.substr(0, separator);
    for (char& c : parent)
    {
        if (c == '\\')
            c = '/';
    }
    return true;
}

const char* LocalFileSystemPosix::LastPathComponent(const char* path)
{
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

bool LocalFileSystemPosix::IsDirectory(FileEntry& entry)
{
    struct stat info;
    return stat(entry.path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool LocalFileSystemPosix::IsSymLink(FileEntry& entry)
{
    struct stat info;
    return lstat(entry.path, &info) == 0 && S_ISLNK(info.st_mode);
}

bool LocalFileSystemPosix::IsReadOnly(FileEntry& entry)
{
    struct stat info;
    return lstat(entry.path, &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

int64_t LocalFileSystemPosix::LastModified(FileEntry& entry)
{
    struct stat info;
    return stat(entry.path, &info) == 0 ? TicksOf(info) : 0;
}

bool LocalFileSystemPosix::IsLocked(FileEntry& entry)
{
    return IsPathLocked(entry.path);
}

bool LocalFileSystemPosix::IsPathLocked(const char* path)
{
    struct stat info;
    if (lstat(path, &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode))
    {
        FileEntryInfoList items(kMemTempAlloc);
        uint64_t totalSize = 0;
        Enumerate(path, items, false, totalSize, 0);
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (IsPathLocked(items[i].path))
                return true;
        }
        return false;
    }
    const int descriptor = RetryOnInterrupt([&] { return ::open(path, O_RDONLY | O_CLOEXEC); });
    if (descriptor < 0)
        return true;
    const bool locked = RetryOnInterrupt([&] { return flock(descriptor, LOCK_EX | LOCK_NB); }) != 0;
    if (!locked)
        flock(descriptor, LOCK_UN | LOCK_NB);
    ::close(descriptor);
    return locked;
}

bool LocalFileSystemPosix::CreateAsFile(const char* path)
{
    if (Exists(path))
        return false;
    // O_EXCL: a file made by someone else meanwhile is never truncated.
    const int descriptor = RetryOnInterrupt([&] { return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

bool LocalFileSystemPosix::CreateAsDir(FileEntry& entry)
{
    const bool created = RetryOnInterrupt([&] { return mkdir(entry.path, 0755); }) == 0;
    entry.error = created ? kFileErrorNone : ErrorFromErrno(errno);
    return created;
}

bool LocalFileSystemPosix::Delete(FileEntry& entry, bool recursive)
{
    return DeletePath(entry.path, recursive);
}

bool LocalFileSystemPosix::DeletePath(const char* path, bool recursive)
{
    struct stat linkInfo;
    const bool isLink = lstat(path, &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
    struct stat info;
    const bool isDirectory = stat(path, &info) == 0 && S_ISDIR(info.st_mode);
    if (!isDirectory || isLink)
        return RetryOnInterrupt([&] { return unlink(path); }) == 0;

    if (recursive)
    {
        FileEntryInfoList items(kMemTempAlloc);
        uint64_t totalSize = 0;
        Enumerate(path, items, false, totalSize, 0);
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (!IsDirectlyInside(items[i].path, path))
            {
                ErrorString(FormatString("Refusing to delete '%s': it does not lie inside '%s'", items[i].path, path).c_str());
                continue;
            }
            DeletePath(items[i].path, true);
        }
    }
    return RetryOnInterrupt([&] { return rmdir(path); }) == 0;
}

bool LocalFileSystemPosix::ResolveRealPath(const char* path, FileEntry& resolved)
{
    char real[PATH_MAX];
    if (realpath(path, real) == nullptr)
        return false;
    resolved.Set(real);
    return true;
}

bool LocalFileSystemPosix::Lock(FileEntry& entry, uint32_t operation)
{
    if (operation == kFileUnlock)
    {
        const int descriptor = DescriptorOf(entry);
        if (descriptor < 0 || RetryOnInterrupt([&] { return flock(descriptor, LOCK_UN); }) != 0)
            return false;
        return Close(entry);
    }
    if (operation != kFileLockShared && operation != kFileLockExclusive)
        return false;
    if (DescriptorOf(entry) < 0 && !Open(entry, kFileReadWrite, 1))
        return false;
    const int lockOperation = operation == kFileLockShared ? LOCK_SH : LOCK_EX;
    if (RetryOnInterrupt([&] { return flock(DescriptorOf(entry), lockOperation | LOCK_NB); }) == 0)
        return true;
    Close(entry);
    return false;
}

bool LocalFileSystemPosix::SetReadOnly(FileEntry& entry, bool readOnly)
{
    struct stat info;
    if (lstat(entry.path, &info) != 0)
        return false;
    const mode_t mode = readOnly ? (info.st_mode & ~mode_t(0222)) : (info.st_mode | S_IWUSR);
    return chmod(entry.path, mode & 07777) == 0;
}

bool LocalFileSystemPosix::Copy(FileEntry& source, FileEntry& destination)
{
    FileAccessor reader;
    FileAccessor writer;
    if (!reader.Open(source, kFileRead, 0) || !writer.Open(destination, kFileWrite, 0))
        return false;

    const uint64_t size = reader.Size();
    if (size != 0)
    {
        const uint64_t bufferSize = std::min(size, kPosixCopyBufferSize);
        void* buffer = REDER_MALLOC(kMemTempAlloc, bufferSize);
        uint64_t copied = 0;
        while (copied < size)
        {
            uint64_t bytesRead = 0;
            uint64_t bytesWritten = 0;
            if (!reader.Read(bufferSize, buffer, bytesRead) || !writer.Write(bytesRead, buffer, bytesWritten))
                break;
            copied += bytesWritten;
        }
        REDER_FREE(kMemTempAlloc, buffer);
        if (copied < size)
            return false;
    }

    struct stat info;
    if (stat(source.path, &info) != 0)
    {
        source.error = ErrorFromErrno(errno);
        return false;
    }
    if (chmod(destination.path, info.st_mode & 07777) != 0)
    {
        destination.error = ErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool LocalFileSystemPosix::Move(FileEntry& source, FileEntry& destination)
{
    const core::string from = ToAbsolute(source.path);
    const core::string to = ToAbsolute(destination.path);
    const bool moved = rename(from.c_str(), to.c_str()) == 0;
    source.error = moved ? kFileErrorNone : ErrorFromErrno(errno);
    return moved;
}

bool LocalFileSystemPosix::ExistsUnlessFlag(FileEntry& entry, uint32_t flags)
{
    return (flags & 1) == 0 && Exists(entry.path);
}

bool LocalFileSystemPosix::Locate(FileEntry& entry, core::string& filePath, uint64_t& offset, uint64_t& size)
{
    if (!Exists(entry.path))
        return false;
    filePath = entry.path;
    offset = 0;
    size = Size(entry);
    return true;
}

bool LocalFileSystemPosix::Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t& totalSize, uint32_t flags)
{
    DIR* folder = opendir(path);
    if (folder == nullptr)
        return false;

    core::string itemPath(path);
    if (itemPath.empty() || itemPath.back() != '/')
        itemPath += '/';
    const size_t folderLength = itemPath.size();
    bool listed = true;
    while (const dirent* item = readdir(folder))
    {
        const std::string_view name(item->d_name, std::min(std::strlen(item->d_name), kMaxNameLength));
        if (name == "." || name == "..")
            continue;
        itemPath.erase(folderLength);
        itemPath.append(name);

        // lstat first: a link is reported as a link and described by its target when it has
        // one; an item whose status cannot be read (it just went away) is left out.
        struct stat linkInfo;
        if (lstat(itemPath.c_str(), &linkInfo) != 0)
            continue;
        const bool isLink = S_ISLNK(linkInfo.st_mode);
        struct stat targetInfo;
        const struct stat& info = isLink && stat(itemPath.c_str(), &targetInfo) == 0 ? targetInfo : linkInfo;
        const bool isDirectory = S_ISDIR(info.st_mode);
        const bool isHidden = name.front() == '.';
        if (IsExcludedFromListing(name, isDirectory, isHidden, flags))
            continue;

        if (flags & kListSumSizes)
        {
            if (!isDirectory)
                totalSize += uint64_t(info.st_size);
        }
        else if (itemPath.size() > kMaxFilePathLength)
        {
            ErrorString(FormatString("Skipping a listed path that is too long (%zu characters): %.80s...", itemPath.size(), itemPath.c_str()).c_str());
            continue;
        }
        else
        {
            FileEntryInfo& entry = list.EmplaceBack();
            std::memcpy(entry.path, itemPath.c_str(), itemPath.size() + 1);
            entry.lastModified = TicksOf(info);
            entry.isDirectory = isDirectory;
            entry.isSymLink = isLink;
            entry.isHidden = isHidden;
        }

        // Links are not descended: a link to a parent folder would never end.
        if (recursive && isDirectory && !isLink && !Enumerate(itemPath.c_str(), list, true, totalSize, flags))
        {
            listed = false;
            break;
        }
    }
    closedir(folder);
    return listed;
}

bool LocalFileSystemPosix::Touch(FileEntry& entry)
{
    return utime(entry.path, nullptr) == 0;
}

bool LocalFileSystemPosix::Exists(const char* path)
{
    return access(path, F_OK) == 0;
}

core::string LocalFileSystemPosix::ApplicationPath()
{
    char executable[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (length <= 0)
        return core::string();
    return GetParentPath(std::string_view(executable, size_t(length)));
}

core::string LocalFileSystemPosix::ApplicationContentsPath()
{
    core::string parent;
    GetParent(ApplicationPath().c_str(), parent);
    return parent;
}

core::string LocalFileSystemPosix::ManagedFolder()
{
    return JoinPathNames(DataFolder(), "Managed");
}

core::string LocalFileSystemPosix::DataFolder()
{
    return JoinPathNames(ApplicationContentsPath(), "Data");
}

core::string LocalFileSystemPosix::TemporaryCachePath()
{
    const core::string base = PersistentDataPath();
    if (base.empty())
        return base;
    core::string caches = JoinPathNames(base, "Caches");
    CreateDirectory(caches.c_str());
    return caches;
}

core::string LocalFileSystemPosix::UserConfigFolder()
{
    const char* home = getenv("HOME");
    if (home == nullptr)
        return core::string();
    core::string folder = JoinPathNames(home, ".config/reder3d");
    if (access(folder.c_str(), F_OK) != 0)
    {
        PrintConsole("Creating user config folder: %s\n", folder.c_str());
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

bool LocalFileSystemPosix::AvailableDiskSpace(const char* path, uint64_t& bytes)
{
    struct statvfs info;
    if (statvfs(path, &info) != 0)
    {
        PrintConsole("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    bytes = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    return true;
}
