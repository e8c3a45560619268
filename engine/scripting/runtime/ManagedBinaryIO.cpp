#include "engine/scripting/runtime/ManagedBinaryIO.h"

#include <cstring>
#include <string>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace System::IO
{
void BinaryWriter::ctor(const Ref<Stream>& output)
{
    if (output.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("output"));
    OutStream = output;
    _buffer = Array<uint8_t>::New(16);
}

void BinaryWriter::WriteBytes(const void* bytes, int32_t count)
{
    Ref<Array<uint8_t>> buffer = count <= _buffer->get_Length() ? _buffer : Array<uint8_t>::New(count);
    std::memcpy(buffer->begin(), bytes, count);
    OutStream->Write(buffer, 0, count);
}

void BinaryWriter::Write(uint8_t value)
{
    WriteBytes(&value, 1);
}

void BinaryWriter::Write(bool value)
{
    Write(static_cast<uint8_t>(value ? 1 : 0));
}

// The machine is little-endian, as the format is.
void BinaryWriter::Write(int32_t value)
{
    WriteBytes(&value, 4);
}

void BinaryWriter::Write(int64_t value)
{
    WriteBytes(&value, 8);
}

void BinaryWriter::Write(float value)
{
    WriteBytes(&value, 4);
}

void BinaryWriter::Write(double value)
{
    WriteBytes(&value, 8);
}

void BinaryWriter::Write(const Ref<String>& value)
{
    if (value.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("value"));
    const std::string utf8 = value->ToUtf8();
    uint8_t length[5];
    int32_t used = 0;
    for (uint32_t remaining = static_cast<uint32_t>(utf8.size()); ; remaining >>= 7)
    {
        length[used++] = static_cast<uint8_t>((remaining & 0x7F) | (remaining >= 0x80 ? 0x80 : 0));
        if (remaining < 0x80)
            break;
    }
    WriteBytes(length, used);
    if (!utf8.empty())
        WriteBytes(utf8.data(), static_cast<int32_t>(utf8.size()));
}

void BinaryReader::ctor(const Ref<Stream>& input)
{
    if (input.Get() == nullptr)
        ThrowNew<ArgumentNullException>(Str("input"));
    m_stream = input;
    m_buffer = Array<uint8_t>::New(16);
}

void BinaryReader::FillBuffer(int32_t count)
{
    for (int32_t done = 0; done < count;)
    {
        const int32_t read = m_stream->Read(m_buffer, done, count - done);
        if (read == 0)
            ThrowNew<EndOfStreamException>(Str("Unable to read beyond the end of the stream."));
        done += read;
    }
}

uint8_t BinaryReader::ReadByte()
{
    FillBuffer(1);
    return m_buffer->begin()[0];
}

int32_t BinaryReader::ReadInt32()
{
    FillBuffer(4);
    int32_t value;
    std::memcpy(&value, m_buffer->begin(), 4);
    return value;
}

int64_t BinaryReader::ReadInt64()
{
    FillBuffer(8);
    int64_t value;
    std::memcpy(&value, m_buffer->begin(), 8);
    return value;
}

float BinaryReader::ReadSingle()
{
    FillBuffer(4);
    float value;
    std::memcpy(&value, m_buffer->begin(), 4);
    return value;
}

double BinaryReader::ReadDouble()
{
    FillBuffer(8);
    double value;
    std::memcpy(&value, m_buffer->begin(), 8);
    return value;
}

// The bytes are read in chunks, so a length beyond what the stream holds ends at its end with
// EndOfStreamException instead of reserving the whole length up front.
Ref<String> BinaryReader::ReadString()
{
    uint32_t length = 0;
    for (int32_t shift = 0;; shift += 7)
    {
        if (shift == 35)
            ThrowNew<FormatException>(Str("Too many bytes in what should have been a 7 bit encoded Int32."));
        const uint8_t group = ReadByte();
        length |= static_cast<uint32_t>(group & 0x7F) << shift;
        if ((group & 0x80) == 0)
            break;
    }
    if (length > INT32_MAX)
        ThrowNew<IOException>(Str("Invalid string length."));
    std::string utf8;
    Ref<Array<uint8_t>> chunk = Array<uint8_t>::New(static_cast<int32_t>(std::min<uint32_t>(length, 4096)));
    while (utf8.size() < length)
    {
        const int32_t want = static_cast<int32_t>(std::min<size_t>(chunk->get_Length(), length - utf8.size()));
        const int32_t read = m_stream->Read(chunk, 0, want);
        if (read == 0)
            ThrowNew<EndOfStreamException>(Str("Unable to read beyond the end of the stream."));
        utf8.append(reinterpret_cast<const char*>(chunk->begin()), read);
    }
    return String::FromUtf8(utf8.data(), static_cast<int32_t>(utf8.size()));
}
} // namespace System::IO

REDER_CLASS_BEGIN(System::IO::BinaryWriter, "System.IO", "BinaryWriter")
    REDER_IMPLEMENTS(System::IDisposable);
    REDER_FIELD_ACCESS(OutStream, kFieldFamily);
    REDER_FIELD_ACCESS(_buffer, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<System::IO::Stream>&));
    REDER_METHOD_SIGNATURE(Write, void(uint8_t));
    REDER_METHOD_SIGNATURE(Write, void(bool));
    REDER_METHOD_SIGNATURE(Write, void(int32_t));
    REDER_METHOD_SIGNATURE(Write, void(int64_t));
    REDER_METHOD_SIGNATURE(Write, void(float));
    REDER_METHOD_SIGNATURE(Write, void(double));
    REDER_METHOD_SIGNATURE(Write, void(const Ref<System::String>&));
    REDER_METHOD(Flush);
    REDER_METHOD(Close);
    REDER_METHOD(Dispose);
    REDER_METHOD(get_BaseStream);
REDER_CLASS_END()

REDER_CLASS_BEGIN(System::IO::BinaryReader, "System.IO", "BinaryReader")
    REDER_IMPLEMENTS(System::IDisposable);
    REDER_FIELD_ACCESS(m_stream, kFieldPrivate);
    REDER_FIELD_ACCESS(m_buffer, kFieldPrivate);
    REDER_CONSTRUCTOR(void(const Ref<System::IO::Stream>&));
    REDER_METHOD(ReadByte);
    REDER_METHOD(ReadBoolean);
    REDER_METHOD(ReadInt32);
    REDER_METHOD(ReadInt64);
    REDER_METHOD(ReadSingle);
    REDER_METHOD(ReadDouble);
    REDER_METHOD(ReadString);
    REDER_METHOD(Close);
    REDER_METHOD(Dispose);
    REDER_METHOD(get_BaseStream);
REDER_CLASS_END()
