// The two handler interfaces of the file layer. A FileAccessorHandler does the open-file work of
// an entry; a FileSystemHandler also answers the path questions for the paths it serves.
// Operations report failure by their result and record a FileSystemError in the entry.
#pragma once
#include <cstdint>
#include <string_view>
#include "engine/core/containers/BlockArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/NonCopyable.h"

class FileEntry;
struct FileEntryInfo;

// Seek origins.
enum FileSeekOrigin : uint32_t
{
    kSeekBegin = 1,
    kSeekCurrent = 2,
    kSeekEnd = 3,
};

// Listing flags: each skip bit leaves out the items it names.
enum FileListingFlags : uint32_t
{
    kListSkipHiddenFiles = 0x02,
    kListSkipHiddenFolders = 0x04,
    kListSkipFiles = 0x08,        // files that are not hidden
    kListSkipFolders = 0x10,      // folders that are not hidden
    kListSkipSpecialNames = 0x20, // names starting with ".", "cvs" in any case, names ending in "~"
    kListSkipTempFiles = 0x40,    // files ending in ".tmp" in any case
    kListSumSizes = 0x80,         // local disk: add file sizes up instead of listing
};
// Whether the listing flags leave the item out; hidden means the name starts with ".".
bool IsExcludedFromListing(std::string_view name, bool isDirectory, bool isHidden, uint32_t flags);

using FileEntryInfoList = BlockArray<FileEntryInfo>;

class FileAccessorHandler : public NonCopyable
{
public:
    virtual ~FileAccessorHandler() = default;

    // mode: FileOpenMode. On success the entry's handle is set and its handler and accessor
    // point at whatever opened it.
    virtual bool Open(FileEntry& entry, uint32_t mode, uint32_t flags) = 0;
    virtual bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    // At the current position; false at end of file.
    virtual bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    virtual bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    // Frees the handle; true when nothing was open.
    virtual bool Close(FileEntry& entry) = 0;
    // origin: FileSeekOrigin; any other value counts as kSeekBegin unless the handler says otherwise.
    virtual bool Seek(FileEntry& entry, int64_t offset, uint32_t origin) = 0;
    virtual uint64_t Position(FileEntry& entry) = 0;
    virtual bool SetLength(FileEntry& entry, uint64_t length) = 0;
    virtual uint64_t Size(FileEntry& entry) = 0;   // 0 when unknown
};

// Where a handler keeps a default, "not supported" means: the entry's error becomes
// kFileErrorNotSupported and the answer is false or 0.
class FileSystemHandler : public FileAccessorHandler
{
public:
    // The handler claims the path (FileSystem::FindHandler asks the mounted handlers).
    virtual bool IsHandled(const char* path) = 0;
    virtual core::string ToAbsolute(const char* path) = 0;
    virtual bool IsAbsolute(const char* path) = 0;
    // Sets the entry's handler and accessor; a handler may hand the entry to another one.
    virtual void AttachEntry(FileEntry& entry) = 0;
    // Before an entry is destroyed or pointed elsewhere.
    virtual void DetachEntry(FileEntry& entry) = 0;
    virtual const char* Name() const = 0;
    // True when the parent is shorter than the path. Default: false.
    virtual bool GetParent(const char* path, core::string& parent);
    // Default: null.
    virtual const char* LastPathComponent(const char* path);
    virtual bool IsDirectory(FileEntry& entry) = 0;
    // Attribute bit value 4 is set. Default: not supported.
    virtual bool HasAttribute4(FileEntry& entry);
    virtual bool IsSymLink(FileEntry& entry);          // default: not supported
    virtual bool IsReadOnly(FileEntry& entry);         // default: not supported
    // 100 ns ticks since 0001-01-01; 0 when unknown. Default: not supported.
    virtual int64_t LastModified(FileEntry& entry);
    // Another holder has the file (for a folder: any file inside) locked. Default: not supported.
    virtual bool IsLocked(FileEntry& entry);
    // Bits in mask take their value from values; bits 0 and 3 ask for exclusion from backups.
    // Default: false.
    virtual bool SetAttributes(const char* path, uint32_t mask, uint32_t values);
    // Creates an empty file; false when the path exists. Default: false.
    virtual bool CreateAsFile(const char* path);
    // Creates one folder; kFileErrorAlreadyExists when the path exists.
    virtual bool CreateAsDir(FileEntry& entry) = 0;
    virtual bool Delete(FileEntry& entry, bool recursive) = 0;
    // Default: Delete (entry, true).
    virtual bool DeleteTree(FileEntry& entry);
    // Points resolved at the path with links resolved. Default: not supported (on resolved).
    virtual bool ResolveRealPath(const char* path, FileEntry& resolved);
    // operation: FileLockOperation; never waits. Default: not supported.
    virtual bool Lock(FileEntry& entry, uint32_t operation);
    virtual bool SetReadOnly(FileEntry& entry, bool readOnly);   // default: not supported
    // Both entries belong to this handler. Defaults: not supported (on source).
    virtual bool Copy(FileEntry& source, FileEntry& destination);
    virtual bool Move(FileEntry& source, FileEntry& destination);
    // False when flags bit 0 is set, else whether the path exists. Default: not supported.
    virtual bool ExistsUnlessFlag(FileEntry& entry, uint32_t flags);
    // Names a plain file on disk and the byte range in it that holds the entry's bytes.
    virtual bool Locate(FileEntry& entry, core::string& filePath, uint64_t& offset, uint64_t& size) = 0;
    // Lists a folder into list; flags: FileListingFlags. totalSize collects kListSumSizes.
    virtual bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t& totalSize, uint32_t flags) = 0;
    // Sets the modification time to now. Default: not supported.
    virtual bool Touch(FileEntry& entry);
    virtual bool Exists(const char* path) = 0;
    // The handler makes relative paths absolute itself. Default: false.
    virtual bool ResolvesRelativePaths(const char* path);
    // The path of the same file for platform interfaces; default: empty.
    virtual core::string ToNativePath(const char* path);
};

// Marks the entry's last operation as unsupported: error kFileErrorNotSupported.
void SetNotSupported(FileEntry& entry);
