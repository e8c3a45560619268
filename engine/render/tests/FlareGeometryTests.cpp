#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/core/color/ColorUtility.h"
#include "engine/render/flares/FlareGeometry.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
void ExpectUV(const FlareUVRect& r, float ua, float va, float ub, float vb)
{
    EXPECT_NEAR(r.ua, ua, 1e-6f);
    EXPECT_NEAR(r.va, va, 1e-6f);
    EXPECT_NEAR(r.ub, ub, 1e-6f);
    EXPECT_NEAR(r.vb, vb, 1e-6f);
}

TEST(FlareGeometryTest, TextureLayoutsMapImagesToInsetCellsWithVFlipped)
{
    const float h = 0.01f;
    struct Case
    {
        int32_t layout, image;
        float ua, vaBeforeFlip, ub, vbBeforeFlip;
    };
    const Case cases[] = {
        {2, 0, h, h, 1 - h, 1 - h},                                   // one cell: the whole texture
        {4, 4, 1.0f / 3 + h, 1.0f / 3 + h, 2.0f / 3 - h, 2.0f / 3 - h}, // 3 x 3: the centre cell
        {4, 5, 2.0f / 3 + h, 1.0f / 3 + h, 1 - h, 2.0f / 3 - h},
        {0, 0, h, h, 1 - h, 0.5f - h},
        {0, 3, h, 0.75f + h, 0.5f - h, 1 - h},                         // k = 2: column 0, row 1
        {1, 0, 0, 0, 1 - h, 0.5f - h},
        {1, 2, 0, 0.75f, 0.5f - h, 1 - h},
        {1, 4, 0.75f + h, 0.5f + h, 1 - h, 0.625f - h},               // k = 1: column 1, row 0
        {-3, 0, h, h, 1 - h, 1 - h},                                  // a bad layout is one cell
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " image " << c.image);
        ExpectUV(CalculateFlareUVRect(c.layout, c.image, h, h), c.ua, 1 - c.vaBeforeFlip, c.ub, 1 - c.vbBeforeFlip);
    }
}

class FlareBlockTest : public testing::Test
{
protected:
    // A flare block with identity view and the given elements, the flare at world p.
    FlareDrawBlock& MakeBlock(const Vector3f& position, std::vector<FlareElement> elements, float brightness = 1.0f)
    {
        m_Storage.assign(sizeof(FlareDrawBlock) + sizeof(FlareElement) * elements.size(), 0);
        FlareDrawBlock& block = *new (m_Storage.data()) FlareDrawBlock();
        block.view = Matrix4x4f::identity;
        block.inverseView = Matrix4x4f::identity;
        block.brightness = brightness;
        block.color = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
        block.textureLayout = 2;
        block.twiceNear = 0.6f;
        block.position = position;
        block.elementCount = int32_t(elements.size());
        std::copy(elements.begin(), elements.end(), block.Elements());
        return block;
    }
    void Build(const FlareDrawBlock& block)
    {
        m_Vertices.assign(size_t(4 * block.elementCount), FlareVertex{});
        m_Indices.assign(size_t(6 * block.elementCount), 0);
        BuildFlareGeometry(block, m_Vertices.data(), m_Indices.data());
    }
    Vector3f QuadCentre(int quad) const
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < 4; ++i)
            sum = sum + m_Vertices[size_t(4 * quad + i)].position;
        return sum * 0.25f;
    }
    ColorRGBA32 QuadColor(int quad) const { return ColorRGBA32::FromUInt32(m_Vertices[size_t(4 * quad)].color); }

    std::vector<uint8_t> m_Storage;
    std::vector<FlareVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

TEST_F(FlareBlockTest, ElementsLieOnTheLineThroughTheScreenCentre)
{
    FlareElement atFlare, atCentre, mirrored;
    atCentre.position = 1.0f;
    mirrored.position = 2.0f;
    Build(MakeBlock(Vector3f(2.0f, 1.0f, -10.0f), {atFlare, atCentre, mirrored}));

    const Vector3f centres[3] = {QuadCentre(0), QuadCentre(1), QuadCentre(2)};
    const float expected[3][3] = {{2, 1, -10}, {0, 0, -10}, {-2, -1, -10}};
    for (int q = 0; q < 3; ++q)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(centres[q][axis], expected[q][axis], 1e-5f) << q;
    const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    EXPECT_EQ(m_Indices, indices);
    // Layout 2: the whole texture, (ub, va) at the first corner.
    EXPECT_FLOAT_EQ(m_Vertices[0].uv.x, 1.0f);
    EXPECT_FLOAT_EQ(m_Vertices[0].uv.y, 1.0f);
}

TEST_F(FlareBlockTest, RotatingElementsAreLargerAndTurnTowardsTheFlare)
{
    FlareElement plain, rotating;
    rotating.rotate = true;
    // At the exact screen centre the direction is (1, 0); size 1 at depth -10 gives s = -0.1.
    Build(MakeBlock(Vector3f(0.0f, 0.0f, -10.0f), {plain, rotating}));
    EXPECT_NEAR(m_Vertices[0].position.x, 0.1f, 1e-6f);
    EXPECT_NEAR(m_Vertices[0].position.y, 0.1f, 1e-6f);
    EXPECT_NEAR(m_Vertices[4].position.x, 0.14f, 1e-6f);
    EXPECT_NEAR(m_Vertices[4].position.y, 0.0f, 1e-6f);

    // Off centre the half extents follow the screen direction (0, 1).
    Build(MakeBlock(Vector3f(0.0f, 3.0f, -10.0f), {rotating}));
    EXPECT_NEAR(m_Vertices[0].position.x, 0.0f, 1e-6f);
    EXPECT_NEAR(m_Vertices[0].position.y, 3.0f + 0.14f, 1e-6f);
}

TEST_F(FlareBlockTest, BrightnessIsEncodedAndColoursTheElements)
{
    FlareElement plain, lightColored, lightColoredFading, zoomed;
    lightColored.useLightColor = true;
    lightColoredFading.useLightColor = lightColoredFading.fade = true;
    zoomed.zoom = true;
    Build(MakeBlock(Vector3f(0.0f, 0.0f, -10.0f), {plain, lightColored, lightColoredFading, zoomed}, 0.002f));
    // 12.92 x 0.002 = 0.02584: 7 of 255.
    EXPECT_EQ(QuadColor(0), ColorRGBA32(7, 7, 7, 7));
    EXPECT_EQ(QuadColor(1), ColorRGBA32(255, 128, 64, 255));
    EXPECT_EQ(QuadColor(2), ColorRGBA32(7, 3, 2, 7));
    // Zoom scales the size by the brightness.
    EXPECT_NEAR(m_Vertices[12].position.x, 0.1f * 0.002f, 1e-7f);

    FlareDrawBlock& half = MakeBlock(Vector3f(0.0f, 0.0f, -10.0f), {plain}, 0.5f);
    Build(half);
    EXPECT_EQ(QuadColor(0).r, 188); // 1.055 x 0.5^(1/2.4) - 0.055 = 0.7354
    half.linearColorSpace = true;
    Build(half);
    EXPECT_EQ(QuadColor(0).r, 128); // decoded back to linear
    EXPECT_EQ(QuadColor(0).a, 188); // alpha stays encoded
}

TEST_F(FlareBlockTest, FogDimsDistantFlares)
{
    FlareElement plain;
    FlareDrawBlock& block = MakeBlock(Vector3f(0.0f, 0.0f, -10.0f), {plain}, 1.0f);
    block.useFog = true;
    block.fogDensity = 0.1f;
    Build(block);
    EXPECT_EQ(QuadColor(0).r, ColorRGBA32(ColorRGBAf(1, 1, 1, 1) * LinearToGammaSpace(std::exp(-1.0f))).r);
}
} // namespace
