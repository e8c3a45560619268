#include "engine/files/FileSystem.h"

#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/CoreFileSystemAdapter.h"
#include "engine/files/FileEntry.h"
#include "engine/files/LocalFileSystemLinux.h"
#include "engine/files/MemoryFileSystem.h"

namespace
{
FileSystem* s_FileSystem = nullptr;
CoreFileSystemAdapter* s_CoreAdapter = nullptr;

Mutex& CurrentDirectoryMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}
char s_CurrentDirectory[kFilePathCapacity];
}

FileSystem::FileSystem()
    : m_Mounted(kMemFile)
    , m_LocalHandler(REDER_NEW(LocalFileSystemLinux, kMemFile)())
    , m_MemoryFileSystem(REDER_NEW(MemoryFileSystem, kMemFile)("mem:/"))
    , m_MemoryUsers(0)
{
    m_DefaultHandler = m_LocalHandler;
}

FileSystem::~FileSystem()
{
    REDER_DELETE(m_MemoryFileSystem, kMemFile);
    REDER_DELETE(m_LocalHandler, kMemFile);
}

FileSystemHandler* FileSystem::FindHandler(const char* path)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i]->IsHandled(path))
            return m_Mounted[i];
    }
    return m_DefaultHandler;
}

bool FileSystem::Mount(FileSystemHandler* handler)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    if (handler == nullptr)
        return false;
    for (FileSystemHandler* mounted : m_Mounted)
    {
        if (mounted == handler)
            return false;
    }
    m_Mounted.push_back(handler);
    return true;
}

bool FileSystem::Unmount(FileSystemHandler* handler)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    for (FileSystemHandler*& mounted : m_Mounted)
    {
        if (mounted == handler)
        {
            m_Mounted.erase(&mounted);
            return true;
        }
    }
    return false;
}

MemoryFileSystem* FileSystem::AcquireMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MemoryUsersMutex);
    if (m_MemoryUsers++ == 0)
        Mount(m_MemoryFileSystem);
    return m_MemoryFileSystem;
}

void FileSystem::ReleaseMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MemoryUsersMutex);
    if (m_MemoryUsers == 0)
        return;
    if (m_MemoryUsers-- == 1)
        Unmount(m_MemoryFileSystem);
}

core::string FileSystem::ToAbsolute(const char* path)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i]->IsAbsolute(path))
            return core::string(path);
        if (m_Mounted[i]->ResolvesRelativePaths(path))
            return m_Mounted[i]->ToAbsolute(path);
    }
    return m_LocalHandler->ToAbsolute(path);
}

bool FileSystem::IsAbsolute(const char* path)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    for (FileSystemHandler* mounted : m_Mounted)
    {
        if (mounted->IsAbsolute(path))
            return true;
    }
    return m_LocalHandler->IsAbsolute(path);
}

bool FileSystem::Delete(const char* path, bool recursive)
{
    FileEntry entry(path);
    return entry.handler != nullptr && entry.handler->Delete(entry, recursive);
}

bool FileSystem::Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint32_t flags)
{
    FileSystemHandler* handler = FindHandler(path);
    uint64_t totalSize = 0;
    return handler->Enumerate(path, list, recursive, totalSize, flags);
}

core::string FileSystem::ApplicationContentsPath()
{
    return m_LocalHandler->ApplicationContentsPath();
}

core::string FileSystem::LastErrorText()
{
    return m_LocalHandler->LastErrorText();
}

bool FileSystem::AvailableDiskSpace(const char* path, uint64_t& bytes)
{
    return m_LocalHandler->AvailableDiskSpace(path, bytes);
}

core::string FileSystem::SetCurrentDirectory(const char* path)
{
    Mutex::AutoLock lock(CurrentDirectoryMutex());
    core::string previous(s_CurrentDirectory);
    const size_t length = std::strlen(path);
    if (length > kMaxFilePathLength)
    {
        // A cut folder would send relative paths somewhere else; keep the old one.
        ErrorString(FormatString("Current directory is too long (%zu characters, at most %zu): %.80s...", length, kMaxFilePathLength, path).c_str());
        return previous;
    }
    std::memcpy(s_CurrentDirectory, path, length + 1);
    return previous;
}

core::string FileSystem::GetCurrentDirectory()
{
    Mutex::AutoLock lock(CurrentDirectoryMutex());
    return core::string(s_CurrentDirectory);
}

FileSystem* GetFileSystem()
{
    return s_FileSystem;
}

void CreateFileSystem()
{
    if (s_FileSystem != nullptr)
        return;
    s_FileSystem = REDER_NEW(FileSystem, kMemFile)();
    s_CoreAdapter = REDER_NEW(CoreFileSystemAdapter, kMemFile)();
    SetCoreFileSystem(s_CoreAdapter);
}

void DestroyFileSystem()
{
    if (s_FileSystem == nullptr)
        return;
    SetCoreFileSystem(nullptr);
    REDER_DELETE(s_CoreAdapter, kMemFile);
    s_CoreAdapter = nullptr;
    REDER_DELETE(s_FileSystem, kMemFile);
    s_FileSystem = nullptr;
}
