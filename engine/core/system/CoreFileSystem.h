// The file system as engine core sees it. Core's file functions (FileUtilities.h, File.h) go
// through GetCoreFileSystem(): the local disk by default; the engine's handler-chain file
// system installs an adapter with SetCoreFileSystem so the same calls reach its other handlers.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"

// Error codes a file system records; the numbers are printed in messages.
enum FileSystemError : uint32_t
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,
    kFileErrorAlreadyExists = 7,
    kFileErrorAccessDenied = 9,
    kFileErrorDifferentDevice = 10,
    kFileErrorOther = 14,
    kFileErrorNotSupported = 15,
};

// Open modes.
enum FileOpenMode : int32_t
{
    kFileRead = 0,
    kFileWrite = 1,       // create, truncate
    kFileReadWrite = 2,   // create when missing
    kFileAppend = 3,
};

// Lock operations: 1 shared, 2 exclusive, 8 unlock; never waits.
enum FileLockOperation : uint32_t
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileUnlock = 8,
};

// One open file. Allocated by CoreFileSystem::Open with kMemResource; the owner calls Close and
// then destroys it with REDER_DELETE(file, kMemResource).
class CoreOpenFile
{
public:
    virtual ~CoreOpenFile() = default;
    // At the current position; false at end of file or on failure.
    virtual bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    virtual uint64_t Size() = 0;   // 0 when unknown
    virtual bool Lock(uint32_t operation) = 0;
    virtual bool Close() = 0;
};

class CoreFileSystem
{
public:
    virtual ~CoreFileSystem() = default;

    virtual core::string ToAbsolute(const char* path) = 0;
    virtual bool IsAbsolute(const char* path) = 0;
    virtual bool Exists(const char* path) = 0;
    virtual bool IsDirectory(const char* path) = 0;
    virtual uint64_t Size(const char* path) = 0;   // 0 when unknown
    // For a file: whether another holder has it locked; for a folder: whether any file inside is.
    virtual bool IsLocked(const char* path) = 0;
    // Creates one folder; error receives the failure's code (kFileErrorAlreadyExists when it exists).
    virtual bool CreateAsDir(const char* path, uint32_t& error) = 0;
    virtual bool CreateAsFile(const char* path) = 0;
    virtual bool Delete(const char* path, bool recursive) = 0;
    virtual bool SetAttributes(const char* path, uint32_t mask, uint32_t values) = 0;
    // Appends the full path of each item in the folder; the options filter the listing.
    virtual bool Enumerate(const char* path, dynamic_array<core::string>& paths, uint32_t options) = 0;
    virtual core::string LastErrorText() = 0;
    virtual core::string GetCurrentDirectory() = 0;
    // Returns the previous current directory.
    virtual core::string SetCurrentDirectory(const char* path) = 0;
    virtual core::string ApplicationFolder() = 0;
    // Null when the file cannot be opened.
    virtual CoreOpenFile* Open(const char* path, int32_t mode, int32_t flags) = 0;
};

CoreFileSystem& GetCoreFileSystem();
// Installs a file system (kept by the caller, alive until replaced); null restores the local disk.
void SetCoreFileSystem(CoreFileSystem* fileSystem);
