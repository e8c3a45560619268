// A file-system handler that shows the nodes of mounted archives as read-only files below a
// root. Each archive also carries a mount prefix (put before its node paths) and a mount
// directory (its files are reachable below it too). A later archive hides an earlier one's
// file of the same path; removing it brings the earlier file back.
// Lookups and mount changes take the handler's mutex; reads of open files do not.
#pragma once
#include <map>
#include <string_view>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/threads/Mutex.h"
#include "engine/files/FileSystemHandler.h"

class ArchiveStorageReader;
struct ArchiveNode;

// Archive paths hash with XXH32, seed 0x8F37154B.
struct ArchivePathHash
{
    uint32_t operator()(std::string_view path) const;
};

class ArchiveFileSystem : public FileSystemHandler
{
public:
    // One trailing '/' of the root is dropped.
    ArchiveFileSystem(MemLabelId label, const char* root);
    // Releases the archives it mounted itself; added ones belong to their callers.
    ~ArchiveFileSystem() override;

    // Opens the archive file and adds its files; false when it cannot be opened or the path is
    // mounted already. prefix may be null.
    bool MountArchive(const char* path, const char* prefix);
    // Adds the files of a reader opened elsewhere, whose node list is complete. The caller
    // keeps the reader alive until it is removed.
    bool AddArchive(ArchiveStorageReader* reader);
    bool RemoveArchive(ArchiveStorageReader* reader);
    bool HasArchives();

    // Read mode only. Fails with kFileErrorOther when the archive file cannot be opened.
    bool Open(FileEntry& entry, uint32_t mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, uint32_t origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    // Without an open file: the size of the file at the entry's path (0 when there is none).
    uint64_t Size(FileEntry& entry) override;

    // Below the root or below a mounted archive's mount directory.
    bool IsHandled(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override { return IsHandled(path); }
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* Name() const override { return "Archive"; }
    // The path without its last component; true when that is a file of the archive.
    bool GetParent(const char* path, core::string& parent) override;
    const char* LastPathComponent(const char* path) override { return path; }
    bool IsDirectory(FileEntry& entry) override;
    int64_t LastModified(FileEntry&) override { return 0; }
    bool CreateAsDir(FileEntry&) override { return false; }
    bool Delete(FileEntry&, bool) override { return false; }
    // Only for files kept in stored blocks.
    bool Locate(FileEntry& entry, core::string& filePath, uint64_t& offset, uint64_t& size) override;
    // Lists the files whose paths start with the path (an explicit directory node) followed by
    // '/', or all files for the root. Reports the keys, or, for an absolute path, the keys below
    // the archive's mount directory.
    bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t& totalSize, uint32_t flags) override;
    bool Exists(const char* path) override;

private:
    struct ArchiveFile
    {
        ArchiveStorageReader* reader;
        const ArchiveNode* node;   // one of the reader's nodes
    };
    struct KeyLess
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a < b; }
    };
    using FileMap = std::map<core::string, ArchiveFile, KeyLess>;

    // The key of a path: below the root or a mount directory, without one leading '/'.
    std::string_view FileKey(std::string_view path) const;
    const ArchiveFile* FindFile(const char* path) const;
    void AddFiles(ArchiveStorageReader* reader);
    bool IsMounted(const ArchiveStorageReader* reader) const;

    MemLabelId m_Label;
    core::string m_Root;
    dynamic_array<ArchiveStorageReader*> m_Archives;   // in mount order
    core::hash_map<core::string, ArchiveStorageReader*, ArchivePathHash> m_ArchivesByPath;   // mounted here, one reference each
    mutable Mutex m_Mutex;
    FileMap m_Files;
};
