#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/render/scenelighting/MemorylessDepth.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "gtest/gtest.h"

namespace
{
// Probes 0..2 on the unit axes, 3 at the origin, 4 at (1, 1, 1). Cell 0 is the corner tetrahedron;
// cell 1 either the inner tetrahedron beyond its slanted face or an outer cell extruding that face
// along (1, 1, 1).
LightProbeTetrahedralization TwoCells(bool outer, int32_t outerKind = -2, bool tripleRoot = false)
{
    LightProbeTetrahedralization data;
    data.positions = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(1, 1, 1)};
    const float k = 1.0f / std::sqrt(3.0f);
    data.hullRays = {Vector3f(k, k, k), Vector3f(k, k, k), Vector3f(k, k, k), Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    Tetrahedron corner;
    corner.indices[0] = 0, corner.indices[1] = 1, corner.indices[2] = 2, corner.indices[3] = 3;
    corner.neighbours[3] = 1;
    const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::copy(identity, identity + 12, corner.matrix);
    Tetrahedron beyond;
    beyond.neighbours[3] = 0;
    if (!outer)
    {
        beyond.indices[0] = 0, beyond.indices[1] = 1, beyond.indices[2] = 2, beyond.indices[3] = 4;
        const float inverse[12] = {0.5f, -0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, -0.5f, 0.5f, 0, 0, 0};
        std::copy(inverse, inverse + 12, beyond.matrix);
    }
    else
    {
        // Face order with its normal pointing into the hull.
        beyond.indices[0] = 0, beyond.indices[1] = 2, beyond.indices[2] = 1, beyond.indices[3] = outerKind;
        if (outerKind == -1)
        {
            // t^3 + c = 0 with the root the quadratic's t at (1, 1, 1).
            const float t = 2.0f * k;
            const float cubic[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -t * t * t};
            std::copy(cubic, cubic + 12, beyond.matrix);
            if (tripleRoot)
            {
                // (t - t0)^3: the one-root and three-root forms meet.
                beyond.matrix[9] = -3.0f * t, beyond.matrix[10] = 3.0f * t * t;
            }
        }
        else
        {
            // 0 t^2 + 1 t + c: t = (x + y + z - 1) / sqrt(3), the extrusion reaching the position.
            const float linear[12] = {0, 0, -k, 0, 0, -k, 0, 0, -k, 0, 1, k};
            std::copy(linear, linear + 12, beyond.matrix);
        }
    }
    data.tetrahedra = {corner, beyond};
    return data;
}

void ExpectWeights(const Vector4f& w, const Vector4f& expected)
{
    EXPECT_NEAR(w.x, expected.x, 1e-5f);
    EXPECT_NEAR(w.y, expected.y, 1e-5f);
    EXPECT_NEAR(w.z, expected.z, 1e-5f);
    EXPECT_NEAR(w.w, expected.w, 1e-5f);
}
} // namespace

TEST(LightProbeLookupTest, WalkFindsTheCellAndRemembersIt)
{
    const LightProbeTetrahedralization data = TwoCells(false);
    ASSERT_TRUE(data.IsValid());
    for (int32_t start : {-1, 0, 2, 99})
    {
        int32_t index = start;
        const Vector4f w = FindTetrahedron(data, Vector3f(0.1f, 0.2f, 0.3f), index);
        EXPECT_EQ(index, 0) << start;
        ExpectWeights(w, Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
        EXPECT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-6f);
    }
    int32_t index = 0;
    ExpectWeights(FindTetrahedron(data, Vector3f(0.6f, 0.6f, 0.6f), index), Vector4f(0.2f, 0.2f, 0.2f, 0.4f));
    EXPECT_EQ(index, 1);
    // The next search starts where this one ended.
    ExpectWeights(FindTetrahedron(data, Vector3f(0.6f, 0.6f, 0.6f), index), Vector4f(0.2f, 0.2f, 0.2f, 0.4f));
    EXPECT_EQ(index, 1);
}

TEST(LightProbeLookupTest, OutsideTheHullLandsInAnOuterCell)
{
    for (int32_t kind : {-2, -1})
    {
        const LightProbeTetrahedralization data = TwoCells(true, kind);
        int32_t index = 0;
        const Vector4f w = FindTetrahedron(data, Vector3f(1, 1, 1), index);
        EXPECT_EQ(index, 1) << kind;
        const float third = 1.0f / 3.0f;
        ExpectWeights(w, Vector4f(third, third, third, 0.0f));
    }
    {
        const LightProbeTetrahedralization tripled = TwoCells(true, -1, true);
        int32_t index = 0;
        const Vector4f w = FindTetrahedron(tripled, Vector3f(1, 1, 1), index);
        EXPECT_EQ(index, 1);
        EXPECT_NEAR(w.x, 1.0f / 3.0f, 1e-2f); // a triple root moves by the cube root of the rounding
        EXPECT_EQ(w.w, 0.0f);
    }
    // Inside the hull the outer cell sends the walk back across its face.
    const LightProbeTetrahedralization data = TwoCells(true);
    int32_t index = 1;
    FindTetrahedron(data, Vector3f(0.1f, 0.1f, 0.1f), index);
    EXPECT_EQ(index, 0);
}

TEST(LightProbeLookupTest, BrokenTetrahedralizationsCountAsNoProbes)
{
    const struct
    {
        const char* name;
        void (*spoil)(LightProbeTetrahedralization&);
    } cases[] = {
        {"neighbour", [](LightProbeTetrahedralization& d) { d.tetrahedra[0].neighbours[3] = 7; }},
        {"probe index", [](LightProbeTetrahedralization& d) { d.tetrahedra[1].indices[3] = 5; }},
        {"hull rays", [](LightProbeTetrahedralization& d) { d.hullRays.pop_back(); }},
    };
    for (const auto& c : cases)
    {
        LightProbeTetrahedralization data = TwoCells(false);
        c.spoil(data);
        EXPECT_FALSE(data.IsValid()) << c.name;
        LightProbes& probes = *NewObject<LightProbes>();
        LogCapture log;
        probes.SetData(data, {});
        EXPECT_EQ(probes.GetProbeCount(), 0) << c.name;
        EXPECT_EQ(log.Count(), 1u) << c.name;
        DestroyObject(&probes);
    }
    // The walk itself stops at a neighbour outside the array.
    LightProbeTetrahedralization data = TwoCells(false);
    data.tetrahedra[0].neighbours[3] = 7;
    int32_t index = 0;
    FindTetrahedron(data, Vector3f(0.6f, 0.6f, 0.6f), index);
    EXPECT_EQ(index, 0);
}

TEST(LightProbeLookupTest, ProbeSetMapKeepsTheFirstOfEqualHashes)
{
    Hash128 a, b, missing;
    a.bytes[0] = 1;
    b.bytes[8] = 1;
    missing.bytes[3] = 9;
    ProbeSetIndexMap map;
    map.Rebuild({{b, 10, 4}, {a, 20, 2}, {b, 30, 1}});
    EXPECT_EQ(map.FindOffset(a), 20);
    EXPECT_EQ(map.FindOffset(b), 10);
    EXPECT_EQ(map.FindOffset(missing), -1);
}

TEST(TriangleBarycentricTest, VerticesAndCentroidInEveryProjectionPlane)
{
    const Vector3f triangles[3][3] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}, // normal along x
        {Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0)}, // along y
        {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0.2f)}, // mostly z
    };
    for (const auto& t : triangles)
    {
        const Vector3f atP1 = TriangleBarycentric(t[0], t[1], t[2], t[1]);
        EXPECT_NEAR(atP1.x, 0.0f, 1e-6f);
        EXPECT_NEAR(atP1.y, 1.0f, 1e-6f);
        EXPECT_NEAR(atP1.z, 0.0f, 1e-6f);
        const Vector3f centroid = TriangleBarycentric(t[0], t[1], t[2], (t[0] + t[1] + t[2]) * (1.0f / 3.0f));
        EXPECT_NEAR(centroid.x, 1.0f / 3.0f, 1e-6f);
        EXPECT_NEAR(centroid.y, 1.0f / 3.0f, 1e-6f);
        EXPECT_NEAR(centroid.z, 1.0f / 3.0f, 1e-6f);
    }
}

TEST(MemorylessDepthTest, AutomaticModeFollowsTheFlagUntilTheNextSceneUnload)
{
    InitializeMemorylessDepthAutoFlag();
    EXPECT_TRUE(UseMemorylessDepth(kMemorylessDepthAutomatic));
    SetMemorylessDepthAutoFlag(0); // a grab met a memoryless depth buffer
    EXPECT_FALSE(UseMemorylessDepth(kMemorylessDepthAutomatic));
    EXPECT_TRUE(UseMemorylessDepth(kMemorylessDepthAlways));
    EXPECT_FALSE(UseMemorylessDepth(kMemorylessDepthNever));
    GetGlobalCallbacks().sceneUnloaded.InvokeCallbacks(4);
    EXPECT_TRUE(UseMemorylessDepth(kMemorylessDepthAutomatic));
    // One flag with the host's surface set-up: its grab clears it, the unload sets it again.
    ClearAutomaticMemorylessDepth();
    EXPECT_FALSE(UseMemorylessDepth(kMemorylessDepthAutomatic));
    GetGlobalCallbacks().sceneUnloaded.InvokeCallbacks(4);
    EXPECT_TRUE(GetAutomaticMemorylessDepth());
    CleanupMemorylessDepthAutoFlag();
    SetMemorylessDepthAutoFlag(0);
    GetGlobalCallbacks().sceneUnloaded.InvokeCallbacks(5); // no longer hooked
    EXPECT_EQ(GetMemorylessDepthAutoFlag(), 0);
    SetMemorylessDepthAutoFlag(1);
}

namespace
{
int s_ProbesChanged = 0;
void CountProbesChanged(void*)
{
    ++s_ProbesChanged;
}
} // namespace

TEST(LightProbeLookupTest, RealtimeCoefficientsMustMatchTheProbeCount)
{
    LightProbes& probes = *NewObject<LightProbes>();
    probes.SetData(TwoCells(false), dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    LightProbes::Coefficients fitting(kMemTempAlloc), short_(kMemTempAlloc);
    fitting.resize_initialized(5);
    short_.resize_initialized(4);
    s_ProbesChanged = 0;
    GetLightProbesChangedCallbacks().RegisterCallback(&CountProbesChanged);
    probes.SetRealtimeCoefficients(&short_);
    EXPECT_EQ(probes.GetRealtimeCoefficients(), nullptr);
    EXPECT_EQ(s_ProbesChanged, 0);
    probes.SetRealtimeCoefficients(&fitting);
    EXPECT_EQ(probes.GetRealtimeCoefficients(), &fitting);
    EXPECT_EQ(s_ProbesChanged, 1);
    // New probe data of another count drops the output that no longer fits.
    LightProbeTetrahedralization fewer = TwoCells(false);
    fewer.positions.pop_back();
    fewer.hullRays.pop_back();
    fewer.tetrahedra.pop_back();
    fewer.tetrahedra[0].neighbours[3] = -1;
    probes.SetData(fewer, dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    EXPECT_EQ(probes.GetRealtimeCoefficients(), nullptr);
    EXPECT_EQ(s_ProbesChanged, 2);
    probes.SetRealtimeCoefficients(nullptr);
    EXPECT_EQ(s_ProbesChanged, 3);
    GetLightProbesChangedCallbacks().UnregisterCallback(&CountProbesChanged);
    DestroyObject(&probes);
}

TEST(LightProbeLookupTest, CurrentProbesAreTheActiveSettingsAttachedSet)
{
    EXPECT_EQ(GetCurrentLightProbes(), nullptr);
    LightmapSettings* settings = NewObject<LightmapSettings>(kMemDefault);
    SetGameManagerByIndex(kManagerLightmapSettings, settings);
    EXPECT_EQ(GetCurrentLightProbes(), nullptr);
    EXPECT_FALSE(settings->HasLightProbes());
    LightProbes& probes = *NewObject<LightProbes>();
    probes.SetData(TwoCells(false), dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    settings->SetLightProbes(&probes);
    EXPECT_EQ(GetCurrentLightProbes(), &probes);
    EXPECT_TRUE(settings->HasLightProbes());
    EXPECT_TRUE(settings->HasLightProbeData());
    SetGameManagerByIndex(kManagerLightmapSettings, nullptr);
    DestroyObject(settings);
    DestroyObject(&probes);
}

TEST(LightProbeLookupTest, TheSettingsFollowTheSetByInstanceID)
{
    LightmapSettings* settings = NewObject<LightmapSettings>(kMemDefault);
    LightProbes* probes = NewObject<LightProbes>();
    probes->SetData(TwoCells(false), dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    settings->SetLightProbes(probes);
    EXPECT_EQ(settings->GetLightProbesInstanceID(), probes->GetInstanceID());
    DestroyObject(probes);
    EXPECT_EQ(settings->GetLightProbes(), nullptr) << "a destroyed set is not reached through a stale pointer";
    EXPECT_FALSE(settings->HasLightProbes());
    settings->SetLightProbes(nullptr);
    EXPECT_EQ(settings->GetLightProbesInstanceID(), 0);
    DestroyObject(settings);
}

namespace
{
Hash128 SetHash(uint8_t first)
{
    Hash128 hash;
    hash.bytes[0] = first;
    return hash;
}

SphericalHarmonicsL2 Constant(float red)
{
    SphericalHarmonicsL2 sh;
    sh.sh[0] = red;
    return sh;
}

LightProbes* ReadBack(const dynamic_array<uint8_t>& bytes)
{
    LightProbes* copy = NewObject<LightProbes>();
    EXPECT_TRUE(ReadBinaryBytes(*copy, bytes));
    copy->AwakeAfterLoad(kAwakeAfterLoad);
    return copy;
}
} // namespace

TEST(LightProbeLookupTest, TheStoredFormKeepsCellsBakedLightingAndProbeSets)
{
    LightProbes* probes = NewObject<LightProbes>();
    probes->SetName("Probes");
    dynamic_array<ProbeSetIndex> sets(kMemTempAlloc);
    sets.push_back(ProbeSetIndex{SetHash(7), 1, 3});
    probes->SetData(TwoCells(true, -1), sets);
    LightProbes::Coefficients baked(kMemTempAlloc);
    for (int i = 0; i < probes->GetProbeCount(); ++i)
        baked.push_back(Constant(float(i) + 0.5f));
    ASSERT_TRUE(probes->SetBakedCoefficients(baked));
    baked.pop_back();
    EXPECT_FALSE(probes->SetBakedCoefficients(baked)) << "one set per probe";

    LightProbes* copy = ReadBack(WriteBinaryBytes(*probes));
    EXPECT_STREQ(copy->GetName(), "Probes");
    ASSERT_EQ(copy->GetProbeCount(), probes->GetProbeCount());
    const LightProbeTetrahedralization& a = probes->GetTetrahedralization();
    const LightProbeTetrahedralization& b = copy->GetTetrahedralization();
    ASSERT_EQ(a.tetrahedra.size(), b.tetrahedra.size());
    for (size_t i = 0; i < a.tetrahedra.size(); ++i)
    {
        EXPECT_TRUE(std::equal(a.tetrahedra[i].indices, a.tetrahedra[i].indices + 4, b.tetrahedra[i].indices)) << i;
        EXPECT_TRUE(std::equal(a.tetrahedra[i].neighbours, a.tetrahedra[i].neighbours + 4, b.tetrahedra[i].neighbours)) << i;
        EXPECT_TRUE(std::equal(a.tetrahedra[i].matrix, a.tetrahedra[i].matrix + 12, b.tetrahedra[i].matrix)) << i;
    }
    EXPECT_EQ(b.positions[2], a.positions[2]);
    EXPECT_EQ(b.hullRays[1], a.hullRays[1]);
    ASSERT_EQ(copy->GetBakedCoefficients().size(), size_t(copy->GetProbeCount()));
    EXPECT_EQ(copy->GetBakedCoefficients()[3].sh[0], 3.5f);
    EXPECT_EQ(copy->GetProbeSetIndexMap().FindOffset(SetHash(7)), 1);
    DestroyObject(copy);
    DestroyObject(probes);
}

// The setters refuse both faults, so the stored bytes are spoiled by hand; each offset is checked
// against the value it should hold first.
TEST(LightProbeLookupTest, AStoredSetThatDoesNotHoldTogetherLoadsAsNoProbes)
{
    LightProbes* probes = NewObject<LightProbes>();
    const LightProbeTetrahedralization cells = TwoCells(false);
    probes->SetData(cells, dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    LightProbes::Coefficients baked(kMemTempAlloc);
    baked.resize_initialized(size_t(probes->GetProbeCount()), Constant(1.0f));
    probes->SetBakedCoefficients(baked);
    const dynamic_array<uint8_t> stored = WriteBinaryBytes(*probes);
    DestroyObject(probes);
    const size_t probeCount = cells.positions.size();

    // The first cell's second index: after the empty name (4), the positions (4 + 12 each) and the
    // cell count (4), 4 bytes into the cell.
    dynamic_array<uint8_t> outside = stored;
    const size_t indexOffset = 4 + 4 + 12 * probeCount + 4 + 4;
    int32_t value = 0;
    std::memcpy(&value, outside.data() + indexOffset, 4);
    ASSERT_EQ(value, cells.tetrahedra[0].indices[1]);
    value = 99;
    std::memcpy(outside.data() + indexOffset, &value, 4);

    // One baked set fewer than probes: the count says so and the last set's 108 bytes go.
    dynamic_array<uint8_t> shortBaked = stored;
    const size_t setsEnd = shortBaked.size() - 4; // the empty probe-set array
    const size_t countOffset = setsEnd - 108 * probeCount - 4;
    std::memcpy(&value, shortBaked.data() + countOffset, 4);
    ASSERT_EQ(value, int32_t(probeCount));
    value = int32_t(probeCount) - 1;
    std::memcpy(shortBaked.data() + countOffset, &value, 4);
    shortBaked.erase(shortBaked.begin() + (setsEnd - 108), shortBaked.begin() + setsEnd);

    for (const dynamic_array<uint8_t>* bytes : {&outside, &shortBaked})
    {
        LogCapture log;
        LightProbes* copy = ReadBack(*bytes);
        EXPECT_EQ(copy->GetProbeCount(), 0);
        EXPECT_TRUE(copy->GetBakedCoefficients().empty());
        EXPECT_EQ(log.Count(), 1u);
        DestroyObject(copy);
    }
}
