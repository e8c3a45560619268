#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/render/probes/CubemapFilters.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderTexture.h"

namespace
{
class CubemapFilterTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        if (GetGlobalShaderPassContext() == nullptr)
        {
            CreateGlobalShaderState();
            m_OwnsShaderState = true;
        }
        m_Mapper = NewObject<ScriptMapper>();
        SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        CubemapFilters::Cleanup();
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        DestroyObject(m_Mapper);
        if (m_OwnsShaderState)
            DestroyGlobalShaderState();
        RenderShaderTest::TearDown();
    }
    void AddFilterShaders()
    {
        for (const char* name : {"Hidden/CubeBlend", "Hidden/CubeCopy", "Hidden/CubeBlur"})
            m_Mapper->AddShader(*ShaderWithPasses(name, 1), name);
    }
    RenderTexture* MakeCube(int size, bool mips, bool generateMips = false)
    {
        RenderTexture* cube = Track(NewObject<RenderTexture>());
        cube->SetWidth(size);
        cube->SetHeight(size);
        cube->SetDimension(kTexDimCube);
        cube->SetMipMap(mips);
        cube->SetGenerateMips(generateMips);
        cube->Create();
        return cube;
    }
    // The depth of every vertex drawn, in order.
    std::vector<float> DrawnDepths() const
    {
        std::vector<float> depths;
        for (const std::string& line : m_Device.TraceOf({"ImmediateVertex"}))
        {
            float x = 0, y = 0, z = 0;
            if (std::sscanf(line.c_str(), "ImmediateVertex(%f, %f, %f)", &x, &y, &z) == 3)
                depths.push_back(z);
        }
        return depths;
    }
    size_t QuadCount() const { return m_Device.TraceOf({"ImmediateBegin"}).size(); }
    Material* MaterialOf(const char* shaderName)
    {
        dynamic_array<Object*> materials;
        CollectObjectsOfType(TypeOf<Material>(), materials, false);
        for (Object* object : materials)
        {
            Material* material = static_cast<Material*>(object);
            if (material->GetShader() != nullptr && std::string(material->GetShader()->GetName()) == shaderName)
                return material;
        }
        return nullptr;
    }

    ScriptMapper* m_Mapper = nullptr;
    bool m_OwnsShaderState = false;
};

TEST_F(CubemapFilterTest, WithoutTheirShadersTheFiltersRefuse)
{
    RenderTexture* cube = MakeCube(16, true);
    m_Device.ClearTrace();
    EXPECT_FALSE(CubemapFilters::Blend(cube, cube, cube, 0.5f));
    EXPECT_EQ(CubemapFilters::Convolve(cube, cube, 0, 63, 1, 1, false), -1);
    AddFilterShaders();
    EXPECT_EQ(CubemapFilters::Convolve(cube, nullptr, 0, 63, 1, 1, false), -1);
    EXPECT_EQ(QuadCount(), 0u);
}

TEST_F(CubemapFilterTest, BlendClampsItsFactorAndDrawsEveryMipOnlyWhenItMustDraw)
{
    AddFilterShaders();
    RenderTexture* a = MakeCube(16, false);
    RenderTexture* b = MakeCube(16, false);
    struct Case
    {
        float t;
        bool mips;
        bool generateMips;
        float expectedValue;
        size_t expectedQuads;
    };
    // 16 pixels: five levels of six faces when mips are drawn.
    for (const Case& c : {Case{1.7f, true, false, 1.0f, 30}, Case{-2.0f, false, false, 0.0f, 6}, Case{0.25f, true, true, 0.25f, 6}})
    {
        SCOPED_TRACE(c.t);
        RenderTexture* destination = MakeCube(16, c.mips, c.generateMips);
        m_Device.ClearTrace();
        ASSERT_TRUE(CubemapFilters::Blend(a, b, destination, c.t));
        Material* blend = MaterialOf("Hidden/CubeBlend");
        ASSERT_NE(blend, nullptr);
        EXPECT_EQ(blend->GetFloat(GetShaderPropertyID("_value")), c.expectedValue);
        EXPECT_EQ(QuadCount(), c.expectedQuads);
    }
}

// A device that wants its faces cleared gets each one cleared red before the draw; the shared filter
// material lets go of the source once the copy is done.
TEST_F(CubemapFilterTest, FacesAreClearedWhereTheDeviceNeedsItAndTheMaterialKeepsNoSource)
{
    AddFilterShaders();
    RenderTexture* source = MakeCube(4, false);
    RenderTexture* destination = MakeCube(4, false);
    for (bool needsClear : {false, true})
    {
        SCOPED_TRACE(needsClear);
        GetGraphicsCaps().needsClearBeforeCubeFaceDraw = needsClear;
        m_Device.ClearTrace();
        ASSERT_TRUE(CubemapFilters::CopyMips(source, destination));
        const std::vector<std::string> clears = m_Device.TraceOf({"Clear"});
        EXPECT_EQ(clears.size(), needsClear ? 6u : 0u);
        if (!clears.empty())
        {
            EXPECT_EQ(clears[0].rfind("Clear(1, (1", 0), 0u) << clears[0];
        }
        EXPECT_EQ(QuadCount(), 6u);
        Material* copy = MaterialOf("Hidden/CubeCopy");
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetTexture(GetShaderPropertyID("_MainTex")), nullptr);
    }
    GetGraphicsCaps().needsClearBeforeCubeFaceDraw = false;
}

TEST_F(CubemapFilterTest, ConvolvingAOnePixelCubeDrawsNothing)
{
    AddFilterShaders();
    RenderTexture* src = MakeCube(1, false);
    RenderTexture* tmp = MakeCube(1, false);
    m_Device.ClearTrace();
    EXPECT_EQ(CubemapFilters::Convolve(src, tmp, 0, 63, 1, 1000, true), 0);
    EXPECT_EQ(QuadCount(), 0u);
}

TEST_F(CubemapFilterTest, EveryFaceDrawOfAConvolutionIsALittleNearerThanTheLast)
{
    AddFilterShaders();
    RenderTexture* src = MakeCube(8, true);
    RenderTexture* tmp = MakeCube(8, true);
    m_Device.ClearTrace();
    // The whole chain with the final pass, ending in src.
    EXPECT_EQ(CubemapFilters::Convolve(src, tmp, 0, 63, 1, 1000, true), 1);
    const std::vector<float> depths = DrawnDepths();
    ASSERT_GE(depths.size(), 8u);
    EXPECT_FLOAT_EQ(depths[0], 0.99998474f);
    for (size_t quad = 1; quad < depths.size() / 4; ++quad)
    {
        EXPECT_EQ(depths[quad * 4], depths[quad * 4 + 3]);
        EXPECT_LT(depths[quad * 4], depths[quad * 4 - 4]);
    }
    // Without bit 5 the result is not asked to end in src.
    EXPECT_EQ(CubemapFilters::Convolve(src, tmp, 0, 31, 1, 1000, true), 0);
    // Only the first blur level, not the final pass: nothing reaches the 1-pixel mip.
    EXPECT_EQ(CubemapFilters::Convolve(src, tmp, 0, 63, 1, 1, false), 0);

    // Cubes made without mips have no levels to blur into.
    RenderTexture* flat = MakeCube(8, false);
    m_Device.ClearTrace();
    EXPECT_EQ(CubemapFilters::Convolve(flat, MakeCube(8, false), 0, 63, 1, 1000, true), 0);
    EXPECT_EQ(QuadCount(), 0u);
}

TEST(CubemapConvolutionLevelTest, RougherMipsReadBlurrierLevelsAndNeverANegativeOne)
{
    // Small cubes: below 1 no power of two fits; the level stops at 0 instead of going negative.
    EXPECT_EQ(CubemapFilters::ConvolutionSourceLevel(1, 4), 0.0f);
    // The 1-pixel end reads level 7.
    EXPECT_EQ(CubemapFilters::ConvolutionSourceLevel(2, 4), 7.0f);
    // 1024: mip 3 has v = 0.5^1.9 * 2048, between 2^8 and 2^9, so E = 8.
    const float v = std::pow(0.5f, 1.9f) * 2048.0f;
    EXPECT_FLOAT_EQ(CubemapFilters::ConvolutionSourceLevel(3, 1024), 7.0f + (v - 256.0f) / 256.0f);
    float previous = -1.0f;
    for (int mip = 1; mip < 9; ++mip)
    {
        const float level = CubemapFilters::ConvolutionSourceLevel(mip, 1024);
        EXPECT_GE(level, previous);
        previous = level;
    }
}

}  // namespace
