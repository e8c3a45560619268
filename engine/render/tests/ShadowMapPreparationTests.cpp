#include <gtest/gtest.h>
#include <cmath>
#include "engine/render/shadows/ShadowMapPreparation.h"

namespace
{
// A perspective camera at (0, 2, 0) looking down -z, far 1000, 1920 x 1080 pixels.
ShadowCullData MakeCamera(bool orthographic = false)
{
    ShadowCullData cull;
    Matrix4x4f projection;
    if (orthographic)
        projection.SetOrtho(-10.0f, 10.0f, -5.0f, 5.0f, 0.3f, 1000.0f);
    else
        projection.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    cull.cameraToWorld.SetTranslate(Vector3f(0.0f, 2.0f, 0.0f));
    Matrix4x4f inverseProjection;
    Matrix4x4f::Invert(projection, inverseProjection);
    cull.clipToWorld = cull.cameraToWorld * inverseProjection;
    cull.viewportWidth = 1920.0f;
    cull.viewportHeight = 1080.0f;
    cull.orthographic = orthographic;
    cull.cameraNear = 0.3f;
    cull.cameraFar = 1000.0f;
    cull.fieldOfView = 60.0f;
    return cull;
}

struct Fixture
{
    ShadowCullData cull = MakeCamera();
    LightData* light = new LightData();
    ShadowMapRequest request;

    explicit Fixture(LightType type = kLightDirectional)
    {
        light->type = type;
        light->shadowType = 1;
        if (type == kLightDirectional)
        {
            // Pointing down and a little forward.
            Vector3f forward = Normalize(Vector3f(0.0f, -1.0f, -0.3f));
            Vector3f right(1.0f, 0.0f, 0.0f);
            Vector3f up = Cross(forward, right);
            light->localToWorld.SetPositionAndBasis(Vector3f(0.0f, 0.0f, 0.0f), right, up, forward);
            Matrix4x4f::InvertAffine(light->localToWorld, light->worldToLocal);
        }
        request.cullData = &cull;
        request.light = light;
        request.receiverBounds = MinMaxAABB(Vector3f(-60.0f, -1.0f, -120.0f), Vector3f(60.0f, 1.0f, 0.0f));
        request.receiverBoxes.push_back(AABB(Vector3f(0.0f, 0.0f, -60.0f), Vector3f(60.0f, 1.0f, 60.0f)));
        for (int i = 0; i < 8; ++i)
            request.casterBoxes.push_back(AABB(Vector3f(float(i) * 3.0f - 12.0f, 1.0f, -5.0f - float(i) * 6.0f), Vector3f(0.5f, 1.0f, 0.5f)));
    }
    ~Fixture() { light->Release(); }

    ShadowMapJobHeader* Prepare()
    {
        ShadowMapJobHeader* header = PrepareShadowMaps(request);
        if (header)
            SyncFence(header->fence);
        return header;
    }
};

struct HeaderRef
{
    ShadowMapJobHeader* header;
    ~HeaderRef()
    {
        if (header)
            header->Release();
    }
    ShadowMapJobHeader* operator->() const { return header; }
};

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
class ShadowMapPreparation : public testing::Test
{
protected:
    void SetUp() override { InitializeJobQueuesWithWorkers(1); }
    void TearDown() override
    {
        StopJobQueueWorkers();
        ShutdownJobQueues();
    }
};

TEST_F(ShadowMapPreparation, EmptyReceiverBoundsOrNothingToDrawGiveNoHeader)
{
    Fixture f;
    f.request.receiverBounds = MinMaxAABB();
    EXPECT_EQ(PrepareShadowMaps(f.request), nullptr);
    Fixture g;
    g.request.casterBoxes.clear();
    g.request.receiverBoxes.clear();
    EXPECT_EQ(PrepareShadowMaps(g.request), nullptr);
    EXPECT_EQ(g.light->refCount.load(), 1);
}

// Close fit clips each cascade's slice to the receiver bounds: cascades whose slice misses every
// receiver are invalid and draw nothing.
TEST_F(ShadowMapPreparation, CloseFitCascadesPastTheReceiversAreInvalid)
{
    Fixture f;
    f.request.quality.useCascadedShadowMaps = true;
    f.request.quality.shadowCascades = 4;
    f.request.quality.shadowProjection = 0;
    f.request.quality.shadowDistance = 150.0f;
    // Receivers only in the first ten metres in front of the camera.
    f.request.receiverBounds = MinMaxAABB(Vector3f(-3.0f, -1.0f, -8.0f), Vector3f(3.0f, 1.0f, -1.0f));
    f.request.receiverBoxes = {f.request.receiverBounds.ToAABB()};
    f.request.casterBoxes = {AABB(Vector3f(0.0f, 1.0f, -4.0f), Vector3f(0.5f, 0.5f, 0.5f))};
    HeaderRef h{f.Prepare()};
    ASSERT_NE(h.header, nullptr);
    // One block of the frame's job memory, freed with that label by the last release.
    EXPECT_EQ(h->memLabel, kMemTempJobAlloc);
    ASSERT_EQ(h->cascadeCount, 4);
    EXPECT_TRUE(h->splits[0].valid);
    EXPECT_FALSE(h->splits[2].valid);
    EXPECT_FALSE(h->splits[3].valid);
}

TEST_F(ShadowMapPreparation, MapSizes)
{
    ShadowDeviceCaps caps;
    caps.maxRenderTextureSize = 8192;
    // Directional, 1920 x 1080, "shadowResolution" 2: P(7296) >> 1 = 4096, then the memory table.
    caps.videoMemoryMB = 512;
    EXPECT_EQ(CalculateShadowMapSize(caps, 1920, 1080, kLightDirectional, 1, 1, ShadowResolutionShift(2), 0), 2048);
    caps.videoMemoryMB = 256;
    EXPECT_EQ(CalculateShadowMapSize(caps, 1920, 1080, kLightDirectional, 1, 1, ShadowResolutionShift(2), 0), 1024);
    // A custom resolution rounds up and is only held back by the device.
    EXPECT_EQ(CalculateShadowMapSize(caps, 1920, 1080, kLightDirectional, 1, 1, 1, 3000), 4096);
    caps.maxRenderTextureSize = 2048;
    EXPECT_EQ(CalculateShadowMapSize(caps, 1920, 1080, kLightSpot, 1, 1, 1, 3000), 2048);
    // Tiny lights keep the minimum; area kinds get 128.
    EXPECT_EQ(CalculateShadowMapSize(caps, 1920, 1080, kLightSpot, 0.001f, 0.001f, 3, 0), 16);
    EXPECT_EQ(CalculateShadowMapSize(caps, 1920, 1080, kLightDirectional, 1, 1, 3, 0), 1024);
    EXPECT_EQ(CalculateShadowMapSize(caps, 1920, 1080, kLightRectangle, 1, 1, 0, 0), 128);
    // Stored settings above 3 no longer shift the wrong way.
    EXPECT_EQ(ShadowResolutionShift(5), 0);
    EXPECT_EQ(ShadowResolutionShift(-1), 3);
}

TEST_F(ShadowMapPreparation, CascadeLayouts)
{
    struct Case
    {
        int cascades;
        bool tierCascades;
        bool orthographic;
        int width, height, tileWidth, tileHeight, splits;
    } cases[] = {
        {4, true, false, 2048, 2048, 1024, 1024, 4},
        {2, true, false, 2048, 1024, 1024, 1024, 2},
        {4, false, false, 2048, 2048, 2048, 2048, 1},
        {4, true, true, 2048, 2048, 2048, 2048, 1},
    };
    for (const Case& c : cases)
    {
        Fixture f;
        f.cull = MakeCamera(c.orthographic);
        f.request.quality.shadowCascades = c.cascades;
        f.request.quality.useCascadedShadowMaps = c.tierCascades;
        HeaderRef h{f.Prepare()};
        ASSERT_NE(h.header, nullptr);
        EXPECT_EQ(h->width, c.width) << c.cascades;
        EXPECT_EQ(h->height, c.height);
        EXPECT_EQ(h->tileWidth, c.tileWidth);
        EXPECT_EQ(h->tileHeight, c.tileHeight);
        EXPECT_EQ(h->splitCount, c.splits);
        EXPECT_EQ(h->format, kShadowMapFormatNative);
    }
}

TEST_F(ShadowMapPreparation, SplitDistances)
{
    float d[5], fr[5];
    CalculateShadowSplitDistances(1, 0.3f, 50.0f, 0.33f, Vector3f(0.1f, 0.25f, 0.5f), d, fr);
    const float one[5] = {0.3f, 50.0f, 50.5f, 51.005f, 51.51505f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(d[i], one[i], 1e-4f);
    EXPECT_NEAR(fr[4], 1.030301f, 1e-5f);
    CalculateShadowSplitDistances(4, 0.3f, 50.0f, 0.33f, Vector3f(0.1f, 0.25f, 0.5f), d, fr);
    const float four[5] = {0.3f, 5.27f, 12.725f, 25.15f, 50.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(d[i], four[i], 1e-4f);
}

TEST_F(ShadowMapPreparation, PointLightFormats)
{
    struct Case
    {
        bool pointShadows, nativeCube, colorDepth, rgba8;
        bool floats[3];
        ShadowMapFormat format;
    } cases[] = {
        {true, true, false, true, {true, true, true}, kShadowMapFormatNative},
        {true, false, true, true, {true, true, true}, kShadowMapFormatARGB32},
        {true, false, true, false, {true, true, true}, kShadowMapFormatNone},
        {true, false, false, true, {true, true, true}, kShadowMapFormatRFloat},
        {true, false, false, true, {false, true, true}, kShadowMapFormatRGFloat},
        {true, false, false, true, {false, false, true}, kShadowMapFormatRHalf},
        {true, false, false, true, {false, false, false}, kShadowMapFormatNone},
        {false, true, false, true, {true, true, true}, kShadowMapFormatNone},
    };
    for (const Case& c : cases)
    {
        Fixture f(kLightPoint);
        f.request.caps.pointLightShadows = c.pointShadows;
        f.request.caps.nativeCubeShadowMaps = c.nativeCube;
        f.request.caps.colorEncodedDepth = c.colorDepth;
        f.request.caps.rgba8Renderable = c.rgba8;
        for (int i = 0; i < 3; ++i)
            f.request.caps.floatRenderable[i] = c.floats[i];
        HeaderRef h{f.Prepare()};
        if (c.format == kShadowMapFormatNone)
        {
            EXPECT_EQ(h.header, nullptr);
            continue;
        }
        ASSERT_NE(h.header, nullptr);
        EXPECT_EQ(h->format, c.format);
        EXPECT_TRUE(h->cube);
        EXPECT_EQ(h->splitCount, 6);
    }
}

TEST_F(ShadowMapPreparation, SpotWorldToShadow)
{
    for (bool reversed : {false, true})
    {
        Fixture f(kLightSpot);
        f.light->range = 10.0f;
        f.light->spotCotangent = 1.0f;  // 90 degrees
        f.request.lightSettings.nearPlane = 0.2f;
        f.request.caps.reversedDepth = reversed;
        HeaderRef h{f.Prepare()};
        ASSERT_NE(h.header, nullptr);
        Vector3f p;
        ASSERT_TRUE(h->worldToShadow[0].PerspectiveMultiplyPoint3(Vector3f(0, 0, 5), p));
        ExpectNear(p, Vector3f(0.5f, 0.5f, reversed ? 0.020408f : 0.979592f), 1e-5f);
        ASSERT_TRUE(h->worldToShadow[0].PerspectiveMultiplyPoint3(Vector3f(1, 0, 5), p));
        ExpectNear(p, Vector3f(0.6f, 0.5f, reversed ? 0.020408f : 0.979592f), 1e-5f);
    }
}

TEST_F(ShadowMapPreparation, PointFaces)
{
    Vector3f right, up, forward;
    GetCubeFaceAxes(0, right, up, forward);
    ExpectNear(right, Vector3f(0, 0, -1), 0);
    ExpectNear(up, Vector3f(0, -1, 0), 0);
    ExpectNear(forward, Vector3f(-1, 0, 0), 0);

    Fixture f(kLightPoint);
    f.light->range = 5.0f;
    f.light->localToWorld.SetTranslate(Vector3f(1, 2, 3));
    f.request.lightSettings.nearPlane = 0.01f;
    HeaderRef h{f.Prepare()};
    ASSERT_NE(h.header, nullptr);
    Matrix4x4f expected;
    expected.SetPerspective(90.0f, 1.0f, 0.05f, 1.01f * 5.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(h->faceProjection.Get(i % 4, i / 4), expected.Get(i % 4, i / 4), 1e-6f) << i;
    ExpectNear(h->faceDirections[0], Vector3f(1, 0, 0), 0);
    // A point on the +X side lands in the middle of face 0.
    Vector3f p = h->faceViews[0].MultiplyPoint3(Vector3f(3, 2, 3));
    ExpectNear(p, Vector3f(0, 0, -2), 1e-6f);
}

TEST_F(ShadowMapPreparation, StableCascadesAreCentredAndTexelSnapped)
{
    Fixture f;
    f.request.quality.shadowProjection = 1;
    f.request.quality.shadowCascades = 4;
    HeaderRef h{f.Prepare()};
    ASSERT_NE(h.header, nullptr);
    ASSERT_EQ(h->splitCount, 4);
    const Vector3f right = f.light->localToWorld.GetAxisX(), up = f.light->localToWorld.GetAxisY();
    for (int s = 0; s < 4; ++s)
    {
        const ShadowSplit& split = h->splits[s];
        ASSERT_TRUE(split.valid) << s;
        Vector3f p;
        ASSERT_TRUE(h->worldToShadow[s].PerspectiveMultiplyPoint3(split.sphereCenter, p));
        const float cx = (float(s % 2) + 0.5f) / 2.0f, cy = (float(s / 2) + 0.5f) / 2.0f;
        EXPECT_NEAR(p.x, cx, 1.0f / 2048.0f) << s;
        EXPECT_NEAR(p.y, cy, 1.0f / 2048.0f) << s;
        EXPECT_NEAR(h->splitSpheres[s].w, split.sphereRadius * split.sphereRadius, 1e-3f);
        const Vector3f position = split.lightToWorld.GetPosition();
        for (auto [axis, texel] : {std::pair{right, split.texelSizeX}, std::pair{up, split.texelSizeY}})
        {
            const double steps = double(Dot(position, axis)) / double(texel);
            EXPECT_NEAR(steps, std::round(steps), 1e-2) << s;
        }
    }
    // Later cascades cover more.
    EXPECT_LT(h->splits[0].sphereRadius, h->splits[3].sphereRadius);
}

TEST_F(ShadowMapPreparation, SliceBeforeTheNearPlaneIsInvalid)
{
    Fixture f;
    f.request.quality.shadowCascades = 1;
    f.request.quality.shadowDistance = 0.3f;  // the whole shadow range sits at the near plane
    HeaderRef h{f.Prepare()};
    ASSERT_NE(h.header, nullptr);
    EXPECT_FALSE(h->splits[0].valid);
    EXPECT_EQ(h->splits[0].sphereRadius, -1e9f);
    Matrix4x4f reset;
    reset.SetZero();
    reset.Get(3, 3) = 1.0f;
    EXPECT_EQ(h->worldToShadow[0], reset);
}

TEST_F(ShadowMapPreparation, CasterSplitMasks)
{
    Fixture f;
    f.request.quality.shadowProjection = 1;
    f.request.casterBoxes = {AABB(Vector3f(0, 1, -3), Vector3f(0.5f, 1, 0.5f)), AABB(Vector3f(0, 1, -45), Vector3f(0.5f, 1, 0.5f)),
                             AABB(Vector3f(900, 1, 900), Vector3f(0.5f, 1, 0.5f))};
    HeaderRef h{f.Prepare()};
    ASSERT_NE(h.header, nullptr);
    ASSERT_EQ(h->casterSplitMasks.size(), 3u);
    EXPECT_TRUE(h->casterSplitMasks[0] & 1);
    EXPECT_TRUE(h->casterSplitMasks[1] & 8);
    EXPECT_FALSE(h->casterSplitMasks[1] & 1);
    EXPECT_EQ(h->casterSplitMasks[2], 0);
}

// A caster further along the light than a cascade's split sphere cannot shadow that cascade, even
// where it lies inside the cascade's map rectangle.
TEST_F(ShadowMapPreparation, CastersPastACascadeAlongTheLightAreLeftOutOfIt)
{
    Fixture f;
    f.request.quality.shadowProjection = 1;
    HeaderRef first{f.Prepare()};
    ASSERT_NE(first.header, nullptr);
    ASSERT_TRUE(first->splits[0].valid);
    const Vector3f centre = first->splits[0].sphereCenter;
    const float radius = first->splits[0].sphereRadius;
    const Vector3f forward = f.light->localToWorld.GetAxisZ();
    f.request.casterBoxes = {AABB(centre - forward * (radius + 20.0f), Vector3f(0.5f, 0.5f, 0.5f)),
                             AABB(centre + forward * (radius + 20.0f), Vector3f(0.5f, 0.5f, 0.5f))};
    HeaderRef h{f.Prepare()};
    ASSERT_NE(h.header, nullptr);
    ASSERT_EQ(h->casterSplitMasks.size(), 2u);
    EXPECT_TRUE(h->casterSplitMasks[0] & 1) << "between the light and the cascade";
    EXPECT_FALSE(h->casterSplitMasks[1] & 1) << "past the cascade";
}

// Cube faces take the casters and receivers inside their frusta; each face lists its receivers.
TEST_F(ShadowMapPreparation, PointLightFacesListTheBoxesInsideThem)
{
    Fixture f(kLightPoint);
    f.light->range = 10.0f;
    f.light->localToWorld.SetTranslate(Vector3f(0, 0, 0));
    f.request.receiverBounds = MinMaxAABB(Vector3f(-6, -6, -6), Vector3f(6, 6, 6));
    f.request.casterBoxes = {AABB(Vector3f(5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(0, -5, 0), Vector3f(0.5f, 0.5f, 0.5f))};
    f.request.receiverBoxes = {AABB(Vector3f(0, 0, -5), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(-5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))};
    HeaderRef h{f.Prepare()};
    ASSERT_NE(h.header, nullptr);
    // Face order +X, -X, +Y, -Y, +Z, -Z.
    ASSERT_EQ(h->casterSplitMasks.size(), 2u);
    EXPECT_EQ(h->casterSplitMasks[0], 1u << 0);
    EXPECT_EQ(h->casterSplitMasks[1], 1u << 3);
    ASSERT_EQ(h->receiverSplitLists.size(), 6u);
    EXPECT_EQ(h->receiverSplitLists[5], std::vector<uint32_t>{0});
    EXPECT_EQ(h->receiverSplitLists[1], std::vector<uint32_t>{1});
    EXPECT_TRUE(h->receiverSplitLists[0].empty());
}

}  // namespace
