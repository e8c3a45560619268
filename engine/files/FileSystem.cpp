#include "engine/files/FileSystem.h"

#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/system/CoreFileSystem.h"
#include "engine/core/text/StringFormat.h"
#include "engine/files/CoreFileSystemAdapter.h"
#include "engine/files/FileEntry.h"
#include "engine/files/HandlerChain.h"
#include "engine/files/LocalFileSystemLinux.h"
#include "engine/files/MemoryFileSystem.h"
#include "engine/files/archive/ArchiveFileSystem.h"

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
    , m_ArchiveHandler(nullptr)
    , m_DataChain(nullptr)
    , m_MemoryFileSystem(REDER_NEW(MemoryFileSystem, kMemFile)("mem:/"))
    , m_MemoryUsers(0)
{
    m_DefaultHandler = m_LocalHandler;
}

FileSystem::~FileSystem()
{
    REDER_DELETE(m_MemoryFileSystem, kMemFile);
    // The archives' own entries may be attached to the chain or the local disk: both go after them.
    REDER_DELETE(m_ArchiveHandler, kMemFile);
    REDER_DELETE(m_DataChain, kMemFile);
    REDER_DELETE(m_LocalHandler, kMemFile);
}

bool FileSystem::InstallPlayerDataArchive(const char* mountPrefix, const char* archivePath)
{
    FileEntry archive(archivePath);
    if (archive.handler == nullptr || !archive.Exists())
        return false;
    PrintConsole("Loading player data from %s\n", archivePath);
    bool created = false;
    {
        ReadWriteLock::AutoWriteLock lock(m_Lock);
        if (m_ArchiveHandler == nullptr)
        {
            m_ArchiveHandler = REDER_NEW(ArchiveFileSystem, kMemFile)(kMemFile, mountPrefix);
            m_DataChain = REDER_NEW(HandlerChain, kMemFile)();
            m_DataChain->AddHandler(m_LocalHandler);
            m_DataChain->AddHandler(m_ArchiveHandler);
            created = true;
        }
    }
    // Mounted while the local disk is still the default, so the archive file itself is opened by
    // the local disk and never through the archive file system that holds it.
    const bool mounted = m_ArchiveHandler->MountArchive(archivePath, nullptr);
    if (created)
    {
        ReadWriteLock::AutoWriteLock lock(m_Lock);
        m_DefaultHandler = m_DataChain;
    }
    if (!mounted)
    {
        PrintConsole("Failed to install Player data archive: %s!\n", archivePath);
        return false;
    }
    return true;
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
