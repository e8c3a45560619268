#include <vector>
#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/render/lighting/CameraDepthTextures.h"
#include "engine/render/lighting/StereoRendering.h"

namespace
{
TEST(CameraDepthTextures, DecisionsPerPathModeAndSettings)
{
    DepthTextureQuery query;
    DepthTextureDecision d = DecideDepthTextures(query);
    EXPECT_FALSE(d.depth);
    EXPECT_FALSE(d.depthNormals);
    EXPECT_FALSE(d.depthTextureRead);

    query.softParticles = true;
    query.depthTextureMode = kDepthTextureModeDepth;
    d = DecideDepthTextures(query);
    EXPECT_TRUE(d.depth);
    EXPECT_TRUE(d.depthTextureRead);
    query.orthographic = true;
    d = DecideDepthTextures(query);
    EXPECT_TRUE(d.depth);
    EXPECT_FALSE(d.depthTextureRead);

    // Forward screen-space shadows need the depth texture.
    DepthTextureQuery shadows;
    shadows.cascadedShadowMaps = shadows.screenSpaceShadowShader = shadows.cullShadows = shadows.shadowsEnabled = true;
    EXPECT_TRUE(DecideDepthTextures(shadows).depth);

    DepthTextureQuery deferred;
    deferred.renderingPath = 3;
    deferred.depthTextureMode = kDepthTextureModeDepthNormals;
    EXPECT_FALSE(DecideDepthTextures(deferred).depthNormals);

    DepthTextureQuery noShader;
    noShader.depthTextureMode = kDepthTextureModeDepthNormals;
    noShader.depthNormalsShader = false;
    LogCapture log;
    d = DecideDepthTextures(noShader);
    EXPECT_FALSE(d.depthNormals);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(CameraDepthTextures, MissingODSShaderIsReportedOnceAndFallsBack)
{
    int diffuse = 5;
    std::vector<std::string> asked;
    auto find = [&](const char* name) -> int* {
        asked.push_back(name);
        return std::string(name) == "Diffuse" ? &diffuse : nullptr;
    };
    int* cached = nullptr;
    bool searched = false;
    LogCapture log;
    EXPECT_EQ(FindODSWorldShader(cached, searched, 3, find), &diffuse);
    EXPECT_EQ(FindODSWorldShader(cached, searched, 3, find), &diffuse);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("Unable to find ODSWorldTexture shader"));
    EXPECT_EQ(asked.size(), 2u);

    // Without "Diffuse" either the camera has no shader, and still says so only once.
    auto findNothing = [](const char*) -> int* { return nullptr; };
    cached = nullptr;
    searched = false;
    EXPECT_EQ(FindODSWorldShader(cached, searched, 3, findNothing), nullptr);
    EXPECT_EQ(FindODSWorldShader(cached, searched, 3, findNothing), nullptr);
    EXPECT_EQ(log.Count(), 2u);
}

TEST(CameraDepthTextures, DefaultTargetFormat)
{
    TargetFormatQuery query;
    query.hdrMode = 2;
    query.renderable74 = true;
    EXPECT_EQ(GetDefaultTargetFormat(query, true, 1, false), 22);
    query.renderable74 = false;
    EXPECT_EQ(GetDefaultTargetFormat(query, true, 1, false), 2);
    EXPECT_EQ(GetDefaultTargetFormat(query, false, 1, false), 7);
    query.renderable75 = true;
    EXPECT_EQ(GetDefaultTargetFormat(query, false, 1, false), 8);
    EXPECT_EQ(GetDefaultTargetFormat(query, false, 1, true), 7);
    query.hasVRDevice = true;
    query.vrEyeTextureFormat = 9;
    EXPECT_EQ(GetDefaultTargetFormat(query, false, 1, true), 9);
}

class FakeVRDevice : public IVRDeviceShim
{
public:
    bool IsActive() const override { return true; }
    Matrix4x4f GetEyeView(int eye) const override
    {
        Matrix4x4f m;
        m.SetTranslate(Vector3f(eye == 0 ? 0.03f : -0.03f, 0, 0));
        return m;
    }
    Matrix4x4f GetEyeProjection(int) const override { return Matrix4x4f::identity; }
    Rectf GetEyeViewport(int eye) const override { return Rectf(eye * 0.5f, 0, 0.5f, 1); }
    void GetEyePose(int eye, const Vector3f& cameraPosition, const Quaternionf&, Vector3f& position, Quaternionf& rotation) const override
    {
        position = cameraPosition + Vector3f(eye == 0 ? -eyeOffset : eyeOffset, 0, 0);
        rotation = eyeRotation;
    }
    bool GetEyeSeparation(float& separation) const override
    {
        separation = deviceSeparation;
        return deviceSeparation > 0.0f;
    }
    void GetCullingView(Matrix4x4f& view, Matrix4x4f& projection) const override
    {
        view.SetTranslate(Vector3f(0, 0, 0.5f));
        projection = Matrix4x4f::identity;
    }
    bool SupportsSinglePass() const override { return singlePass; }
    bool GetEyeTextureDesc(VREyeTextureDesc&) const override { return false; }
    float SetupViewportAndAspect() override { return 0.9f; }
    void BeginCamera(bool shared) override { sharedCulls.push_back(shared); }
    void BeginEye(int eye) override { begun.push_back(eye); }
    void EndEye(int eye) override { ended.push_back(eye); }
    void BeginSinglePass(int mode, int32_t eyeMask) override { singlePassCalls.push_back(mode * 10 + eyeMask); }
    void EndSinglePass() override { singlePassCalls.push_back(-1); }

    std::vector<int> begun, ended, singlePassCalls;
    std::vector<bool> sharedCulls;
    bool singlePass = false;
    float eyeOffset = 0.011f;
    float deviceSeparation = 0.0f;
    Quaternionf eyeRotation = Quaternionf::identity();
};

struct EyeLog
{
    // (slot, flags) per call.
    std::vector<std::pair<int, uint32_t>> culls, renders;
    std::vector<bool> stereo;
    std::vector<float> aspects;
};

void RecordCull(StereoCamera& camera, int slot, uint32_t flags, void* userData)
{
    static_cast<EyeLog*>(userData)->culls.push_back({slot, flags});
    (void)camera;
}

void RecordRender(StereoCamera& camera, int slot, uint32_t flags, void* userData)
{
    EyeLog& log = *static_cast<EyeLog*>(userData);
    log.renders.push_back({slot, flags});
    log.stereo.push_back(IsStereoEnabled(camera, false));
    log.aspects.push_back(camera.aspect);
}

std::vector<int> Slots(const std::vector<std::pair<int, uint32_t>>& calls)
{
    std::vector<int> slots;
    for (const auto& call : calls)
        slots.push_back(call.first);
    return slots;
}

struct StereoFixture : ::testing::Test
{
    void SetUp() override { SetVRDevice(&device); }
    void TearDown() override { SetVRDevice(nullptr); }
    EyeLog Render(uint32_t flags = 4)
    {
        EyeLog log;
        StereoEyeFunctions functions;
        functions.cull = RecordCull;
        functions.render = RecordRender;
        functions.userData = &log;
        StereoRender(camera, flags, 0, functions);
        return log;
    }
    FakeVRDevice device;
    StereoCamera camera;
};

TEST(StereoRendering, WithoutDeviceEveryCameraIsMono)
{
    StereoCamera camera;
    EXPECT_FALSE(IsStereoEnabled(camera, false));
    EXPECT_TRUE(IsStereoEnabled(camera, true));
    EXPECT_FALSE(EyesShareCullingVolume(camera));
    EXPECT_FALSE(CanCullBothEyesTogether(camera, false));
    EXPECT_EQ(GetStereoSeparation(camera), 0.022f);
}

TEST_F(StereoFixture, TargetEyesPickTheLoopAndATargetTextureIsStereoOnlyInside)
{
    EXPECT_TRUE(IsStereoEnabled(camera, false));
    camera.hasTargetTexture = true;
    EXPECT_FALSE(IsStereoEnabled(camera, false));

    // Both eyes share one cull and render from it in two passes.
    camera.targetEye = 3;
    EyeLog log = Render();
    EXPECT_EQ(Slots(log.culls), (std::vector<int>{0}));
    EXPECT_EQ(log.culls[0].second, kStereoCullFlagShared);
    EXPECT_EQ(Slots(log.renders), (std::vector<int>{0, 0}));
    EXPECT_EQ(log.stereo, (std::vector<bool>{true, true}));
    EXPECT_EQ(log.aspects, (std::vector<float>{0.9f, 0.9f}));
    EXPECT_FALSE(camera.keepTargetAfterRender);
    EXPECT_EQ(camera.worldToCamera, Matrix4x4f::identity);
    EXPECT_EQ(camera.aspect, 1.0f);

    camera.targetEye = 2;
    log = Render();
    EXPECT_EQ(Slots(log.culls), std::vector<int>{1});
    EXPECT_EQ(Slots(log.renders), std::vector<int>{1});
    EXPECT_EQ(device.begun.back(), 1);

    camera.targetEye = 0;
    log = Render();
    EXPECT_TRUE(log.renders.empty());
    EXPECT_EQ(device.begun, device.ended);
}

TEST_F(StereoFixture, SinglePassRendersBothEyesOnceWithTheModeFlag)
{
    camera.playerStereoSetting = 2;
    EXPECT_EQ(GetStereoRenderingMode(camera, false), 0); // no single-pass support
    device.singlePass = true;
    EXPECT_EQ(GetStereoRenderingMode(camera, false), 0); // no instancing
    camera.supportsStereoInstancing = true;
    EXPECT_EQ(GetStereoRenderingMode(camera, false), 2);
    camera.playerStereoSetting = 1;
    camera.preferredSinglePassMode = 3;
    EXPECT_EQ(GetStereoRenderingMode(camera, false), 3);

    EyeLog log = Render();
    ASSERT_EQ(log.renders.size(), 1u);
    EXPECT_EQ(log.renders[0], std::make_pair(0, 4u | 0x200u));
    EXPECT_EQ(device.singlePassCalls, (std::vector<int>{33, -1}));
    EXPECT_TRUE(device.begun.empty());

    // One explicit eye projection: no shared cull, so two passes with a cull each.
    camera.hasExplicitProjection[0] = true;
    EXPECT_EQ(GetStereoRenderingMode(camera, false), 0);
    log = Render();
    EXPECT_EQ(Slots(log.culls), (std::vector<int>{0, 1}));
    EXPECT_EQ(Slots(log.renders), (std::vector<int>{0, 1}));
    EXPECT_EQ(log.renders[0].second, 4u);
}

TEST_F(StereoFixture, EyesShareTheCullingVolumeOnlyNearTheCameraPose)
{
    camera.position = Vector3f(1, 2, 3);
    EXPECT_TRUE(EyesShareCullingVolume(camera)); // 0.011 = half of 0.022
    device.eyeOffset = 0.0125f;                   // beyond 0.011 + 0.001
    EXPECT_FALSE(EyesShareCullingVolume(camera));
    device.deviceSeparation = 0.03f;              // the device's separation wins
    EXPECT_EQ(GetStereoSeparation(camera), 0.03f);
    EXPECT_TRUE(EyesShareCullingVolume(camera));
    device.eyeRotation = Quaternionf(0.0f, 0.002f, 0.0f, 1.0f);
    EXPECT_FALSE(EyesShareCullingVolume(camera));

    // The eye loop switches a non-zero view matrix mode to 2 when the eyes share the volume.
    device.eyeRotation = Quaternionf::identity();
    camera.stereoViewMatrixMode = 1;
    Render();
    EXPECT_EQ(camera.stereoViewMatrixMode, 2);
}
} // namespace
