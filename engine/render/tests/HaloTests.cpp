#include "engine/objects/Transform.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/halos/HaloManager.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaders/ShaderPassContext.h"

namespace
{
bool SameColor(ColorRGBA32 a, ColorRGBA32 b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(HaloGeometry, ColourFadesFromOneIn256AtItsSizeToFullAtTwiceIt)
{
    const ColorRGBA32 color = {200, 100, 50, 255};
    struct Case
    {
        float z;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {-2.0f, {200 / 256, 100 / 256, 50 / 256, 255 / 256}}, // size 2: e = 1
        {-3.0f, {uint8_t(200 * 129 / 256), uint8_t(100 * 129 / 256), uint8_t(50 * 129 / 256), uint8_t(255 * 129 / 256)}},
        {-4.0f, color},
        {-40.0f, color},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.z);
        EXPECT_TRUE(SameColor(FadeHaloColor(color, c.z, 2.0f, false), c.expected));
    }
    // Linear projects convert the faded colour, never its alpha.
    const ColorRGBA32 linear = FadeHaloColor({128, 255, 0, 128}, -4.0f, 2.0f, true);
    EXPECT_TRUE(SameColor(linear, {55, 255, 0, 128}));
}

TEST(HaloGeometry, TwentyOneStripVerticesAroundTheViewPosition)
{
    HaloRecord halo;
    halo.viewPosition = Vector3f(1, 2, -10);
    halo.size = 2.0f;
    halo.color = {10, 20, 30, 40};
    HaloVertex vertices[kHaloVertexCount];
    WriteHaloVertices(halo, Vector3f(0, 0, 0), false, false, vertices);
    const Vector3f centre(1, 2, -10 + 0.333f * 2.0f);
    const int rimIndices[9] = {2, 4, 6, 8, 10, 12, 14, 16, 18};
    const float rim[9][4] = {{-1, 2, 0, 0.5f}, {-1, 0, 0, 0}, {1, 0, 0.5f, 0}, {3, 0, 1, 0}, {3, 2, 1, 0.5f},
                             {3, 4, 1, 1},     {1, 4, 0.5f, 1}, {-1, 4, 0, 1}, {-1, 2, 0, 0.5f}};
    for (int i = 0; i < kHaloVertexCount; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameColor(vertices[i].color, halo.color));
        const int* found = std::find(std::begin(rimIndices), std::end(rimIndices), i);
        if (found == std::end(rimIndices))
        {
            EXPECT_EQ(vertices[i].position, centre);
            EXPECT_EQ(vertices[i].u, 0.5f);
            EXPECT_EQ(vertices[i].v, 0.5f);
            continue;
        }
        const float* expected = rim[found - std::begin(rimIndices)];
        EXPECT_EQ(vertices[i].position, Vector3f(expected[0], expected[1], -10));
        EXPECT_EQ(vertices[i].u, expected[2]);
        EXPECT_EQ(vertices[i].v, expected[3]);
    }
}

TEST(HaloRecords, HandlesFollowTheLastRecordAndRemovalKeepsOrder)
{
    HaloManager manager;
    EXPECT_EQ(manager.AddHalo(1), 1);
    EXPECT_EQ(manager.AddHalo(1), 2);
    EXPECT_EQ(manager.AddHalo(0), 3);
    manager.RemoveHalo(2);
    ASSERT_EQ(manager.GetHalos().size(), 2u);
    EXPECT_EQ(manager.GetHalos()[0].handle, 1);
    EXPECT_EQ(manager.GetHalos()[1].handle, 3);
    EXPECT_EQ(manager.GetHalos()[1].systemIndex, 0);
    EXPECT_EQ(manager.AddHalo(1), 4);
    // A removed last handle is handed out again.
    manager.RemoveHalo(4);
    EXPECT_EQ(manager.AddHalo(1), 4);
    // Unknown handles change nothing.
    manager.UpdateHalo(99, nullptr, {1, 2, 3, 4}, 8, 5.0f);
    manager.RemoveHalo(99);
    EXPECT_EQ(manager.GetHalos().size(), 3u);
    const HaloRecord& fresh = manager.GetHalos().back();
    EXPECT_TRUE(SameColor(fresh.color, {0, 0, 0, 255}));
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layerMask, 1u);
}

class HaloDrawTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        GraphicsSettings* settings = Track(NewObject<GraphicsSettings>());
        settings->ResetToDefaults();
        settings->m_LightHalo.m_Mode = 1;
        settings->m_LightHalo.m_Shader.m_InstanceID = ShaderWithPasses("Hidden/Internal-Halo", 1)->GetInstanceID();
        SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    }
    void TearDown() override
    {
        m_Manager.reset();
        SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        RendererTest::TearDown();
    }
    // A halo of size 1 at (0, 0, z), seen by a camera at the origin looking down -z.
    void AddHalo(float z, uint32_t layerMask = 1)
    {
        Transform& transform = *MakeGameObject("Halo", {"Transform"}).GetTransform();
        transform.SetPosition(Vector3f(0, 0, z));
        m_Manager->UpdateHalo(m_Manager->AddHalo(1), &transform, {255, 255, 255, 255}, layerMask, 1.0f);
    }
    std::vector<std::string> Draws() const { return m_Device.TraceOf({"DrawBuffersWithOffsets"}); }

    std::unique_ptr<HaloManager> m_Manager = std::make_unique<HaloManager>();
    ShaderPassContext m_Context;
};

TEST_F(HaloDrawTest, OnlyHalosFarEnoughInFrontAndInTheMaskAreDrawnInOneStrip)
{
    AddHalo(-0.5f);   // closer than its size
    AddHalo(-1.0f);   // exactly its size
    AddHalo(-5.0f, 4); // outside the culling mask
    AddHalo(3.0f);    // behind
    m_Device.ClearTrace();
    m_Manager->RenderHalos(false, m_Context, Matrix4x4f::identity, 1, false);
    EXPECT_EQ(m_Manager->GetLastChunkSizes(), std::vector<int>({1}));
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_NE(Draws()[0].find("vertices 21"), std::string::npos) << Draws()[0];
    EXPECT_EQ(m_Device.GetWorldMatrix(), Matrix4x4f::identity);

    // A replacement shader draws no halos.
    m_Device.ClearTrace();
    m_Manager->RenderHalos(true, m_Context, Matrix4x4f::identity, 1, false);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(HaloDrawTest, SixtyFiveHalosMakeTwoChunksInOneDraw)
{
    for (int i = 0; i < 65; ++i)
        AddHalo(-10.0f - float(i));
    m_Device.ClearTrace();
    m_Manager->RenderHalos(false, m_Context, Matrix4x4f::identity, ~0u, false);
    EXPECT_EQ(m_Manager->GetLastChunkSizes(), std::vector<int>({64, 1}));
    // The chunks' vertices are written by geometry jobs the one draw waits for.
    ASSERT_EQ(m_Device.TraceOf({"ScheduleGeometryJobs"}).size(), 1u);
    EXPECT_NE(m_Device.TraceOf({"ScheduleGeometryJobs"})[0].find(", 2, "), std::string::npos) << m_Device.TraceOf({"ScheduleGeometryJobs"})[0];
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_NE(Draws()[0].find("vertices 1365"), std::string::npos) << Draws()[0];
}
} // namespace
