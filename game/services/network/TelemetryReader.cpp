#include "game/services/network/TelemetryReader.h"
#include "game/services/network/TelemetryDevice.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
template<class T>
T FromLittleEndian(const uint8_t* bytes)
{
    std::make_unsigned_t<T> value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i);
    return static_cast<T>(value);
}
} // namespace

void TelemetryWriter::Raw(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Data.insert(m_Data.end(), bytes, bytes + size);
}

void TelemetryWriter::Int32(int32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_Data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

void TelemetryWriter::Int64(int64_t value)
{
    for (int i = 0; i < 8; ++i)
        m_Data.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

void TelemetryWriter::Float32(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Int32(static_cast<int32_t>(bits));
}

void TelemetryWriter::Text(const std::string& utf8)
{
    uint64_t length = utf8.size();
    do
    {
        const uint8_t group = length & 0x7f;
        length >>= 7;
        m_Data.push_back(length != 0 ? (group | 0x80) : group);
    } while (length != 0);
    Raw(utf8.data(), utf8.size());
}

void TelemetryWriter::Bytes(const std::vector<uint8_t>& bytes)
{
    Int32(static_cast<int32_t>(bytes.size()));
    Raw(bytes.data(), bytes.size());
}

void TelemetryReader::Exact(void* buffer, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < size)
    {
        const size_t got = m_Source(out + done, size - done);
        if (got == 0)
            throw TelemetryWireError("the reply ended early");
        done += got;
    }
}

int32_t TelemetryReader::Int32()
{
    uint8_t bytes[4];
    Exact(bytes, sizeof(bytes));
    return FromLittleEndian<int32_t>(bytes);
}

int64_t TelemetryReader::Int64()
{
    uint8_t bytes[8];
    Exact(bytes, sizeof(bytes));
    return FromLittleEndian<int64_t>(bytes);
}

float TelemetryReader::Float32()
{
    const uint32_t bits = static_cast<uint32_t>(Int32());
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::string TelemetryReader::Text()
{
    uint64_t length = 0;
    for (int shift = 0;; shift += 7)
    {
        if (shift > 28)
            throw TelemetryWireError("a text length runs over five bytes");
        uint8_t group;
        Exact(&group, 1);
        length |= static_cast<uint64_t>(group & 0x7f) << shift;
        if ((group & 0x80) == 0)
            break;
    }
    if (length > TelemetryWireCaps::kMaxTextBytes)
        throw TelemetryWireError("a text is longer than allowed");
    std::string text(static_cast<size_t>(length), '\0');
    Exact(text.data(), text.size());
    return text;
}

int32_t TelemetryReader::Count()
{
    const int32_t count = Int32();
    if (count < 0 || count > TelemetryWireCaps::kMaxEntries)
        throw TelemetryWireError("an entry count is out of range");
    return count;
}

std::vector<uint8_t> TelemetryReader::Bytes()
{
    const int32_t count = Int32();
    if (count < 0 || count > TelemetryWireCaps::kMaxRecordBytes)
        throw TelemetryWireError("a byte count is out of range");
    // Grows with what actually arrives, so a peer announcing much and sending little costs little.
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t left = static_cast<size_t>(count);
    while (left > 0)
    {
        const size_t take = left < sizeof(chunk) ? left : sizeof(chunk);
        Exact(chunk, take);
        bytes.insert(bytes.end(), chunk, chunk + take);
        left -= take;
    }
    return bytes;
}

void ReadDeviceListReply(TelemetryReader& reader, std::vector<TelemetryDevice>& out)
{
    const int32_t count = reader.Count();
    for (int32_t i = 0; i < count; ++i)
    {
        TelemetryDevice device;
        device.id = reader.Text();
        device.name = reader.Text();
        device.model = reader.Text();
        out.push_back(std::move(device));
    }
    reader.Int32();
}

void ReadRecordListReply(TelemetryReader& reader, std::vector<TelemetryRecordEntry>& out)
{
    const int32_t count = reader.Count();
    for (int32_t i = 0; i < count; ++i)
    {
        TelemetryRecordEntry entry;
        entry.id = reader.Int32();
        entry.date = reader.Int64();
        entry.size = reader.Int64();
        entry.length = reader.Float32();
        out.push_back(entry);
    }
    reader.Int32();
}

TelemetryRecordReply ReadRecordReply(TelemetryReader& reader)
{
    TelemetryRecordReply reply;
    reply.id = reader.Int32();
    reply.date = reader.Int64();
    reply.bytes = reader.Bytes();
    reader.Int32();
    return reply;
}

TelemetryRegistration ReadRegistrationReply(TelemetryReader& reader)
{
    TelemetryRegistration registration;
    registration.status = reader.Int32();
    if (registration.status == 0)
    {
        registration.ownId = reader.Int32();
        registration.uploadId = reader.Int32();
    }
    return registration;
}

TelemetryByteSource MemoryByteSource(const uint8_t* data, size_t size)
{
    auto position = std::make_shared<size_t>(0);
    return [data, size, position](uint8_t* buffer, size_t length) {
        const size_t take = std::min(length, size - *position);
        if (take > 0)
            std::memcpy(buffer, data + *position, take);
        *position += take;
        return take;
    };
}
