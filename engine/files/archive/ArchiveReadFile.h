// An open file inside an archive: a node's bytes, read through the archive's reader. It keeps
// the reader alive (one reference) and its file open until closed. One thread at a time.
#pragma once
#include "engine/files/IFile.h"

class ArchiveStorageReader;
struct ArchiveNode;

class ArchiveReadFile : public IFile
{
public:
    // Takes a reference on the reader; the caller has opened the reader's file for it.
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode& node);
    ~ArchiveReadFile() override;

    bool IsOpen() const override { return m_Reader != nullptr; }
    // Closes the reader's file and lets go of the reader.
    bool Close() override;
    // Never returns bytes of the following node; at or past the end nothing is read (false).
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t& bytesWritten) override;
    bool Write(uint64_t, const void*, uint64_t& bytesWritten) override;
    // kSeekEnd counts the offset back from the end; a target at or past the end is refused.
    bool Seek(int64_t offset, uint32_t origin) override;
    uint64_t Position() const override { return m_Position; }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() const override { return m_NodeSize; }

private:
    ArchiveStorageReader* m_Reader;
    uint64_t m_NodeOffset;
    uint64_t m_NodeSize;
    uint64_t m_Position;   // from the node's start
};
