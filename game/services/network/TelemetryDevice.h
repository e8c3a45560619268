// The telemetry server's replies: devices, recordings and registration.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>
#include "game/services/network/TelemetryReader.h"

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
