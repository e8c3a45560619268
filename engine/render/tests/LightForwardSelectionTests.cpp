#include <gtest/gtest.h>
#include "engine/render/lighting/ForwardLights.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
// An active light set without references: the records live in the fixture.
struct ForwardFixture : ::testing::Test
{
    std::vector<LightData> data;
    ActiveLights active;
    std::vector<LightImportance> list;
    ForwardLightsRequest request;
    ForwardLightsObject object;
    ForwardLightsBuffer buffer;
    ForwardLightsBlock block;

    ForwardFixture() { data.reserve(16); }
    ~ForwardFixture() override { active.lights.clear(); }

    // Appends a light with a list entry of the given importance.
    LightData& Add(LightType type, float importance, int renderMode = 0)
    {
        data.emplace_back();
        LightData& light = data.back();
        light.type = type;
        light.renderMode = renderMode;
        light.Precalculate();
        ActiveLight record;
        record.light = &light;
        record.type = type;
        record.cullingMask = 0xFFFFFFFFu;
        active.lights.push_back(record);
        list.push_back({uint32_t(active.lights.size() - 1), importance});
        return light;
    }
    void Build()
    {
        buffer.Clear();
        BuildForwardLightsBlock(list, active, request, object, false, buffer, block);
    }
};

TEST_F(ForwardFixture, ZeroQuotaSendsLightsToVertexThenSH)
{
    request.pixelLightCount = 0;
    for (int i = 0; i < 6; ++i)
        Add(kLightPoint, 100.0f - i);
    Build();
    EXPECT_EQ(block.addLightCount, 0);
    EXPECT_EQ(block.vertexLightCount, 4);
    EXPECT_EQ(size_t(block.LightCount()), 4u);
    // Lights beyond four went into the SH.
    EXPECT_NE(block.sh[0].w, 0.0f);
}

TEST_F(ForwardFixture, ForcedPixelLightIgnoresTheQuotaAndNeverFades)
{
    request.pixelLightCount = 1;
    Add(kLightPoint, 1003.0f, 1);
    Add(kLightPoint, 1002.0f, 1);
    Add(kLightPoint, 1001.0f, 1);
    Build();
    EXPECT_EQ(block.addLightCount, 3);
    EXPECT_EQ(block.lastAddLightFade, 1.0f);
}

TEST_F(ForwardFixture, CutOffFadesOnlyWithCloseImportances)
{
    request.pixelLightCount = 2;
    Add(kLightPoint, 10.0f);
    Add(kLightPoint, 6.0f);
    Add(kLightPoint, 2.0f);
    Build();
    EXPECT_EQ(block.addLightCount, 2);
    EXPECT_NEAR(block.lastAddLightFade, 0.5f, 1e-3f);
    // The fading light also starts the vertex lights.
    EXPECT_EQ(block.vertexLightCount, 2);
    EXPECT_EQ(block.Light(2), block.Light(1));

    list[0].importance = 2000.0f;
    Build();
    EXPECT_EQ(block.lastAddLightFade, 1.0f);
}

TEST_F(ForwardFixture, CookieDirectionalIsNeverMainButPerPixel)
{
    Add(kLightDirectional, 5.0f).cookieID = 3;
    Add(kLightDirectional, 4.0f);
    active.hasMainLight = true;
    Build();
    ASSERT_NE(block.mainLight, nullptr);
    EXPECT_EQ(block.mainLight, &active.lights[1]);
    EXPECT_EQ(block.addLightCount, 1);
    EXPECT_EQ(block.Light(0), &active.lights[0]);
}

TEST_F(ForwardFixture, VertexLitKeepsEightAndNoSH)
{
    request.flags = kForwardLightsVertexLit;
    request.lightProbeSH.Clear();
    request.lightProbeSH.Get(0, 0) = 1.0f;
    for (int i = 0; i < 12; ++i)
        Add(kLightPoint, 12.0f - i);
    Build();
    EXPECT_EQ(block.vertexLightCount, 8);
    EXPECT_EQ(size_t(block.LightCount()), 8u);
    EXPECT_EQ(block.sh[0].w, 0.0f);
}

TEST_F(ForwardFixture, LightmapModeFiveWithoutProbeOcclusionUsesBakedOcclusion)
{
    request.flags = uint8_t(5 << kForwardLightsLightmapModeShift);
    request.occlusionFlags = 2;
    Add(kLightPoint, 1.0f).bakingOutput.occlusionMaskChannel = 2;
    object.bakedOcclusion = Vector4f(1.0f, 1.0f, 0.25f, 1.0f);
    Build();
    ASSERT_EQ(size_t(block.LightCount()), 1u);
    EXPECT_FLOAT_EQ(block.Occlusion(0), 0.25f);

    object.hasProbesOcclusion = true;
    object.probesOcclusion = Vector4f(0.5f, 1.0f, 1.0f, 1.0f);
    data.back().bakingOutput.probeOcclusionLightIndex = 0;
    Build();
    EXPECT_FLOAT_EQ(block.Occlusion(0), 0.5f);
}

// Mode 5 takes the SH from the object's properties (built-in vectors 68-74, "reder_SHC" last), not
// from the lights: the light below would otherwise reach the SH.
TEST_F(ForwardFixture, LightmapModeFiveTakesTheSHFromThePropertySheet)
{
    request.flags = uint8_t((5 << kForwardLightsLightmapModeShift) | kForwardLightsNoPixelLights);
    Add(kLightDirectional, 1.0f);
    Build();
    EXPECT_EQ(block.sh[0].w, 0.0f);
    EXPECT_EQ(block.sh[6].w, 1.0f);

    ShaderPropertySheet sheet(kMemShader);
    sheet.SetFloat(0x40000000 | 70, 9.0f); // not a vector: ignored
    sheet.SetVector(0x40000000 | 74, Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
    sheet.SetVector(0x40000000 | 20, Vector4f(5.0f, 5.0f, 5.0f, 5.0f));
    object.propertySheet = &sheet;
    block = ForwardLightsBlock();
    Build();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(block.sh[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f)) << i;
    EXPECT_EQ(block.sh[6], Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST_F(ForwardFixture, BakedContributionJoinsTheSHForLightmapModesTwoToFour)
{
    object.bakedContribution.Clear();
    object.bakedContribution.Get(0, 0) = 2.0f;
    SphericalHarmonicsL2 expected;
    expected.Clear();
    expected.Get(0, 0) = 2.0f;
    Vector4f withContribution[SphericalHarmonicsL2::kShaderConstantCount];
    expected.GetShaderConstants(withContribution);
    struct Case
    {
        int mode;
        bool usesOcclusionProbe;
        bool probeValid;
        bool added;
    };
    const Case cases[] = {{1, false, false, false}, {2, false, false, true}, {3, false, false, true}, {4, false, false, true},
                          {4, true, false, false},  {4, true, true, true},   {6, false, false, false}};
    for (const Case& c : cases)
    {
        request.flags = uint8_t(c.mode << kForwardLightsLightmapModeShift);
        object.usesOcclusionProbe = c.usesOcclusionProbe;
        object.occlusionProbeValid = c.probeValid;
        Build();
        EXPECT_EQ(block.sh[0] == withContribution[0], c.added) << c.mode << c.usesOcclusionProbe << c.probeValid;
    }
    // Vertex-lit objects compute no SH, baked or not.
    request.flags = uint8_t(kForwardLightsVertexLit | (2 << kForwardLightsLightmapModeShift));
    Build();
    EXPECT_EQ(block.sh[0].w, 0.0f);
}
} // namespace
