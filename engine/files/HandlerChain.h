// Several handlers answering for the same paths: the one added last is asked first, so the
// player data archive, added after the local disk, serves the files it holds and the disk the
// rest. The chain does not own its handlers.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/files/FileSystemHandler.h"

class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain() : m_Handlers(kMemFile) {}

    void AddHandler(FileSystemHandler* handler) { m_Handlers.push_back(handler); }

    // The handler that opens the entry attaches it to itself, so later calls skip the chain.
    bool Open(FileEntry& entry, uint32_t mode, uint32_t flags) override;
    bool ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t& bytesRead) override;
    bool Read(FileEntry&, uint64_t, void*, uint64_t& bytesRead) override;
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Write(FileEntry&, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Close(FileEntry&) override { return true; }
    bool Seek(FileEntry&, int64_t, uint32_t) override { return false; }
    uint64_t Position(FileEntry&) override { return 0; }
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    uint64_t Size(FileEntry& entry) override;

    bool IsHandled(const char* path) override;
    // The first conversion that changes the path.
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileEntry& entry) override;
    void DetachEntry(FileEntry&) override {}
    const char* Name() const override { return "Chain"; }
    bool GetParent(const char* path, core::string& parent) override;
    const char* LastPathComponent(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool HasAttribute4(FileEntry& entry) override;
    bool IsSymLink(FileEntry& entry) override;
    int64_t LastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool SetAttributes(const char* path, uint32_t mask, uint32_t values) override;
    bool CreateAsFile(const char* path) override;
    bool CreateAsDir(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool DeleteTree(FileEntry& entry) override { return Delete(entry, true); }
    bool ResolveRealPath(const char* path, FileEntry& resolved) override;
    bool Lock(FileEntry& entry, uint32_t operation) override;
    bool Copy(FileEntry& source, FileEntry& destination) override;
    bool Move(FileEntry& source, FileEntry& destination) override;
    bool ExistsUnlessFlag(FileEntry& entry, uint32_t flags) override;
    bool Locate(FileEntry& entry, core::string& filePath, uint64_t& offset, uint64_t& size) override;
    // Every handler lists into the same list; true when any of them listed.
    bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint64_t& totalSize, uint32_t flags) override;
    bool Touch(FileEntry&) override { return false; }
    bool Exists(const char* path) override;

private:
    // From the last added to the first, until one answers true.
    template<class Question>
    bool Ask(Question question);
    // The last added handler whose Exists is true for the path, or null.
    FileSystemHandler* FirstHolding(const char* path);

    dynamic_array<FileSystemHandler*> m_Handlers;
};
