#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/color/ColorUtility.h"
#include "engine/objects/GameManager.h"
#include "engine/render/gi/GIDebugVisualisation.h"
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

    ScriptMapper* m_Mapper = nullptr;
    Texture2D* m_Texture = nullptr;
    bool m_OwnsShaderState = false;
};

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
