// One open file: the entry it has open (the open-file state lives in the entry's handle) and
// whether an open was asked for. Every operation forwards to the entry's accessor; the file is
// closed when the accessor is destroyed.
#pragma once
#include <cstdint>
#include "engine/files/FileEntry.h"

class FileAccessor
{
public:
    FileAccessor() : m_OpenRequested(false) {}
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;
    virtual ~FileAccessor();

    // Copies the entry in and opens it; the open is marked even when it fails. An entry made
    // around an IFile (no handler, an adapter as accessor) can be opened once: the accessor takes
    // it over and the caller's entry loses its accessor, so it never points at a closed adapter.
    bool Open(FileEntry& entry, uint32_t mode, uint32_t flags);
    bool Open(const char* path, uint32_t mode, uint32_t flags);
    bool Close();   // true when no open was asked for

    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead);
    bool Write(uint64_t size, const void* data, uint64_t& bytesWritten);
    bool ReadAt(uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead);
    bool WriteAt(uint64_t offset, uint64_t size, const void* data, uint64_t& bytesWritten);
    bool Seek(int64_t offset, uint32_t origin);
    uint64_t Position();
    bool SetLength(uint64_t length);
    uint64_t Size();

    FileEntry& GetEntry() { return m_Entry; }
    bool IsOpenRequested() const { return m_OpenRequested; }

private:
    friend bool LockFileEntry(FileEntry& entry, uint32_t operation, FileAccessor* accessor);

    FileEntry m_Entry;
    bool m_OpenRequested;
};

// Locks through the entry's handler. When an accessor is given and the lock was taken, the
// accessor takes the entry over, open handle included, so the accessor now holds the locked file.
bool LockFileEntry(FileEntry& entry, uint32_t operation, FileAccessor* accessor = nullptr);
