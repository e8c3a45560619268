// System.IO.Compression.DeflateStream, reading only: raw DEFLATE data (no zlib header) from an
// inner stream, inflated through zlib.
#pragma once
#include "engine/scripting/runtime/ManagedStreams.h"

namespace System::IO::Compression
{
enum class CompressionMode : int32_t
{
    Decompress = 0,
    Compress = 1,
};

class DeflateStream final : public Stream
{
    REDER_CLASS(DeflateStream, Stream);
    // Only Decompress is supported (System.NotSupportedException otherwise). The inner stream is
    // closed with this one unless leaveOpen.
    void ctor(const Ref<Stream>& stream, CompressionMode mode, bool leaveOpen);
    void ctor(const Ref<Stream>& stream, CompressionMode mode) { ctor(stream, mode, false); }

    bool get_CanRead() override { return _inflater != nullptr; }
    bool get_CanSeek() override { return false; }
    bool get_CanWrite() override { return false; }
    // The seeking members and writing throw System.NotSupportedException.
    int64_t get_Length() override;
    int64_t get_Position() override;
    void set_Position(int64_t value) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    void SetLength(int64_t value) override;
    // System.IO.IOException ("Corrupted data ReadInternal") for data zlib refuses, and for a
    // stream that ends before the compressed data does.
    int32_t Read(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    void Write(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count) override;
    void Flush() override {}
    void Close() override;
    void Finalize() override;

    Ref<Stream> _stream;
    Ref<Array<uint8_t>> _input;
    void* _inflater; // z_stream, allocated natively
    bool _leaveOpen;
    bool _finished;
};
} // namespace System::IO::Compression

REDER_ENUM(System::IO::Compression::CompressionMode);
