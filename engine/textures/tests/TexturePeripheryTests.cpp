// Stereo render targets, the ambient SH projection of cube faces and the GI settings queries.
#include <cmath>
#include <vector>
#include "engine/gfx/GfxDevice.h"
#include "engine/textures/CubemapSHProjection.h"
#include "engine/textures/GISettings.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/StereoRenderTexture.h"
#include "engine/textures/tests/TextureFixture.h"

namespace
{
class StereoRenderTextureTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        GetGraphicsCaps().npotRT = 2;
        GetGraphicsCaps().formatCaps[8] = ~0u;
    }
    static RenderTextureDesc Desc(int vrUsage)
    {
        RenderTextureDesc desc;
        desc.width = 64;
        desc.height = 32;
        desc.vrUsage = vrUsage;
        return desc;
    }
};

TEST_F(StereoRenderTextureTest, OneTexturePerEyeOnlyForVRUsageOne)
{
    StereoRenderTexture two;
    two.Allocate(Desc(1));
    ASSERT_NE(two.GetEye(0), nullptr);
    ASSERT_NE(two.GetEye(1), nullptr);
    EXPECT_NE(two.GetEye(0), two.GetEye(1));

    StereoRenderTexture one;
    one.Allocate(Desc(2));
    ASSERT_FALSE(one.IsEmpty());
    EXPECT_EQ(one.GetEye(1), one.GetEye(0));
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(StereoRenderTextureTest, SecondAllocationLogsAndKeepsTheFirstPair)
{
    StereoRenderTexture holder;
    holder.Allocate(Desc(1));
    RenderTexture* left = holder.GetEye(0);
    RenderTexture* right = holder.GetEye(1);
    holder.Allocate(Desc(1));
    EXPECT_TRUE(log.HasMessage("StereoRenderTexture already allocated."));
    EXPECT_EQ(holder.GetEye(0), left);
    EXPECT_EQ(holder.GetEye(1), right);

    // Released textures go back to the pool: the next request with the same descriptor gets one.
    holder.Release();
    EXPECT_TRUE(holder.IsEmpty());
    RenderTexture* again = GetRenderBufferManager().GetTextures().GetTemporary(Desc(1));
    EXPECT_TRUE(again == left || again == right);
}

TEST_F(StereoRenderTextureTest, ReleasingAnEmptyHolderLogsButDestroyingItDoesNot)
{
    {
        StereoRenderTexture holder;
        holder.Release();
        EXPECT_TRUE(log.HasMessage("Can't release a temp StereoRenderTexture that is not allocated."));
        log.Clear();
    }
    EXPECT_EQ(log.Count(), 0u);
}

// A face of edge x edge float ARGB texels, all of one colour.
std::vector<float> UniformFloatFace(int edge, float r, float g, float b)
{
    std::vector<float> texels;
    for (int i = 0; i < edge * edge; ++i)
        texels.insert(texels.end(), {1.0f, r, g, b});
    return texels;
}

CubemapFaceImage FloatFace(const std::vector<float>& texels, int edge)
{
    return {6, edge, edge * 16, reinterpret_cast<const uint8_t*>(texels.data())};
}

TEST(CubemapSHProjectionTest, WhiteFaceAtPositiveZAddsOnlyTheSymmetricTerms)
{
    const std::vector<float> texels = UniformFloatFace(2, 1.0f, 1.0f, 1.0f);
    SphericalHarmonicsL2 sh;
    sh.Get(1, 0) = 0.5f; // the projection adds to what is there
    ProjectCubemapFaceToSH(sh, FloatFace(texels, 2), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), false);
    const float expected = 0.2820948f * 0.2820948f * 12.566371f / 6.0f;
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(sh.Get(c, 0), expected + (c == 1 ? 0.5f : 0.0f), 1e-6f);
        for (int k : {1, 3, 4, 5, 7, 8})
            EXPECT_NEAR(sh.Get(c, k), 0.0f, 1e-6f) << "channel " << c << " coefficient " << k;
        EXPECT_GT(sh.Get(c, 2), 0.0f); // the face looks along +z
    }
}

TEST(CubemapSHProjectionTest, UnhandledFormatsAndEmptyFacesChangeNothing)
{
    std::vector<uint8_t> bytes(2 * 2 * 4, 255);
    SphericalHarmonicsL2 sh;
    ProjectCubemapFaceToSH(sh, {4, 2, 8, bytes.data()}, Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), false);
    ProjectCubemapFaceToSH(sh, {5, 0, 0, bytes.data()}, Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), false);
    for (float value : sh.sh)
        EXPECT_FALSE(value != 0.0f || std::isnan(value));
}

TEST(CubemapSHProjectionTest, ByteFaceReadsRGBAfterAlphaAndConvertsFromGamma)
{
    // ARGB32 with A = 255, R = 10, G = 0, B = 255: red is 10 / 255 before the gamma curve.
    const uint8_t texel[4] = {255, 10, 0, 255};
    SphericalHarmonicsL2 linear, gamma;
    ProjectCubemapFaceToSH(linear, {5, 1, 4, texel}, Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), false);
    ProjectCubemapFaceToSH(gamma, {5, 1, 4, texel}, Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), true);
    EXPECT_NEAR(gamma.Get(0, 0) / linear.Get(0, 0), 1.0f / 12.92f, 1e-5f);
    EXPECT_EQ(linear.Get(1, 0), 0.0f);
    EXPECT_FLOAT_EQ(gamma.Get(2, 0), linear.Get(2, 0)); // 1 stays 1
}

TEST(GISettingsTest, ResetValuesAndNoRealtimeGIWithoutAPipelineAnswer)
{
    GISettings settings;
    settings.m_BounceScale = 3.0f;
    settings.m_EnableBakedLightmaps = false;
    ResetGISettings(settings);
    EXPECT_EQ(settings.m_TemporalCoherenceThreshold, 8);
    EXPECT_EQ(settings.m_BounceScale, 1.0f);
    EXPECT_TRUE(settings.m_EnableBakedLightmaps);
    EXPECT_TRUE(settings.m_EnableRealtimeLightmaps);
    EXPECT_EQ(settings.m_EnvironmentLightingMode, 0u);
    // No scripting runtime here: the pipeline's answer cannot be had.
    EXPECT_FALSE(IsRealtimeGIEnabled(settings));
    EXPECT_FALSE(IsRealtimeEnvironmentLighting(settings));
}
}
