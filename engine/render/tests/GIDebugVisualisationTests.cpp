#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/color/ColorUtility.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/gi/GIDebugVisualisation.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/scenelighting/EnlightenSceneMapping.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/Texture2D.h"

namespace
{
TEST(GIDebugViewLayout, FitsTheScreenLessAMarginOrKeepsTheTextureSize)
{
    struct Case { int width, height, screenWidth, screenHeight; float scale; GIDebugViewLayout expected; };
    const Case cases[] = {
        {128, 64, 1010, 710, 1.0f, {4, 4, 1002, 502, 5, 5, 1000, 500}},
        {128, 64, 1010, 710, 0.0f, {4, 4, 130, 66, 5, 5, 128, 64}},
        // A tall texture is limited by the height.
        {64, 128, 1010, 710, 0.5f, {4, 4, 177, 352, 5, 5, 175, 350}},
    };
    for (const Case& c : cases)
    {
        const GIDebugViewLayout layout = ComputeGIDebugViewLayout(c.width, c.height, c.screenWidth, c.screenHeight, c.scale);
        EXPECT_EQ(std::vector<int>({layout.frameX, layout.frameY, layout.frameWidth, layout.frameHeight, layout.viewX, layout.viewY, layout.viewWidth, layout.viewHeight}),
                  std::vector<int>({c.expected.frameX, c.expected.frameY, c.expected.frameWidth, c.expected.frameHeight, c.expected.viewX,
                                    c.expected.viewY, c.expected.viewWidth, c.expected.viewHeight}))
            << c.width << "x" << c.height << " at " << c.scale;
    }
}

class GIDebugViewTest : public RenderShaderTest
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
        m_Texture = Track(NewObject<Texture2D>());
        m_Texture->InitStorage(128, 64, 4, 0, 1, 1);
        m_Device.SetViewport(RectInt{0, 0, 1010, 710});
    }
    void TearDown() override
    {
        if (m_GameObject != nullptr)
            DestroyObjectHighLevel(m_GameObject);
        CleanupGIDebugMaterials();
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        DestroyObject(m_Mapper);
        if (m_OwnsShaderState)
            DestroyGlobalShaderState();
        RenderShaderTest::TearDown();
    }
    void AddDebugShaders()
    {
        for (const char* name : {"Hidden/GIDebug/TextureUV", "Unlit/Color", "Hidden/GIDebug/UV1sAsPositions"})
            m_Mapper->AddShader(*ShaderWithPasses(name, 1), name);
    }
    Material* DebugMaterial(const char* shaderName)
    {
        dynamic_array<Object*> materials;
        CollectObjectsOfType(TypeOf<Material>(), materials, false);
        for (Object* object : materials)
        {
            Material* material = static_cast<Material*>(object);
            if (material->GetHideFlags() == 61 && std::string(material->GetShader()->GetName()) == shaderName)
                return material;
        }
        return nullptr;
    }
    static Vector4f SheetVector(Material& material, const char* name)
    {
        const ShaderPropertySheet* sheet = material.GetProperties();
        const int index = sheet->FindVector(GetShaderPropertyID(name));
        return index >= 0 ? sheet->GetVector(index) : Vector4f(99, 99, 99, 99);
    }
    static float SheetFloat(Material& material, const char* name)
    {
        const ShaderPropertySheet* sheet = material.GetProperties();
        const int index = sheet->FindProperty(GetShaderPropertyID(name), kShaderPropFloat);
        return index >= 0 ? sheet->GetFloat(index) : 99.0f;
    }

    MeshRenderer& MakeMeshRenderer(int subMeshes, int materials)
    {
        Mesh* mesh = Track(NewObject<Mesh>(kMemGeometry));
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetPositions(positions, 3);
        mesh->SetSubMeshCount(size_t(subMeshes), false);
        const uint32_t triangle[3] = {0, 1, 2};
        for (int i = 0; i < subMeshes; ++i)
            mesh->SetIndices(i, kPrimitiveTriangles, triangle, 3, true, 0);
        m_GameObject = CreateGameObject("Charted", {"Transform", "MeshRenderer"});
        MeshRenderer& renderer = *m_GameObject->QueryComponent<MeshRenderer>();
        renderer.SetSharedMesh(mesh->GetInstanceID());
        renderer.SetMaterialCount(materials);
        return renderer;
    }

    ScriptMapper* m_Mapper = nullptr;
    GameObject* m_GameObject = nullptr;
    Texture2D* m_Texture = nullptr;
    bool m_OwnsShaderState = false;
};

TEST_F(GIDebugViewTest, AdditionalVertexStreamsUndoTheRenderersOwnRealtimeTiling)
{
    EnlightenRendererInformation record;
    record.dynamicLightmapSTInSystem = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    MeshRenderer& renderer = MakeMeshRenderer(1, 1);
    renderer.GetRendererData().rendererData.lightmapTilingOffsetDynamic = Vector4f(2.0f, 4.0f, 0.5f, 0.25f);
    // Without extra streams (or without a renderer) the record's place stands as it is.
    EXPECT_EQ(EnlightenSceneMapping::GetDynamicLightmapScaleOffset(nullptr, record), record.dynamicLightmapSTInSystem);
    EXPECT_EQ(EnlightenSceneMapping::GetDynamicLightmapScaleOffset(&renderer, record), record.dynamicLightmapSTInSystem);
    Mesh* streams = Track(NewObject<Mesh>(kMemGeometry));
    renderer.SetAdditionalVertexStreams(streams->GetInstanceID());
    EXPECT_EQ(EnlightenSceneMapping::GetDynamicLightmapScaleOffset(&renderer, record), Vector4f(0.5f, 0.25f, -0.25f, -0.0625f));
}

TEST_F(GIDebugViewTest, TheViewIsFramedInTheCornerAndTheDeviceStateComesBack)
{
    AddDebugShaders();
    const Matrix4x4f projection = m_Device.GetProjectionMatrix();
    m_Device.ClearTrace();
    DrawGIDebugView(m_Texture, nullptr, 12, 1.0f);
    EXPECT_EQ(m_Device.TraceOf({"SetViewport"}),
              (std::vector<std::string>{"SetViewport((4,4,1002,502))", "SetViewport((5,5,1000,500))", "SetViewport((0,0,1010,710))"}));
    EXPECT_EQ(m_Device.TraceOf({"ImmediateBegin"}).size(), 2u);
    EXPECT_EQ(m_Device.GetProjectionMatrix(), projection);

    Material* frame = DebugMaterial("Unlit/Color");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetColor(GetShaderPropertyID("_Color")), Vector4f(1, 1, 1, 1));
    Material* view = DebugMaterial("Hidden/GIDebug/TextureUV");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(SheetFloat(*view, "_StaticUV1"), 1.0f);
    EXPECT_EQ(SheetVector(*view, "_Decode_HDR"), Vector4f(-1, 1, 0, 0));
    EXPECT_EQ(SheetFloat(*view, "_ConvertToLinearSpace"), 0.0f);

    // At scale 0: the texture's own size and an orange frame.
    DrawGIDebugView(m_Texture, nullptr, 2, 0.0f);
    const Vector4f orange = frame->GetColor(GetShaderPropertyID("_Color"));
    EXPECT_NEAR(orange.x, 242 / 255.0f, 1e-6f);
    EXPECT_NEAR(orange.y, 184 / 255.0f, 1e-6f);
    EXPECT_EQ(SheetFloat(*view, "_StaticUV1"), 0.0f);
    EXPECT_EQ(SheetFloat(*view, "_ConvertToLinearSpace"), GetActiveColorSpace() == 0 ? 1.0f : 0.0f);
}

TEST_F(GIDebugViewTest, TheChartOverlayDrawsEachSlotsSubMeshInWireframeOnlyAtAPositiveScale)
{
    AddDebugShaders();
    MeshRenderer& renderer = MakeMeshRenderer(3, 2);
    m_Device.ClearTrace();
    DrawGIDebugView(m_Texture, &renderer, 0, 0.0f);
    EXPECT_TRUE(m_Device.TraceOf({"SetWireframe"}).empty());

    m_Device.ClearTrace();
    DrawGIDebugView(m_Texture, &renderer, 0, 1.0f);
    const std::vector<std::string> trace = m_Device.TraceOf({"SetWireframe", "DrawBuffers"});
    // The two quads, then one draw per material slot in wireframe.
    ASSERT_EQ(trace.size(), 6u);
    EXPECT_EQ(trace[2], "SetWireframe(true)");
    EXPECT_EQ(trace[5], "SetWireframe(false)");
    Material* charts = DebugMaterial("Hidden/GIDebug/UV1sAsPositions");
    ASSERT_NE(charts, nullptr);
    const Vector4f highlighted = charts->GetColor(GetShaderPropertyID("_Color"));
    EXPECT_NEAR(highlighted.x, 250 / 255.0f, 1e-6f);
    EXPECT_NEAR(highlighted.w, 95 / 255.0f, 1e-6f);

    // A static-batch range of one sub-mesh: every slot draws it, baked kinds with identity scale-offset.
    renderer.SetStaticBatchInfo(2, 1);
    m_Device.ClearTrace();
    DrawRendererChartOverlay(5, renderer, false);
    std::vector<std::string> draws = m_Device.TraceOf({"DrawBuffers"});
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_EQ(SheetFloat(*charts, "_StaticUV1"), 1.0f);
}

// The overlay draws the renderer's node: a renderer with additional vertex streams draws with them.
TEST_F(GIDebugViewTest, TheChartOverlayDrawsWithTheRenderersAdditionalStreams)
{
    AddDebugShaders();
    MeshRenderer& renderer = MakeMeshRenderer(1, 1);
    m_Device.ClearTrace();
    DrawRendererChartOverlay(0, renderer, true);
    const std::vector<std::string> plain = m_Device.TraceOf({"DrawBuffers"});
    Mesh* streams = Track(NewObject<Mesh>(kMemGeometry));
    const float uvs[6] = {0, 0, 1, 0, 0, 1};
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    streams->SetPositions(positions, 3);
    streams->SetUvChannel(1, uvs, 2, 3);
    streams->CreateGPUBuffersIfDirty();
    renderer.SetAdditionalVertexStreams(streams->GetInstanceID());
    m_Device.ClearTrace();
    DrawRendererChartOverlay(0, renderer, true);
    const std::vector<std::string> withStreams = m_Device.TraceOf({"DrawBuffers"});
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(withStreams.size(), 1u);
    EXPECT_NE(plain[0], withStreams[0]);
}

TEST_F(GIDebugViewTest, WithoutTheShadersNothingIsDrawn)
{
    m_Device.ClearTrace();
    DrawGIDebugView(m_Texture, nullptr, 3, 1.0f);
    DrawGIDebugView(nullptr, nullptr, 3, 1.0f);
    DrawGIDebugBounds(AABB(Vector3f::zero, Vector3f::one));
    EXPECT_TRUE(m_Device.TraceOf({"ImmediateBegin", "ImmediateVertex"}).empty());
    EXPECT_EQ(SetColorPass(ColorRGBAf(1, 1, 1, 1)), -1);
}

TEST_F(GIDebugViewTest, BoundsDrawTwelveSlightlyEnlargedEdges)
{
    AddDebugShaders();
    m_Device.ClearTrace();
    DrawGIDebugBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 3)));
    const std::vector<std::string> vertices = m_Device.TraceOf({"ImmediateVertex"});
    ASSERT_EQ(vertices.size(), 24u);
    EXPECT_EQ(vertices[0], "ImmediateVertex(-1.01, -2.02, -3.03)");
}
} // namespace
