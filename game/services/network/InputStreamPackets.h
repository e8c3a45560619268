// The remote input stream's datagrams. One datagram is one packet: a 64-bit packet number, then
// sections, each an 8-bit tag and a 64-bit section number (acceleration 1, touches 2, keys 4,
// axes 5); the receiver's answer is tag 3 with two 64-bit counts and no section number. Values are
// little-endian; names are a 7-bit-group length and UTF-8. Parsing checks every count and length
// against what is left and against caps, and refuses the whole datagram on any fault.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "game/services/network/TelemetryWire.h"

struct InputStreamCaps
{
    static constexpr int32_t kMaxTouches = 16;
    static constexpr int32_t kMaxKeys = 64;
    static constexpr uint32_t kMaxNameBytes = 256;
};

enum InputStreamTag : uint8_t
{
    kTagAcceleration = 1,
    kTagTouches = 2,
    kTagAnswer = 3,
    kTagKeys = 4,
    kTagAxes = 5,
};

struct StreamTouch
{
    int32_t id = 0;
    int32_t phase = 0;
    float x = 0; // a fraction of the sender's screen
    float y = 0;
    int32_t type = 0;
};

struct StreamKey
{
    std::string name;
    int32_t current = 0;
    int32_t previous = 0;
};

struct StreamAxis
{
    std::string name;
    float current = 0;
    float previous = 0;
};

struct StreamSection
{
    uint8_t tag = 0;
    int64_t number = 0;
    float acceleration[3] = {0, 0, 0};
    std::vector<StreamTouch> touches;
    std::vector<StreamKey> keys;
    std::vector<StreamAxis> axes;
};

struct StreamPacket
{
    int64_t number = 0;
    std::vector<StreamSection> sections;
    bool isAnswer = false;
    int64_t answerSections = 0;
    int64_t answerReceived = 0;
};

// Builds one packet (the same value encodings as the telemetry wire).
class StreamPacketWriter
{
public:
    explicit StreamPacketWriter(int64_t packetNumber) { m_Writer.Int64(packetNumber); }
    void SectionHeader(uint8_t tag, int64_t sectionNumber);
    void Acceleration(const float (&values)[3]);
    void Touches(const std::vector<StreamTouch>& touches);
    void Keys(const std::vector<StreamKey>& keys);
    void Axes(const std::vector<StreamAxis>& axes);
    void Answer(int64_t sections, int64_t received);
    const std::vector<uint8_t>& Data() const { return m_Writer.Data(); }

private:
    TelemetryWriter m_Writer;
};

// False on any fault; `out` is then to be ignored.
bool ParseStreamPacket(const uint8_t* data, size_t size, StreamPacket& out);
