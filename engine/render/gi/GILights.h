// The real-time lights the GI solve bounces: a record per light, keyed by a hash of everything
// the GI cares about, so that any change of a light is a removal of its old key and an addition
// of its new one.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>
#include "engine/core/hash/Hash128.h"
#include "engine/render/gi/EnlightenUpdateApi.h"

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
// Keys the set does not hold are skipped.
void RemoveLightRecords(GILightSet& set, const std::vector<Hash128>& keys);

Hash128 ComputeLightHash(const LightData& light);
Hash128 ComputeGILightKey(const LightData& light);
GILightRecord FillGILightRecord(const LightData& light);
// Appends the light manager's live lights of a kind and gives their count: mode 0 those baked in
// real time, mode 1 those that are not (area lights count as baked, mixed ones as real-time where
// the render pipeline has no mixed lighting), any other mode all of them.
int32_t CollectLights(std::vector<const LightData*>& list, int32_t mode, bool requirePositiveIntensity);
// The lights that take part in real-time GI: mode 0, intensity above 0.
int32_t CollectRealtimeLights(std::vector<const LightData*>& list);

// The kit's input-light falloff, shared by reference between the real-time GI manager, the kit's
// solve and the lights: entries 0 and 1 are 0, entry 15 is 1, the rest the engine's light
// attenuation at the kit's distances. Made with one reference; the last release frees the table,
// then the object.
class RederInputLightFalloffTable final : public Enlighten::InputLightFalloffTable
{
public:
    RederInputLightFalloffTable();
    // Only Release deletes it.
    ~RederInputLightFalloffTable() override = default;
    const float* GetValues() const override { return m_Values; }
    void AddReference() override;
    void Release() override;
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

private:
    void FreeTable();

    std::atomic<int32_t> m_ReferenceCount{1};
    float* m_Values = nullptr;
};
void BuildInputLightFalloffTable(float values[16]);

// One reference to a falloff table, given back when the holder goes.
class RederInputLightFalloffTableHolder
{
public:
    RederInputLightFalloffTableHolder() = default;
    explicit RederInputLightFalloffTableHolder(RederInputLightFalloffTable* table);
    ~RederInputLightFalloffTableHolder() { Release(); }
    RederInputLightFalloffTableHolder(const RederInputLightFalloffTableHolder&) = delete;
    RederInputLightFalloffTableHolder& operator=(const RederInputLightFalloffTableHolder&) = delete;

    void Release();
    RederInputLightFalloffTable* Get() const { return m_Table; }
    // The 16 values, or null without a table.
    const float* GetValues() const { return m_Table != nullptr ? m_Table->GetValues() : nullptr; }

private:
    RederInputLightFalloffTable* m_Table = nullptr;
};
