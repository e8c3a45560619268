#include <algorithm>
#include <cstdio>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/Transform.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/tests/CameraRenderTestSupport.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/materials/GrabPassPool.h"
#include "engine/materials/GrabPasses.h"
#include "engine/render/batching/RenderingCommandBuffer.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/textures/RenderBufferManager.h"

using Names = std::vector<std::string>;

namespace
{
struct ClearCall
{
    unsigned bits = 0;
    float r = 0, g = 0, b = 0, a = 0;
};

std::vector<ClearCall> ClearsIn(const std::vector<std::string>& trace)
{
    std::vector<ClearCall> clears;
    for (const std::string& line : trace)
    {
        ClearCall call;
        if (std::sscanf(line.c_str(), "Clear(%u, (%f,%f,%f,%f)", &call.bits, &call.r, &call.g, &call.b, &call.a) == 5)
            clears.push_back(call);
    }
    return clears;
}

Vector4f BuiltinVector(RecordingGfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index));
    return index >= 0 ? device.GetBuiltinParams().vectors[index] : Vector4f(0, 0, 0, 0);
}
} // namespace

class CameraRenderGuardsTest : public CameraRenderTest
{
protected:
    ShaderPassContext m_State;
};

TEST_F(CameraRenderGuardsTest, RenderingTheSameCameraFromItsOnPreRenderWarnsAndTheOuterRenderCompletes)
{
    Camera& camera = MakeCamera("Main");
    bool nested = false;
    Reaction() = [&](Camera& self, const std::string& method) {
        if (method != "FireOnPreRender" || nested)
            return;
        nested = true;
        CullResults results;
        results.isValid = true;
        self.Render(results, m_State, kRenderFlagSetRenderTarget, Camera::DefaultPerformRenderFunction(), nullptr);
    };
    LogCapture log;
    RenderFrame();
    EXPECT_TRUE(log.HasMessage("Attempting to render from camera 'Main' that is currently being used to render. Create a copy of the "
                               "camera (Camera.CopyFrom) if you wish to do this."));
    EXPECT_EQ(CamerasWith("FireOnPostRender"), (Names{"Main"}));
    EXPECT_FALSE(camera.IsRendering());
}

TEST_F(CameraRenderGuardsTest, ACameraCannotBeDestroyedFromItsOwnOnPreRender)
{
    Camera& camera = MakeCamera("Main");
    bool allowed = true;
    Reaction() = [&](Camera& self, const std::string& method) {
        if (method == "FireOnPreRender")
            allowed = CheckDestroyAllowedByHideFlags(&self);
    };
    LogCapture log;
    RenderFrame();
    EXPECT_FALSE(allowed);
    EXPECT_TRUE(log.HasMessage("Destroying object \"Main\" is not allowed at this time."));
    EXPECT_TRUE(CheckDestroyAllowedByHideFlags(&camera));
}

TEST_F(CameraRenderGuardsTest, ACameraDestroyedFromItsOwnOnPostRenderEndsItsRenderAndTheNextCameraRenders)
{
    Camera& leaving = MakeCamera("Leaving");
    MakeCamera("Stays", 1.0f);
    GameObject* gameObject = leaving.GetGameObjectPtr();
    m_GameObjects.erase(m_GameObjects.begin());
    Reaction() = [gameObject](Camera& self, const std::string& method) {
        if (method == "FireOnPostRender" && std::string(self.GetName()) == "Leaving")
            DestroyObjectHighLevel(gameObject);
    };
    RenderFrame();
    EXPECT_EQ(CamerasWith("FireOnPostRender"), (Names{"Leaving", "Stays"}));
    Events().clear();
    RenderFrame();
    EXPECT_EQ(CamerasWith("FireOnPreRender"), (Names{"Stays"}));
}

TEST_F(CameraRenderGuardsTest, CullingTheSameCameraFromItsOnPreCullIsRefusedAndTheOuterCullContinues)
{
    Camera& camera = MakeCamera("Main");
    int innerCulls = 0;
    Reaction() = [&](Camera& self, const std::string& method) {
        if (method != "FireOnPreCull" || ++innerCulls > 3)
            return;
        CullResults inner;
        self.Cull(inner, 0);
        EXPECT_FALSE(inner.isValid);
    };
    LogCapture log;
    CullResults results;
    camera.Cull(results, 0);
    EXPECT_EQ(innerCulls, 1);
    EXPECT_TRUE(log.HasMessage("Recursive culling with the same camera is not possible for camera with name 'Main'."));
    EXPECT_TRUE(results.isValid);
    EXPECT_FALSE(camera.IsCulling());
}

TEST_F(CameraRenderGuardsTest, AViewportEmptiedInOnPreRenderStopsThatRenderOnly)
{
    Camera& camera = MakeCamera("Main");
    Reaction() = [](Camera& self, const std::string& method) {
        if (method == "FireOnPreRender")
            self.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 0.0f));
    };
    LogCapture log;
    RenderFrame();
    EXPECT_TRUE(log.HasMessage("After executing OnPreRender callback, Camera 'Main' is no longer valid to use for rendering."));
    EXPECT_TRUE(CamerasWith("FireOnPostRender").empty());
    EXPECT_FALSE(camera.IsRendering());

    // Invalid now: the next frame neither culls nor renders it ...
    Reaction() = nullptr;
    Events().clear();
    RenderFrame();
    EXPECT_TRUE(Events().empty());
    // ... and once restored it renders again.
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    RenderFrame();
    EXPECT_EQ(CamerasWith("FireOnPostRender"), (Names{"Main"}));
}

TEST_F(CameraRenderGuardsTest, OnPreCullDisablingItsCameraStopsAFrameCullButNotAScriptRender)
{
    Camera& camera = MakeCamera("Main");
    Reaction() = [](Camera& self, const std::string& method) {
        if (method == "FireOnPreCull")
            self.SetEnabled(false);
    };
    RenderFrame();
    EXPECT_TRUE(CamerasWith("FireOnPreRender").empty());

    Events().clear();
    camera.StandaloneRender(0, nullptr, core::string());
    EXPECT_EQ(CamerasWith("FireOnPreRender"), (Names{"Main"}));
    EXPECT_EQ(CamerasWith("FireOnPostRender"), (Names{"Main"}));
}

// A camera's shadow maps live for one render: the next frame renders them anew instead of reusing
// the first frame's, and their textures go back to the pool.
TEST_F(CameraRenderGuardsTest, ARenderEndsWithAnEmptyShadowMapCache)
{
    Camera& camera = MakeCamera("Main");
    RenderBufferManager::Textures& pool = GetRenderBufferManager().GetTextures();
    RenderTexture* map = pool.GetTemporary(16, 16, 0, 0, 0, 0, 1, 0);
    ASSERT_NE(map, nullptr);
    CachedShadowMap entry;
    entry.shadowMap = map;
    camera.GetShadowMapCache().Insert(7, entry);
    camera.StandaloneRender(0, nullptr, core::string());
    EXPECT_EQ(camera.GetShadowMapCache().GetCount(), 0u);
    // Back in the pool: the next request of its kind gets it again.
    RenderTexture* again = pool.GetTemporary(16, 16, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(again, map);
    pool.Release(again);
}

TEST_F(CameraRenderGuardsTest, AReplacementRenderSendsNeitherPreNorPostRender)
{
    Camera& camera = MakeCamera("Main");
    camera.StandaloneRender(0, ShaderWithPasses("Replacement", 1), core::string("RenderType"));
    EXPECT_EQ(CamerasWith("FireOnPreCull"), (Names{"Main"}));
    EXPECT_TRUE(CamerasWith("FireOnPreRender").empty());
    EXPECT_TRUE(CamerasWith("FireOnPostRender").empty());
}

// The GI module's per-camera step follows OnPostRender, replacement renders included.
TEST_F(CameraRenderGuardsTest, TheGIPostRenderStepFollowsOnPostRenderInEveryRender)
{
    Camera& camera = MakeCamera("Main");
    GetCameraRenderHooks().afterRender = [](Camera& rendered) { Events().push_back(std::string(rendered.GetName()) + ":GIPostRender"); };
    camera.StandaloneRender(0, nullptr, core::string());
    const std::vector<std::string>& events = Events();
    const auto post = std::find(events.begin(), events.end(), "Main:FireOnPostRender");
    const auto gi = std::find(events.begin(), events.end(), "Main:GIPostRender");
    ASSERT_NE(gi, events.end());
    EXPECT_LT(post, gi);
    Events().clear();
    camera.StandaloneRender(0, ShaderWithPasses("Replacement", 1), core::string("RenderType"));
    EXPECT_EQ(CamerasWith("GIPostRender"), (Names{"Main"}));
}

TEST_F(CameraRenderGuardsTest, ResultsThatWereNotCulledRenderNothing)
{
    Camera& camera = MakeCamera("Main");
    CullResults results;
    camera.Render(results, m_State, kRenderFlagSetRenderTarget, Camera::DefaultPerformRenderFunction(), nullptr);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(m_Device.TraceOf({"Clear"}).empty());
}

class CameraClearTest : public CameraRenderTest
{
protected:
    void TearDown() override
    {
        SetActiveColorSpaceQuery(nullptr);
        GetGraphicsCaps().usesReverseZ = false;
        CameraRenderTest::TearDown();
    }
    std::vector<ClearCall> ClearOnce(Camera& camera, bool colorOnly = false)
    {
        m_Device.ClearTrace();
        camera.Clear(colorOnly);
        return ClearsIn(m_Device.GetTrace());
    }
};

TEST_F(CameraClearTest, ClearFlagsChooseWhatIsCleared)
{
    Camera& camera = MakeCamera("Main");
    camera.SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    struct Case
    {
        uint32_t flags;
        bool colorOnly;
        size_t clears;
        unsigned bits;
    };
    // 1 without a sky material clears all three with the background, like 2; 3 depth and
    // stencil; 4 nothing; a deferred render keeps only the colour.
    for (Case c : {Case{1, false, 1, 7}, Case{2, false, 1, 7}, Case{3, false, 1, 6}, Case{4, false, 0, 0}, Case{2, true, 1, 1}})
    {
        SCOPED_TRACE(c.flags);
        camera.SetClearFlags(c.flags);
        std::vector<ClearCall> clears = ClearOnce(camera, c.colorOnly);
        ASSERT_EQ(clears.size(), c.clears);
        if (c.clears == 0)
            continue;
        EXPECT_EQ(clears[0].bits, c.bits);
        EXPECT_FLOAT_EQ(clears[0].g, 0.5f);
    }
}

int EightClearPasses()
{
    return 8;
}
std::vector<int> s_ClearPassesDrawn;
uint32_t DrawClearPass(int pass, ShaderPassContext&)
{
    s_ClearPassesDrawn.push_back(pass);
    return 1u;
}
const ClearShaderAccess kTestClearShader = {&EightClearPasses, &DrawClearPass};

// A camera over part of the target on a device that cannot clear part of it draws the clear.
TEST_F(CameraClearTest, APartialClearIsDrawnWhereTheDeviceCannotScissorItsClears)
{
    Camera& camera = MakeCamera("Main");
    camera.SetClearFlags(2);
    SetClearShaderAccess(&kTestClearShader);
    s_ClearPassesDrawn.clear();
    const int width = m_Device.GetActiveRenderSurfaceWidth(), height = m_Device.GetActiveRenderSurfaceHeight();
    m_Device.SetViewport(RectInt{0, 0, std::max(width / 2, 1), height});
    GetGraphicsCaps().hasScissoredClear = false;
    const std::vector<ClearCall> clears = ClearOnce(camera);
    GetGraphicsCaps().hasScissoredClear = true;
    SetClearShaderAccess(nullptr);
    EXPECT_TRUE(clears.empty());
    EXPECT_EQ(s_ClearPassesDrawn, std::vector<int>{7});
    EXPECT_EQ(m_Device.TraceOf({"ImmediateEnd"}).size(), 1u);
    EXPECT_FALSE(m_Device.IsScissorEnabled());
}

namespace
{
// Attaches a command buffer that clears colour and depth to a grey of the given level (none: empty).
void AttachClearBuffer(CommandBufferEventLists& events, int event, float grey)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemDefault);
    struct
    {
        float color[4];
        float depth;
        int32_t flags, stencil;
    } clear = {{grey, grey, grey, 1.0f}, 1.0f, 3, 0};
    if (grey > 0.0f)
        buffer->Append(kCommandClear, clear);
    events.Add(event, buffer, -1);
    buffer->Release();
}
} // namespace

TEST_F(CameraClearTest, EventCommandBuffersRunAtTheirPointsOfARenderOnly)
{
    Camera& camera = MakeCamera("Main");
    camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    CommandBufferEventLists& events = camera.GetRenderEvents();
    // Added out of order: after everything (20), before the opaque objects (10), after them (11).
    AttachClearBuffer(events, 20, 0.75f);
    AttachClearBuffer(events, 10, 0.25f);
    AttachClearBuffer(events, 11, 0.5f);
    EXPECT_TRUE(camera.HasCommandBuffers());

    m_Device.ClearTrace();
    RenderFrame();
    std::vector<ClearCall> clears = ClearsIn(m_Device.GetTrace());
    std::vector<float> greys;
    for (const ClearCall& clear : clears)
        if (clear.r > 0.0f)
            greys.push_back(clear.r);
    EXPECT_EQ(greys, (std::vector<float>{0.25f, 0.5f, 0.75f}));
    // The camera's own clear comes before any of them.
    ASSERT_FALSE(clears.empty());
    EXPECT_EQ(clears[0].r, 0.0f);

    // A replacement-shader render leaves out the GUI layer, not the buffers after everything.
    m_Device.ClearTrace();
    camera.StandaloneRender(0, ShaderWithPasses("Replacement", 1), core::string("RenderType"));
    std::vector<float> replacementGreys;
    for (const ClearCall& clear : ClearsIn(m_Device.GetTrace()))
        replacementGreys.push_back(clear.r);
    EXPECT_NE(std::find(replacementGreys.begin(), replacementGreys.end(), 0.75f), replacementGreys.end());

    // Outside a render the buffers have no pass context and stay unrun.
    m_Device.ClearTrace();
    camera.InvokeCameraEvent(10);
    EXPECT_TRUE(ClearsIn(m_Device.GetTrace()).empty());

    for (int event : {10, 11, 20})
        events.ReleaseEvent(event);
    // An empty buffer is no command buffer to run.
    AttachClearBuffer(events, 3, 0.0f);
    EXPECT_FALSE(camera.HasCommandBuffers());
}

namespace
{
class CountingParticleSystem : public IParticleSystem
{
public:
    void SyncAllJobs() override { ++syncs; }
    int syncs = 0;
};
} // namespace

// Every way of rendering a camera waits for the particles first; a pipeline render ends like a
// built-in one, with the buffers after everything.
TEST_F(CameraClearTest, RendersWaitForParticlesAndAPipelineRenderRunsTheLastBuffers)
{
    Camera& camera = MakeCamera("Main");
    CountingParticleSystem particles;
    SetParticleSystemInterface(&particles);
    LogCapture log;   // the pipeline's blit material waits for a shader this test does not load
    AttachClearBuffer(camera.GetRenderEvents(), 20, 0.75f);

    camera.StandaloneRender(0, nullptr, core::string());
    EXPECT_GT(particles.syncs, 0);

    m_Device.ClearTrace();
    const int before = particles.syncs;
    ShaderPassContext state;
    camera.RenderScriptablePipeline(state, kRenderFlagExplicitlyRequested, nullptr, nullptr);
    EXPECT_EQ(particles.syncs, before + 1);
    std::vector<ClearCall> clears = ClearsIn(m_Device.GetTrace());
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_FLOAT_EQ(clears[0].r, 0.75f);
    EXPECT_FALSE(camera.IsRendering());

    SetParticleSystemInterface(nullptr);
    camera.GetRenderEvents().ReleaseEvent(20);
}

TEST_F(CameraClearTest, WithASkyMaterialTheSkyboxClearKeepsColourBlackAndLeavesColourToTheSky)
{
    Camera& camera = MakeCamera("Main");
    Material* sky = Track(NewObject<Material>());
    // The scene's sky is the render settings' material.
    RenderSettings* settings = Track(NewObject<RenderSettings>());
    settings->m_SkyboxMaterial = PPtr<Material>(sky);
    SetGameManagerByIndex(kManagerRenderSettings, settings);
    camera.SetClearFlags(1);
    std::vector<ClearCall> clears = ClearOnce(camera);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].bits, 6u);
    EXPECT_EQ(clears[0].r + clears[0].g + clears[0].b + clears[0].a, 0.0f);

    // A device that needs a full clear under the sky gets colour cleared too.
    GetGraphicsCaps().needsFullClearForSkybox = true;
    clears = ClearOnce(camera);
    GetGraphicsCaps().needsFullClearForSkybox = false;
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].bits, 7u);
    SetGameManagerByIndex(kManagerRenderSettings, nullptr);
}

TEST_F(CameraClearTest, LinearSpaceOnMetalClearsWithTheLinearBackgroundAndKeepsAlpha)
{
    Camera& camera = MakeCamera("Main");
    camera.SetBackgroundColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    m_Device.SetRendererCode(GfxDeviceRenderer(16));
    SetActiveColorSpaceQuery([] { return int32_t(1); });
    std::vector<ClearCall> clears = ClearOnce(camera);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_NEAR(clears[0].r, 0.214f, 0.001f);
    EXPECT_NEAR(clears[0].b, 0.214f, 0.001f);
    EXPECT_FLOAT_EQ(clears[0].a, 0.5f);

    // Gamma space leaves the colour as it is.
    SetActiveColorSpaceQuery([] { return int32_t(0); });
    clears = ClearOnce(camera);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_FLOAT_EQ(clears[0].r, 0.5f);
}

TEST_F(CameraClearTest, ZBufferParamsFollowNearFarAndReversedDepth)
{
    Camera& camera = MakeCamera("Main");
    ShaderPassContext state;
    camera.SetCameraShaderConstants(state, camera.GetRenderMatrices());
    Vector4f z = BuiltinVector(m_Device, "_ZBufferParams");
    EXPECT_NEAR(z.x, -3332.33f, 0.01f);
    EXPECT_NEAR(z.y, 3333.33f, 0.01f);
    EXPECT_NEAR(z.z, -3.33233f, 0.00001f);
    EXPECT_NEAR(z.w, 3.33333f, 0.00001f);

    GetGraphicsCaps().usesReverseZ = true;
    camera.SetCameraShaderConstants(state, camera.GetRenderMatrices());
    z = BuiltinVector(m_Device, "_ZBufferParams");
    EXPECT_NEAR(z.x, 3332.33f, 0.01f);
    EXPECT_NEAR(z.y, 1.0f, 0.0001f);
    EXPECT_NEAR(z.z, 3.33233f, 0.00001f);
    EXPECT_NEAR(z.w, 0.001f, 0.0000001f);

    Vector4f projection = BuiltinVector(m_Device, "_ProjectionParams");
    EXPECT_FLOAT_EQ(projection.y, 0.3f);
    EXPECT_FLOAT_EQ(projection.z, 1000.0f);
    Vector4f screen = BuiltinVector(m_Device, "_ScreenParams");
    EXPECT_FLOAT_EQ(screen.x, 1000.0f);
    EXPECT_FLOAT_EQ(screen.y, 500.0f);
}

// The eyeless stereo slot carries the camera's own matrices; an omnidirectional render offsets each eye by half the separation.
TEST_F(CameraClearTest, ShaderConstantsFillTheEyelessSlotAndTheOmnidirectionalEyeOffset)
{
    Camera& camera = MakeCamera("Main");
    camera.GetGameObject().GetTransform()->SetPosition(Vector3f(1, 2, 3));
    ShaderPassContext state;
    const CameraRenderMatrices matrices = camera.GetRenderMatrices();
    camera.SetCameraShaderConstants(state, matrices);
    Matrix4x4f cameraToWorld, worldToCamera;
    m_Device.GetStereoMatrix(kCameraEyeNone, kStereoCameraToWorld, &cameraToWorld);
    m_Device.GetStereoMatrix(kCameraEyeNone, kStereoWorldToCamera, &worldToCamera);
    EXPECT_FLOAT_EQ(cameraToWorld.Get(0, 3), 1.0f);
    EXPECT_FLOAT_EQ(cameraToWorld.Get(2, 3), 3.0f);
    // The z-flipped world-to-camera: a point ahead of the camera has positive z.
    EXPECT_FLOAT_EQ(worldToCamera.MultiplyPoint3(Vector3f(1, 2, 13)).z, 10.0f);
    EXPECT_FLOAT_EQ(BuiltinVector(m_Device, "reder_HalfStereoSeparation").x, 0.0f);

    state.firstWord |= int32_t(0x80000000u);
    for (int eye : {kCameraEyeLeft, kCameraEyeRight})
    {
        m_Device.SetStereoActiveEye(eye, eye);
        camera.SetCameraShaderConstants(state, matrices);
        const float half = matrices.stereoSeparation / 2.0f;
        EXPECT_FLOAT_EQ(BuiltinVector(m_Device, "reder_HalfStereoSeparation").x, eye == kCameraEyeLeft ? -half : half);
    }
    EXPECT_GT(matrices.stereoSeparation, 0.0f);
}

TEST_F(CameraClearTest, RenderCallbacksAreKeptOnceAndRunAtTheirStage)
{
    Camera& camera = MakeCamera("Main");
    static std::vector<int> s_Calls;
    s_Calls.clear();
    CameraRenderCallbackFunction callback = [](Camera&, void* user) { s_Calls.push_back(int(reinterpret_cast<intptr_t>(user))); };
    camera.AddRenderCallback(callback, reinterpret_cast<void*>(1), 0);
    camera.AddRenderCallback(callback, reinterpret_cast<void*>(1), 0);
    camera.AddRenderCallback(callback, reinterpret_cast<void*>(2), 1);
    camera.AddRenderCallback(nullptr, nullptr, 0);
    EXPECT_EQ(camera.GetRenderCallbackCount(), 2);
    camera.RemoveRenderCallback(callback, reinterpret_cast<void*>(3), 0);
    EXPECT_EQ(camera.GetRenderCallbackCount(), 2);

    // Opaque (event 10) runs stage 1; event 16 stage 0.
    camera.InvokeCameraEvent(10);
    camera.InvokeCameraEvent(16);
    EXPECT_EQ(s_Calls, (std::vector<int>{2, 1}));
    camera.RemoveRenderCallback(callback, reinterpret_cast<void*>(1), 0);
    EXPECT_EQ(camera.GetRenderCallbackCount(), 1);
}

TEST_F(CameraClearTest, ARenderedFrameClearsThroughTheViewportOfTheCamera)
{
    Camera& camera = MakeCamera("Main");
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    m_Device.ClearTrace();
    RenderFrame();
    std::vector<std::string> setup = m_Device.TraceOf({"SetViewport", "SetScissorRect", "Clear"});
    // Activating the back buffer resets the viewport first; the camera's own rectangle follows.
    auto clear = std::find_if(setup.begin(), setup.end(), [](const std::string& line) { return line.rfind("Clear(7, ", 0) == 0; });
    ASSERT_NE(clear, setup.end());
    ASSERT_GE(clear - setup.begin(), 2);
    auto viewport = std::find_if(std::make_reverse_iterator(clear), setup.rend(), [](const std::string& line) { return line.rfind("SetViewport", 0) == 0; });
    ASSERT_NE(viewport, setup.rend());
    EXPECT_EQ(*viewport, "SetViewport((500,0,500,500))");
    EXPECT_EQ(*(clear - 1), "SetScissorRect((500,0,500,500))");
    // The transparent objects draw through the same rectangle without clearing again.
    EXPECT_EQ(setup.back(), "SetViewport((500,0,500,500))");
}

TEST_F(CameraRenderGuardsTest, AStandaloneRenderPutsTheDeviceStateAndCurrentCameraBack)
{
    Camera& current = MakeCamera("Current");
    Camera& other = MakeCamera("Other");
    other.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    SetCurrentCamera(&current);
    m_Device.SetViewport(RectInt{1, 2, 3, 4});
    // Scripts' Camera.Render asks for the camera's target and viewport.
    other.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, core::string());
    EXPECT_EQ(CamerasWith("FireOnPostRender"), (Names{"Other"}));
    EXPECT_EQ(GetCurrentCamera(), &current);
    EXPECT_EQ(m_Device.GetViewport(), (RectInt{1, 2, 3, 4}));
    EXPECT_FALSE(m_Device.IsScissorEnabled());

    // Told not to restore, the device keeps the render's viewport.
    other.StandaloneRender(kRenderFlagSetRenderTarget | kRenderFlagDontRestoreRenderState, nullptr, core::string());
    EXPECT_EQ(m_Device.GetViewport(), (RectInt{500, 250, 500, 250}));

    // The snapshot holds the stack being rendered too: a nested render that leaves its own behind gives it back.
    CameraStackRenderingState outer, nested;
    SetCurrentCameraStackState(&outer);
    DeviceStateSnapshot snapshot;
    snapshot.Save();
    SetCurrentCamera(&other);
    SetCurrentCameraStackState(&nested);
    snapshot.Restore();
    EXPECT_EQ(GetCurrentCamera(), &current);
    EXPECT_EQ(GetCurrentCameraStackState(), &outer);
    SetCurrentCameraStackState(nullptr);
}

TEST_F(CameraRenderGuardsTest, ACameraRenderWorksOffTheShadersQueuedByFailedDraws)
{
    MakeCamera("Main");
    Shader* failing = ShaderWithPasses("Test/Failing", 1);
    ASSERT_TRUE(failing->HasOwnRuntimeShader());
    Shader::QueueReset(failing);
    RenderFrame();
    EXPECT_FALSE(failing->HasOwnRuntimeShader());   // it draws with the error shader's passes now
    EXPECT_EQ(GetCachedErrorShader()->GetShaderLabShader(), failing->GetShaderLabShader());
}

// Command buffers run by a camera event reach the rendering camera's built-in render textures, and
// their temporaries come from the render-texture pool filtered as the record asks.
TEST_F(CameraClearTest, EventCommandBuffersReachTheCamerasBuiltinTexturesAndPooledTemporaries)
{
    CreateRenderBufferManager();
    InstallPooledGrabPassEnvironment();
    Camera& camera = MakeCamera("Main");
    static RenderTexture* s_Reflections;
    s_Reflections = nullptr;
    const auto makeReflections = [](Camera&, void*) {
        s_Reflections = GetCurrentCameraStackState()->CreateBuiltinTexture(14, 32, 32, 0, 0, 0, 0, 1);
    };
    camera.AddRenderCallback(makeReflections, nullptr, 1);
    const int32_t temporaryName = GetShaderPropertyID("_EventTemporary");
    struct
    {
        int32_t name;
        GrabTextureDesc desc;
        int32_t mode;
        uint8_t extra[8];
        int32_t filter;
        uint8_t stereo;
    } temporary{temporaryName, GrabTextureDesc(), 0, {}, 0, 0};
    temporary.desc.width = temporary.desc.height = 16;
    struct
    {
        int32_t object;
        int32_t type, name;
        int32_t mip, face, slice;
        uint8_t actions[4];
    } reflections{-1, 14, -1, 0, 0, 0, {}};
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemDefault);
    auto named = reflections;
    named.type = 0;
    named.name = temporaryName;
    buffer->Append(kCommandGetTemporary, temporary);
    buffer->Append(kCommandSetRenderTarget, named);
    buffer->Append(kCommandSetRenderTarget, reflections);
    camera.GetRenderEvents().Add(10, buffer, -1);
    buffer->Release();

    LogCapture log;
    RenderFrame();
    ASSERT_NE(s_Reflections, nullptr);
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.find("not found"), std::string::npos) << message;
    // The temporary went back to the pool at the buffer's end; the pool keeps it with its filter.
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<RenderTexture>(), textures, false);
    int temporaries = 0;
    for (Object* object : textures)
        if (RenderTexture* texture = static_cast<RenderTexture*>(object); texture->GetWidth() == 16)
        {
            ++temporaries;
            EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
        }
    EXPECT_EQ(temporaries, 1);
    camera.RemoveRenderCallback(makeReflections, nullptr, 1);
    SetGrabPassEnvironment(nullptr);
}

// A buffer's mesh entry gets a node in the camera's queue, so DrawMesh draws the mesh; an entry
// naming nothing gets none and its draw is skipped.
TEST_F(CameraClearTest, EventCommandBuffersDrawTheirMeshesThroughNodesOfTheCamerasQueue)
{
    Camera& camera = MakeCamera("Main");
    Mesh* mesh = NewObject<Mesh>();
    m_Objects.push_back(mesh);
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint32_t indices[3] = {0, 1, 2};
    mesh->SetPositions(positions, 3);
    mesh->SetIndices(0, kPrimitiveTriangles, indices, 3, true, 0);
    Material* material = Material::CreateMaterial(ShaderWithPasses("Command/Mesh", 1), 0);
    m_Objects.push_back(material);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemDefault);
    buffer->materials.push_back(material->GetInstanceID());
    buffer->renderers.push_back({0, mesh->GetInstanceID(), 0, 0});
    buffer->renderers.push_back({0, 0, 0, 0});
    struct
    {
        Matrix4x4f matrix;
        int32_t material;
        int16_t subMesh, pass;
        int32_t block, renderer;
    } draw{Matrix4x4f::identity, 0, 0, -1, -1, 0};
    buffer->Append(kCommandDrawMesh, draw);
    draw.renderer = 1;
    buffer->Append(kCommandDrawMesh, draw);
    camera.GetRenderEvents().Add(10, buffer, -1);
    buffer->Release();

    m_Device.ClearTrace();
    RenderFrame();
    size_t triangles = 0;
    for (const std::string& line : m_Device.TraceOf({"DrawBuffers"}))
        triangles += line.find("indices 3 ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(triangles, 1u);
}
