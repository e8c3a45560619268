// The real-time lights the GI solve bounces: a record per light, keyed by a hash of everything
// the GI cares about, so that any change of a light is a removal of its old key and an addition
// of its new one.
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include "engine/core/hash/Hash128.h"

struct LightData;

struct GILightRecord
{
    Hash128 key;
    int32_t type = 0;
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
    float colour[4] = {0, 0, 0, 0};   // linear
    float range = 0;
    float spotAngle = 0;    // radians, spot lights only
    float innerAngle = 0;   // radians, spot lights only
    int32_t cookie = 0;
};

// Sorted by key; inserting a key already there keeps the first record.
using GILightSet = std::map<Hash128, GILightRecord>;

// What turns the kit's light set into the wanted one: keys to remove, records to add.
struct GILightSetDiff
{
    std::vector<Hash128> removed;
    std::vector<const GILightRecord*> added; // point into the wanted set
};
GILightSetDiff DiffLightSets(const GILightSet& kit, const GILightSet& wanted);

Hash128 ComputeLightHash(const LightData& light);
Hash128 ComputeGILightKey(const LightData& light);
GILightRecord FillGILightRecord(const LightData& light, float bounceIntensity);
// The light manager's lights that take part in real-time GI: real-time bake type, intensity
// above 0.
std::vector<const LightData*> CollectRealtimeLights();

// The kit's input-light falloff: entries 0 and 1 are 0, entry 15 is 1, the rest the engine's
// light attenuation at fixed distances.
struct RederInputLightFalloffTable
{
    float values[16];
};
void BuildInputLightFalloffTable(RederInputLightFalloffTable& table);
