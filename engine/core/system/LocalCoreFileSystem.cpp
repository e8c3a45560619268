#include "engine/core/system/LocalCoreFileSystem.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include "engine/core/memory/Memory.h"
#include "engine/core/paths/PathUtilities.h"

namespace
{
template<class Call>
auto RetryOnInterrupt(Call call)
{
    auto result = call();
    while (result == -1 && errno == EINTR)
        result = call();
    return result;
}

class LocalOpenFile final : public CoreOpenFile
{
public:
    explicit LocalOpenFile(int descriptor) : m_Descriptor(descriptor) {}
    ~LocalOpenFile() override { Close(); }

    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        bytesRead = 0;
        char* out = static_cast<char*>(buffer);
        while (bytesRead < size)
        {
            const ssize_t got = RetryOnInterrupt([&] { return ::read(m_Descriptor, out + bytesRead, size - bytesRead); });
            if (got <= 0)
                break;
            bytesRead += uint64_t(got);
        }
        return bytesRead > 0 || size == 0;
    }

    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        bytesRead = 0;
        if (lseek(m_Descriptor, off_t(position), SEEK_SET) < 0)
            return false;
        return Read(size, buffer, bytesRead);
    }

    bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) override
    {
        bytesWritten = 0;
        const char* in = static_cast<const char*>(data);
        while (bytesWritten < size)
        {
            const ssize_t put = RetryOnInterrupt([&] { return ::write(m_Descriptor, in + bytesWritten, size - bytesWritten); });
            if (put < 0)
                return false;
            bytesWritten += uint64_t(put);
        }
        return true;
    }

    uint64_t Size() override
    {
        struct stat info;
        return fstat(m_Descriptor, &info) == 0 ? uint64_t(info.st_size) : 0;
    }

    bool Lock(uint32_t operation) override
    {
        int lockOperation = LOCK_UN;
        if (operation == kFileLockShared)
            lockOperation = LOCK_SH;
        else if (operation == kFileLockExclusive)
            lockOperation = LOCK_EX;
        return RetryOnInterrupt([&] { return flock(m_Descriptor, lockOperation | LOCK_NB); }) == 0;
    }

    bool Close() override
    {
        if (m_Descriptor < 0)
            return true;
        const int descriptor = m_Descriptor;
        m_Descriptor = -1;
        return ::close(descriptor) == 0;
    }

private:
    int m_Descriptor;
};

int OpenFlagsForMode(int32_t mode)
{
    switch (mode)
    {
        case kFileWrite: return O_WRONLY | O_CREAT | O_TRUNC;
        case kFileReadWrite: return O_RDWR | O_CREAT;
        case kFileAppend: return O_WRONLY | O_CREAT | O_APPEND;
        default: return O_RDONLY;
    }
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending)
{
    if (text.size() < ending.size())
        return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (size_t i = 0; i < ending.size(); ++i)
    {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
        if (c != ending[i])
            return false;
    }
    return true;
}

// errno as a FileSystemError code.
uint32_t FileErrorFromErrno(int error)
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

bool IsExcluded(std::string_view name, bool isDirectory, uint32_t options)
{
    const bool hidden = !name.empty() && name.front() == '.';
    if (isDirectory ? (options & (hidden ? 0x04u : 0x10u)) : (options & (hidden ? 0x02u : 0x08u)))
        return true;
    if ((options & 0x20u) && (hidden || (name.size() == 3 && EndsWithIgnoringCase(name, "cvs")) || (!name.empty() && name.back() == '~')))
        return true;
    return (options & 0x40u) && !isDirectory && EndsWithIgnoringCase(name, ".tmp");
}
}

core::string LocalCoreFileSystem::ToAbsolute(const char* path)
{
    if (path[0] == '/')
        return core::string(path);
    return JoinPathNames(GetCurrentDirectory(), path);
}

bool LocalCoreFileSystem::IsAbsolute(const char* path)
{
    return path[0] == '/';
}

bool LocalCoreFileSystem::Exists(const char* path)
{
    return access(path, F_OK) == 0;
}

bool LocalCoreFileSystem::IsDirectory(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

uint64_t LocalCoreFileSystem::Size(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 ? uint64_t(info.st_size) : 0;
}

bool LocalCoreFileSystem::IsLocked(const char* path)
{
    // lstat: a symbolic link is tested as its target file, never walked as a folder, so a
    // link loop cannot recurse without end.
    struct stat info;
    if (lstat(path, &info) == 0 && S_ISDIR(info.st_mode))
    {
        dynamic_array<core::string> items(kMemTempAlloc);
        Enumerate(path, items, 0);
        for (const core::string& item : items)
        {
            if (IsLocked(item.c_str()))
                return true;
        }
        return false;
    }
    if (!Exists(path))
        return false;
    const int descriptor = RetryOnInterrupt([&] { return ::open(path, O_RDONLY | O_CLOEXEC); });
    if (descriptor < 0)
        return true;
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(descriptor, LOCK_UN | LOCK_NB);
    ::close(descriptor);
    return locked;
}

bool LocalCoreFileSystem::CreateAsDir(const char* path, uint32_t& error)
{
    const bool created = mkdir(path, 0755) == 0;
    error = created ? kFileErrorNone : FileErrorFromErrno(errno);
    return created;
}

bool LocalCoreFileSystem::CreateAsFile(const char* path)
{
    if (Exists(path))
        return false;
    const int descriptor = RetryOnInterrupt([&] { return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); });
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

bool LocalCoreFileSystem::Delete(const char* path, bool recursive)
{
    struct stat linkInfo;
    const bool isLink = lstat(path, &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
    if (isLink || !IsDirectory(path))
        return unlink(path) == 0;
    if (recursive)
    {
        dynamic_array<core::string> items(kMemTempAlloc);
        Enumerate(path, items, 0);
        for (const core::string& item : items)
            Delete(item.c_str(), true);
    }
    return rmdir(path) == 0;
}

bool LocalCoreFileSystem::SetAttributes(const char*, uint32_t, uint32_t)
{
    return true;
}

bool LocalCoreFileSystem::Enumerate(const char* path, dynamic_array<core::string>& paths, uint32_t options)
{
    DIR* folder = opendir(path);
    if (folder == nullptr)
        return false;
    while (const dirent* item = readdir(folder))
    {
        const std::string_view name(item->d_name);
        if (name == "." || name == "..")
            continue;
        core::string full = JoinPathNames(path, name);
        if (options != 0 && IsExcluded(name, IsDirectory(full.c_str()), options))
            continue;
        paths.emplace_back(std::move(full));
    }
    closedir(folder);
    return true;
}

core::string LocalCoreFileSystem::LastErrorText()
{
    return core::string();
}

core::string LocalCoreFileSystem::GetCurrentDirectory()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_CurrentDirectory;
}

core::string LocalCoreFileSystem::SetCurrentDirectory(const char* path)
{
    Mutex::AutoLock lock(m_Mutex);
    core::string previous = m_CurrentDirectory;
    m_CurrentDirectory = path;
    return previous;
}

core::string LocalCoreFileSystem::ApplicationFolder()
{
    char executable[4096];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (length <= 0)
        return core::string();
    return GetParentPath(std::string_view(executable, size_t(length)));
}

CoreOpenFile* LocalCoreFileSystem::Open(const char* path, int32_t mode, int32_t)
{
    const int descriptor = RetryOnInterrupt([&] { return ::open(path, OpenFlagsForMode(mode) | O_CLOEXEC, 0666); });
    if (descriptor < 0)
        return nullptr;
    return REDER_NEW(LocalOpenFile, kMemResource)(descriptor);
}
