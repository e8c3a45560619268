// The byte form of the telemetry server's exchanges: little-endian integers and floats, texts as
// a 7-bit-group length then UTF-8, byte blocks as an int32 count then the bytes. Requests are
// built in memory; replies are read from any byte source. Reading trusts nothing: every count and
// length is checked against its cap before anything is allocated, and a reply cut short fails.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// A failed or refused exchange; the message is for the log and holds no secret.
class TelemetryWireError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads up to `length` bytes into `buffer`; 0 means the peer has closed. Throws on a failure.
using TelemetryByteSource = std::function<size_t(uint8_t* buffer, size_t length)>;

struct TelemetryWireCaps
{
    static constexpr uint32_t kMaxTextBytes = 4096;
    static constexpr int32_t kMaxEntries = 100000;
    static constexpr int32_t kMaxRecordBytes = 64 * 1024 * 1024;
};

class TelemetryWriter
{
public:
    void Byte(uint8_t value) { m_Data.push_back(value); }
    void Int32(int32_t value);
    void Int64(int64_t value);
    void Float32(float value);
    void Text(const std::string& utf8);
    void Bytes(const std::vector<uint8_t>& bytes);
    const std::vector<uint8_t>& Data() const { return m_Data; }

private:
    void Raw(const void* data, size_t size);
    std::vector<uint8_t> m_Data;
};

class TelemetryReader
{
public:
    explicit TelemetryReader(TelemetryByteSource source) : m_Source(std::move(source)) {}
    int32_t Int32();
    int64_t Int64();
    float Float32();
    std::string Text();
    // A count of entries, refused when negative or above the cap.
    int32_t Count();
    std::vector<uint8_t> Bytes();

private:
    void Exact(void* buffer, size_t size);
    TelemetryByteSource m_Source;
};

// What the replies hold, before they become the game's records on the main thread.
struct TelemetryDevice
{
    std::string id;
    std::string name;
    std::string model;
};
struct TelemetryRecordEntry
{
    int32_t id = 0;
    int64_t date = 0;
    int64_t size = 0;
    float length = 0;
};
struct TelemetryRecordReply
{
    int32_t id = 0;
    int64_t date = 0;
    std::vector<uint8_t> bytes;
};
struct TelemetryRegistration
{
    int32_t status = -1;
    int32_t ownId = 0;
    int32_t uploadId = 0;
};

// The reply readers. A list cut short keeps what was read in `out` before the error is thrown.
void ReadDeviceListReply(TelemetryReader& reader, std::vector<TelemetryDevice>& out);
void ReadRecordListReply(TelemetryReader& reader, std::vector<TelemetryRecordEntry>& out);
TelemetryRecordReply ReadRecordReply(TelemetryReader& reader);
TelemetryRegistration ReadRegistrationReply(TelemetryReader& reader);

// A byte source over memory (tests and the fuzz harness).
TelemetryByteSource MemoryByteSource(const uint8_t* data, size_t size);
