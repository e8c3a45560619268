// The process-wide file system: every path of the engine is served by one handler, chosen among
// the mounted handlers (the last mounted first) or else the default handler: the local disk, or,
// once the player data archive is installed, the local disk and that archive chained, the archive
// asked first. It owns the local handler, the player data's archive handler and the memory file
// system ("mem:/"), which is mounted only while it has users. Mounted handlers are not owned.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/Mutex.h"
#include "engine/core/threads/ReadWriteLock.h"
#include "engine/files/FileSystemHandler.h"

class ArchiveFileSystem;
class HandlerChain;
class LocalFileSystemHandler;
class MemoryFileSystem;

class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // The last mounted handler that claims the path, else the default handler.
    FileSystemHandler* FindHandler(const char* path);
    // False for null and for a handler already mounted.
    bool Mount(FileSystemHandler* handler);
    bool Unmount(FileSystemHandler* handler);

    // Called once by the player start-up with the data folder and the archive in it: a path below
    // the folder is looked up in the archive first and on the local disk when the archive does not
    // hold it. False without a message when the archive file does not exist; prints "Failed to
    // install Player data archive" when it cannot be mounted (the local disk still serves).
    bool InstallPlayerDataArchive(const char* mountPrefix, const char* archivePath);

    // Counted: the first user mounts the memory file system, the last one unmounts it.
    MemoryFileSystem* AcquireMemoryFileSystem();
    void ReleaseMemoryFileSystem();

    core::string ToAbsolute(const char* path);
    bool IsAbsolute(const char* path);
    bool Delete(const char* path, bool recursive);
    bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint32_t flags);

    LocalFileSystemHandler* GetLocalFileSystem() { return m_LocalHandler; }
    core::string ApplicationContentsPath();
    core::string LastErrorText();
    bool AvailableDiskSpace(const char* path, uint64_t& bytes);

    // The folder relative paths are taken from (empty: the process's own). Process-wide.
    // Returns the previous value.
    static core::string SetCurrentDirectory(const char* path);
    static core::string GetCurrentDirectory();

private:
    ReadWriteLock m_Lock;   // mounted handlers and the default handler
    dynamic_array<FileSystemHandler*> m_Mounted;
    FileSystemHandler* m_DefaultHandler;
    LocalFileSystemHandler* m_LocalHandler;
    ArchiveFileSystem* m_ArchiveHandler;   // the player data's, once installed
    HandlerChain* m_DataChain;             // the local disk, then the archive handler
    MemoryFileSystem* m_MemoryFileSystem;
    Mutex m_MemoryUsersMutex;
    int m_MemoryUsers;
};

// Null before CreateFileSystem and after DestroyFileSystem.
FileSystem* GetFileSystem();
// Creates the file system and routes engine core's file functions through it.
void CreateFileSystem();
void DestroyFileSystem();
