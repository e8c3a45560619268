// GUI texture drawing: pixel snapping through the GUI matrix, quad and nine-slice geometry, the
// material's GUI properties and pass selection, on the recording device.
#include <gtest/gtest.h>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/layers/GUITexture.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/Texture2D.h"

namespace
{
// Keeps the vertices and index counts of every chunk draw.
class GUIChunkDevice : public RecordingGfxDevice
{
public:
    void DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        RecordingGfxDevice::DrawBuffers(indexBuffer, indexStride, vertexBuffers, strides, bufferCount, ranges, rangeCount, declaration);
        drawnIndexCounts.push_back(ranges[0].indexCount);
    }
    std::vector<uint32_t> drawnIndexCounts;
};

class GUITextureTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npot = 0;
        RenderShaderTest::SetUp();
        CreateGlobalShaderState();
        SetGfxDevice(&m_Chunks);
        SetRealGfxDevice(&m_Chunks);
        m_Texture = Track(NewObject<Texture2D>());
        m_Texture->InitStorage(100, 60, 4, 0, 1, 1);
        m_Material = Track(Material::CreateMaterial(ShaderWithPasses("Test/GUI", 2), 0));
        m_Material->SetName("gui");
    }
    void TearDown() override
    {
        RenderShaderTest::TearDown();
        DestroyGlobalShaderState();
        SetGUITextureScreenSize(Vector2f(0, 0));
        SetGUITextureMatrices(Matrix4x4f(), Matrix4x4f());
        GetGraphicsCaps() = m_SavedCaps;
    }
    Vector4f VectorOf(int32_t id)
    {
        const ShaderPropertySheet* sheet = m_Material->GetProperties();
        const int index = sheet != nullptr ? sheet->FindVector(id) : -1;
        return index >= 0 ? sheet->GetVector(index) : Vector4f(-99, -99, -99, -99);
    }
    Vector4f Property(const char* name) { return m_Material->GetTextureScaleAndOffset(GetShaderPropertyID(name)); }

    GraphicsCaps m_SavedCaps;
    GUIChunkDevice m_Chunks;
    Texture2D* m_Texture = nullptr;
    Material* m_Material = nullptr;
};

// GUI x maps to x / 10 - 1, so a 20-pixel screen spans GUI x 0..20.
void SetTenthGUIScale()
{
    Matrix4x4f m, inverse;
    m.Get(0, 0) = 0.1f, m.Get(0, 3) = -1.0f;
    inverse.Get(0, 0) = 10.0f, inverse.Get(0, 3) = 10.0f;
    SetGUITextureMatrices(m, inverse);
    SetGUITextureScreenSize(Vector2f(20, 2));
}

TEST_F(GUITextureTest, SnappingUsesA048BiasAndLeavesPointsAloneWithoutAScreen)
{
    Rectf pixels;
    const Rectf unchanged = SnapGUIRectToPixels(Rectf(10.5f, 0.25f, 3.3f, 1), &pixels);
    EXPECT_FLOAT_EQ(10.5f, unchanged.x);
    EXPECT_FLOAT_EQ(0.25f, unchanged.y);
    EXPECT_NEAR(3.3f, unchanged.width, 1e-5f);
    EXPECT_TRUE(pixels == unchanged);

    SetTenthGUIScale();
    Vector2f pixel;
    const Vector2f snapped = SnapGUIPointToPixels(Vector2f(10.5f, 0), &pixel);
    EXPECT_FLOAT_EQ(10.0f, pixel.x);
    EXPECT_FLOAT_EQ(10.0f, snapped.x);
    EXPECT_FLOAT_EQ(11.0f, SnapGUIPointToPixels(Vector2f(10.53f, 0)).x);
    SnapGUIRectToPixels(Rectf(2.6f, 0, 5, 0), &pixels);
    EXPECT_FLOAT_EQ(3.0f, pixels.x);
    EXPECT_FLOAT_EQ(5.0f, pixels.width);
}

TEST_F(GUITextureTest, PlainQuadsDrawTwoTrianglesNineSlicesEighteen)
{
    DrawGUITextureSimple(Rectf(0, 0, 50, 50), m_Texture, 0xFFFFFFFFu, m_Material, 0);
    GUITextureBorders borders;
    borders.top = 4;
    DrawGUITextureWithBorders(Rectf(0, 0, 50, 50), m_Texture, borders, 0xFFFFFFFFu, m_Material, 0);
    EXPECT_EQ((std::vector<uint32_t>{6, 54}), m_Chunks.drawnIndexCounts);
}

TEST_F(GUITextureTest, PassesOutOfRangeLogAndDrawNothingMinusOneDrawsAll)
{
    LogCapture log;
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), m_Texture, 0, m_Material, 5);
    EXPECT_TRUE(log.HasMessage("Invalid pass number (5) for Graphics.DrawTexture. Material=gui, npasses=2"));
    EXPECT_TRUE(m_Chunks.drawnIndexCounts.empty());

    DrawGUITextureSimple(Rectf(0, 0, 10, 10), m_Texture, 0, m_Material, -1);
    EXPECT_EQ(2u, m_Chunks.drawnIndexCounts.size());
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), m_Texture, 0, m_Material, 1);
    EXPECT_EQ(3u, m_Chunks.drawnIndexCounts.size());
}

TEST_F(GUITextureTest, NullTextureOrMaterialAbandonsTheDraw)
{
    LogCapture log;
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), nullptr, 0, m_Material, -1);
    EXPECT_TRUE(log.HasMessage("DrawGUITexture: texture is null"));
    // No built-in GUI shader is loaded here, so there is no default material either.
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), m_Texture, 0, nullptr, -1);
    EXPECT_TRUE(log.HasMessage("DrawGUITexture: material is null"));
    EXPECT_TRUE(m_Chunks.drawnIndexCounts.empty());
}

TEST_F(GUITextureTest, PaddedTexturesScaleTheirUVsToTheData)
{
    ASSERT_EQ(128, m_Texture->GetDeviceWidth());
    ASSERT_EQ(64, m_Texture->GetDeviceHeight());
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), m_Texture, 0, m_Material, 0);
    const Vector4f st = Property("_MainTex");
    EXPECT_FLOAT_EQ(0.78125f, st.x);
    EXPECT_FLOAT_EQ(0.9375f, st.y);
    EXPECT_FLOAT_EQ(0.0f, st.z);

    // A mipped texture is compared at the global mip skip: 100 >> 3 over 128 >> 3, 60 >> 3 over 64 >> 3.
    Texture2D* mipped = Track(NewObject<Texture2D>());
    mipped->InitStorage(100, 60, 4, 0, 1, 4);
    ASSERT_EQ(128, mipped->GetDeviceWidth());
    SetGlobalMipSkip(3, false);
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), mipped, 0, m_Material, 0);
    SetGlobalMipSkip(0, false);
    EXPECT_FLOAT_EQ(0.75f, Property("_MainTex").x);
    EXPECT_FLOAT_EQ(0.875f, Property("_MainTex").y);

    // Sampler mode 6 takes no correction.
    m_Texture->SetLightmapFormat(6);
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), m_Texture, 0, m_Material, 0);
    EXPECT_EQ(Vector4f(1, 1, 0, 0), Property("_MainTex"));
}

TEST_F(GUITextureTest, RadiiAndBorderWidthsAreClampedToTheRectangle)
{
    DrawGUITexture(Rectf(0, 0, 40, 20), m_Texture, Rectf(0, 0, 1, 1), GUITextureBorders(), 0, Vector4f(0, 0, 0, 0), Vector4f(30, -2, 5, 10),
                   m_Material, 0);
    const int32_t radii = GetShaderPropertyID("_CornerRadiuses"), widths = GetShaderPropertyID("_BorderWidths");
    EXPECT_EQ(Vector4f(10, 0, 5, 10), VectorOf(radii));
    EXPECT_EQ(Vector4f(40, 20, 40, 20), VectorOf(widths));

    DrawGUITexture(Rectf(0, 0, 40, 20), m_Texture, Rectf(0, 0, 1, 1), GUITextureBorders(), 0, Vector4f(50, -1, 3, 30), Vector4f(10, 0, 0, 5),
                   m_Material, 0);
    EXPECT_EQ(Vector4f(30, 0, 3, 15), VectorOf(widths));
}
} // namespace
