#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "game/services/network/TelemetryReader.h"
#include "game/services/network/StreamTouch.h"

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
