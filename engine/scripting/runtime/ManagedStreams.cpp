#include "engine/scripting/runtime/ManagedStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedFiles.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace System::IO
{
void Stream::CheckBufferRange(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    if (buffer.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("buffer"));
    if (offset < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("offset"), Str("Non-negative number required."));
    if (count < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("count"), Str("Non-negative number required."));
    if (buffer->get_Length() - offset < count)
        ThrowNew<ArgumentException>(Str("Offset and length were out of bounds for the array or count is greater than the number of elements from index to the end of the source collection."));
}

int32_t Stream::ReadByte()
{
    Ref<Array<uint8_t>> one = Array<uint8_t>::New(1);
    return Read(one, 0, 1) == 0 ? -1 : one->begin()[0];
}

void Stream::WriteByte(uint8_t value)
{
    Ref<Array<uint8_t>> one = Array<uint8_t>::New(1);
    one->begin()[0] = value;
    Write(one, 0, 1);
}

void Stream::CopyTo(const Ref<Stream>& destination)
{
    Ref<Array<uint8_t>> buffer = Array<uint8_t>::New(81920);
    for (int32_t read; (read = Read(buffer, 0, buffer->get_Length())) > 0;)
        destination->Write(buffer, 0, read);
}

// ---------------------------------------------------------------------------------------------
// MemoryStream

void MemoryStream::ctor()
{
    _buffer = Array<uint8_t>::New(0);
    _expandable = true;
}

void MemoryStream::ctor(const Ref<Array<uint8_t>>& buffer)
{
    if (buffer.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("buffer"));
    _buffer = buffer;
    _length = buffer->get_Length();
}

void MemoryStream::set_Position(int64_t value)
{
    if (value < 0 || value > INT32_MAX)
        ThrowNew<ArgumentOutOfRangeException>(Str("value"));
    _position = static_cast<int32_t>(value);
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin)
{
    const int64_t base = origin == SeekOrigin::Begin ? 0 : (origin == SeekOrigin::Current ? _position : _length);
    if (base + offset < 0)
        ThrowNew<IOException>(Str("An attempt was made to move the position before the beginning of the stream."));
    set_Position(base + offset);
    return _position;
}

void MemoryStream::EnsureCapacity(int64_t needed)
{
    if (needed <= _buffer->get_Length())
        return;
    if (!_expandable)
        ThrowNew<NotSupportedException>(Str("Memory stream is not expandable."));
    if (needed > INT32_MAX)
        ThrowNew<IOException>(Str("Stream was too long."));
    const int64_t grown = std::max<int64_t>({needed, 256, int64_t(_buffer->get_Length()) * 2});
    Ref<Array<uint8_t>> bigger = Array<uint8_t>::New(static_cast<int32_t>(std::min<int64_t>(grown, INT32_MAX)));
    std::memcpy(bigger->begin(), _buffer->begin(), _length);
    _buffer = bigger;
}

void MemoryStream::SetLength(int64_t value)
{
    if (value < 0)
        ThrowNew<ArgumentOutOfRangeException>(Str("value"));
    EnsureCapacity(value);
    if (value > _length)
        std::memset(_buffer->begin() + _length, 0, value - _length);
    _length = static_cast<int32_t>(value);
    _position = std::min(_position, _length);
}

int32_t MemoryStream::Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    CheckBufferRange(buffer, offset, count);
    const int32_t available = std::max(0, _length - _position);
    const int32_t read = std::min(count, available);
    std::memcpy(buffer->begin() + offset, _buffer->begin() + _position, read);
    _position += read;
    return read;
}

void MemoryStream::Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    CheckBufferRange(buffer, offset, count);
    const int64_t end = int64_t(_position) + count;
    EnsureCapacity(end);
    if (_position > _length)
        std::memset(_buffer->begin() + _length, 0, _position - _length);
    std::memcpy(_buffer->begin() + _position, buffer->begin() + offset, count);
    _position = static_cast<int32_t>(end);
    _length = std::max(_length, _position);
}

Ref<Array<uint8_t>> MemoryStream::ToArray()
{
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(_length);
    std::memcpy(bytes->begin(), _buffer->begin(), _length);
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// FileStream

void FileStream::ctor(const Ref<String>& path, FileMode mode, FileAccess access)
{
    _fd = -1;
    const std::string resolved = ResolveManagedFilePath(path);
    int flags = access == FileAccess::Read ? O_RDONLY : (access == FileAccess::Write ? O_WRONLY : O_RDWR);
    switch (mode)
    {
        case FileMode::CreateNew: flags |= O_CREAT | O_EXCL; break;
        case FileMode::Create: flags |= O_CREAT | O_TRUNC; break;
        case FileMode::Open: break;
        case FileMode::OpenOrCreate: flags |= O_CREAT; break;
        case FileMode::Truncate: flags |= O_TRUNC; break;
        case FileMode::Append: flags |= O_CREAT | O_APPEND; break;
        default: ThrowNew<ArgumentOutOfRangeException>(Str("mode"));
    }
    _fd = ::open(resolved.c_str(), flags | O_CLOEXEC, 0644);
    if (_fd < 0)
    {
        const std::string message = "Could not open the file \"" + path->ToUtf8() + "\": " + std::strerror(errno);
        if (errno == ENOENT)
            ThrowNew<FileNotFoundException>(Str(message.c_str()));
        if (errno == EACCES || errno == EPERM)
            ThrowNew<UnauthorizedAccessException>(Str(message.c_str()));
        ThrowNew<IOException>(Str(message.c_str()));
    }
    _name = path;
    _access = static_cast<int32_t>(access);
}

void FileStream::CheckOpen()
{
    if (_fd < 0)
        ThrowNew<ObjectDisposedException>(Str("Cannot access a closed file."));
}

int64_t FileStream::get_Length()
{
    CheckOpen();
    struct stat status;
    if (::fstat(_fd, &status) != 0)
        ThrowNew<IOException>(Str(std::strerror(errno)));
    return status.st_size;
}

int64_t FileStream::get_Position()
{
    CheckOpen();
    return ::lseek(_fd, 0, SEEK_CUR);
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin)
{
    CheckOpen();
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : (origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END);
    const off_t position = ::lseek(_fd, offset, whence);
    if (position < 0)
        ThrowNew<IOException>(Str("An attempt was made to move the position before the beginning of the stream."));
    return position;
}

void FileStream::SetLength(int64_t value)
{
    CheckOpen();
    if (::ftruncate(_fd, value) != 0)
        ThrowNew<IOException>(Str(std::strerror(errno)));
}

int32_t FileStream::Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    CheckBufferRange(buffer, offset, count);
    CheckOpen();
    ssize_t read;
    do
        read = ::read(_fd, buffer->begin() + offset, count);
    while (read < 0 && errno == EINTR);
    if (read < 0)
        ThrowNew<IOException>(Str(std::strerror(errno)));
    return static_cast<int32_t>(read);
}

void FileStream::Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    CheckBufferRange(buffer, offset, count);
    CheckOpen();
    const uint8_t* bytes = buffer->begin() + offset;
    while (count > 0)
    {
        const ssize_t written = ::write(_fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            ThrowNew<IOException>(Str(std::strerror(errno)));
        bytes += written;
        count -= static_cast<int32_t>(written);
    }
}

void FileStream::Flush(bool flushToDisk)
{
    CheckOpen();
    if (flushToDisk && ::fsync(_fd) != 0)
        ThrowNew<IOException>(Str(std::strerror(errno)));
}

void FileStream::Close()
{
    if (_fd >= 0)
        ::close(_fd);
    _fd = -1;
}
} // namespace System::IO

namespace System::IO
{
void IOException::ctor()
{
    _message = Str("I/O error occurred.");
}
void EndOfStreamException::ctor()
{
    _message = Str("Attempted to read past the end of the stream.");
}
void FileNotFoundException::ctor()
{
    _message = Str("Unable to find the specified file.");
}
void DirectoryNotFoundException::ctor()
{
    _message = Str("Attempted to access a path that is not on the disk.");
}
} // namespace System::IO

#define REDER_IO_EXCEPTION_REGISTRATION(Class, NameText)          \
    REDER_CLASS_BEGIN(System::IO::Class, "System.IO", NameText)   \
        REDER_CONSTRUCTOR(void());                                \
        REDER_CONSTRUCTOR(void(Ref<System::String>));             \
    REDER_CLASS_END()
REDER_IO_EXCEPTION_REGISTRATION(IOException, "IOException")
REDER_IO_EXCEPTION_REGISTRATION(EndOfStreamException, "EndOfStreamException")
REDER_IO_EXCEPTION_REGISTRATION(FileNotFoundException, "FileNotFoundException")
REDER_IO_EXCEPTION_REGISTRATION(DirectoryNotFoundException, "DirectoryNotFoundException")
#undef REDER_IO_EXCEPTION_REGISTRATION

REDER_VALUE_TYPE_BEGIN(System::IO::SeekOrigin, "System.IO", "SeekOrigin")
    REDER_ENUM_VALUE(Begin);
    REDER_ENUM_VALUE(Current);
    REDER_ENUM_VALUE(End);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(System::IO::FileMode, "System.IO", "FileMode")
    REDER_ENUM_VALUE(CreateNew);
    REDER_ENUM_VALUE(Create);
    REDER_ENUM_VALUE(Open);
    REDER_ENUM_VALUE(OpenOrCreate);
    REDER_ENUM_VALUE(Truncate);
    REDER_ENUM_VALUE(Append);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(System::IO::FileAccess, "System.IO", "FileAccess")
    REDER_ENUM_VALUE(Read);
    REDER_ENUM_VALUE(Write);
    REDER_ENUM_VALUE(ReadWrite);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(System::IO::Stream, "System.IO", "Stream")
    REDER_IMPLEMENTS(System::IDisposable);
    REDER_METHOD(get_CanRead);
    REDER_METHOD(get_CanSeek);
    REDER_METHOD(get_CanWrite);
    REDER_METHOD(get_Length);
    REDER_METHOD(get_Position);
    REDER_METHOD(set_Position);
    REDER_METHOD(Seek);
    REDER_METHOD(SetLength);
    REDER_METHOD(Read);
    REDER_METHOD(Write);
    REDER_METHOD(Flush);
    REDER_METHOD(ReadByte);
    REDER_METHOD(WriteByte);
    REDER_METHOD(Close);
    REDER_METHOD(Dispose);
    REDER_METHOD(CopyTo);
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::IO::MemoryStream, "System.IO", "MemoryStream")
    REDER_FIELD_ACCESS(_buffer, kFieldPrivate);
    REDER_FIELD_ACCESS(_length, kFieldPrivate);
    REDER_FIELD_ACCESS(_position, kFieldPrivate);
    REDER_FIELD_ACCESS(_expandable, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(const Ref<System::Array<uint8_t>>&));
    REDER_METHOD(ToArray);
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::IO::FileStream, "System.IO", "FileStream")
    REDER_FIELD_ACCESS(_name, kFieldPrivate);
    REDER_FIELD_ACCESS(_fd, kFieldPrivate);
    REDER_FIELD_ACCESS(_access, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<System::String>&, System::IO::FileMode, System::IO::FileAccess));
    REDER_CONSTRUCTOR(void(const Ref<System::String>&, System::IO::FileMode));
    REDER_METHOD(get_Name);
    REDER_METHOD_SIGNATURE(Flush, void(bool));
REDER_CLASS_END()
