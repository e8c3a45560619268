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
    LogCapture log;
    EXPECT_EQ(FindODSWorldShader(cached, 3, find), &diffuse);
    EXPECT_EQ(FindODSWorldShader(cached, 3, find), &diffuse);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("Unable to find ODSWorldTexture shader"));
    EXPECT_EQ(asked.size(), 2u);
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

class FakeVRDevice : public VRDevice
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
    bool SupportsSinglePass() const override { return singlePass; }
    void BeginEye(int eye) override { begun.push_back(eye); }
    void EndEye(int eye) override { ended.push_back(eye); }
    std::vector<int> begun, ended;
    bool singlePass = false;
};

struct EyeLog
{
    std::vector<int> eyes;
    std::vector<bool> stereo;
};

void RecordEye(StereoCamera& camera, int eye, void* userData)
{
    EyeLog& log = *static_cast<EyeLog*>(userData);
    log.eyes.push_back(eye);
    log.stereo.push_back(IsStereoEnabled(camera, false));
}

TEST(StereoRendering, NoDeviceMeansMonoAndTargetEyesPickTheLoop)
{
    StereoCamera camera;
    EXPECT_FALSE(IsStereoEnabled(camera, false));
    EXPECT_TRUE(IsStereoEnabled(camera, true));

    FakeVRDevice device;
    SetVRDevice(&device);
    EXPECT_TRUE(IsStereoEnabled(camera, false));
    camera.hasTargetTexture = true;
    EXPECT_FALSE(IsStereoEnabled(camera, false));

    EyeLog log;
    StereoRender(camera, RecordEye, &log);
    EXPECT_EQ(log.eyes, (std::vector<int>{0, 1}));
    EXPECT_EQ(log.stereo, (std::vector<bool>{true, true}));
    EXPECT_FALSE(camera.keepTargetAfterRender);
    EXPECT_EQ(camera.worldToCamera, Matrix4x4f::identity);

    camera.targetEye = 2;
    log = EyeLog();
    StereoRender(camera, RecordEye, &log);
    EXPECT_EQ(log.eyes, std::vector<int>{1});

    camera.targetEye = 0;
    log = EyeLog();
    StereoRender(camera, RecordEye, &log);
    EXPECT_TRUE(log.eyes.empty());
    EXPECT_EQ(device.begun, device.ended);

    // Without single-pass support every mode falls back to two passes.
    camera.targetEye = 3;
    camera.hasTargetTexture = false;
    EXPECT_TRUE(CanCullBothEyesTogether(camera, false));
    EXPECT_EQ(GetStereoRenderingMode(camera, false, 1, 3, true), 0);
    device.singlePass = true;
    EXPECT_EQ(GetStereoRenderingMode(camera, false, 1, 3, true), 3);
    EXPECT_EQ(GetStereoRenderingMode(camera, false, 2, 3, false), 0);
    camera.hasExplicitProjection[0] = true;   // one explicit eye projection: no shared cull
    EXPECT_EQ(GetStereoRenderingMode(camera, false, 2, 3, true), 0);
    SetVRDevice(nullptr);
}
} // namespace
