#include "engine/scripting/runtime/ManagedDeflateStream.h"

#include <zlib.h>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace System::IO::Compression
{
namespace
{
[[noreturn]] void ThrowDeflateNotSupported()
{
    ThrowNew<NotSupportedException>(Str("This operation is not supported."));
}
} // namespace

void DeflateStream::ctor(const Ref<Stream>& stream, CompressionMode mode, bool leaveOpen)
{
    if (stream.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("stream"));
    if (mode != CompressionMode::Decompress)
        ThrowDeflateNotSupported();
    _stream = stream;
    _leaveOpen = leaveOpen;
    _input = Array<uint8_t>::New(8192);
    auto* inflater = new z_stream{};
    if (inflateInit2(inflater, -MAX_WBITS) != Z_OK)
    {
        delete inflater;
        ThrowNew<IOException>(Str("The decompressor could not start."));
    }
    _inflater = inflater;
}

int64_t DeflateStream::get_Length()
{
    ThrowDeflateNotSupported();
}

int64_t DeflateStream::get_Position()
{
    ThrowDeflateNotSupported();
}

void DeflateStream::set_Position(int64_t)
{
    ThrowDeflateNotSupported();
}

int64_t DeflateStream::Seek(int64_t, SeekOrigin)
{
    ThrowDeflateNotSupported();
}

void DeflateStream::SetLength(int64_t)
{
    ThrowDeflateNotSupported();
}

void DeflateStream::Write(const Ref<Array<uint8_t>>&, int32_t, int32_t)
{
    ThrowDeflateNotSupported();
}

int32_t DeflateStream::Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    CheckBufferRange(buffer, offset, count);
    if (_inflater == nullptr)
        ThrowNew<ObjectDisposedException>(Str("Can not access a closed Stream."));
    auto* inflater = static_cast<z_stream*>(_inflater);
    if (_finished || count == 0)
        return 0;
    inflater->next_out = buffer->begin() + offset;
    inflater->avail_out = static_cast<uInt>(count);
    while (inflater->avail_out > 0)
    {
        if (inflater->avail_in == 0)
        {
            const int32_t read = _stream->Read(_input, 0, _input->get_Length());
            if (read == 0)
                ThrowNew<IOException>(Str("Corrupted data ReadInternal"));
            inflater->next_in = _input->begin();
            inflater->avail_in = static_cast<uInt>(read);
        }
        const int result = inflate(inflater, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
        {
            _finished = true;
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR)
            ThrowNew<IOException>(Str("Corrupted data ReadInternal"));
    }
    return count - static_cast<int32_t>(inflater->avail_out);
}

void DeflateStream::Close()
{
    Finalize();
    if (_stream.Get() && !_leaveOpen)
        _stream->Close();
    _stream = nullptr;
}

void DeflateStream::Finalize()
{
    if (_inflater == nullptr)
        return;
    auto* inflater = static_cast<z_stream*>(_inflater);
    inflateEnd(inflater);
    delete inflater;
    _inflater = nullptr;
}
} // namespace System::IO::Compression

REDER_VALUE_TYPE_BEGIN(System::IO::Compression::CompressionMode, "System.IO.Compression", "CompressionMode")
    REDER_ENUM_VALUE(Decompress);
    REDER_ENUM_VALUE(Compress);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(System::IO::Compression::DeflateStream, "System.IO.Compression", "DeflateStream")
    REDER_FIELD_ACCESS(_stream, kFieldPrivate);
    REDER_FIELD_ACCESS(_input, kFieldPrivate);
    REDER_FIELD_ACCESS(_inflater, kFieldPrivate);
    REDER_FIELD_ACCESS(_leaveOpen, kFieldPrivate);
    REDER_FIELD_ACCESS(_finished, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<System::IO::Stream>&, System::IO::Compression::CompressionMode, bool));
    REDER_CONSTRUCTOR(void(const Ref<System::IO::Stream>&, System::IO::Compression::CompressionMode));
REDER_CLASS_END()
