#include <map>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/image/TextureFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/CopyTexture.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureRenderServices.h"

namespace
{
// Keeps the "_ST" vectors of the last sheet a draw was given.
class ScaleOffsetDevice : public RecordingGfxDevice
{
public:
    void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet) override
    {
        RecordingGfxDevice::SetShaderPropertiesCopied(sheet);
        scaleOffsets.clear();
        for (const char* name : {"_MainTex_ST", "_Detail_ST"})
        {
            const int index = sheet.FindVector(GetShaderPropertyID(name));
            if (index >= 0)
                scaleOffsets[name] = sheet.GetVector(index);
        }
    }
    std::map<std::string, Vector4f> scaleOffsets;
};

class BlitTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        m_Mapper = NewObject<ScriptMapper>();
        SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        CleanupBlitMaterials();
        RenderTexture::SetActive(nullptr);
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        DestroyObject(m_Mapper);
        RenderShaderTest::TearDown();
    }
    RenderTexture* MakeTarget(int size)
    {
        RenderTexture* texture = Track(NewObject<RenderTexture>());
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->Create();
        return texture;
    }
    Material* MaterialWithPasses(const char* name, int passes)
    {
        Material* material = Track(Material::CreateMaterial(ShaderWithPasses(name, passes), 0));
        material->SetName(name);
        return material;
    }
    size_t Draws() const { return m_Device.TraceOf({"DrawBuffers"}).size(); }

    ScriptMapper* m_Mapper = nullptr;
    ShaderPassContext m_Context;
};

TEST_F(BlitTest, PassesDrawAllOneOrNoneWithAnError)
{
    struct Case
    {
        int pass;
        size_t draws;
        const char* error;
    };
    const Case cases[] = {
        {-1, 3, nullptr},
        {2, 1, nullptr},
        {3, 0, "Invalid pass number (3) for Graphics.Blit (Material \"Three\" with 3 passes)"},
        {-2, 0, "Invalid pass number (-2) for Graphics.Blit (Material \"Three\" with 3 passes)"},
    };
    Material* material = MaterialWithPasses("Three", 3);
    RenderTexture* target = MakeTarget(4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        m_Device.ClearTrace();
        LogCapture log;
        BlitWithMaterial(m_Context, nullptr, target, 0, *material, c.pass, kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
        EXPECT_EQ(Draws(), c.draws);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(log.HasMessage(c.error));
            // A refused blit touches no device state at all.
            EXPECT_TRUE(m_Device.GetTrace().empty());
        }
        else
            EXPECT_EQ(log.Count(), 0u);
    }
}

TEST_F(BlitTest, DeviceStateAndKeywordsComeBackAfterTheBlit)
{
    Material* material = MaterialWithPasses("Two", 2);
    material->EnableKeyword("BLIT_ONLY");
    // A value set at run time, which the shader does not declare, survives the blit.
    const int32_t runtimeMatrix = GetShaderPropertyID("_BlitRuntimeMatrix");
    material->SetMatrix(runtimeMatrix, Matrix4x4f::identity);
    RenderTexture* target = MakeTarget(4);
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetScale(Vector3f(2, 2, 2));
    projection.SetTranslate(Vector3f(0, 0, -5));
    m_Device.SetViewMatrix(view);
    m_Device.SetWorldMatrix(world);
    m_Device.SetProjectionMatrix(projection);
    m_Device.SetWireframe(true);
    m_Device.SetSinglePassStereo(1);
    const ShaderKeywordSet keywords = m_Context.keywords;
    const Matrix4x4f deviceProjection = m_Device.GetProjectionMatrix();

    m_Device.ClearTrace();
    BlitWithMaterial(m_Context, nullptr, target, 0, *material, -1, kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));

    EXPECT_EQ(Draws(), 2u);
    // The quad itself is drawn mono, without wireframe.
    EXPECT_EQ(m_Device.TraceOf({"SetSinglePassStereo"}).front(), "SetSinglePassStereo(0)");
    EXPECT_EQ(m_Device.TraceOf({"SetWireframe"}).front(), "SetWireframe(false)");
    EXPECT_EQ(m_Device.GetWorldMatrix(), world);
    EXPECT_EQ(m_Device.GetViewMatrix(), view);
    EXPECT_EQ(m_Device.GetProjectionMatrix(), deviceProjection);
    EXPECT_TRUE(m_Device.GetWireframe());
    EXPECT_EQ(m_Device.GetSinglePassStereo(), 1);
    EXPECT_TRUE(m_Context.keywords == keywords);
    EXPECT_TRUE(material->GetProperties()->HasProperty(runtimeMatrix));
    m_Device.SetSinglePassStereo(0);
}

TEST_F(BlitTest, AUserMaterialKeepsItsOwnMainTextureAfterABlit)
{
    const int32_t mainTex = GetShaderPropertyID("_MainTex");
    Material* material = Track(Material::CreateMaterial(ShaderWithPasses("User", 1, "_MainTex"), 0));
    RenderTexture* own = MakeTarget(2);
    material->SetTexture(mainTex, own);
    material->SetTextureScaleAndOffset(mainTex, Vector2f(3, 3), Vector2f(0.5f, 0.5f));
    RenderTexture* source = MakeTarget(8);
    RenderTexture* target = MakeTarget(4);

    m_Device.ClearTrace();
    BlitWithMaterial(m_Context, source, target, 0, *material, -1, kBlitSetRenderTarget, -1, Vector2f(2, 1), Vector2f(0, 0.25f));

    // The source reached the draw through the blit's own sheet...
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(m_Device.TraceOf({"SetShaderPropertiesCopied"}).size(), 1u);
    // ...and the material still samples its own texture where it did.
    EXPECT_EQ(material->GetTexture(mainTex), own);
    EXPECT_EQ(material->GetTextureScaleAndOffset(mainTex), Vector4f(3, 3, 0.5f, 0.5f));
}

TEST_F(BlitTest, TheMaterialsTextureScaleOffsetsSampleTheWholeEyeButTheGivenMainOne)
{
    ScaleOffsetDevice device;
    SetGfxDevice(&device);
    const int32_t detail = GetShaderPropertyID("_Detail");
    Material* tiled = Track(Material::CreateMaterial(ShaderWithPasses("Tiled", 1, "_Detail"), 0));
    tiled->SetTextureScaleAndOffset(detail, Vector2f(3, 3), Vector2f(0.5f, 0.5f));
    const int32_t mainTex = GetShaderPropertyID("_MainTex");
    Material* user = Track(Material::CreateMaterial(ShaderWithPasses("User", 1, "_MainTex"), 0));
    user->SetTextureScaleAndOffset(mainTex, Vector2f(3, 3), Vector2f(0.5f, 0.5f));
    RenderTexture* source = MakeTarget(8);
    RenderTexture* target = MakeTarget(4);

    BlitWithMaterial(m_Context, source, target, 0, *tiled, -1, kBlitSetRenderTarget, -1, Vector2f(2, 1), Vector2f(0, 0.25f));
    ASSERT_EQ(device.scaleOffsets.count("_Detail_ST"), 1u);
    EXPECT_EQ(device.scaleOffsets["_Detail_ST"], Vector4f(1, 1, 0, 0));
    EXPECT_EQ(tiled->GetTextureScaleAndOffset(detail), Vector4f(3, 3, 0.5f, 0.5f));

    BlitWithMaterial(m_Context, source, target, 0, *user, -1, kBlitSetRenderTarget, -1, Vector2f(2, 1), Vector2f(0, 0.25f));
    ASSERT_EQ(device.scaleOffsets.count("_MainTex_ST"), 1u);
    EXPECT_EQ(device.scaleOffsets["_MainTex_ST"], Vector4f(2, 1, 0, 0.25f));
    SetGfxDevice(&m_Device);
}

TEST_F(BlitTest, AMaterialDestroyedAtShutDownIsMadeAnewOnTheNextStart)
{
    m_Mapper->AddShader(*ShaderWithPasses("Hidden/BlitCopy", 1), "Hidden/BlitCopy");
    Material* first = GetBlitMaterial(kBlitCopy);
    ASSERT_NE(first, nullptr);
    const InstanceID firstID = first->GetInstanceID();
    // The engine's shut-down destroys every object, the cached material among them.
    DestroyObject(first);

    Material* second = GetBlitMaterial(kBlitCopy);
    ASSERT_NE(second, nullptr);
    const InstanceID secondID = second->GetInstanceID();
    EXPECT_NE(secondID, firstID);
    EXPECT_TRUE(IsRegisteredInstanceID(secondID));
    // The run-time clean-up empties the cache and frees what is left in it.
    CleanupBlitMaterials();
    EXPECT_FALSE(IsRegisteredInstanceID(secondID));
}

TEST_F(BlitTest, BuiltinMaterialsAreLookedUpUntilTheirShaderExists)
{
    RenderTexture* source = MakeTarget(2);
    RenderTexture* target = MakeTarget(4);
    {
        LogCapture log;
        EXPECT_EQ(GetBlitMaterial(kBlitCopy), nullptr);
        BlitTexture(m_Context, source, target, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitSetRenderTarget);
        EXPECT_EQ(log.Count(), 2u);
        EXPECT_TRUE(log.HasMessage("Unable to blit. Shader is not yet initialized!"));
    }
    EXPECT_EQ(Draws(), 0u);

    m_Mapper->AddShader(*ShaderWithPasses("Hidden/BlitCopy", 1), "Hidden/BlitCopy");
    m_Mapper->AddShader(*ShaderWithPasses("Hidden/ConvertTexture", 1), "Hidden/ConvertTexture");
    Material* copy = GetBlitMaterial(kBlitCopy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetBlitMaterial(kBlitCopy), copy);
    EXPECT_EQ(copy->GetHideFlags(), 61u);
    ASSERT_NE(GetConvertTextureMaterial(), nullptr);
    EXPECT_EQ(std::string(GetConvertTextureMaterial()->GetShader()->GetName()), "Hidden/ConvertTexture");

    m_Device.ClearTrace();
    BlitTexture(m_Context, source, target, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitSetRenderTarget);
    EXPECT_EQ(Draws(), 1u);
    // Copying a texture onto itself is refused quietly.
    m_Device.ClearTrace();
    BlitTexture(m_Context, target, target, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitSetRenderTarget);
    EXPECT_TRUE(m_Device.GetTrace().empty());
}

// The blit fills its quad once and draws it for every pass.
TEST_F(BlitTest, EveryPassDrawsTheOneQuadTheBlitFilled)
{
    RenderTexture* target = MakeTarget(4);
    size_t writes[2] = {};
    for (int passes : {1, 3})
    {
        Material* material = MaterialWithPasses(passes == 1 ? "One" : "Three", passes);
        m_Device.ClearTrace();
        BlitWithMaterial(m_Context, nullptr, target, 0, *material, -1, kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
        EXPECT_EQ(Draws(), size_t(passes));
        writes[passes == 1 ? 0 : 1] = m_Device.TraceOf({"EndBufferWrite"}).size();
    }
    EXPECT_NE(writes[0], 0u);
    EXPECT_EQ(writes[1], writes[0]);
}
} // namespace

namespace
{
TEST_F(BlitTest, TextureServicesBlitThroughTheBuiltinCopy)
{
    m_Mapper->AddShader(*ShaderWithPasses("Hidden/BlitCopy", 1), "Hidden/BlitCopy");
    const TextureRenderServices saved = GetTextureRenderServices();
    InstallBlitServices();
    const bool ownsState = GetGlobalShaderPassContext() == nullptr;
    if (ownsState)
        CreateGlobalShaderState();
    RenderTexture* source = MakeTarget(2);
    RenderTexture* target = MakeTarget(4);
    m_Device.ClearTrace();
    GetTextureRenderServices().blit(*source, *target, kBlitMaterialCopy, 1, -1, 0.0f);
    EXPECT_EQ(Draws(), 1u);
    m_Device.ClearTrace();
    const float scale[2] = {1, 1}, offset[2] = {0, 0};
    GetTextureRenderServices().blitMaterial(source, target, 0, *MaterialWithPasses("Two", 2), 1, 1, -1, scale, offset);
    EXPECT_EQ(Draws(), 1u);
    if (ownsState)
        DestroyGlobalShaderState();
    GetTextureRenderServices() = saved;
}
} // namespace

namespace
{
// Graphics.ConvertTexture through the installed blit service: what it draws is copied into the
// destination; what it cannot draw is refused, never copied as if it were drawn.
TEST_F(BlitTest, ConvertTextureCopiesOnlyWhatTheBlitServiceDrew)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCaps savedCaps = caps;
    caps.copyTextureSupport = 31;
    caps.formatCaps[8] = ~0u; // RGBA8 UNorm renders
    caps.maxRenderTextureSize = 4096;
    caps.npotRT = 2;
    m_Mapper->AddShader(*ShaderWithPasses("Hidden/BlitCopy", 1), "Hidden/BlitCopy");
    const TextureRenderServices saved = GetTextureRenderServices();
    InstallBlitServices();
    const bool ownsState = GetGlobalShaderPassContext() == nullptr;
    if (ownsState)
        CreateGlobalShaderState();
    const auto make = [this](Texture2D* texture, int images) {
        Track(texture);
        EXPECT_TRUE(texture->InitStorage(4, 4, kTexFormatRGBA32, 0, images, 1));
        texture->AwakeAfterLoad(kAwakeAfterCreation);
        return texture;
    };
    const auto copies = [this] { return m_Device.TraceOf({"CopyTextureElement"}).size(); };

    Texture2D* flat = make(NewObject<Texture2D>(), 1);
    Texture2D* flatTarget = make(NewObject<Texture2D>(), 1);
    m_Device.ClearTrace();
    EXPECT_TRUE(ConvertTexture(flat, 0, flatTarget, 0));
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(copies(), 1u);

    // A cube map is drawn face by face with the cube-face conversion material, then copied.
    m_Mapper->AddShader(*ShaderWithPasses("Hidden/ConvertTexture", 1), "Hidden/ConvertTexture");
    Cubemap* cube = static_cast<Cubemap*>(make(NewObject<Cubemap>(), 6));
    Cubemap* cubeTarget = static_cast<Cubemap*>(make(NewObject<Cubemap>(), 6));
    m_Device.ClearTrace();
    LogCapture log;
    EXPECT_TRUE(ConvertTexture(cube, 0, cubeTarget, 0));
    EXPECT_EQ(Draws(), 6u);
    EXPECT_GE(copies(), 1u);

    // A cube map into a flat texture cannot be drawn: refused, nothing copied.
    m_Device.ClearTrace();
    EXPECT_FALSE(ConvertTexture(cube, 0, flatTarget, 0));
    EXPECT_TRUE(log.HasMessage("Graphics.ConvertTexture called with unsupported source and destination texture types (src=4 dst=2)"));
    EXPECT_EQ(Draws(), 0u);
    EXPECT_EQ(copies(), 0u) << "the temporary's undrawn texels never reach the destination";

    if (ownsState)
        DestroyGlobalShaderState();
    GetTextureRenderServices() = saved;
    caps = savedCaps;
}
} // namespace
