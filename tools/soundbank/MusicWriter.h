// Hierarchy item payloads of the interactive-music objects: segments, tracks, music switch and
// random/sequence containers.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>
#include "tools/soundbank/ContainerWriter.h"

namespace soundbank
{
struct MusicNodeItem
{
    uint8_t flags = 0;
    NodeBlock block;
    std::vector<uint32_t> children;
    double gridPeriod = 0.0;
    double gridOffset = 0.0;
    float tempo = 120.0f;
    uint8_t beatsPerBar = 4;
    uint8_t beatValue = 4;
    uint8_t ownMeter = 0;
    std::vector<std::array<uint32_t, 6>> stingers;
    void Write(ByteWriter& out) const;
};

struct TransitionRuleItem
{
    std::vector<uint32_t> sources{0xFFFFFFFFu};
    std::vector<uint32_t> destinations{0xFFFFFFFFu};
    int32_t sourceOffsetMs = 0;
    int32_t destinationOffsetMs = 0;
    uint32_t jumpTarget = 0;
    bool withSegment = false;
    uint32_t segmentID = 0;
};

std::vector<uint8_t> MusicSegmentPayload(uint32_t id, const MusicNodeItem& node, double durationMs,
                                         const std::vector<std::tuple<uint32_t, double, std::string>>& markers = {});

struct MusicTrackItem
{
    uint32_t id = 0;
    uint8_t flags = 0;
    std::vector<SoundItem> sources; // their source descriptors (IDs and node blocks unused)
    struct Clip
    {
        uint32_t a, b, c;
        double p, q, r, s;
    };
    std::vector<Clip> playlist;
    uint32_t subTracks = 1;
    std::vector<std::tuple<uint32_t, uint32_t, std::vector<float>>> automations; // clip, type, points
    NodeBlock block;
    uint8_t trackType = 0;
    int32_t lookAheadMs = 0;
};
std::vector<uint8_t> MusicTrackPayload(const MusicTrackItem& item);

std::vector<uint8_t> MusicSwitchPayload(uint32_t id, const MusicNodeItem& node, const std::vector<TransitionRuleItem>& rules,
                                        const std::vector<std::pair<uint32_t, uint8_t>>& arguments, const std::vector<uint8_t>& tree);

struct MusicPlaylistEntry
{
    uint32_t segmentID = 0;
    uint32_t itemID = 0;
    uint32_t childCount = 0;
    int32_t weight = 50000;
};
std::vector<uint8_t> MusicRanSeqPayload(uint32_t id, const MusicNodeItem& node, const std::vector<TransitionRuleItem>& rules,
                                        const std::vector<MusicPlaylistEntry>& playlist);
} // namespace soundbank
