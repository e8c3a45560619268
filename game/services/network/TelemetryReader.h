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
