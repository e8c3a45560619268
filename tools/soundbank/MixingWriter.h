// Hierarchy item payloads of buses, effects, attenuations, states and modulators.
#pragma once
#include <cstdint>
#include <tuple>
#include <vector>
#include "tools/soundbank/NodeBlockWriter.h"

namespace soundbank
{
struct BusItem
{
    uint32_t id = 0;
    uint32_t parent = 0;
    uint32_t device = 0; // written for top-level buses only
    PropertyValues properties;
    uint8_t busBits = 0;
    uint16_t maxInstances = 0;
    uint32_t channelConfig = 0;
    uint8_t groupBits = 0;
    int32_t recoveryMs = 0;
    float maxDuckVolume = 0.0f;
    struct Duck
    {
        uint32_t bus;
        float volume;
        int32_t fadeOut;
        int32_t fadeIn;
        uint8_t curve;
        uint8_t property;
    };
    std::vector<Duck> ducks;
    std::vector<EffectEntry> effects; // slot, effect, share-set (the fourth byte is not used)
    uint8_t bypass = 0;
    uint32_t mixer = 0;
    uint8_t mixerShareSet = 0;
    std::vector<CurveEntry> curves;
};
std::vector<uint8_t> BusPayload(const BusItem& item);

struct EffectItem
{
    uint32_t id = 0;
    uint32_t pluginID = 0xFFFFFFFFu;
    std::vector<uint8_t> parameters;
    std::vector<std::pair<uint8_t, uint32_t>> media;
    std::vector<CurveEntry> curves;
    std::vector<std::tuple<uint32_t, uint8_t, float>> values; // property, accumulation, value
};
std::vector<uint8_t> EffectPayload(const EffectItem& item);

struct AttenuationItem
{
    uint32_t id = 0;
    bool cone = false;
    float cone5[5] = {}; // inside, outside angles (degrees), outside volume, low-pass, high-pass
    uint8_t curveToUse[7] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<std::pair<uint8_t, std::vector<float>>> curves; // scaling, points (x, y, interpolation)
    std::vector<CurveEntry> parameterCurves;
};
std::vector<uint8_t> AttenuationPayload(const AttenuationItem& item);

std::vector<uint8_t> StatePayload(uint32_t id, const std::vector<std::pair<uint16_t, float>>& properties);
std::vector<uint8_t> ModulatorPayload(uint32_t id, const PropertyValues& properties, const PropertyRanges& ranges,
                                      const std::vector<CurveEntry>& curves = {});
} // namespace soundbank
