#include <cmath>
#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/render/lighting/ForwardLights.h"
#include "engine/render/lighting/LightConstants.h"

namespace
{
TEST(LightFalloff, AttenuationCurveAndRenderModeBias)
{
    EXPECT_FLOAT_EQ(LightAttenuateNormalized(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(LightAttenuateNormalized(0.64f), 1.0f / 17.0f);
    EXPECT_FLOAT_EQ(LightAttenuateNormalized(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(LightAttenuateNormalized(1.5f), 0.0f);

    EXPECT_EQ(GetLightRenderModeImportanceBias(0), 0.0f);
    EXPECT_EQ(GetLightRenderModeImportanceBias(1), 1000.0f);
    EXPECT_EQ(GetLightRenderModeImportanceBias(2), -1000.0f);
}

TEST(LightConstants, DirectionalMainLightWithoutCookieBindsNoTexture)
{
    LightData light;
    light.type = kLightDirectional;
    light.Precalculate();
    ActiveLight active;
    active.light = &light;
    ForwardLightsBlock block;
    block.mainLight = &active;
    LightPassState state;
    state.keywords = kLightKeywordPointCookie;
    SetupForwardBaseLights(block, state, 7, 8);
    EXPECT_EQ(state.keywords, uint32_t(kLightKeywordDirectional));
    EXPECT_EQ(state.textures.count("_LightTexture0"), 0u);
    EXPECT_FALSE(state.vertexLightOn);
    const Vector4f pos = state.vectors["_WorldSpaceLightPos0"];
    EXPECT_EQ(pos.z, -1.0f);
    EXPECT_EQ(pos.w, 0.0f);

    // Spot and point lights fall back to their default textures.
    LightData spot;
    spot.type = kLightSpot;
    spot.Precalculate();
    SetupForwardAddLight(spot, state, 0, 7, 8, 1.0f);
    EXPECT_EQ(state.textures["_LightTexture0"], 7);
    EXPECT_EQ(state.keywords, uint32_t(kLightKeywordSpot));
}

TEST(LightConstants, VertexLitKeepsEightAndSpotAttenuationDefaultsToOne)
{
    std::vector<LightData> lights(9);
    std::vector<ActiveLight> active(9);
    std::vector<const ActiveLight*> pointers;
    for (int i = 0; i < 9; ++i)
    {
        lights[i].type = kLightPoint;
        lights[i].Precalculate();
        active[i].light = &lights[i];
        pointers.push_back(&active[i]);
    }
    // An angle this small makes cos(a/4) and cos(a/2) equal in floats.
    lights[0].type = kLightSpot;
    lights[0].spotAngle = 1e-4f;
    LightPassState state;
    SetupVertexLights(9, pointers.data(), nullptr, Matrix4x4f::identity, state);
    const Vector4f params = state.vectors["reder_VertexLightParams"];
    EXPECT_EQ(params.x, 8.0f);
    EXPECT_EQ(params.y, 0.0f);
    EXPECT_EQ(params.z, 1.0f);
    EXPECT_EQ(params.w, 0.0f);
    EXPECT_EQ(state.vectors["reder_LightAtten0"].y, 1.0f);
    EXPECT_EQ(state.keywords, uint32_t(kLightKeywordSpot));
}

TEST(LightConstants, PackedLightDataPerTypeAndColourSpace)
{
    LightData light;
    light.type = kLightPoint;
    light.range = 5.0f;
    light.color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    light.Precalculate();
    // The linear colour goes out as it is in linear space, taken back to gamma otherwise.
    PackedLightData packed;
    PackLightData(light, 0, packed);
    EXPECT_NEAR(packed.color.x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(packed.color.w, 0.5f);
    EXPECT_FLOAT_EQ(packed.attenuation, 1.0f);
    EXPECT_EQ(packed.spotValue, -1.0f);
    PackLightData(light, 1, packed);
    EXPECT_NEAR(packed.color.x, 0.21404f, 1e-4f);

    LightData odd = LightData();
    odd.type = LightType(6);
    odd.range = 3.0f;
    odd.instanceID = 9;
    odd.Precalculate();
    LogCapture log;
    PackedLightData oddPacked;
    PackLightData(odd, 1, oddPacked);
    EXPECT_TRUE(log.HasMessage("Unsupported light type"));
    EXPECT_EQ(oddPacked.range, 3.0f);
    EXPECT_EQ(oddPacked.color.x, 1.0f);
}

TEST(LightConstants, PassStateReachesTheDeviceBuiltins)
{
    BuildBuiltinNameTables();
    LightData light;
    light.type = kLightPoint;
    light.range = 2.0f;
    light.color = ColorRGBAf(0.25f, 0.5f, 1.0f, 1.0f);
    light.Precalculate();
    LightPassState state;
    SetupForwardAddLight(light, state, 0, 7, 8, 2.0f);
    BuiltinShaderParamValues values;
    ApplyLightPassState(state, values);
    int colour = 0, matrix = 0;
    ASSERT_TRUE(FindBuiltinVectorParam("_LightColor0", &colour));
    ASSERT_TRUE(FindBuiltinMatrixParamByName("_LightMatrix0", &matrix));
    EXPECT_EQ(values.vectors[colour].y, 1.0f);
    EXPECT_FLOAT_EQ(values.matrices[matrix].Get(0, 0), 0.5f);
    EXPECT_TRUE(values.dirty);
}

TEST(LightConstants, ScissorRectRoundsToPixels)
{
    const RectT<int> rect = CalculateLightScissorRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), Rectf(10, 20, 100, 80), true);
    EXPECT_EQ(rect.x, 35);
    EXPECT_EQ(rect.y, 60);
    EXPECT_EQ(rect.width, 50);
    EXPECT_EQ(rect.height, 20);

    // The device scissors to the mono eye's rectangle, then to a saved one or none.
    RecordingGfxDevice device;
    const Rectf rects[2] = {Rectf(0.25f, 0.5f, 0.5f, 0.25f), Rectf(0, 0, 1, 1)};
    SetLightScissorRect(rects, true, Rectf(10, 20, 100, 80), device);
    RestoreScissor(true, RectInt{1, 2, 3, 4}, device);
    RestoreScissor(false, RectInt{1, 2, 3, 4}, device);
    EXPECT_EQ(device.TraceOf({"SetScissorRect", "DisableScissor"}),
              (std::vector<std::string>{"SetScissorRect((35,60,50,20))", "SetScissorRect((1,2,3,4))", "DisableScissor()"}));
}
TEST(LightColor, RenderingColorFollowsIntensityModeAndColorSpace)
{
    // Colour 0.5 (linear 0.21404), intensity 2 (linear 2^2.2 = 4.5948).
    struct Case
    {
        bool linearIntensity;
        bool linearSpace;
        float linear;
        float shader;
    };
    const Case cases[] = {
        {false, true, 0.21404f * 4.5948f, 0.21404f * 4.5948f},
        {true, true, 0.21404f * 2.0f, 0.21404f * 2.0f},
        {false, false, 0.21404f * 4.5948f, 1.0f},
    };
    for (const Case& c : cases)
    {
        LightData light;
        light.color = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
        light.intensity = 2.0f;
        light.UpdateRenderingColor(c.linearIntensity, c.linearSpace);
        EXPECT_NEAR(light.linearColor.r, c.linear, 1e-3f) << c.linearIntensity << c.linearSpace;
        EXPECT_NEAR(light.shaderColor.g, c.shader, 1e-3f) << c.linearIntensity << c.linearSpace;
    }

    // The manager copies a record that someone else still reads before changing it.
    LightManager manager;
    LightData* shared = new LightData();
    shared->intensity = 2.0f;
    manager.AddLight(shared); // the test's reference and the list's
    const float before = shared->linearColor.r;
    manager.UpdateRenderingColors(true);
    LightData* updated = manager.GetLights()[0];
    EXPECT_NE(updated, shared);
    EXPECT_EQ(shared->linearColor.r, before);
    EXPECT_EQ(updated->linearColor.r, 2.0f);
    shared->Release();
}
} // namespace
