// An open file over memory file data; it holds one reference to the data until it is closed.
#pragma once
#include "engine/core/memory/MemLabel.h"
#include "engine/files/IFile.h"

class MemoryFileData;

class MemoryFile : public IFile
{
public:
    // With data: takes one more reference. Without: makes its own multi-block data.
    MemoryFile(MemLabelId label, MemoryFileData* data, uint32_t mode);
    ~MemoryFile() override;

    bool IsOpen() const override { return m_Data != nullptr; }
    bool Close() override;
    // Refused in write and append modes. Reading at exactly the end succeeds with 0 bytes.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override;
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) override;   // refused in read mode
    bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) override;
    // kSeekEnd counts the offset back from the end; a target beyond the end is refused.
    bool Seek(int64_t offset, uint32_t origin) override;
    uint64_t Position() const override { return m_Position; }
    bool SetLength(uint64_t length) override;   // refused in read mode
    uint64_t Size() const override;

    MemoryFileData* GetData() const { return m_Data; }

private:
    MemoryFileData* m_Data;
    uint32_t m_Mode;
    uint64_t m_Position;
};
