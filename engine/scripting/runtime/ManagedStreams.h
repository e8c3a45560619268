// System.IO streams for the game framework: the Stream base, MemoryStream, FileStream (files only
// under the folders the host allows, see ManagedFiles.h) and the I/O exceptions.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedInterfaces.h"

namespace System::IO
{
REDER_EXCEPTION_CLASS(IOException, SystemException);
REDER_EXCEPTION_CLASS(EndOfStreamException, IOException);
REDER_EXCEPTION_CLASS(FileNotFoundException, IOException);
REDER_EXCEPTION_CLASS(DirectoryNotFoundException, IOException);

enum class SeekOrigin : int32_t
{
    Begin = 0,
    Current = 1,
    End = 2,
};

enum class FileMode : int32_t
{
    CreateNew = 1,
    Create = 2,
    Open = 3,
    OpenOrCreate = 4,
    Truncate = 5,
    Append = 6,
};

enum class FileAccess : int32_t
{
    Read = 1,
    Write = 2,
    ReadWrite = 3,
};

class Stream : public Object, public IDisposable
{
    REDER_CLASS(Stream, Object);

    virtual bool get_CanRead() = 0;
    virtual bool get_CanSeek() = 0;
    virtual bool get_CanWrite() = 0;
    virtual int64_t get_Length() = 0;
    virtual int64_t get_Position() = 0;
    virtual void set_Position(int64_t value) = 0;
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual void SetLength(int64_t value) = 0;
    // Reads up to count bytes into buffer from offset; 0 at the end.
    virtual int32_t Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) = 0;
    virtual void Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) = 0;
    virtual void Flush() = 0;
    // A byte, or -1 at the end.
    virtual int32_t ReadByte();
    virtual void WriteByte(uint8_t value);
    virtual void Close() {}
    void Dispose() override { Close(); }

    // The copy from stream to stream that File helpers and tests use.
    void CopyTo(const Ref<Stream>& destination);

protected:
    // ArgumentException and friends for a buffer range that does not fit.
    static void CheckBufferRange(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count);
};

// A stream over a byte array that grows as it is written.
class MemoryStream final : public Stream
{
    REDER_CLASS(MemoryStream, Stream);
    void ctor();
    // Reads and writes the given bytes in place; not resizable.
    void ctor(const Ref<Array<uint8_t>>& buffer);

    bool get_CanRead() override { return true; }
    bool get_CanSeek() override { return true; }
    bool get_CanWrite() override { return true; }
    int64_t get_Length() override { return _length; }
    int64_t get_Position() override { return _position; }
    void set_Position(int64_t value) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetLength(int64_t value) override;
    int32_t Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    void Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    void Flush() override {}
    // The bytes written, in a new array.
    Ref<Array<uint8_t>> ToArray();

    Ref<Array<uint8_t>> _buffer;
    int32_t _length;
    int32_t _position;
    bool _expandable;

private:
    void EnsureCapacity(int64_t needed);
};

// A stream over a file descriptor of our own; the path must lie under an allowed folder.
class FileStream final : public Stream
{
    REDER_CLASS(FileStream, Stream);
    // System.UnauthorizedAccessException outside the allowed folders; FileNotFoundException,
    // DirectoryNotFoundException or IOException when the file cannot be opened as asked.
    void ctor(const Ref<String>& path, FileMode mode, FileAccess access);
    void ctor(const Ref<String>& path, FileMode mode) { ctor(path, mode, mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite); }

    bool get_CanRead() override { return _fd >= 0 && (_access & 1) != 0; }
    bool get_CanSeek() override { return _fd >= 0; }
    bool get_CanWrite() override { return _fd >= 0 && (_access & 2) != 0; }
    int64_t get_Length() override;
    int64_t get_Position() override;
    void set_Position(int64_t value) override { Seek(value, SeekOrigin::Begin); }
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetLength(int64_t value) override;
    int32_t Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    void Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    void Flush() override {}
    // Flush(true) also waits until the file's bytes are on the storage device.
    void Flush(bool flushToDisk);
    void Close() override;
    void Finalize() override { Close(); }
    Ref<String> get_Name() { return _name; }

    Ref<String> _name;
    int32_t _fd;
    int32_t _access;

private:
    void CheckOpen();
};
} // namespace System::IO

REDER_ENUM(System::IO::SeekOrigin);
REDER_ENUM(System::IO::FileMode);
REDER_ENUM(System::IO::FileAccess);
