#include <gtest/gtest.h>
#include <algorithm>
#include "engine/render/shadows/ShadowCasterDrawing.h"

namespace
{
Matrix4x4f WorldToClip()
{
    Matrix4x4f m;
    m.SetOrtho(-10, 10, -10, 10, 0, 100);  // z maps -0..-100 to -1..1
    return m;
}
}  // namespace

TEST(ShadowCasterDrawing, KeyLayout)
{
    ShadowCasterKeyInput in;
    in.shaderStateHash = 0xFFC00001u;  // only the low 22 bits count
    in.instancingKey = 0x18001;        // only the low 15 bits count
    in.subMesh = 0x102;
    in.boundsCentre = Vector3f(0, 0, -50);  // clip depth 0 -> 0, -75 -> 0.5
    uint64_t key = ShadowCasterSortKey(in, WorldToClip());
    EXPECT_EQ(key >> 40, 1u);
    EXPECT_EQ((key >> 24) & 0x7FFF, 1u);
    EXPECT_EQ((key >> 16) & 0xFF, 2u);
    EXPECT_EQ(key & 0xFFFF, 0u);
    in.boundsCentre = Vector3f(0, 0, -75);
    EXPECT_EQ(ShadowCasterSortKey(in, WorldToClip()) & 0xFFFF, uint64_t(0.5f * 16383.0f));
    in.boundsCentre = Vector3f(0, 0, -500);
    EXPECT_EQ(ShadowCasterSortKey(in, WorldToClip()) & 0xFFFF, 16383u);
    // Static batches sort by their first sub-mesh, with no sub-mesh byte.
    in.staticBatchSubMeshCount = 3;
    in.firstStaticBatchSubMesh = 777;
    key = ShadowCasterSortKey(in, WorldToClip());
    EXPECT_EQ((key >> 16) & 0xFF, 0u);
    EXPECT_EQ(key & 0xFFFF, 777u);
    in.mirrored = true;
    in.twoSided = true;
    key = ShadowCasterSortKey(in, WorldToClip());
    EXPECT_TRUE(key >> 63);
    EXPECT_TRUE((key >> 39) & 1);
    EXPECT_EQ(ShadowCasterCullMode(key), 0);
}

TEST(ShadowCasterDrawing, TwoSidedSortsLastAndMasksSelectDraws)
{
    const ShadowCasterRange ranges[] = {{0, 0, 2}, {1, 2, 3}, {2, 3, 4}};
    const uint8_t masks[] = {0b0011, 0b0010, 0b0001};
    const bool twoSided[] = {true, false, false};
    std::vector<ShadowCasterSortEntry> entries;
    auto key = [&](const ShadowCasterRange& range) {
        for (int32_t draw = range.firstDraw; draw < range.endDraw; ++draw)
        {
            ShadowCasterKeyInput in;
            in.twoSided = twoSided[range.casterIndex];
            in.shaderStateHash = uint32_t(draw);
            entries.push_back({ShadowCasterSortKey(in, WorldToClip()), uint32_t(range.casterIndex), uint32_t(draw)});
        }
    };
    CollectShadowCasterEntries(0, ranges, masks, 3, key);
    SortShadowCasterEntries(entries.data(), entries.size());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].node, 2u);
    EXPECT_EQ(entries[1].node, 0u);
    EXPECT_EQ(entries[2].node, 0u);
    EXPECT_EQ(ShadowCasterCullMode(entries[2].key), 0);
    EXPECT_EQ(ShadowCasterCullMode(entries[0].key), -1);
    entries.clear();
    CollectShadowCasterEntries(2, ranges, masks, 3, key);
    EXPECT_TRUE(entries.empty());
}

TEST(ShadowCasterDrawing, BreakReasons)
{
    auto make = [](bool twoSided, uint32_t hash, bool mirrored, uint32_t instancing, float depthZ) {
        ShadowCasterKeyInput in;
        in.twoSided = twoSided, in.shaderStateHash = hash, in.mirrored = mirrored, in.instancingKey = instancing;
        in.boundsCentre = Vector3f(0, 0, depthZ);
        return ShadowCasterSortKey(in, WorldToClip());
    };
    const uint64_t base = make(false, 5, false, 1, -60);
    struct Case
    {
        ShadowCasterDrawState current;
        ShadowCasterBreakReason reason;
    } cases[] = {
        {{make(false, 5, false, 1, -80), 0, 0}, kShadowCasterAskBatcher},  // only depth differs
        {{make(true, 5, false, 1, -60), 0, 0}, kShadowCasterBreakTwoSided},
        {{make(false, 6, false, 1, -60), 0, 0}, kShadowCasterBreakMaterial},
        {{make(false, 5, true, 1, -60), 0, 0}, kShadowCasterBreakMirror},
        {{make(false, 5, false, 2, -60), 0, 0}, kShadowCasterAskBatcher},  // instancing key sits below the head
        {{base, 7, 0}, kShadowCasterBreakState},                             // particles zero the normal bias
        {{base, 0, 0.5f}, kShadowCasterBreakState},                          // cross-fade on
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetShadowCasterBreakReason({base, 0, 0}, c.current), c.reason);
    // Back from a particle caster to a mesh caster with the same head: reason 1 again.
    EXPECT_EQ(GetShadowCasterBreakReason({base, 7, 0}, {base, 0, 0}), kShadowCasterBreakState);
}

TEST(ShadowCasterDrawing, NormalBiasIsZeroedOnlyForTrailsLinesAndParticles)
{
    const Vector4f bias(-0.1f, 1.0f, 0.02f, 0.0f);
    for (uint32_t type = 0; type < 10; ++type)
    {
        const bool zero = type >= 5 && type <= 7;
        EXPECT_EQ(ShadowCasterLightBias(bias, type).z, zero ? 0.0f : 0.02f) << type;
        EXPECT_EQ(ShadowCasterLightBias(bias, type).x, -0.1f);
    }
}
