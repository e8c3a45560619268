// The deferred loop on the recording device: when it gives the camera back to the forward loop,
// which entries its G-buffer takes and with what stencil marks, and how the lights and the final
// pass draw.
#include <algorithm>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/tests/ForwardRenderLoopTestSupport.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
constexpr int kDeferred = 10;

class DeferredExecuteTest : public ForwardLoopTest
{
protected:
    void SetUp() override
    {
        ForwardLoopTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxMRTs = 8;
        GetGraphicsCaps().hasDeferredShading = true;
        if (!HasRenderBufferManager())
        {
            CreateRenderBufferManager();
            m_OwnsPool = true;
        }
        CreateGlobalShaderState();
        m_Settings = Track(NewObject<GraphicsSettings>());
        SetGameManagerByIndex(kManagerGraphicsSettings, m_Settings);
        GetCameraRenderTextureHooks().instanceID = [](RenderTexture& texture) { return texture.GetInstanceID(); };
        GetCameraRenderTextureHooks().resolve = [](InstanceID id) { return ObjectCast<RenderTexture>(ResolveInstanceID(id)); };
        m_Target = Track(NewObject<RenderTexture>(kMemTexture));
        m_Target->ResetToDefaults();
        m_Target->AwakeAfterLoad(AwakeMode(0));
        m_Target->SetWidth(64);
        m_Target->SetHeight(32);
    }
    void TearDown() override
    {
        CleanupDeferredMaterials();
        if (m_Camera != nullptr)
            m_Camera->SetTargetTexture(nullptr);
        GetCameraRenderTextureHooks() = CameraRenderTextureHooks();
        SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        DestroyGlobalShaderState();
        RenderTexture::SetActive(nullptr);
        ForwardLoopTest::TearDown();
        if (m_OwnsPool)
        {
            GetRenderBufferManager().Clear();
            DestroyRenderBufferManager();
        }
        GetGraphicsCaps() = m_SavedCaps;
    }
    void UseDeferredShader(std::initializer_list<int> passes)
    {
        BuiltinShaderSettings& builtin = m_Settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredShading);
        builtin.m_Mode = 1;
        builtin.m_Shader.m_InstanceID = LitShader("Hidden/Internal-DeferredShading", {passes})->GetInstanceID();
    }
    Camera& TextureCamera()
    {
        m_Camera = &MakeCamera("Main");
        m_Camera->SetTargetTexture(m_Target);
        return *m_Camera;
    }
    ActiveLight& AddLight(LightType type, int lightmapMode)
    {
        LightData* light = new LightData();
        light->type = type;
        ActiveLight& active = m_Results.activeLights.lights.emplace_back();
        active.light = light;
        active.type = type;
        active.cullingMask = ~0u;
        active.lightmappingMode = lightmapMode;
        return active;
    }
    bool Execute(Camera& camera)
    {
        CameraStackRenderingStateScope stack(camera);
        GetCurrentCameraStackState()->flags.hdr = m_HDR;
        RenderLoopContext& context = MakeContext(camera);
        BuildRenderObjectLists(context);
        m_Device.ClearTrace();
        m_Forward.clear();
        DeferredOutputs outputs;
        return DeferredRenderLoop::Execute(context, context.opaque, m_Forward, m_Results, outputs);
    }
    // The stencil references set, in order.
    std::vector<std::string> StencilReferences() const
    {
        std::vector<std::string> references;
        for (const std::string& line : m_Device.TraceOf({"SetStencilState"}))
            references.push_back(line.substr(line.find(", ") + 2, line.size() - line.find(", ") - 3));
        return references;
    }

    GraphicsCaps m_SavedCaps;
    GraphicsSettings* m_Settings = nullptr;
    RenderTexture* m_Target = nullptr;
    Camera* m_Camera = nullptr;
    dynamic_array<RenderObjectEntry> m_Forward;
    bool m_OwnsPool = false;
    bool m_HDR = false;
};

TEST(DeferredAvailability, TheMaterialTargetsAndATextureTargetAreAllNeeded)
{
    EXPECT_EQ(DeferredPathAvailability(true, 4, true), kDeferredAvailable);
    EXPECT_EQ(DeferredPathAvailability(false, 8, true), kDeferredNoMaterial);
    EXPECT_EQ(DeferredPathAvailability(true, 3, true), kDeferredTooFewTargets);
    EXPECT_EQ(DeferredPathAvailability(true, 8, false), kDeferredNoCameraTexture);
}

// Without a usable deferred shader, or on the back buffer, the loop draws nothing and hands the
// camera back; a one-pass shader says why every time.
TEST_F(DeferredExecuteTest, WithoutItsShaderOrATextureTargetTheLoopDrawsNothing)
{
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred}}))});
    EXPECT_FALSE(Execute(camera));
    EXPECT_TRUE(m_Device.TraceOf({"DrawProcedural", "ImmediateVertex"}).empty());

    UseDeferredShader({-1});
    LogCapture log;
    EXPECT_FALSE(Execute(camera));
    EXPECT_FALSE(Execute(camera));
    const std::vector<std::string> messages = log.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "This custom render path shader needs to have at least 2 passes."), 2);

    UseDeferredShader({-1, -1});
    camera.SetTargetTexture(nullptr);
    EXPECT_FALSE(Execute(camera));
    EXPECT_TRUE(m_Forward.empty());
    EXPECT_TRUE(m_Device.TraceOf({"DrawProcedural", "ImmediateVertex"}).empty());
}

// The G-buffer draws the entries with a "DEFERRED" pass, each with its stencil mark; the others
// and the lightmapped ones under a baked main light go forward.
TEST_F(DeferredExecuteTest, TheGBufferTakesDeferredEntriesWithTheirStencilMarks)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    Material* deferred = MakeMaterial(LitShader("Lit", {{kDeferred}}));
    Material* forwardOnly = MakeMaterial(LitShader("Forward", {{kPassForwardBase}}));
    AddNode(Vector3f(0, 0, 5), {deferred});                                  // 0: not lightmapped
    AddNode(Vector3f(0, 0, 6), {forwardOnly});                               // 1: no deferred pass
    AddNode(Vector3f(0, 0, 7), {deferred}).rendererData.lightmapIndex = 2;   // 2: lightmapped
    ActiveLight& sun = AddLight(kLightDirectional, 0);
    m_Results.activeLights.hasMainLight = true;
    ASSERT_TRUE(Execute(camera));

    ASSERT_EQ(m_Forward.size(), 1u);
    EXPECT_EQ(m_Forward[0].nodeIndex, 1u);
    const std::vector<std::string> draws = m_Device.TraceOf({"DrawProcedural"});
    EXPECT_EQ(draws.size(), 2u);
    // Unlit-by-lightmap object 0x80|0x40; the lightmapped one 0x80; the light tests 0x80.
    const std::vector<std::string> references = StencilReferences();
    ASSERT_GE(references.size(), 3u);
    EXPECT_NE(std::find(references.begin(), references.end(), "192"), references.end());
    EXPECT_NE(std::find(references.begin(), references.end(), "128"), references.end());

    // A baked main light sends the lightmapped entry forward too.
    sun.lightmappingMode = 1;
    ASSERT_TRUE(Execute(camera));
    EXPECT_EQ(m_Forward.size(), 2u);
    EXPECT_EQ(m_Device.TraceOf({"DrawProcedural"}).size(), 1u);
}

// Every lit light draws a quad (unshadowed point lights included), the main light last; LDR ends
// with the decoding blit, HDR adds straight into the camera target and has none.
TEST_F(DeferredExecuteTest, EveryLitLightDrawsAndLDREndsWithTheFinalPass)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred}}))});
    AddLight(kLightDirectional, 0);
    AddLight(kLightPoint, 0);
    AddLight(kLightSpot, 1);
    m_Results.activeLights.hasMainLight = true;
    ASSERT_TRUE(Execute(camera));
    // Three light quads of four corners, then the decoding quad over a colour-only clear, so the
    // stencil marks and depth stay for the forward objects.
    EXPECT_EQ(m_Device.TraceOf({"ImmediateVertex"}).size(), 16u);
    EXPECT_EQ(m_Device.TraceOf({"Clear"}).back().substr(0, 8), "Clear(1,");
    // The object's mark 0xC0; then point 0x80, spot in lightmap mode 1 0xC0, the main light 0x80
    // last; then the stencil is switched off, and stays off for the decoding pass.
    EXPECT_EQ(StencilReferences(), (std::vector<std::string>{"192", "128", "192", "128", "0"}));

    m_HDR = true;
    ASSERT_TRUE(Execute(camera));
    EXPECT_EQ(m_Device.TraceOf({"ImmediateVertex"}).size(), 12u);
}
} // namespace
