// The native entry points behind script calls on textures, materials, compute shaders and
// graphics: defaults, managed errors and object lifetimes.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/materials/ComputeShader.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/textures/ImageConversion.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/render/bindings/TextureScripting.h"
#include "engine/core/geometry/Plane.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/render/culling/IntermediateRenderer.h"
#include "engine/shaders/ShaderPropertyName.h"

class TextureScriptingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 16384;
        SetGfxDevice(&m_Device);
        SetRealGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        SetErrorShader(nullptr);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }

    // The managed exception a call throws, "Class: message"; "" when it throws none.
    static std::string Thrown(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const ThrownException& thrown)
        {
            Ref<System::Exception> exception = thrown.GetException();
            return ManagedObjectClass(exception.Get())->name + ": " + exception->get_Message()->ToUtf8();
        }
        return std::string();
    }

    static size_t CountOf(const TypeRecord* type)
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        CollectObjectsOfType(type, found, false);
        return found.size();
    }

    RecordingGfxDevice m_Device;
    LogCapture m_Log;
};

TEST_F(TextureScriptingTest, DepthBitsSelectTheDepthFormat)
{
    RenderTexture* texture = RenderTextureScripting::Create(nullptr);
    EXPECT_NE(texture->GetRenderTextureDesc().flags & kRTFromScript, 0);
    const std::pair<int, int> cases[] = {{24, 2}, {32, 2}, {17, 2}, {16, 1}, {1, 1}, {0, 0}, {-4, 0}};
    for (auto [bits, format] : cases)
    {
        RenderTextureScripting::SetDepth(*texture, bits);
        EXPECT_EQ(texture->GetRenderTextureDesc().depthFormat, format) << bits;
    }
    DestroyObject(texture);
}

TEST_F(TextureScriptingTest, AFailedTextureCreateLeavesNoObject)
{
    const size_t before = CountOf(TypeOf<Texture2D>());
    EXPECT_EQ(Texture2DScripting::Create(100000, 4, 8, 0, nullptr), nullptr);
    EXPECT_EQ(CountOf(TypeOf<Texture2D>()), before);
}

// The block's reference goes; a renderer holding the sheet keeps it alive.
TEST_F(TextureScriptingTest, DestroyingAPropertyBlockDropsOnlyItsOwnReference)
{
    ShaderPropertySheet* sheet = MaterialPropertyBlockScripting::Create();
    EXPECT_EQ(sheet->GetRefCount(), 1);
    sheet->AddRef();   // the renderer's
    MaterialPropertyBlockScripting::Destroy(sheet);
    EXPECT_EQ(sheet->GetRefCount(), 1);
    sheet->Release();
    MaterialPropertyBlockScripting::Destroy(nullptr);
}

TEST_F(TextureScriptingTest, ManagedErrorsNameTheArgumentOrTheKernel)
{
    ComputeShader* shader = NewObject<ComputeShader>();
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(Thrown([&] { ComputeShaderScripting::FindKernel(*shader, GetShaderPropertyID("Missing")); }), "ArgumentException: Kernel 'Missing' not found.");
    DestroyObject(shader);
    EXPECT_EQ(Thrown([] { GraphicsScripting::BlitMaterial(nullptr, nullptr, nullptr, 0, true); }).rfind("ArgumentNullException: ", 0), 0u);
    EXPECT_NE(Thrown([] { GraphicsScripting::BlitMaterial(nullptr, nullptr, nullptr, 0, true); }).find("mat"), std::string::npos);
    EXPECT_EQ(GraphicsScripting::GetMaxDrawMeshInstanceCount(), 1023);
    EXPECT_EQ(ShaderScripting::PropertyToID(nullptr), -1);
    EXPECT_EQ(ShaderScripting::PropertyToID("_ScriptingProbe"), ShaderScripting::PropertyToID("_ScriptingProbe"));
}

TEST_F(TextureScriptingTest, MaterialsFromStringsAreRefusedButUsable)
{
    Shader* error = NewObject<Shader>();
    error->SetName("Hidden/InternalErrorShader");
    error->AwakeAfterLoad(kAwakeAfterLoad);
    SetErrorShader(error);
    Material* material = MaterialScripting::CreateWithString(nullptr);
    EXPECT_TRUE(m_Log.HasMessage("Trying to create a material from string - this is no longer supported."));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), error);
    DestroyObject(material);
    DestroyObject(error);
}

// The texture is checked before the bytes are even looked at.
TEST_F(TextureScriptingTest, LoadingAnImageIntoNoTextureThrowsForTex)
{
    const std::string thrown = Thrown([] { ImageConversion_LoadImage(nullptr, nullptr, false); });
    EXPECT_EQ(thrown.rfind("ArgumentNullException: ", 0), 0u) << thrown;
    EXPECT_NE(thrown.find("tex"), std::string::npos) << thrown;
}

// Without a camera the draw goes to the scene's list, with the material's ID (0 for none) and a
// copy of the property block.
TEST_F(TextureScriptingTest, DrawMeshQueuesAnIntermediateRendererForEveryCamera)
{
    Shader* shader = NewObject<Shader>();
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    Material* material = MaterialScripting::CreateWithShader(nullptr, shader);
    ShaderPropertySheet* block = MaterialPropertyBlockScripting::Create();
    const int32_t tint = GetShaderPropertyID("_Tint");
    block->SetFloat(tint, 0.5f);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1, 2, 3));
    GraphicsScripting::DrawMesh(nullptr, 0, matrix, material, 7, nullptr, block, 1, true, nullptr, 0, nullptr);
    GraphicsScripting::DrawMesh(nullptr, 0, matrix, nullptr, 2, nullptr, nullptr, 0, false, nullptr, 0, nullptr);

    SceneNodeList& list = GetSceneIntermediateRenderers();
    ASSERT_EQ(list.nodes.size(), 2u);
    const BaseRenderer& first = *list.nodes[0].renderer;
    EXPECT_EQ(first.GetMaterialID(0), material->GetInstanceID());
    EXPECT_EQ(first.GetLayer(), 7);
    ASSERT_NE(first.GetCustomProperties(), nullptr);
    EXPECT_NE(first.GetCustomProperties(), block);
    EXPECT_EQ(first.GetCustomProperties()->GetFloat(first.GetCustomProperties()->FindProperty(tint, kShaderPropFloat)), 0.5f);
    EXPECT_EQ(list.nodes[1].renderer->GetMaterialID(0), 0);
    EXPECT_EQ(list.nodes[1].renderer->GetLayer(), 2);

    IntermediateRenderers::Clear(list, 0);
    MaterialPropertyBlockScripting::Destroy(block);
    DestroyObject(material);
    DestroyObject(shader);
}

// GeometryUtility: an orthographic box from x -2..2, y -1..1, z 0.5..10 in front of the camera
// (looking down -z); bounds overlapping a plane still pass, and no planes pass everything.
TEST(GeometryUtilityTest, FrustumPlanesOfAMatrixTestBounds)
{
    Matrix4x4f projection;
    projection.SetOrtho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f);
    Plane planes[6];
    FrustumPlanesFromMatrix(projection, planes);
    EXPECT_NEAR(planes[0].normal.x, 1.0f, 1e-6f);
    EXPECT_NEAR(planes[0].distance, 2.0f, 1e-6f);
    EXPECT_NEAR(planes[3].normal.y, -1.0f, 1e-6f);
    EXPECT_NEAR(planes[3].distance, 1.0f, 1e-6f);
    EXPECT_NEAR(planes[5].normal.z, 1.0f, 1e-6f) << "far plane at z = -10 faces back toward the camera";
    EXPECT_NEAR(planes[5].distance, 10.0f, 1e-5f);

    struct Case
    {
        Vector3f center, extent;
        bool overlaps;
    };
    const Case cases[] = {
        {{0, 0, -5}, {0.5f, 0.5f, 0.5f}, true},
        {{2.2f, 0, -5}, {0.5f, 0.5f, 0.5f}, true},    // across the right plane
        {{3.0f, 0, -5}, {0.5f, 0.5f, 0.5f}, false},
        {{0, 0, 2}, {0.5f, 0.5f, 0.5f}, false},       // behind the camera
        {{0, 0, -12}, {1.0f, 1.0f, 1.0f}, false},     // beyond the far plane
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanesOverlapBounds(planes, 6, AABB(c.center, c.extent)), c.overlaps) << c.center.x << " " << c.center.z;
    EXPECT_TRUE(PlanesOverlapBounds(nullptr, 0, AABB(Vector3f(100, 100, 100), Vector3f(1, 1, 1))));
}
