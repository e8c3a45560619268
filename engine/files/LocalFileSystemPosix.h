// The local disk through the POSIX file interface. It answers every path (as the default
// handler of the file system). An open entry's handle holds its descriptor.
#pragma once
#include <mutex>
#include "engine/files/LocalFileSystemHandler.h"

class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    // mode: FileOpenMode; 2 creates a missing file, 3 writes at the end. Flags are not used.
    bool Open(FileEntry& entry, uint32_t mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    // Reads until size bytes or the end; false when nothing was read (at the end the error is 0).
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t offset, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    // Writes every byte or fails with the error recorded; bytesWritten counts what got out.
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t& bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, uint32_t origin) override;
    // All bits set when the descriptor cannot tell.
    uint64_t Position(FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;
    uint64_t Size(FileEntry& entry) override;

    bool IsHandled(const char*) override { return true; }
    // "/..." stays, "~..." starts from the home folder, anything else from the current directory.
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override { return path[0] == '/'; }
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* Name() const override { return "Local"; }
    // Trailing separators are ignored; the parent of "/a" is empty.
    bool GetParent(const char* path, core::string& parent) override;
    const char* LastPathComponent(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool HasAttribute4(FileEntry&) override { return false; }
    bool IsSymLink(FileEntry& entry) override;
    bool IsReadOnly(FileEntry& entry) override;
    int64_t LastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool SetAttributes(const char*, uint32_t, uint32_t) override { return true; }
    bool CreateAsFile(const char* path) override;
    bool CreateAsDir(FileEntry& entry) override;   // mode 0755
    // Symbolic links are removed, never followed; a recursive delete removes only what lies
    // inside the folder.
    bool Delete(FileEntry& entry, bool recursive) override;
    bool ResolveRealPath(const char* path, FileEntry& resolved) override;
    // Opens the entry read-write (creating the file) when it is not open; the descriptor stays
    // open while the lock is held and unlocking closes it.
    bool Lock(FileEntry& entry, uint32_t operation) override;
    bool SetReadOnly(FileEntry& entry, bool readOnly) override;
    // Copies the bytes, then the permission bits.
    bool Copy(FileEntry& source, FileEntry& destination) override;
    bool Move(FileEntry& source, FileEntry& destination) override;
    bool ExistsUnlessFlag(FileEntry& entry, uint32_t flags) override;
    bool Locate(FileEntry& entry, core::string& filePath, uint64_t& offset, uint64_t& size) override;
    // Symbolic links are listed (as links) but never descended.
    bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t& totalSize, uint32_t flags) override;
    bool Touch(FileEntry& entry) override;
    bool Exists(const char* path) override;
    bool ResolvesRelativePaths(const char*) override { return true; }
    core::string ToNativePath(const char* path) override { return core::string(path); }

    // The running program's folder.
    core::string ApplicationPath() override;
    core::string ApplicationContentsPath() override;
    core::string ManagedFolder() override;
    core::string DataFolder() override;
    // PersistentDataPath joined with "Caches", created when missing.
    core::string TemporaryCachePath() override;
    core::string PersistentDataPath() override { return UserConfigFolder(); }
    // HOME joined with ".config/reder3d", created (one level, mode 0700) when missing; empty
    // without HOME.
    core::string UserConfigFolder() override;
    core::string LastErrorText() override { return core::string(); }
    bool AvailableDiskSpace(const char* path, uint64_t& bytes) override;

private:
    bool DeletePath(const char* path, bool recursive);
    bool IsPathLocked(const char* path);
    const core::string& HomeFolder();

    std::once_flag m_HomeFolderOnce;
    core::string m_HomeFolder{kMemString};
};
