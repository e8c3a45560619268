// Deferred reflections on the recording device: the sky quad, each probe's geometry and stencil,
// the probe order, and the blend into the light target.
#include <algorithm>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/DeferredReflections.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/tests/DeferredLoopTestSupport.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
class DeferredReflectionsTest : public DeferredLoopTest
{
protected:
    void SetUp() override
    {
        DeferredLoopTest::SetUp();
        CreateReflectionProbes();
        m_LightTarget = Track(NewObject<RenderTexture>(kMemTexture));
        m_LightTarget->ResetToDefaults();
        m_LightTarget->AwakeAfterLoad(AwakeMode(0));
        UseReflectionsShader(2);
    }
    void TearDown() override
    {
        CleanupDeferredReflectionsMaterial();
        for (GameObject* gameObject : m_ProbeObjects)
            DestroyObjectHighLevel(gameObject);
        DestroyReflectionProbes();
        DeferredLoopTest::TearDown();
    }
    void UseReflectionsShader(int passes)
    {
        BuiltinShaderSettings& builtin = m_Settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections);
        builtin.m_Mode = 1;
        builtin.m_Shader.m_InstanceID = LitShader("Hidden/Internal-DeferredReflections", {passes == 1 ? std::initializer_list<int>{-1}
                                                                                                        : std::initializer_list<int>{-1, -1}})
                                            ->GetInstanceID();
    }
    void UseSky() { GetReflectionProbes().SetDefaultReflection(Track(NewObject<RenderTexture>())->GetInstanceID(), 1.0f); }
    ReflectionProbe& AddProbe(const Vector3f& position, float size, int importance = 1)
    {
        GameObject* gameObject = CreateGameObject("Probe", {"Transform", "ReflectionProbe"});
        m_ProbeObjects.push_back(gameObject);
        gameObject->GetTransform()->SetPosition(position);
        ReflectionProbe& probe = *gameObject->QueryComponent<ReflectionProbe>();
        probe.SetBoxSize(Vector3f(size, size, size));
        probe.SetImportance(int16_t(importance));
        return probe;
    }
    // Runs both steps for a camera at the origin looking down +z (near 0.3, far 1000).
    bool Run(bool hdr = false)
    {
        Camera& camera = MakeCamera("Main");
        CameraStackRenderingStateScope stack(camera);
        RenderLoopContext& context = MakeContext(camera);
        m_Device.ClearTrace();
        const bool ran = RenderAndBlendDeferredReflections(context, *GetGlobalShaderPassContext(), *m_Target, *m_LightTarget, nullptr, hdr);
        m_Reflections = GetCurrentCameraStackState()->GetBuiltinTexture(14);
        return ran;
    }
    size_t Quads() const { return m_Device.TraceOf({"ImmediateVertex"}).size() / 4; }
    std::vector<std::string> Stencils() const { return m_Device.TraceOf({"SetStencilState"}); }
    std::string StencilOf(bool marked, int reference)
    {
        const DeferredStencil stencil = DeferredProbeStencil(marked);
        GfxStencilState state;
        state.enabled = 1;
        state.readMask = uint8_t(stencil.readMask);
        state.writeMask = uint8_t(stencil.writeMask);
        const uint8_t face[4] = {uint8_t(stencil.compare), uint8_t(stencil.passOp), uint8_t(stencil.failOp), uint8_t(stencil.depthFailOp)};
        std::copy(face, face + 4, state.front);
        std::copy(face, face + 4, state.back);
        return "SetStencilState(#" + std::to_string(m_Device.PointerNumber(m_Device.CreateStencilState(state))) + ", " + std::to_string(reference) + ")";
    }
    bool Traced(const std::string& line) const
    {
        const std::vector<std::string>& trace = m_Device.GetTrace();
        return std::find(trace.begin(), trace.end(), line) != trace.end();
    }
    std::string DepthGreater()
    {
        GfxDepthState state;
        state.depthWrite = 0;
        state.depthFunc = 5;
        return "SetDepthState(#" + std::to_string(m_Device.PointerNumber(m_Device.CreateDepthState(state))) + ")";
    }
    std::string CullFront()
    {
        GfxRasterState state;
        state.cullMode = 1;
        return "SetRasterState(#" + std::to_string(m_Device.PointerNumber(m_Device.CreateRasterState(state))) + ")";
    }

    std::string DepthAlways()
    {
        GfxDepthState state;
        state.depthWrite = 0;
        state.depthFunc = 8;
        return "SetDepthState(#" + std::to_string(m_Device.PointerNumber(m_Device.CreateDepthState(state))) + ")";
    }
    std::string DefaultRaster() { return "SetRasterState(#" + std::to_string(m_Device.PointerNumber(m_Device.CreateRasterState(GfxRasterState()))) + ")"; }
    // The last line of the operation traced before the last quad's vertices.
    std::string LastBeforeLastQuad(const std::string& operation) const
    {
        const std::vector<std::string>& trace = m_Device.GetTrace();
        auto quad = std::find_if(trace.rbegin(), trace.rend(), [](const std::string& line) { return line.rfind("ImmediateVertex", 0) == 0; });
        auto found = std::find_if(quad, trace.rend(), [&](const std::string& line) { return line.rfind(operation, 0) == 0; });
        return found != trace.rend() ? *found : std::string();
    }

    RenderTexture* m_LightTarget = nullptr;
    RenderTexture* m_Reflections = nullptr;
    std::vector<GameObject*> m_ProbeObjects;
};

TEST(DeferredProbeStencil, VolumesTestTheGBufferBitAndMarkedOnesClearTheirMark)
{
    const DeferredStencil plain = DeferredProbeStencil(false);
    EXPECT_EQ(plain.readMask, 0x80u);
    EXPECT_EQ(plain.writeMask, 0xFFu);
    EXPECT_EQ(plain.reference, 0x80u);
    EXPECT_EQ(plain.depthFailOp, kStencilOpKeep);
    const DeferredStencil marked = DeferredProbeStencil(true);
    EXPECT_EQ(marked.readMask, 0x90u);
    EXPECT_EQ(marked.writeMask, 0x10u);
    EXPECT_EQ(marked.reference, 0x90u);
    EXPECT_EQ(marked.passOp, kStencilOpZero);
    EXPECT_EQ(marked.compare, kStencilCompareEqual);
}

// Lower importance first; equal importance: the larger first, so the smaller blends over it; a
// missing probe counts as importance 1.
TEST_F(DeferredReflectionsTest, ProbesDrawByImportanceThenLargestFirst)
{
    ReflectionProbe& small = AddProbe(Vector3f(0, 0, 5), 2.0f);
    ReflectionProbe& large = AddProbe(Vector3f(0, 0, 5), 8.0f);
    ReflectionProbe& important = AddProbe(Vector3f(0, 0, 5), 1.0f, 2);
    ReflectionProbe& unimportant = AddProbe(Vector3f(0, 0, 5), 1.0f, 0);
    EXPECT_TRUE(CompareReflectionProbeObjects(&large, &small));
    EXPECT_FALSE(CompareReflectionProbeObjects(&small, &large));
    EXPECT_TRUE(CompareReflectionProbeObjects(&large, &important));
    EXPECT_TRUE(CompareReflectionProbeObjects(&unimportant, &large));
    EXPECT_TRUE(CompareReflectionProbeObjects(nullptr, &important));
    EXPECT_FALSE(CompareReflectionProbeObjects(nullptr, &unimportant));
}

// The sky alone without probes; none at all with the fallback sky; mode 0 turns the step off.
TEST_F(DeferredReflectionsTest, TheSkyQuadDrawsUnlessTheSkyIsTheFallback)
{
    UseReflectionsShader(1);
    UseSky();
    ASSERT_TRUE(Run());
    EXPECT_EQ(Quads(), 1u);
    EXPECT_TRUE(Traced(StencilOf(false, 0x80)));
    ASSERT_NE(m_Reflections, nullptr);
    EXPECT_EQ(m_Reflections->GetName(), std::string("Deferred Reflections"));

    GetReflectionProbes().SetDefaultReflection(0, 1.0f);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Quads(), 0u);
    // Probes still draw over the fallback, on G-buffer pixels only although no sky quad set the
    // probe stencil first.
    AddProbe(Vector3f(0, 0, 0), 4000.0f);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Quads(), 1u);
    EXPECT_TRUE(Traced(StencilOf(false, 0x80)));

    m_Settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).m_Mode = 0;
    EXPECT_FALSE(Run());
    EXPECT_TRUE(m_Device.GetTrace().empty());
}

// A probe spanning near to far is a quad; one holding the camera draws front faces with Greater
// and is not marked; one between the planes is marked and tested with the marked stencil.
TEST_F(DeferredReflectionsTest, EachProbeVolumeTakesItsGeometryFromTheCameraPlanes)
{
    UseReflectionsShader(1);
    ReflectionProbe& spanning = AddProbe(Vector3f(0, 0, 0), 4000.0f);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Quads(), 1u);
    EXPECT_FALSE(Traced(DepthGreater()));

    spanning.SetBoxSize(Vector3f(10, 10, 10));   // reaches from z -6 to 16: crosses the near plane only
    ASSERT_TRUE(Run());
    EXPECT_EQ(Quads(), 0u);
    EXPECT_TRUE(Traced(DepthGreater()));
    EXPECT_TRUE(Traced(CullFront()));
    EXPECT_TRUE(Traced(StencilOf(false, 0x80)));
    EXPECT_FALSE(Traced(StencilOf(true, 0x90)));

    spanning.GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, 50));
    ASSERT_TRUE(Run());
    EXPECT_FALSE(Traced(DepthGreater()));
    EXPECT_TRUE(Traced(StencilOf(true, 0x90)));
    // The stencil is off again at the end.
    EXPECT_EQ(Stencils().back().substr(Stencils().back().size() - 4), ", 0)");
}

// A scene-spanning probe drawn after one that holds the camera still covers the screen.
TEST_F(DeferredReflectionsTest, AQuadProbeAfterAVolumeHoldingTheCameraTestsNoDepth)
{
    UseReflectionsShader(1);
    AddProbe(Vector3f(0, 0, 0), 10.0f, 0);
    AddProbe(Vector3f(0, 0, 0), 4000.0f, 2);
    ASSERT_TRUE(Run());
    ASSERT_EQ(Quads(), 1u);
    ASSERT_TRUE(Traced(DepthGreater()));
    EXPECT_EQ(LastBeforeLastQuad("SetDepthState"), DepthAlways());
    EXPECT_EQ(LastBeforeLastQuad("SetRasterState"), DefaultRaster());
}

// Two passes add the reflections to the HDR light target (one, one) or multiply them into the
// LDR one (destination colour, zero); one pass blends nothing.
TEST_F(DeferredReflectionsTest, TheBlendNeedsASecondPass)
{
    UseSky();
    ASSERT_TRUE(Run(true));
    EXPECT_EQ(Quads(), 2u);
    const int reflections = GetShaderPropertyID("_CameraReflectionsTexture");
    EXPECT_GE(GetGlobalShaderPassContext()->properties.FindTextureOffset(reflections), 0);
    Material* material = DeferredReflectionsMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetFloat(GetShaderPropertyID("_SrcBlend")), 1.0f);
    EXPECT_EQ(material->GetFloat(GetShaderPropertyID("_DstBlend")), 1.0f);
    ASSERT_TRUE(Run(false));
    EXPECT_EQ(material->GetFloat(GetShaderPropertyID("_SrcBlend")), 2.0f);
    EXPECT_EQ(material->GetFloat(GetShaderPropertyID("_DstBlend")), 0.0f);

    UseReflectionsShader(1);
    ASSERT_TRUE(Run(true));
    EXPECT_EQ(Quads(), 1u);
}
} // namespace
