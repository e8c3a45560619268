// One pass over a WebM file that records what playback needs later: the tracks, the segment
// duration, the cue points and, per block, where its first frame and its block addition lie (a
// laced audio block gives one entry per frame).
// Frames are read back by offset, so decoding never parses the container again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class VideoDataProvider;

enum WebmTrackType : int32_t
{
    kWebmTrackVideo = 1,
    kWebmTrackAudio = 2
};

struct WebmTrack
{
    uint64_t number = 0;
    int32_t type = 0;
    std::string codecId;
    std::vector<uint8_t> codecPrivate;
    std::string language;
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t displayWidth = 0;
    uint64_t displayHeight = 0;
    double frameRate = 0.0;
    uint64_t defaultDuration = 0;
    bool hasAlpha = false;
};

struct WebmBlock
{
    uint64_t track = 0;
    int64_t timeNs = 0;
    uint64_t frameOffset = 0;
    uint64_t frameSize = 0;
    // The first block addition (alpha data); size 0 when the block has none.
    uint64_t additionOffset = 0;
    uint64_t additionSize = 0;
    bool keyframe = false;
};

struct WebmCuePoint
{
    int64_t timeNs = 0;
    uint64_t track = 0;
};

enum class WebmIndexResult
{
    kOk,
    kBadHeader,   // no EBML header of doc type webm or matroska
    kNoSegment,
    kBadSegment   // the segment or its tracks could not be read to the end
};

struct WebmIndex
{
    std::vector<WebmTrack> tracks;
    std::vector<WebmBlock> blocks;
    std::vector<WebmCuePoint> cues;
    // Nanoseconds; negative when the file does not say.
    int64_t durationNs = -1;

    // Reads the provider from its start; the index holds what was read even on failure.
    WebmIndexResult Build(VideoDataProvider& provider);
};
