// The RIFF header at the start of every media (WAVE or XWMA): format, audio data, loop, markers,
// seek table and analysis block. Media that begin with an Ogg page are accepted unparsed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/audio/banks/AkSoundKit.h"

struct MediaHeaderInfo
{
    uint32_t formatOffset = 0;
    uint32_t formatSize = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint32_t dataSize = 0;
    uint32_t dataOffset = 0;
    uint32_t analysisOffset = 0;
    uint32_t analysisSize = 0;
    uint32_t seekOffset = 0;
    uint32_t seekSize = 0;
};

struct MediaMarker
{
    uint32_t cueID = 0;
    uint32_t position = 0;
    bool hasLabel = false;
    std::string label;
};

enum MediaHeaderFlags : uint32_t
{
    kMediaHeaderKeepChannelWord = 1,
};

// Parses what it is given; the only write is the repair of a plain channel mask in "fmt ".
AK::AKRESULT ParseMediaHeader(uint8_t* media, uint32_t size, MediaHeaderInfo* info, std::vector<MediaMarker>* markers, uint32_t flags);
