#include <gtest/gtest.h>
#include "engine/core/memory/Memory.h"
#include <algorithm>
#include "engine/core/memory/Memory.h"
#include "engine/render/gi/GILights.h"
#include "engine/render/lighting/LightData.h"

TEST(GILightRecords, SpotAnglesAreSentInRadiansWithTheirInnerAngle)
{
    LightData spot;
    spot.type = kLightSpot;
    spot.spotAngle = 60.0f;
    const GILightRecord record = FillGILightRecord(spot);
    EXPECT_NEAR(record.spotAngle, 1.0471976f, 1e-6f);
    EXPECT_NEAR(record.innerAngle, 0.78669f, 1e-5f);

    LightData point;
    point.localToWorld.Get(2, 2) = -1.0f;
    const GILightRecord pointRecord = FillGILightRecord(point);
    EXPECT_EQ(pointRecord.spotAngle, 0.0f);
    EXPECT_EQ(pointRecord.direction[2], 0.0f);   // points have no direction
}

TEST(GILightRecords, ColoursAreLinearAndScaledByIntensity)
{
    LightData light;
    light.color = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    light.intensity = 1.0f;
    const GILightRecord record = FillGILightRecord(light);
    EXPECT_NEAR(record.colour[0], 0.21404f, 1e-5f);
    EXPECT_EQ(record.colour[2], 1.0f);
    EXPECT_EQ(record.colour[3], 1.0f);
    light.intensity = 2.0f;
    light.bounceIntensity = 0.5f;
    EXPECT_NEAR(FillGILightRecord(light).colour[0], 0.21404f, 1e-5f);
}

TEST(GILightRecords, TheKeyChangesWithEveryPropertyTheSolveUses)
{
    LightData base;
    const Hash128 key = ComputeGILightKey(base);
    EXPECT_EQ(ComputeGILightKey(LightData(base)), key);
    const auto changed = [&](void (*change)(LightData&)) {
        LightData light(base);
        change(light);
        return !(ComputeGILightKey(light) == key);
    };
    EXPECT_TRUE(changed([](LightData& l) { l.intensity = 2.0f; }));
    EXPECT_TRUE(changed([](LightData& l) { l.color.g = 0.5f; }));
    EXPECT_TRUE(changed([](LightData& l) { l.range = 3.0f; }));
    EXPECT_TRUE(changed([](LightData& l) { l.shadowType = 1; }));
    EXPECT_TRUE(changed([](LightData& l) { l.colorTemperature = 3000.0f; }));
    EXPECT_TRUE(changed([](LightData& l) { l.bounceIntensity = 0.5f; }));
    EXPECT_TRUE(changed([](LightData& l) { l.localToWorld.Get(0, 3) = 1.0f; }));
    EXPECT_TRUE(changed([](LightData& l) { l.bakingOutput.isBaked = true, l.bakingOutput.lightmapBakeType = 1; }));
    EXPECT_FALSE(changed([](LightData& l) { l.localToWorld.Get(0, 3) = 0.0001f; }));   // below the rounding
}

// Shared by reference: each holder's release drops one, the last destroys the table.
TEST(GILights, AFalloffTableLivesUntilItsLastHolderReleasesIt)
{
    auto* table = REDER_NEW(RederInputLightFalloffTable, kMemGI)();
    EXPECT_EQ(table->GetReferenceCount(), 1);
    table->AddReference();
    table->Release();
    EXPECT_EQ(table->GetReferenceCount(), 1);
    table->Release();
}

TEST(GILights, InputLightFalloffTableRisesFromZeroToOne)
{
    RederInputLightFalloffTable* table = REDER_NEW(RederInputLightFalloffTable, kMemGI)();
    const float* values = table->GetValues();
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_EQ(values[1], 0.0f);
    EXPECT_FLOAT_EQ(values[2], 1.0f / (1.0f + 25.0f * 0.68138516f * 0.68138516f));
    EXPECT_FLOAT_EQ(values[14], 1.0f / (1.0f + 25.0f * 0.07142857f * 0.07142857f));
    EXPECT_EQ(values[15], 1.0f);
    for (int i = 3; i <= 15; ++i)
        EXPECT_GT(values[i], values[i - 1]) << i;

    // Each holder keeps one reference; the table outlives its maker while a holder has it.
    {
        RederInputLightFalloffTableHolder holder(table);
        EXPECT_EQ(table->GetReferenceCount(), 2);
        table->Release();
        EXPECT_EQ(table->GetReferenceCount(), 1);
        EXPECT_EQ(holder.GetValues()[15], 1.0f);
    }
}

TEST(GILights, DiffingTwoSetsGivesTheKitsExtraKeysAndTheWantedNewRecords)
{
    auto setOf = [](std::initializer_list<uint8_t> keys) {
        GILightSet set;
        for (uint8_t k : keys)
        {
            GILightRecord record{};
            record.key.bytes[0] = k;
            set.emplace(record.key, record);
        }
        return set;
    };
    const GILightSet kit = setOf({1, 2, 4, 6});
    const GILightSet wanted = setOf({2, 3, 6, 7});
    const GILightSetDiff diff = DiffLightSets(kit, wanted);
    std::vector<int> removed, added;
    for (const Hash128& key : diff.removed)
        removed.push_back(key.bytes[0]);
    for (const GILightRecord* record : diff.added)
        added.push_back(record->key.bytes[0]);
    EXPECT_EQ((std::vector<int>{1, 4}), removed);
    EXPECT_EQ((std::vector<int>{3, 7}), added);
    EXPECT_TRUE(DiffLightSets(kit, kit).removed.empty());
    EXPECT_TRUE(DiffLightSets(kit, kit).added.empty());
}

// Which of the light manager's lights each mode keeps (no render pipeline answers here, so mixed
// lights count as real-time).
TEST(GILights, CollectLightsKeepsLightsByEffectiveBakeType)
{
    struct Case { LightType type; int32_t bakeType; float intensity; bool realtime, notRealtime; };
    const Case cases[] = {
        {kLightPoint, 4, 1.0f, true, false},
        {kLightPoint, 4, 0.0f, false, false},   // dark: only when intensity is not asked for
        {kLightSpot, 2, 1.0f, false, true},
        {kLightDirectional, 1, 1.0f, false, false},   // mixed without pipeline support: real-time
        {kLightRectangle, 4, 1.0f, true, true},        // area lights are baked whatever they say
    };
    std::vector<LightData*> lights;
    for (const Case& c : cases)
    {
        LightData* light = new LightData();
        light->type = c.type;
        light->lightmappingMode = c.bakeType;
        light->intensity = c.intensity;
        GetLightManager()->AddLight(light);
        lights.push_back(light);
        light->Release();
    }
    std::vector<const LightData*> realtime, notRealtime, all;
    EXPECT_EQ(CollectRealtimeLights(realtime), 2);
    EXPECT_EQ(CollectLights(notRealtime, 1, true), 2);
    EXPECT_EQ(CollectLights(all, 2, false), 5);
    for (size_t i = 0; i < lights.size(); ++i)
    {
        EXPECT_EQ(std::count(realtime.begin(), realtime.end(), lights[i]) == 1, cases[i].realtime) << i;
        EXPECT_EQ(std::count(notRealtime.begin(), notRealtime.end(), lights[i]) == 1, cases[i].notRealtime) << i;
    }
    GetLightManager()->Clear();
}
