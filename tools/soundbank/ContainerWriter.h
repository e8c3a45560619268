// Hierarchy item payloads of sounds and of the random/sequence, switch and layer containers.
#pragma once
#include <cstdint>
#include <vector>
#include "tools/soundbank/NodeBlockWriter.h"

namespace soundbank
{
struct SoundItem
{
    uint32_t id = 0;
    uint32_t pluginID = 1;     // low 4 bits: 0 none, 1 codec, 2 source plug-in
    uint8_t streamType = 0;
    uint32_t sourceID = 0;
    uint32_t mediaSize = 0;
    uint8_t sourceBits = 0;
    std::vector<uint8_t> pluginParameters; // written with their size for plug-in type 2
    NodeBlock block;
};
std::vector<uint8_t> SoundPayload(const SoundItem& item);

struct RanSeqItem
{
    uint32_t id = 0;
    NodeBlock block;
    uint16_t loopCount = 1;
    uint16_t loopMin = 0;
    uint16_t loopMax = 0;
    float transitionTime = 0.0f;
    float transitionMin = 0.0f;
    float transitionMax = 0.0f;
    uint16_t avoidRepeat = 0;
    uint8_t transitionMode = 0;
    uint8_t randomMode = 0;
    uint8_t mode = 0; // 1 sequence
    uint8_t bits = 0;
    std::vector<uint32_t> children;
    std::vector<std::pair<uint32_t, int32_t>> playList;
};
std::vector<uint8_t> RanSeqPayload(const RanSeqItem& item);

struct SwitchItem
{
    uint32_t id = 0;
    NodeBlock block;
    uint8_t groupType = 0;
    uint32_t groupID = 0;
    uint32_t defaultSwitch = 0;
    uint8_t continuous = 0;
    std::vector<uint32_t> children;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> switches;
    struct Parameters
    {
        uint32_t nodeID;
        uint8_t playBits;
        uint8_t behaviour;
        int32_t fadeOut;
        int32_t fadeIn;
    };
    std::vector<Parameters> parameters;
};
std::vector<uint8_t> SwitchPayload(const SwitchItem& item);

struct LayerItem
{
    uint32_t layerID = 0;
    std::vector<CurveEntry> curves;
    uint32_t crossfadeID = 0;
    uint8_t crossfadeType = 0;
    std::vector<std::pair<uint32_t, std::vector<float>>> children; // child ID, curve points (x, y, interpolation)
};
std::vector<uint8_t> LayerContainerPayload(uint32_t id, const NodeBlock& block, const std::vector<uint32_t>& children,
                                           const std::vector<LayerItem>& layers, uint8_t continuous = 0);
} // namespace soundbank
