#include <gtest/gtest.h>
#include <cstring>
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/loops/RenderLoopContext.h"

namespace
{
TEST(DeferredStencil, LayersGetBitsThreeToZeroAndAFifthOnlyCounts)
{
    // Layers 1, 4, 5, 9, 30 lit: the first four get bits 3, 2, 1, 0.
    const uint32_t mask = (1u << 1) | (1u << 4) | (1u << 5) | (1u << 9) | (1u << 30);
    const LightLayerStencilTable table = BuildLightLayerStencilTable(mask);
    EXPECT_EQ(table.count, 5);
    EXPECT_EQ(table.bits[1], 3);
    EXPECT_EQ(table.bits[4], 2);
    EXPECT_EQ(table.bits[5], 1);
    EXPECT_EQ(table.bits[9], 0);
    EXPECT_EQ(table.bits[30], -1);
    EXPECT_EQ(table.bits[0], -1);

    // G-buffer references: bit 7 always, bit 6 for unlightmapped low-probe-mode objects, the layer bit.
    struct Case
    {
        uint16_t lightmap;
        int probeMode;
        int layer;
        uint32_t reference;
    };
    const Case cases[] = {
        {kLightmapIndexNone, 1, 1, 0xC8}, {kLightmapIndexDynamicOnly, 0, 9, 0xC1}, {0, 1, 4, 0x84},
        {kLightmapIndexNone, 2, 5, 0x82}, {kLightmapIndexNone, 0, 30, 0xC0}, {3, 0, 0, 0x80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lightmap << " " << c.probeMode << " " << c.layer);
        EXPECT_EQ(GBufferStencilReference(c.lightmap, c.probeMode, c.layer, table), c.reference);
    }

    // Lights: a full mask excludes nothing; an excluded layer without a bit adds nothing.
    EXPECT_EQ(LightExcludedLayersStencil(0xFFFFFFFFu, table), 0u);
    EXPECT_EQ(LightExcludedLayersStencil(~((1u << 4) | (1u << 30)), table), 1u << 2);
    const uint32_t masks[] = {0xFFFFFFFFu, 0u, ~(1u << 5)};
    EXPECT_EQ(LayersExcludedByAnyLight(masks, 3), 1u << 5);
    EXPECT_EQ(LayersExcludedByAnyLight(nullptr, 0), 0u);
}

TEST(DeferredStencil, LightsAndTheirVolumeMarks)
{
    const DeferredStencil plain = DeferredLightStencil(0, 0, false);
    EXPECT_EQ(plain.reference, 0x80u);
    EXPECT_EQ(plain.readMask, 0x80u);
    EXPECT_EQ(plain.writeMask, 0xFFu);
    EXPECT_EQ(plain.passOp, kStencilOpKeep);
    const DeferredStencil baked = DeferredLightStencil(0x4, 1, false);
    EXPECT_EQ(baked.reference, 0xC0u);
    EXPECT_EQ(baked.readMask, 0xC4u);
    const DeferredStencil marked = DeferredLightStencil(0, 0, true);
    EXPECT_EQ(marked.reference, 0x90u);
    EXPECT_EQ(marked.readMask, 0x90u);
    EXPECT_EQ(marked.writeMask, 0x10u);
    EXPECT_EQ(marked.depthFailOp, kStencilOpZero);

    const DeferredStencil mark = LightVolumeMarkStencil(0);
    EXPECT_EQ(mark.writeMask, 0x10u);
    EXPECT_EQ(mark.depthFailOp, kStencilOpInvert);
    EXPECT_EQ(mark.compare, kStencilCompareAlways);
    EXPECT_EQ(mark.reference, 0xC0u);
    const DeferredStencil excluding = LightVolumeMarkStencil(0x3);
    EXPECT_EQ(excluding.compare, kStencilCompareNotEqual);
    EXPECT_EQ(excluding.reference, 0xC3u);
}

TEST(DeferredLights, GeometryBlendMeshAndShadowChoices)
{
    struct Case
    {
        int type;
        int lightmapMode;
        bool crossesNear, crossesFar;
        bool quad, marked, frontGreater;
    };
    const Case cases[] = {
        {kDeferredLightDirectional, 0, false, false, true, false, false}, // always a quad, never marked
        {kDeferredLightPoint, 0, true, false, false, false, true},        // holds the camera
        {kDeferredLightPoint, 0, false, false, false, true, false},
        {kDeferredLightSpot, 1, false, false, false, false, false},       // baked direct light: no mark
        {kDeferredLightSpot, 2, false, false, false, false, false},
        {kDeferredLightSpot, 0, true, true, true, false, false},
        {kDeferredLightPoint, 0, false, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.lightmapMode << " " << c.crossesNear << c.crossesFar);
        const DeferredLightGeometry geometry = ChooseDeferredLightGeometry(c.type, c.lightmapMode, c.crossesNear, c.crossesFar);
        EXPECT_EQ(geometry.asQuad, c.quad);
        EXPECT_EQ(geometry.markedVolume, c.marked);
        EXPECT_EQ(geometry.frontFacesGreater, c.frontGreater);
    }
    EXPECT_EQ(DeferredLightBlend(true).source, 1);
    EXPECT_EQ(DeferredLightBlend(true).destination, 1);
    EXPECT_EQ(DeferredLightBlend(false).source, 2);
    EXPECT_EQ(DeferredLightBlend(false).destination, 0);
    EXPECT_STREQ(PointLightVolumeMesh(0.3f), "icosphere.fbx");
    EXPECT_STREQ(PointLightVolumeMesh(0.2f), "icosahedron.fbx");
    EXPECT_EQ(DeferredShadowType(2, 1), 1);
    EXPECT_EQ(DeferredShadowType(2, 2), 2);
    EXPECT_EQ(DeferredShadowType(0, 1), 0);

    const float fade[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    float data[4];
    DeferredLightShadowData(0.75f, fade, 1, data);
    EXPECT_FLOAT_EQ(data[0], 0.25f);
    EXPECT_FLOAT_EQ(data[1], 0.2f);
    EXPECT_EQ(data[2], 0.0f);
    EXPECT_EQ(data[3], 0.0f);
    DeferredLightShadowData(0.75f, fade, 0, data);
    EXPECT_FLOAT_EQ(data[2], 0.3f);
    EXPECT_FLOAT_EQ(data[3], 0.4f);
}

TEST(DeferredGBuffer, TargetsRoutingAndJobs)
{
    EXPECT_EQ(GBufferTargetFormat(2, false), 0);
    EXPECT_EQ(GBufferTargetFormat(3, false), 0);
    EXPECT_EQ(GBufferTargetFormat(2, true), kRTFormatARGB2101010);
    EXPECT_EQ(GBufferTargetFormat(0, true), 0);
    EXPECT_EQ(GBufferTargetCount(0), 4);
    EXPECT_EQ(GBufferTargetCount(1), 5);
    EXPECT_EQ(GBufferTargetCount(2), 4);
    EXPECT_EQ(DeferredShadowMaskMode(false, 8), 0);
    EXPECT_EQ(DeferredShadowMaskMode(true, 4), 2);
    EXPECT_EQ(DeferredShadowMaskMode(true, 8), 1);
    EXPECT_EQ(DeferredEntriesPerJob(300, 1), 301);
    EXPECT_EQ(DeferredEntriesPerJob(10, 4), 128);

    struct Case
    {
        uint16_t lightmap;
        int probeMode;
        bool firstLightBaked;
        int shadowMaskMode;
        bool forward;
    };
    const Case cases[] = {
        {0, 0, true, 0, true},                         // lightmapped under a baked main light
        {kLightmapIndexNone, 2, true, 0, true},        // probe-lit under a baked main light
        {kLightmapIndexNone, 0, true, 0, false},
        {0, 0, false, 0, false},
        {kLightmapIndexDynamicOnly, 0, false, 2, true}, // any lightmap while shadow masks go forward
        {kLightmapIndexNone, 0, false, 2, false},
        {kLightmapIndexDynamicOnly, 0, true, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lightmap << " " << c.probeMode << " " << c.firstLightBaked << " " << c.shadowMaskMode);
        EXPECT_EQ(DeferredEntryGoesForward(c.lightmap, c.probeMode, c.firstLightBaked, c.shadowMaskMode), c.forward);
    }

    DeferredDrawState a;
    a.stencilReference = 0x88;
    DeferredDrawState b = a;
    EXPECT_EQ(CompareDeferredDrawState(a, b), 0);
    b.stencilReference = 0x84;
    EXPECT_EQ(CompareDeferredDrawState(a, b), 8);
    b.stencilReference = 0xC8;
    EXPECT_EQ(CompareDeferredDrawState(a, b), 1);
    b = a;
    b.lightmapIndices = 1;
    EXPECT_EQ(CompareDeferredDrawState(a, b), 14);
    b.word = 1u << 15;
    EXPECT_EQ(CompareDeferredDrawState(a, b), 5);
    b.pass = &a;
    EXPECT_EQ(CompareDeferredDrawState(a, b), 4);
}

TEST(DeferredSort, StaticBatchesFirstAndCoarseDistanceOnlyWhenAsked)
{
    RenderObjectEntry near{}, far{};
    near.sortDistance = -1.0f;
    far.sortDistance = -1000.0f;
    near.materialSortKey = 2;
    far.materialSortKey = 1;
    RenderNode nodeNear, nodeFar;
    // Without buckets the material decides; with them the nearer (top byte lower) goes first.
    EXPECT_TRUE(CompareDeferredEntries(far, nodeFar, near, nodeNear, false));
    EXPECT_TRUE(CompareDeferredEntries(near, nodeNear, far, nodeFar, true));
    // A static batch goes before everything else of its queue.
    nodeFar.rendererData.staticBatchSubMeshCount = 1;
    EXPECT_TRUE(CompareDeferredEntries(far, nodeFar, near, nodeNear, true));
    // Queue and layering key come first.
    far.renderQueue = 2001;
    EXPECT_TRUE(CompareDeferredEntries(near, nodeNear, far, nodeFar, false));

    EXPECT_TRUE(OpaqueSortUsesCoarseDistance(1, true));
    EXPECT_TRUE(OpaqueSortUsesCoarseDistance(0, false));
    EXPECT_FALSE(OpaqueSortUsesCoarseDistance(0, true));
    EXPECT_FALSE(OpaqueSortUsesCoarseDistance(2, false));
}

TEST(DeferredReflections, ProbeGeometryAndOrder)
{
    // Near 0.3, far 1000.
    const DeferredProbeGeometry spanning = ChooseDeferredProbeGeometry(-5.0f, 2000.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(spanning.asQuad);
    EXPECT_FALSE(spanning.markedVolume);
    const DeferredProbeGeometry holding = ChooseDeferredProbeGeometry(-5.0f, 10.0f, 0.3f, 1000.0f);
    EXPECT_FALSE(holding.asQuad);
    EXPECT_FALSE(holding.markedVolume);
    EXPECT_TRUE(holding.frontFacesGreater);
    const DeferredProbeGeometry inside = ChooseDeferredProbeGeometry(5.0f, 10.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(inside.markedVolume);
    EXPECT_FALSE(inside.frontFacesGreater);

    EXPECT_TRUE(CompareReflectionProbes(1, 1.0f, 2, 100.0f));
    EXPECT_TRUE(CompareReflectionProbes(1, 100.0f, 1, 1.0f)); // the larger first
    EXPECT_FALSE(CompareReflectionProbes(1, 1.0f, 1, 100.0f));
}
} // namespace

// A spot's light coordinates run from 0.5 on its axis to 1 on its cone's edge, with w the negated
// depth along the axis; a directional light's cookie plane repeats every cookie size.
TEST(DeferredLights, WorldToLightMapsTheSpotConeAndTheCookiePlane)
{
    LightData spot;
    spot.type = kLightSpot;
    spot.spotCotangent = 2.0f;
    spot.range = 10.0f;
    spot.worldToLocal.SetTranslate(Vector3f(0, 0, -1));   // the light at z = 1
    const Matrix4x4f m = DeferredWorldToLight(spot);
    auto project = [&](const Vector3f& p) {
        const Vector4f c = m.MultiplyVector4(Vector4f(p.x, p.y, p.z, 1.0f));
        return Vector3f(c.x / c.w, c.y / c.w, c.w);
    };
    const Vector3f axis = project(Vector3f(0, 0, 6));
    EXPECT_FLOAT_EQ(axis.x, 0.5f);
    EXPECT_FLOAT_EQ(axis.y, 0.5f);
    EXPECT_FLOAT_EQ(axis.z, -5.0f);
    const Vector3f edge = project(Vector3f(2.5f, 0, 6));
    EXPECT_FLOAT_EQ(edge.x, 1.0f);

    LightData sun;
    sun.type = kLightDirectional;
    sun.cookieSize = 4.0f;
    const Vector4f cookie = DeferredWorldToLight(sun).MultiplyVector4(Vector4f(2, -2, 7, 1));
    EXPECT_FLOAT_EQ(cookie.x, 1.0f);
    EXPECT_FLOAT_EQ(cookie.y, 0.0f);
}

// The unit meshes reach a point light's range in every direction and a spot's range along its
// axis, range / cotangent across.
TEST(DeferredLights, VolumeMatricesScaleTheUnitMeshesToTheLight)
{
    LightData point;
    point.type = kLightPoint;
    point.range = 3.0f;
    point.localToWorld.SetTranslate(Vector3f(1, 2, 3));
    const Vector3f side = LightVolumeMatrix(point).MultiplyPoint3(Vector3f(0, 1, 0));
    EXPECT_FLOAT_EQ(side.y, 5.0f);

    LightData spot;
    spot.type = kLightSpot;
    spot.range = 8.0f;
    spot.spotCotangent = 2.0f;
    spot.localToWorld.SetTranslate(Vector3f(0, 0, -1));
    const Vector3f corner = LightVolumeMatrix(spot).MultiplyPoint3(Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(corner.x, 4.0f);
    EXPECT_FLOAT_EQ(corner.y, 4.0f);
    EXPECT_FLOAT_EQ(corner.z, 7.0f);
}
