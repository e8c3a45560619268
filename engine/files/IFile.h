// One open stream-like object that is not a path: a memory file, a file inside an archive, a
// script's stream. An IFileAdapter lets it stand where a FileEntry is expected.
#pragma once
#include <cstdint>

class IFile
{
public:
    IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;
    virtual ~IFile() = default;

    virtual bool IsOpen() const = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    // At the current position.
    virtual bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* data, uint64_t& bytesWritten) = 0;
    // origin: FileSeekOrigin; each kind states how it counts from the end.
    virtual bool Seek(int64_t offset, uint32_t origin) = 0;
    virtual uint64_t Position() const = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() const = 0;
};
