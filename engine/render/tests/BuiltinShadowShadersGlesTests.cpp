#include <cstdlib>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/render/shadows/ScreenSpaceShadows.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/render/tests/RenderOnMesa.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabShader.h"

namespace
{
class BuiltinShadowShadersOnMesa : public RenderOnMesa
{
};

// The screen-space shadow resolve and the depth-normals replacement shader compile and link on
// OpenGL ES, so the graphics settings can name them: every pass, with cascades chosen by split
// distance and by split sphere.
TEST_F(BuiltinShadowShadersOnMesa, TheResolveAndDepthNormalsShadersBuild)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    for (const char* name : {"Hidden/Internal-ScreenSpaceShadows", "Hidden/Internal-DepthNormalsTexture"})
    {
        const std::string text = BuiltinShaderText(name);
        ASSERT_FALSE(text.empty()) << name;
        LogCapture log;
        Shader* shader = LoadPackedShader(text.c_str());
        ASSERT_NE(shader, nullptr) << name;
        Material* material = Track(Material::CreateMaterial(shader, 0));
        const int passCount = material->GetPassCount();
        EXPECT_GE(passCount, 1) << name;
        for (int pass = 0; pass < passCount; ++pass)
            for (bool splitSpheres : {false, true})
            {
                ShaderPassContext context;
                context.keywords.Enable(GetOrCreateShaderKeyword("SHADOWS_DEPTH"));
                if (splitSpheres)
                    context.keywords.Enable(GetOrCreateShaderKeyword("SHADOWS_SPLIT_SPHERES"));
                EXPECT_GE(material->SetPass(pass, context), 0) << name << " pass " << pass << " split spheres " << splitSpheres;
            }
        // A variant that fails to compile logs its compiler errors.
        EXPECT_EQ(log.ConsoleText(), "") << name;
    }
}

// The resolve offers the filters the pass choice looks for, soft ones after the hard pass 0.
TEST_F(BuiltinShadowShadersOnMesa, TheResolveOffersEveryShadowmapFilter)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    Shader* shader = LoadPackedShader(BuiltinShaderText("Hidden/Internal-ScreenSpaceShadows").c_str());
    ASSERT_NE(shader, nullptr);
    const ShaderLabShader* runtime = shader->GetShaderLabShader();
    EXPECT_EQ(FindPassWithTagValue(runtime, "ShadowmapFilter", "PCF_SOFT"), 1);
    EXPECT_EQ(FindPassWithTagValue(runtime, "ShadowmapFilter", "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS"), 2);
    EXPECT_EQ(FindPassWithTagValue(runtime, "ShadowmapFilter", "HardShadow_FORCE_INV_PROJECTION_IN_PS"), 3);
    ScreenSpaceShadowQuery soft;
    soft.shadowType = 2;
    EXPECT_EQ(ChooseScreenSpaceShadowPass(runtime, soft), 1);
    soft.shaderCaps = 0;
    EXPECT_EQ(ChooseScreenSpaceShadowPass(runtime, soft), 0);
}

void SetVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    ASSERT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
    device.GetBuiltinParams().vectors[index] = value;
    device.GetBuiltinParams().dirty = true;
}

void SetMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int index = -1;
    ASSERT_TRUE(FindBuiltinMatrixParamByName(name, &index)) << name;
    device.GetBuiltinParams().matrices[index] = value;
    device.GetBuiltinParams().dirty = true;
}

// The resolve on a real device, hard and soft, with cascades picked by split distance and by split
// sphere: a receiver outside every cascade reads unshadowed (red 255); one inside reads the map at
// its shadow coordinate: shadowed (red 0) behind the caster depth stored there, lit in front of it.
TEST_F(BuiltinShadowShadersOnMesa, TheResolveShadowsReceiversBehindTheCasterDepth)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    Shader* shader = LoadPackedShader(BuiltinShaderText("Hidden/Internal-ScreenSpaceShadows").c_str());
    ASSERT_NE(shader, nullptr);
    Material* material = Track(Material::CreateMaterial(shader, 0));
    constexpr int kSize = 8;
    GetRenderTargetCameraHooks().getCameraPixelRect = [](float rect[4]) {
        rect[0] = rect[1] = 0.0f;
        rect[2] = rect[3] = float(kSize);
        return true;
    };
    // Every pixel's camera depth is half the far distance: along a ray of length 10 the receiver
    // sits at (0, 0, 5) (camera space has z forward), in cascade 0 (split range and sphere); along
    // one of 400 beyond both.
    Texture2D* cameraDepth = Track(NewObject<Texture2D>(kMemTexture));
    cameraDepth->ResetToDefaults();
    ASSERT_TRUE(cameraDepth->InitStorage(4, 4, kTexFormatRGBA32, 0, 1, 1));
    cameraDepth->Apply(false, false);
    SetVector(*device, "_ZBufferParams", Vector4f(0.0f, 2.0f, 0.0f, 0.0f));
    SetMatrix(*device, "reder_CameraToWorld", Matrix4x4f::identity);
    SetVector(*device, "_LightSplitsNear", Vector4f(0.0f, 100.0f, 100.0f, 100.0f));
    SetVector(*device, "_LightSplitsFar", Vector4f(100.0f, 100.0f, 100.0f, 100.0f));
    SetVector(*device, "reder_ShadowSplitSpheres0", Vector4f(0.0f, 0.0f, 5.0f, 4.0f));
    SetVector(*device, "reder_ShadowSplitSqRadii", Vector4f(4.0f, -1.0f, -1.0f, -1.0f));
    SetVector(*device, "_LightShadowData", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));

    // Red at the mask's centre for a receiver at the depth along the ray; the map stores 0.3.
    auto resolve = [&](int shadowType, int projection, float rayLength, float receiverDepth, bool inverseProjection = false) {
        RenderTexture* map = GetRenderBufferManager().GetTextures().GetTemporary(16, 16, 2, kRTFormatShadowMap, 1, 0, 1, 0);
        EXPECT_NE(map, nullptr);
        if (map == nullptr)
            return -1;
        map->SetFilterMode(1);
        EXPECT_TRUE(map->IsCreated() || map->Create());
        RenderTexture::SetActive(map);
        device->Clear(kClearDepth, nullptr, 0.3f, 0);
        // Every world point maps to the map's centre at the receiver depth.
        Matrix4x4f toShadow;
        toShadow.SetZero();
        toShadow.Get(0, 3) = 0.5f;
        toShadow.Get(1, 3) = 0.5f;
        toShadow.Get(2, 3) = receiverDepth;
        toShadow.Get(3, 3) = 1.0f;
        SetMatrix(*device, "reder_WorldToShadow0", toShadow);
        ScreenSpaceShadowResolve request;
        request.material = material;
        request.shadowMap = map;
        request.query.shadowType = shadowType;
        request.query.shadowProjection = projection;
        if (inverseProjection)
        {
            // An oblique camera: a custom, non-affine projection picks the passes that rebuild
            // positions with the inverse projection.
            request.query.implicitProjection = false;
            request.query.projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        }
        for (Vector3f& ray : request.rays.corners)
            ray = Vector3f(0.0f, 0.0f, rayLength);
        ShaderPassContext context;
        context.properties.SetTexture(GetShaderPropertyID("_CameraDepthTexture"), int32_t(cameraDepth->GetTextureID()), 2, 0);
        LogCapture log;
        RenderTexture* mask = RenderScreenSpaceShadows(request, context);
        EXPECT_NE(mask, nullptr);
        EXPECT_EQ(log.ConsoleText(), "");
        if (mask == nullptr)
            return -1;
        std::vector<uint8_t> read(size_t(kSize * kSize * 4), 0);
        RenderTexture::SetActive(mask);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kSize, kSize, read.data()));
        RenderTexture::SetBackBufferActive();
        GetRenderBufferManager().GetTextures().Release(mask);
        return int(read[(size_t(kSize / 2) * kSize + kSize / 2) * 4]);
    };

    struct Case { int shadowType, projection; };
    const Case cases[] = {{1, 0}, {2, 0}, {1, 1}, {2, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(resolve(c.shadowType, c.projection, 400.0f, 0.6f), 255, 2) << "outside, type " << c.shadowType << " projection " << c.projection;

    // The device compares the receiver depth with the stored one; sampling the depth itself would
    // give the stored 0.3 (red 77).
    for (const Case& c : cases)
    {
        EXPECT_NEAR(resolve(c.shadowType, c.projection, 10.0f, 0.6f), 0, 2) << "behind, type " << c.shadowType << " projection " << c.projection;
        EXPECT_NEAR(resolve(c.shadowType, c.projection, 10.0f, 0.2f), 255, 2) << "in front, type " << c.shadowType << " projection " << c.projection;
    }

    // The inverse-projection passes: GL view space (0, 0, -5) per pixel is the same receiver.
    Matrix4x4f inverseProjection;
    inverseProjection.SetIdentity();
    inverseProjection.Get(2, 2) = 0.0f;
    inverseProjection.Get(2, 3) = -5.0f;
    SetMatrix(*device, "reder_CameraInvProjection", inverseProjection);
    for (const Case& c : cases)
    {
        EXPECT_NEAR(resolve(c.shadowType, c.projection, 10.0f, 0.6f, true), 0, 2) << "oblique behind, type " << c.shadowType << " projection " << c.projection;
        EXPECT_NEAR(resolve(c.shadowType, c.projection, 10.0f, 0.2f, true), 255, 2) << "oblique in front, type " << c.shadowType << " projection " << c.projection;
    }
}

}  // namespace
