// Hierarchy item payloads: the shared node block field by field, and the actor-mixer around it.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>
#include "tools/soundbank/ByteWriter.h"

namespace soundbank
{
struct EffectEntry
{
    uint8_t slot = 0;
    uint32_t effectID = 0;
    uint8_t shareSet = 0;
    uint8_t rendered = 0;
};

struct CurveEntry
{
    uint32_t parameterID = 0;
    uint8_t parameterType = 0;
    uint8_t accumulation = 0;
    uint32_t targetProperty = 0;
    uint32_t curveID = 0;
    uint8_t scaling = 0;
    std::vector<float> points;   // x, y, interpolation (as a whole number) per point
};

struct StateGroupItem
{
    uint32_t groupID = 0;
    uint8_t syncType = 0;
    std::vector<std::pair<uint32_t, uint32_t>> states;
};

using PropertyValues = std::vector<std::pair<uint8_t, uint32_t>>;
using PropertyRanges = std::vector<std::pair<uint8_t, std::pair<uint32_t, uint32_t>>>;

struct NodeBlock
{
    uint8_t effectOverride = 0;
    std::vector<EffectEntry> effects;
    uint8_t bypass = 0;
    uint8_t attachment = 0;
    uint32_t outputBus = 0;
    uint32_t parent = 0;
    uint8_t nodeFlags = 0;
    PropertyValues properties;
    PropertyRanges ranges;
    uint8_t positioning = 0;
    uint8_t positioning3D = 0;
    // Automation path, written when the 3D byte is and the position source is 1 or 2.
    uint8_t pathMode = 0;
    int32_t transitionTime = 0;
    std::vector<float> vertices;   // x, y, z, duration per vertex
    std::vector<std::pair<uint32_t, uint32_t>> paths;
    uint8_t auxBits = 0;
    uint32_t sends[4] = {};
    uint32_t earlyReflections = 0;
    uint8_t limitBits = 0;
    uint8_t virtualQueue = 0;
    uint16_t maxInstances = 0;
    uint8_t belowThreshold = 0;
    uint8_t envelope = 0;
    std::vector<std::pair<uint32_t, uint8_t>> stateProperties;   // ID, accumulation
    std::vector<StateGroupItem> stateGroups;
    std::vector<CurveEntry> curves;

    void Write(ByteWriter& out) const;
};

// The kit's lowest volume: a volume curve there is silent.
constexpr float kSilentDecibels = -96.3f;
// A curve of the node's voice volume on a game parameter: per point the parameter's value and the
// gain there (1 full, 0 silent), written as decibels with linear steps between the points.
CurveEntry GameParameterVolumeCurve(uint32_t parameterID, uint32_t curveID, const std::vector<std::pair<float, float>>& gains);

// A parameter curve list (count, then each curve with its points).
void WriteCurveList(ByteWriter& out, const std::vector<CurveEntry>& curves);
// Curve points given as x, y, interpolation (as a whole number) per point.
void WritePoints(ByteWriter& out, const std::vector<float>& points);
// A property list (count, IDs, values) and a ranged one (count, IDs, minimum and maximum pairs).
void WritePropertyLists(ByteWriter& out, const PropertyValues& properties, const PropertyRanges& ranges);

// Actor-mixer payload: ID, node block, child list.
std::vector<uint8_t> ActorMixerPayload(uint32_t id, const NodeBlock& block, const std::vector<uint32_t>& children = {});
} // namespace soundbank
