// System.IO.BinaryReader and BinaryWriter: little-endian numbers, and strings as their UTF-8 byte
// count in 7-bit groups (low group first) followed by the bytes.
#pragma once
#include "engine/scripting/runtime/ManagedStreams.h"

namespace System::IO
{
class BinaryWriter final : public Object, public IDisposable
{
    REDER_CLASS(BinaryWriter, Object);
    void ctor(const Ref<Stream>& output);

    void Write(uint8_t value);
    void Write(bool value);
    void Write(int32_t value);
    void Write(int64_t value);
    void Write(float value);
    void Write(double value);
    void Write(const Ref<String>& value);
    void Flush() { OutStream->Flush(); }
    void Close() { OutStream->Close(); }
    void Dispose() override { Close(); }
    Ref<Stream> get_BaseStream() { return OutStream; }

    Ref<Stream> OutStream;
    Ref<Array<uint8_t>> _buffer;

private:
    void WriteBytes(const void* bytes, int32_t count);
};

class BinaryReader final : public Object, public IDisposable
{
    REDER_CLASS(BinaryReader, Object);
    void ctor(const Ref<Stream>& input);

    // Each throws System.IO.EndOfStreamException when the stream ends first.
    uint8_t ReadByte();
    bool ReadBoolean() { return ReadByte() != 0; }
    int32_t ReadInt32();
    int64_t ReadInt64();
    float ReadSingle();
    double ReadDouble();
    // System.FormatException for a length whose 7-bit groups run past five bytes.
    Ref<String> ReadString();
    void Close() { m_stream->Close(); }
    void Dispose() override { Close(); }
    Ref<Stream> get_BaseStream() { return m_stream; }

    Ref<Stream> m_stream;
    Ref<Array<uint8_t>> m_buffer;

private:
    void FillBuffer(int32_t count);
};
} // namespace System::IO
