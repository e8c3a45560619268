// One path and the handler that serves it. An entry is a plain record copied by value: its path
// (always with '/' separators), the handler that answers path questions, the accessor that does
// the open-file work, the open-file state while open and the code of the last failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/string/CoreString.h"
#include "engine/core/system/CoreFileSystem.h" // error codes, open modes, lock operations

class FileSystemHandler;
class FileAccessorHandler;

// Room for a path and its NUL. Longer paths are refused, never cut into another path.
constexpr size_t kFilePathCapacity = 1040;
constexpr size_t kMaxFilePathLength = kFilePathCapacity - 1;

// One item of a folder listing.
struct FileEntryInfo
{
    char path[kFilePathCapacity];
    int64_t lastModified;   // 100 ns ticks since 0001-01-01, 0 when unknown
    uint8_t isDirectory;
    uint8_t isSymLink;
    uint8_t isHidden;       // the name starts with "."
};

class FileEntry
{
public:
    FileEntry();
    explicit FileEntry(const char* path);
    // Copies take path, handler and accessor and are attached anew; nothing open is shared.
    FileEntry(const FileEntry& other);
    FileEntry& operator=(const FileEntry& other);
    ~FileEntry();

    // Points the entry at a path: '\' becomes '/', nothing else is normalised ("." and ".." stay).
    // A path longer than kMaxFilePathLength is logged and leaves the entry without handler and
    // with error kFileErrorOther.
    void Set(const char* newPath);
    const char* GetPath() const { return path; }

    // Each forwards to the handler; an entry without handler answers false or 0.
    bool Exists();
    bool IsDirectory();
    bool DirectoryExists();
    bool FileExists();
    bool Delete(bool recursive);
    bool CreateAsDir();
    bool CreateAsFile();
    bool SetAttributes(uint32_t mask, uint32_t values);
    uint64_t Size();   // through the accessor
    bool Locate(core::string& filePath, uint64_t& offset, uint64_t& size);
    bool IsLocked();
    // The part after the last '/', else after the last '\', else the whole path.
    const char* LastPathComponent() const;

    char path[kFilePathCapacity];
    FileSystemHandler* handler;
    FileAccessorHandler* accessor;
    void* handle;     // open-file state owned by the accessor; null while closed
    uint32_t error;   // FileSystemError of the last failure

private:
    void AttachCopyOf(const FileEntry& other);
};
