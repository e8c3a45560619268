// The deferred loop on the recording device: when it gives the camera back to the forward loop,
// which entries its G-buffer takes and with what stencil marks, and how the lights and the final
// pass draw.
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/render/lighting/CameraDepthTextures.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileSystem.h"
#include "engine/objects/GameManager.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/serialize/testing/SerializedFileBuilder.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/loops/DeferredLightShadows.h"
#include "engine/render/loops/DeferredObjectPasses.h"
#include "engine/render/loops/DeferredReflections.h"
#include "engine/render/loops/PerObjectState.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/textures/Texture2D.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/render/tests/DeferredLoopTestSupport.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "tools/bundle/LightVolumeMeshes.h"
#include "tests/support/TestRunFolder.h"

namespace
{
constexpr int kDeferred = 10;

class DeferredExecuteTest : public DeferredLoopTest
{
protected:
    void SetUp() override
    {
        DeferredLoopTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxMRTs = 8;
        GetGraphicsCaps().hasDeferredShading = true;
    }
    void TearDown() override
    {
        LoadLightVolumeMeshes() = LightVolumeMeshes();
        CleanupDeferredMaterials();
        if (m_Camera != nullptr)
            m_Camera->SetTargetTexture(nullptr);
        DeferredLoopTest::TearDown();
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
    // Tests hold the returned references while adding more: the list never grows past its reserve.
    ActiveLight& AddLight(LightType type, int lightmapMode)
    {
        m_Results.activeLights.lights.reserve(16);
        EXPECT_LT(m_Results.activeLights.lights.size(), 16u);
        LightData* light = new LightData();
        light->type = type;
        ActiveLight& active = m_Results.activeLights.lights.emplace_back();
        active.light = light;
        active.type = type;
        active.cullingMask = ~0u;
        active.bakeKind = lightmapMode;
        active.screenRects[0] = active.screenRects[1] = Rectf(0, 0, 1, 1);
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
        const bool ran = DeferredRenderLoop::Execute(context, context.opaque, m_Forward, m_Results, outputs);
        // The outputs are temporaries of the camera stack, gone with it.
        m_DepthSourceName = outputs.depthSource != nullptr ? outputs.depthSource->GetName() : "";
        m_DepthCopied = outputs.depthCopied;
        return ran;
    }
    std::string m_DepthSourceName;
    bool m_DepthCopied = false;
    // The stencil references set, in order.
    std::vector<std::string> StencilReferences() const
    {
        std::vector<std::string> references;
        for (const std::string& line : m_Device.TraceOf({"SetStencilState"}))
            references.push_back(line.substr(line.find(", ") + 2, line.size() - line.find(", ") - 3));
        return references;
    }

    Mesh* VolumeMesh(const VolumeMeshGeometry& geometry)
    {
        Mesh* mesh = Track(NewObject<Mesh>());
        mesh->SetPositions(geometry.positions.data(), geometry.positions.size());
        mesh->SetNormals(geometry.normals.data(), geometry.normals.size());
        mesh->SetIndices(0, kPrimitiveTriangles, geometry.indices.data(), geometry.indices.size(), true, 0);
        return mesh;
    }
    // The light-volume meshes, told apart by their index counts (icosphere 960, icosahedron 60,
    // pyramid 18).
    void UseVolumeMeshes()
    {
        LightVolumeMeshes& meshes = LoadLightVolumeMeshes();
        meshes.icosphere = VolumeMesh(MakeEnclosingSphere(2))->GetInstanceID();
        meshes.icosahedron = VolumeMesh(MakeEnclosingSphere(0))->GetInstanceID();
        meshes.pyramid = VolumeMesh(MakeSpotPyramid())->GetInstanceID();
    }
    // The trace name of a stencil state as the loop creates it.
    std::string StencilName(const DeferredStencil& stencil)
    {
        GfxStencilState state;
        state.enabled = 1;
        state.readMask = uint8_t(stencil.readMask);
        state.writeMask = uint8_t(stencil.writeMask);
        const uint8_t face[4] = {uint8_t(stencil.compare), uint8_t(stencil.passOp), uint8_t(stencil.failOp), uint8_t(stencil.depthFailOp)};
        std::memcpy(state.front, face, 4);
        std::memcpy(state.back, face, 4);
        return "#" + std::to_string(m_Device.PointerNumber(m_Device.CreateStencilState(state)));
    }
    std::string RasterName(int cullMode)
    {
        GfxRasterState state;
        state.cullMode = cullMode;
        return "#" + std::to_string(m_Device.PointerNumber(m_Device.CreateRasterState(state)));
    }
    std::string DepthName(int depthFunc)
    {
        GfxDepthState state;
        state.depthWrite = 0;
        state.depthFunc = uint8_t(depthFunc);
        return "#" + std::to_string(m_Device.PointerNumber(m_Device.CreateDepthState(state)));
    }
    // Each light-stage draw (meshes by index count, the six-index quads as "quad") with the stencil state and
    // reference, raster and depth state it drew with; the G-buffer's draws are left out.
    std::vector<std::string> LightDraws()
    {
        std::vector<std::string> draws;
        std::string stencil, raster, depth;
        const std::vector<std::string> trace = m_Device.TraceOf({"SetStencilState", "SetRasterState", "SetDepthState", "DrawBuffers"});
        for (const std::string& line : trace)
        {
            const std::string arguments = line.substr(line.find('(') + 1, line.size() - line.find('(') - 2);
            if (line.rfind("SetStencilState", 0) == 0)
                stencil = arguments;
            else if (line.rfind("SetRasterState", 0) == 0)
                raster = arguments;
            else if (line.rfind("SetDepthState", 0) == 0)
                depth = arguments;
            else
            {
                const size_t indices = line.find("indices ") + 8;
                std::string what = line.substr(indices, line.find(' ', indices) - indices);
                if (what == "6")
                    what = "quad";
                draws.push_back(what + " " + stencil + " " + raster + " " + depth);
            }
        }
        return draws;
    }

    GraphicsCaps m_SavedCaps;
    Camera* m_Camera = nullptr;
    dynamic_array<RenderObjectEntry> m_Forward;
    bool m_HDR = false;
};

// What the device's built-ins and the drawing pass context hold at each G-buffer draw.
struct DrawSnapshot
{
    uint32_t node;
    Vector4f lightmapST, shAr, lodFade, lightmapFade;
    int32_t lightmap, shadowMask, specCube0, specCube1;
    bool lightmapOn, shadowMaskOn;
};
std::vector<DrawSnapshot>& Snapshots()
{
    static std::vector<DrawSnapshot> s_Snapshots;
    return s_Snapshots;
}
// The keywords the draws are made with; null: the global pass context's.
const ShaderKeywordSet*& SnapshotKeywords()
{
    static const ShaderKeywordSet* s_Keywords = nullptr;
    return s_Keywords;
}
void SnapshotDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int)
{
    const BuiltinShaderParamValues& builtins = GetGfxDevice()->GetBuiltinParams();
    const PerObjectBuiltinIndices& indices = GetPerObjectBuiltinIndices();
    const ShaderKeywordSet* keywords = SnapshotKeywords() != nullptr ? SnapshotKeywords() : &GetGlobalShaderPassContext()->keywords;
    int lightmapFade = -1;
    FindBuiltinVectorParam("reder_LightmapFade", &lightmapFade);
    Snapshots().push_back({nodeIndex, builtins.vectors[indices.lightmapST], builtins.vectors[indices.sh[0]], builtins.vectors[indices.lodFade],
                           builtins.vectors[lightmapFade],
                           builtins.textures[kBuiltinTextureLightmap].textureID, builtins.textures[kBuiltinTextureShadowMask].textureID,
                           builtins.textures[indices.specCubeTexture[0]].textureID, builtins.textures[indices.specCubeTexture[1]].textureID,
                           keywords->IsEnabled(GetOrCreateShaderKeyword("LIGHTMAP_ON")),
                           keywords->IsEnabled(GetOrCreateShaderKeyword("SHADOWS_SHADOWMASK"))});
}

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
    sun.bakeKind = 1;
    ASSERT_TRUE(Execute(camera));
    EXPECT_EQ(m_Forward.size(), 2u);
    EXPECT_EQ(m_Device.TraceOf({"DrawProcedural"}).size(), 1u);
}

// OpenGL ES 3 and OpenGL core read the depth from a "Deferred Depth" copy of the G-buffer's; the
// other back ends read the camera's own, beside G-buffer target 0.
TEST_F(DeferredExecuteTest, TheLightsReadTheDepthTheirBackEndCanSample)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred}}))});
    AddLight(kLightDirectional, 0);
    struct Case
    {
        GfxDeviceRenderer renderer;
        const char* depth;
        size_t copies;
    };
    for (Case c : {Case{kGfxRendererNull, "Deferred GBuffer", 0}, Case{kGfxRendererMetal, "Deferred GBuffer", 0},
                   Case{kGfxRendererOpenGLES3x, "Deferred Depth", 1}, Case{kGfxRendererOpenGLCore, "Deferred Depth", 1}})
    {
        SCOPED_TRACE(int(c.renderer));
        m_Device.SetRendererCode(c.renderer);
        ASSERT_TRUE(Execute(camera));
        EXPECT_EQ(m_DepthSourceName, c.depth);
        EXPECT_EQ(m_DepthCopied, c.copies != 0);
        EXPECT_EQ(m_Device.TraceOf({"ResolveDepthIntoTexture"}).size(), c.copies);
    }
    m_Device.SetRendererCode(kGfxRendererNull);
}

// Front to back (mode 1) buckets the sort by distance first; without distance sorting (mode 2)
// the material decides, and here the far object's material sorts first.
TEST_F(DeferredExecuteTest, TheCamerasOpaqueSortModeChoosesDistanceOrMaterialFirst)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    Material* nearMaterial = MakeMaterial(LitShader("Lit", {{kDeferred}}));
    Material* farMaterial = MakeMaterial(LitShader("Lit", {{kDeferred}}));
    AddNode(Vector3f(0, 0, 50), {farMaterial});
    AddNode(Vector3f(0, 0, 5), {nearMaterial});
    // The default mode sorts by distance unless the GPU removes hidden surfaces itself.
    struct Case { int mode; bool hiddenSurfaceRemoval; bool nearFirst; };
    for (const Case& c : {Case{1, true, true}, Case{2, false, false}, Case{0, false, true}, Case{0, true, false}})
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.hiddenSurfaceRemoval);
        camera.SetOpaqueSortMode(c.mode);
        GetGraphicsCaps().hasHiddenSurfaceRemovalGPU = c.hiddenSurfaceRemoval;
        ASSERT_TRUE(Execute(camera));
        const std::vector<std::string> draws = m_Device.TraceOf({"DrawProcedural"});
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0], DrawOf(c.nearFirst ? 1 : 0));
    }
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
    // last; then the stencil is switched off, and the decoding pass, applied with its own stencil
    // again, keeps it off.
    EXPECT_EQ(StencilReferences(), (std::vector<std::string>{"192", "128", "192", "128", "0", "0"}));

    m_HDR = true;
    ASSERT_TRUE(Execute(camera));
    EXPECT_EQ(m_Device.TraceOf({"ImmediateVertex"}).size(), 12u);
}

// Point and spot lights draw their volumes: marked first when the volume lies between the clip
// planes (mask 0x10, Always, or NotEqual when the light leaves layers out), then lit where the
// mark is; front faces with Greater when the volume holds the camera; never marked in lightmap
// mode 1; the main directional light last as a quad. Without the meshes every light is a quad.
TEST_F(DeferredExecuteTest, LightVolumesAreMarkedAndDrawnByWhereTheyLie)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred}}))}).layer = 0;
    AddNode(Vector3f(0, 0, 6), {MakeMaterial(LitShader("Lit", {{kDeferred}}))}).layer = 4;
    ActiveLight& sun = AddLight(kLightDirectional, 0);
    m_Results.activeLights.hasMainLight = true;
    ActiveLight& inside = AddLight(kLightPoint, 0);          // between the planes, large: icosphere
    inside.screenRects[0].height = 0.3f;
    inside.cullingMask = ~(1u << 4);                          // leaves layer 4 out
    ActiveLight& holding = AddLight(kLightPoint, 0);         // holds the camera, small: icosahedron
    holding.screenRects[0].height = 0.2f;
    holding.intersectsNear = true;
    ActiveLight& baked = AddLight(kLightSpot, 1);            // baked direct light: never marked
    ActiveLight& spanning = AddLight(kLightPoint, 0);        // crosses both planes: a quad
    spanning.intersectsNear = spanning.intersectsFar = true;
    for (ActiveLight* light : {&sun, &inside, &holding, &baked, &spanning})
        light->light->range = 4.0f;
    UseVolumeMeshes();
    ASSERT_TRUE(Execute(camera));

    // Only layer 4 is left out by a light, so only it gets a stencil bit: 3.
    const uint32_t excluded = 0x8;
    const std::string back = RasterName(2) + " " + DepthName(4);
    const std::vector<std::string> expected = {
        "960 " + StencilName(LightVolumeMarkStencil(excluded)) + ", " + std::to_string(excluded | 0xC0) + " " + RasterName(0) + " " + DepthName(4),
        "960 " + StencilName(DeferredLightStencil(excluded, 0, true)) + ", 144 " + back,
        "60 " + StencilName(DeferredLightStencil(0, 0, false)) + ", 128 " + RasterName(1) + " " + DepthName(5),
        "18 " + StencilName(DeferredLightStencil(0, 1, false)) + ", 192 " + back,
        // The texture target flips the projection here: quads then cull nothing.
        "quad " + StencilName(DeferredLightStencil(0, 0, false)) + ", 128 " + RasterName(0) + " " + DepthName(4),
        "quad " + StencilName(DeferredLightStencil(0, 0, false)) + ", 128 " + RasterName(0) + " " + DepthName(4),
    };
    std::vector<std::string> draws = LightDraws();
    // The last quad is the final pass, with the stencil off.
    ASSERT_EQ(draws.size(), expected.size() + 1);
    draws.pop_back();
    EXPECT_EQ(draws, expected);
    EXPECT_EQ(LightVolumeMarkStencil(excluded).compare, kStencilCompareNotEqual);

    // Without the meshes the same lights all draw as quads, none marked.
    LoadLightVolumeMeshes() = LightVolumeMeshes();
    ASSERT_TRUE(Execute(camera));
    draws = LightDraws();
    ASSERT_EQ(draws.size(), 6u);
    for (const std::string& draw : draws)
        EXPECT_EQ(draw.substr(0, 5), "quad ") << draw;
}

// A deferred camera whose deferred shader is missing draws none of its opaque objects, not even
// through the forward loop; with the shader its G-buffer takes them.
TEST_F(DeferredExecuteTest, ADeferredCameraWithoutItsShaderDrawsNoOpaqueObjects)
{
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred, kPassForwardBase}}))});
    for (bool shader : {false, true})
    {
        SCOPED_TRACE(shader);
        if (shader)
            UseDeferredShader({-1, -1});
        CameraStackRenderingStateScope stack(camera);
        m_Device.ClearTrace();
        camera.DoRenderPath(3, m_Results);
        EXPECT_EQ(m_Device.TraceOf({"DrawProcedural"}).size(), shader ? 1u : 0u);
    }
}

// Lights as the light culling hands them over: a real-time light (its own lightmapping word 4) is
// marked and lit where the mark is; a mixed light whose direct light is baked is never marked and
// leaves lightmapped pixels alone.
TEST_F(DeferredExecuteTest, CulledLightsDrawByTheirBakeKind)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred}}))});
    UseVolumeMeshes();
    struct Case
    {
        int32_t lightmappingMode, bakeType, mixedMode;
        std::vector<std::string> draws;
    };
    const std::string back = RasterName(2) + " " + DepthName(4);
    const Case cases[] = {
        {4, 4, 0,
         {"960 " + StencilName(LightVolumeMarkStencil(0)) + ", 192 " + RasterName(0) + " " + DepthName(4),
          "960 " + StencilName(DeferredLightStencil(0, 0, true)) + ", 144 " + back}},
        {1, 1, 1, {"960 " + StencilName(DeferredLightStencil(0, 1, false)) + ", 192 " + back}},
    };
    LightCullingView view;
    view.viewPlane = Plane(Vector3f(0, 0, 1), 0.0f);
    const Rectf rects[2] = {Rectf(0, 0, 1, 1), Rectf(0, 0, 1, 1)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lightmappingMode);
        m_Results.activeLights.Clear();
        LightData* light = new LightData();
        light->range = 4.0f;
        light->lightmappingMode = c.lightmappingMode;
        light->bakingOutput.lightmapBakeType = c.bakeType;
        light->bakingOutput.mixedLightingMode = c.mixedMode;
        light->localToWorld.SetTranslate(Vector3f(0, 0, 10));
        Matrix4x4f::InvertAffine(light->localToWorld, light->worldToLocal);
        SetupActiveLight(view, *light, LightSphere{Vector3f(0, 0, 10), 4.0f}, rects, false, true, m_Results.activeLights.lights.emplace_back(), 1.0f);
        light->Release(); // the list holds the light now
        ASSERT_TRUE(Execute(camera));
        std::vector<std::string> draws = LightDraws();
        ASSERT_FALSE(draws.empty());
        draws.pop_back(); // the final pass
        EXPECT_EQ(draws, c.draws);
    }
}

// A light drawn as a quad covers only its screen rectangle, with back faces culled and LessEqual;
// under an inverted projection (a texture target with top-down texture coordinates) its winding
// flips, so it then culls nothing.
TEST_F(DeferredExecuteTest, QuadLightsCoverTheirScreenRectangle)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred}}))});
    ActiveLight& spanning = AddLight(kLightPoint, 0);
    spanning.intersectsNear = spanning.intersectsFar = true;
    spanning.screenRects[0] = Rectf(0.25f, 0.5f, 0.5f, 0.25f);
    spanning.light->range = 4.0f;
    for (bool inverted : {false, true})
    {
        GetGraphicsCaps().usesOpenGLTextureCoords = !inverted;
        ASSERT_TRUE(Execute(camera));
        const std::vector<std::string> draws = LightDraws();
        ASSERT_EQ(draws.size(), 2u); // the light, then the final pass
        EXPECT_EQ(draws[0], "quad " + StencilName(DeferredLightStencil(0, 0, false)) + ", 128 " + RasterName(inverted ? 0 : 2) + " " + DepthName(4));
        const std::vector<std::string> corners = m_Device.TraceOf({"ImmediateVertex"});
        ASSERT_GE(corners.size(), 4u);
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0, z = 0;
        ASSERT_EQ(std::sscanf(corners[0].c_str(), "ImmediateVertex(%f, %f, %f)", &x0, &y0, &z), 3);
        ASSERT_EQ(std::sscanf(corners[2].c_str(), "ImmediateVertex(%f, %f, %f)", &x1, &y1, &z), 3);
        EXPECT_EQ(Rectf(x0, y0, x1 - x0, y1 - y0), spanning.screenRects[0]);
    }
}

// The marks come from the built-in stencil-write material, not the light shader: the mark applies
// the stencil-write pass.
TEST_F(DeferredExecuteTest, LightVolumesAreMarkedWithTheStencilWriteMaterial)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred}}))});
    AddLight(kLightPoint, 0).light->range = 4.0f; // between the planes: marked
    UseVolumeMeshes();
    Material* marker = Material::GetStencilWriteMaterial();
    ASSERT_NE(marker, nullptr);
    Shader* markerShader = marker->GetShader();
    SerializedShader parsed;
    parsed.m_Name = "Hidden/Internal-StencilWrite";
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    for (int stage : {1, 2})
    {
        pass.m_ProgramMask |= 1u << stage;
        pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
    }
    pass.m_State.stencilRef.val = 7; // the stencil-write pass's own reference shows its use
    Shader* positionsOnly = Track(NewObject<Shader>());
    *positionsOnly->GetParsedForm() = parsed;
    positionsOnly->Parse();
    positionsOnly->SelectSubShaders();
    marker->SetShader(positionsOnly);
    const bool ran = Execute(camera);
    marker->SetShader(markerShader);
    ASSERT_TRUE(ran);

    const std::vector<std::string> trace = m_Device.TraceOf({"DrawBuffers", "SetStencilReference"});
    const auto firstDraw = std::find_if(trace.begin(), trace.end(), [](const std::string& line) { return line.rfind("DrawBuffers", 0) == 0; });
    EXPECT_NE(std::find(trace.begin(), firstDraw, "SetStencilReference(7)"), firstDraw);
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& line) { return line.rfind("DrawBuffers", 0) == 0; }), 3); // mark, light, final
}

// Without a usable stencil-write pass nothing is marked, and the light then draws with the plain
// light stencil: the marked one would find no marks and the light would be lost.
TEST_F(DeferredExecuteTest, AVolumeThatCannotBeMarkedStillDrawsItsLight)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred}}))});
    AddLight(kLightPoint, 0).light->range = 4.0f; // between the planes
    UseVolumeMeshes();
    Material* marker = Material::GetStencilWriteMaterial();
    ASSERT_NE(marker, nullptr);
    // Neither the shader nor the error shader that would stand in for it.
    Shader* markerShader = marker->GetShader();
    Shader* errorShader = GetErrorShader();
    marker->SetShader(nullptr);
    SetErrorShader(nullptr);
    const bool ran = Execute(camera);
    SetErrorShader(errorShader);
    marker->SetShader(markerShader);
    ASSERT_TRUE(ran);

    std::vector<std::string> draws = LightDraws();
    ASSERT_EQ(draws.size(), 2u); // the light, then the final pass
    EXPECT_EQ(draws[0], "960 " + StencilName(DeferredLightStencil(0, 0, false)) + ", 128 " + RasterName(2) + " " + DepthName(4));
}

// A light with a shadow index draws with the camera's cached shadow map when quality "shadows" is
// not 0; otherwise, or without an index, no map is bound. Its "_LightShadowData" takes the
// camera's fade terms, zeroed for a light whose direct light is baked (lightmap mode 1).
TEST_F(DeferredExecuteTest, ShadowedLightsDrawWithTheCamerasShadowMaps)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred}}))});
    QualitySettings* quality = Track(NewObject<QualitySettings>());
    quality->ResetToDefaults();
    QualitySetting& level = quality->GetLevel(quality->GetCurrentIndex());
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    m_Results.hasShadowCullData = true;
    m_Results.shadowCullData.shadowDistance = 50.0f;   // fade from 40 to 50: z 0.1, w -4
    RenderTexture* shadowMap = Track(NewObject<RenderTexture>(kMemTexture));
    shadowMap->ResetToDefaults();
    shadowMap->AwakeAfterLoad(AwakeMode(0));
    ActiveLight& spot = AddLight(kLightSpot, 0);
    spot.light->shadowType = 2;
    spot.light->instanceID = 77;
    CachedShadowMap cached;
    cached.shadowMap = shadowMap;
    camera.GetShadowMapCache().Insert(77, cached);

    ShaderPropertySheet& globals = GetGlobalShaderPassContext()->properties;
    const int32_t mapName = GetShaderPropertyID("_ShadowMapTexture");
    int shadowDataIndex = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_LightShadowData", &shadowDataIndex));
    int lightmapFadeIndex = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("reder_LightmapFade", &lightmapFadeIndex));
    struct Case
    {
        int qualityShadows, shadowIndex, lightmapMode;
        bool bound;
        float z, w;
    };
    for (Case c : {Case{0, 0, 0, false, 0.1f, -4.0f}, Case{2, -1, 0, false, 0.1f, -4.0f}, Case{1, 0, 0, true, 0.1f, -4.0f},
                   Case{1, 0, 1, true, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.qualityShadows << " " << c.shadowIndex << " " << c.lightmapMode);
        level.shadows = c.qualityShadows;
        spot.shadowMapIndex = c.shadowIndex;
        spot.bakeKind = c.lightmapMode;
        globals.SetTexture(mapName, 0, 2, 0);
        ASSERT_TRUE(Execute(camera));
        const int offset = globals.FindTextureOffset(mapName);
        ASSERT_GE(offset, 0);
        EXPECT_EQ(globals.GetTextureEntryAtOffset(offset).textureID, c.bound ? int32_t(shadowMap->GetTextureID()) : 0);
        const Vector4f data = m_Device.GetBuiltinParams().vectors[shadowDataIndex];
        EXPECT_FLOAT_EQ(data.y, 20.0f);
        EXPECT_FLOAT_EQ(data.z, c.z);
        EXPECT_FLOAT_EQ(data.w, c.w);
        // The lightmaps' fade terms are the light's only where its direct light is baked.
        const Vector4f lightmapFade = m_Device.GetBuiltinParams().vectors[lightmapFadeIndex];
        EXPECT_FLOAT_EQ(lightmapFade.z, c.lightmapMode != 0 ? 0.1f : 0.0f);
        EXPECT_FLOAT_EQ(lightmapFade.w, c.lightmapMode != 0 ? -4.0f : 0.0f);
    }
    EXPECT_EQ(camera.GetShadowMapCache().GetCount(), 1u);
    // The lights read the normals under both names.
    const int normals = globals.FindTextureOffset(GetShaderPropertyID("_CameraNormalsTexture"));
    const int lastNormals = globals.FindTextureOffset(GetShaderPropertyID("_LastCameraNormalsTexture"));
    ASSERT_GE(normals, 0);
    ASSERT_GE(lastNormals, 0);
    EXPECT_EQ(globals.GetTextureEntryAtOffset(lastNormals).textureID, globals.GetTextureEntryAtOffset(normals).textureID);
    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
}

// The keyword the light pass samples a cached map with: a directional light's screen-space mask
// through "SHADOWS_SCREEN"; its unresolved map (no cascaded shadow maps) through
// reder_WorldToShadow0 with "SHADOWS_DEPTH", as a spot's; a point light's cube with
// "SHADOWS_CUBE" and its range and projection values; a map without texture with none.
TEST_F(DeferredExecuteTest, CachedMapsAreSampledByWhatTheyHold)
{
    RenderTexture* map = Track(NewObject<RenderTexture>(kMemTexture));
    map->ResetToDefaults();
    map->AwakeAfterLoad(AwakeMode(0));
    LightData light;
    light.range = 4.0f;
    light.shadowType = 1;
    light.localToWorld.SetTranslate(Vector3f(1, 2, 3));
    ActiveLight active;
    active.light = &light;
    CachedShadowMap cached;
    cached.shadowMap = map;
    cached.cascadeCount = 1;
    cached.worldToShadow[0].SetScale(Vector3f(2, 3, 4));
    const ShaderKeyword depth = GetOrCreateShaderKeyword("SHADOWS_DEPTH"), screen = GetOrCreateShaderKeyword("SHADOWS_SCREEN"),
                        cube = GetOrCreateShaderKeyword("SHADOWS_CUBE");
    struct Case
    {
        LightType type;
        bool screenSpace, texture;
        ShaderKeyword keyword;   // -1: none
    };
    for (Case c : {Case{kLightDirectional, true, true, screen}, Case{kLightDirectional, false, true, depth}, Case{kLightSpot, false, true, depth},
                   Case{kLightPoint, false, true, cube}, Case{kLightDirectional, false, false, -1}})
    {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.screenSpace << " " << c.texture);
        light.type = active.type = c.type;
        cached.screenSpace = c.screenSpace;
        cached.shadowMap = c.texture ? map : nullptr;
        ShaderPassContext passContext;
        passContext.keywords.Enable(c.keyword == cube ? screen : cube);   // left on by an earlier light
        EXPECT_EQ(ApplyDeferredShadowMap(cached, active, passContext), c.keyword != -1);
        for (ShaderKeyword keyword : {depth, screen, cube})
            EXPECT_EQ(passContext.keywords.IsEnabled(keyword), keyword == c.keyword) << keyword;
    }
    int worldToShadow = -1, positionRange = -1, projection = -1;
    ASSERT_TRUE(FindBuiltinMatrixParamByName("reder_WorldToShadow0", &worldToShadow));
    ASSERT_TRUE(FindBuiltinVectorParam("_LightPositionRange", &positionRange));
    ASSERT_TRUE(FindBuiltinVectorParam("_LightProjectionParams", &projection));
    cached.shadowMap = map;
    light.type = active.type = kLightDirectional;
    ShaderPassContext passContext;
    ASSERT_TRUE(ApplyDeferredShadowMap(cached, active, passContext));
    EXPECT_EQ(m_Device.GetBuiltinParams().matrices[worldToShadow], cached.worldToShadow[0]);
    light.type = active.type = kLightPoint;
    light.shadowNearPlane = 0.2f;
    light.shadowBias = 0.05f;
    ASSERT_TRUE(ApplyDeferredShadowMap(cached, active, passContext));
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[positionRange], Vector4f(1, 2, 3, 0.25f));
    const float farPlane = 4.04f, nearPlane = 0.2f;
    const Vector4f params = m_Device.GetBuiltinParams().vectors[projection];
    EXPECT_FLOAT_EQ(params.x, farPlane / (nearPlane - farPlane));
    EXPECT_FLOAT_EQ(params.y, farPlane * nearPlane / (nearPlane - farPlane));
    EXPECT_FLOAT_EQ(params.w, 0.97f);

    // A soft light samples softly only when the quality level allows all shadows, not hard only.
    light.shadowType = 2;
    const ShaderKeyword soft = GetOrCreateShaderKeyword("SHADOWS_SOFT");
    for (int qualityShadows : {1, 2})
    {
        ShaderPassContext state;
        ASSERT_TRUE(ApplyDeferredShadowMap(cached, active, state, qualityShadows));
        EXPECT_EQ(state.keywords.IsEnabled(soft), qualityShadows == 2) << qualityShadows;
    }
}

// "_LightTexture0" on the deferred material: the light's cookie, else the render settings'
// default spot cookie.
TEST_F(DeferredExecuteTest, LightsBindTheirCookieElseTheDefaultSpotCookie)
{
    Material* material = MakeMaterial(LitShader("Hidden/Internal-DeferredShading", {{-1, -1}}));
    Texture2D* cookie = Track(NewObject<Texture2D>());
    Texture2D* spotCookie = Track(NewObject<Texture2D>());
    RenderSettings* settings = Track(NewObject<RenderSettings>());
    settings->m_SpotCookie = PPtr<Texture2D>(spotCookie);
    SetGameManagerByIndex(kManagerRenderSettings, settings);
    LightData light;
    light.type = kLightPoint;
    const int32_t name = GetShaderPropertyID("_LightTexture0");
    for (bool ownCookie : {true, false})
    {
        light.cookieID = ownCookie ? cookie->GetInstanceID() : 0;
        Texture* expected = ownCookie ? static_cast<Texture*>(cookie) : spotCookie;
        EXPECT_EQ(BindLightCookie(light, *material), expected);
        SharedMaterialData* shared = material->AcquireSharedMaterialData();
        const int offset = shared->m_Properties.FindTextureOffset(name);
        ASSERT_GE(offset, 0);
        EXPECT_EQ(shared->m_Properties.GetTextureEntryAtOffset(offset).textureID, int32_t(expected->GetTextureID()));
        shared->Release();
    }
    SetGameManagerByIndex(kManagerRenderSettings, nullptr);
}

// The loop takes the volume meshes from the default resources file at the built-in table's local
// IDs; one the file lacks stays 0, without an error, and its lights draw as quads.
TEST(DeferredLightVolumeMeshes, TheLoopFindsTheMeshesInTheDefaultResources)
{
    CreateFileSystem();
    CreateAsyncReadManager();
    CreatePersistentManager();
    const std::string path = TestRunFolder() + "/reder-deferred-meshes-" + std::to_string(getpid());
    {
        SerializedFileBuilder builder;
        const VolumeMeshGeometry geometries[2] = {MakeEnclosingSphere(0), MakeSpotPyramid()};
        const int64_t localIDs[2] = {10212, 10213};
        for (int i = 0; i < 2; ++i)
        {
            Mesh* mesh = NewObject<Mesh>();
            mesh->SetPositions(geometries[i].positions.data(), geometries[i].positions.size());
            mesh->SetIndices(0, kPrimitiveTriangles, geometries[i].indices.data(), geometries[i].indices.size(), true, 0);
            builder.AddObject(*mesh, localIDs[i]);
            DestroyObject(mesh);
        }
        const dynamic_array<uint8_t> bytes = builder.Build();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    GetPersistentManager()->SetPathRemap(kBuiltinResourceFilePath, path.c_str());
    InitializeBuiltinResources();
    LogCapture log;
    const LightVolumeMeshes meshes = LoadLightVolumeMeshes();
    EXPECT_EQ(meshes.icosphere, 0);
    Mesh* icosahedron = ObjectCast<Mesh>(ResolveInstanceID(meshes.icosahedron));
    Mesh* pyramid = ObjectCast<Mesh>(ResolveInstanceID(meshes.pyramid));
    ASSERT_NE(icosahedron, nullptr);
    ASSERT_NE(pyramid, nullptr);
    EXPECT_EQ(icosahedron->GetSubMesh(0).indexCount, 60u);
    EXPECT_EQ(pyramid->GetSubMesh(0).indexCount, 18u);
    EXPECT_TRUE(log.Messages().empty());

    LoadLightVolumeMeshes() = LightVolumeMeshes();
    GetBuiltinResourceTable().UnloadAll();
    // Back to the table the program starts with, so later loads look nothing up in it.
    GetBuiltinResourceTable() = BuiltinResourceTable();
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    DestroyFileSystem();
    std::remove(path.c_str());
}

// Each object's lighting reaches the built-ins before its draw: a lightmapped object its
// scale-offset, lightmap, shadow mask and "LIGHTMAP_ON"; an unlightmapped one the ambient SH, the
// white shadow mask, its LOD fade. With shadow-mask mode 0 nothing turns "SHADOWS_SHADOWMASK" on.
TEST_F(DeferredExecuteTest, ObjectPassesWriteEachObjectsLightingBeforeItsDraw)
{
    Material* material = MakeMaterial(LitShader("Lit", {{kDeferred}}));
    RenderNode& lightmapped = AddNode(Vector3f(0, 0, 5), {material});
    lightmapped.rendererData.lightmapIndex = 1;
    lightmapped.rendererData.lightmapTilingOffset = Vector4f(2, 3, 0.25f, 0.5f);
    RenderNode& ambient = AddNode(Vector3f(0, 0, 6), {material});
    ambient.lodFade = 0.5f;
    for (RenderNode& node : Queue().nodes)
        node.drawCallback = SnapshotDraw;
    dynamic_array<RenderObjectEntry> entries;
    for (uint32_t i = 0; i < 2; ++i)
    {
        RenderObjectEntry& entry = entries.emplace_back();
        entry.nodeIndex = i;
        entry.shader = material->GetShader();
        entry.subShaderIndex = 0;
    }
    SphericalHarmonicsL2 sky;
    sky.AddAmbient(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    LightProbeContext probes;
    probes.Init(sky, 1.0f, nullptr);
    LightmapSettingsSharedData lightmaps;
    lightmaps.lightmapTextureIDs.resize_initialized(2);
    lightmaps.lightmapTextureIDs[1].ids[0] = 501;
    lightmaps.lightmapTextureIDs[1].ids[2] = 503;
    const LightLayerStencilTable table = BuildLightLayerStencilTable(0);
    DeferredObjectPassSetup setup;
    setup.stencil = CreateGBufferStencilState(m_Device);
    setup.table = &table;
    setup.probes = &probes;
    setup.lightmaps = &lightmaps;
    if (GetWhiteTexture() == nullptr)
        CreateBuiltinTextures();
    const int32_t white = int32_t(GetWhiteTexture()->GetTextureID());

    for (int mode : {1, 0})
    {
        SCOPED_TRACE(mode);
        setup.shadowMaskMode = mode;
        ShaderPassContext passContext;
        SnapshotKeywords() = &passContext.keywords;
        Snapshots().clear();
        DrawDeferredObjectPasses(m_Device, passContext, Queue(), setup, entries.data(), nullptr, nullptr, 0, 2);
        SnapshotKeywords() = nullptr;
        ASSERT_EQ(Snapshots().size(), 2u);
        const DrawSnapshot& first = Snapshots()[0];
        EXPECT_EQ(first.lightmapST, Vector4f(2, 3, 0.25f, 0.5f));
        EXPECT_EQ(first.shAr, Vector4f(0, 0, 0, 0));
        EXPECT_TRUE(first.lightmapOn);
        EXPECT_EQ(first.lightmap, 501);
        EXPECT_EQ(first.shadowMask, mode == 1 ? 503 : white);
        EXPECT_EQ(first.shadowMaskOn, mode == 1);
        const DrawSnapshot& second = Snapshots()[1];
        EXPECT_EQ(second.lightmapST, Vector4f(1, 1, 0, 0));
        EXPECT_EQ(second.shAr, probes.ambientSH[0]);
        EXPECT_NE(second.shAr.w, 0.0f);
        EXPECT_FALSE(second.lightmapOn);
        EXPECT_EQ(second.shadowMask, white);
        EXPECT_EQ(second.shadowMaskOn, mode == 1);
        EXPECT_EQ(second.lodFade, Vector4f(0.5f, 0.5f, 0, 0));
    }
}

// The mark's bit 6 (lit by neither lightmap nor probes) follows the node's probe mode, not its
// probe usage setting: a "blend probes" object is probe-lit only where the scene has probes.
TEST_F(DeferredExecuteTest, ObjectMarksFollowWhetherProbesLightTheObject)
{
    Material* material = MakeMaterial(LitShader("Lit", {{kDeferred}}));
    AddNode(Vector3f(0, 0, 5), {material}).rendererData.m_RendererFlags |= uint32_t(kLightProbeUsageBlendProbes) << kRendererLightProbeUsageShift;
    dynamic_array<RenderObjectEntry> entries;
    RenderObjectEntry& entry = entries.emplace_back();
    entry.shader = material->GetShader();
    const LightLayerStencilTable table = BuildLightLayerStencilTable(0);
    DeferredObjectPassSetup setup;
    setup.stencil = CreateGBufferStencilState(m_Device);
    setup.table = &table;
    for (bool sceneHasProbes : {false, true})
    {
        SCOPED_TRACE(sceneHasProbes);
        setup.lighting.hasLightProbes = setup.lighting.hasLightProbeTetrahedra = sceneHasProbes;
        EXPECT_EQ(DeferredNodeProbeMode(setup.lighting, Queue().nodes[0]), sceneHasProbes ? 4 : 1);
        m_Device.ClearTrace();
        ShaderPassContext passContext;
        passContext.passStencil = false;
        DrawDeferredObjectPasses(m_Device, passContext, Queue(), setup, entries.data(), nullptr, nullptr, 0, 1);
        EXPECT_EQ(StencilReferences(), std::vector<std::string>{sceneHasProbes ? "128" : "192"});
    }
}

// A G-buffer pass with a stencil reference of its own keeps its bits beside the object's mark.
TEST_F(DeferredExecuteTest, APassStencilReferenceJoinsTheObjectMark)
{
    Material* material = MakeMaterial(LitShader("Lit", {{kDeferred}}));
    AddNode(Vector3f(0, 0, 5), {material});
    material->GetShader()->GetShaderLabShader()->subShaders[0]->passes[0]->GetState().stencilRef.value = 3.0f;
    dynamic_array<RenderObjectEntry> entries;
    entries.emplace_back().shader = material->GetShader();
    const LightLayerStencilTable table = BuildLightLayerStencilTable(0);
    DeferredObjectPassSetup setup;
    setup.stencil = CreateGBufferStencilState(m_Device);
    setup.table = &table;
    m_Device.ClearTrace();
    ShaderPassContext passContext;
    passContext.passStencil = false;
    DrawDeferredObjectPasses(m_Device, passContext, Queue(), setup, entries.data(), nullptr, nullptr, 0, 1);
    EXPECT_EQ(StencilReferences(), std::vector<std::string>{"195"});
}

// Through the loop: the scene's ambient SH lights an object without probes; with deferred
// reflections on both probe slots hold "RederBlackCube" (the reflection pass adds the probes),
// with them off the object's own probes (here the sky's, none).
TEST_F(DeferredExecuteTest, GBufferDrawsGetAmbientSHAndTheBlackCubeUnderDeferredReflections)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred}}))}).drawCallback = SnapshotDraw;
    RenderSettings* settings = Track(NewObject<RenderSettings>());
    settings->m_AmbientMode = kAmbientCustom;
    settings->m_AmbientProbe.AddAmbient(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    settings->UpdateAmbientProbe();
    SetGameManagerByIndex(kManagerRenderSettings, settings);
    Vector4f ambientSH[7];
    settings->GetAmbientProbeInUse().GetShaderConstants(ambientSH);
    if (GetWhiteTexture() == nullptr)
        CreateBuiltinTextures();
    const int32_t blackCube = int32_t(GetBlackCubeTextureID());
    ASSERT_NE(blackCube, 0);
    for (bool reflections : {false, true})
    {
        SCOPED_TRACE(reflections);
        BuiltinShaderSettings& builtin = m_Settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections);
        builtin.m_Mode = reflections ? 1 : 0;
        builtin.m_Shader.m_InstanceID = LitShader("Hidden/Internal-DeferredReflections", {{-1, -1}})->GetInstanceID();
        Snapshots().clear();
        ASSERT_TRUE(Execute(camera));
        ASSERT_EQ(Snapshots().size(), 1u);
        EXPECT_EQ(Snapshots()[0].shAr, ambientSH[0]);
        EXPECT_EQ(Snapshots()[0].specCube0, reflections ? blackCube : 0);
        EXPECT_EQ(Snapshots()[0].specCube1, reflections ? blackCube : 0);
    }
    CleanupDeferredReflectionsMaterial();
    SetGameManagerByIndex(kManagerRenderSettings, nullptr);
}

// Mixed subtractive lights ask for a shadow mask: with more than 4 render targets a fifth target
// "_CameraGBufferTexture4" (cleared white); with 4 the
// lightmapped entries draw forward and the G-buffer keeps 4 targets; without such lights neither.
// (The draws' keyword is the object passes' test's.)
TEST_F(DeferredExecuteTest, ShadowMaskModesChooseAFifthTargetOrForwardDraws)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    Material* material = MakeMaterial(LitShader("Lit", {{kDeferred}}));
    AddNode(Vector3f(0, 0, 5), {material}).drawCallback = SnapshotDraw;
    RenderNode& lightmapped = AddNode(Vector3f(0, 0, 6), {material});
    lightmapped.rendererData.lightmapIndex = 0;
    lightmapped.drawCallback = SnapshotDraw;
    ShaderPropertySheet& globals = GetGlobalShaderPassContext()->properties;
    const int32_t target4 = GetShaderPropertyID("_CameraGBufferTexture4");
    struct Case
    {
        bool subtractive;
        int maxMRTs;
        bool fifthTarget;
        size_t forward;
    };
    for (Case c : {Case{false, 8, false, 0}, Case{true, 4, false, 1}, Case{true, 8, true, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.subtractive << " " << c.maxMRTs);
        m_Results.activeLights.localMixedSubtractive = c.subtractive;
        GetGraphicsCaps().maxMRTs = c.maxMRTs;
        globals.SetTexture(target4, 0, 2, 0);
        Snapshots().clear();
        ASSERT_TRUE(Execute(camera));
        EXPECT_EQ(m_Forward.size(), c.forward);
        const int offset = globals.FindTextureOffset(target4);
        EXPECT_EQ(offset >= 0 && globals.GetTextureEntryAtOffset(offset).textureID != 0, c.fifthTarget);
        const std::vector<std::string> clears = m_Device.TraceOf({"Clear"});
        EXPECT_EQ(std::count_if(clears.begin(), clears.end(), [](const std::string& clear) { return clear.find("(1,1,1,1)") != std::string::npos; }),
                  c.fifthTarget ? 1 : 0);
        EXPECT_EQ(Snapshots().size(), 2 - c.forward);
    }
}

// 300 entries on a device with one job form one chunk, drawn in one device job; every entry
// draws, routed and ordered alike whether the sort and classification run on workers or here.
TEST_F(DeferredExecuteTest, ThreeHundredEntriesAtJobCountOneAreOneChunk)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    Material* material = MakeMaterial(LitShader("Lit", {{kDeferred}}));
    Material* forwardOnly = MakeMaterial(LitShader("Forward", {{kPassForwardBase}}));
    for (int i = 0; i < 300; ++i)
        AddNode(Vector3f(0, 0, 5.0f + 0.01f * float(299 - i)), {i % 7 == 0 ? forwardOnly : material});
    ASSERT_EQ(m_Device.GetRenderJobCount(300), 1);
    ASSERT_TRUE(Execute(camera));
    const std::vector<std::string> jobs = m_Device.TraceOf({"ExecuteAsync"});
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].substr(0, 15), "ExecuteAsync(1,");
    const std::vector<std::string> draws = m_Device.TraceOf({"DrawProcedural"});
    EXPECT_EQ(draws.size(), 300u - 43u);
    EXPECT_EQ(m_Forward.size(), 43u);

    InitializeJobQueuesWithWorkers(2);
    const bool executed = Execute(camera);
    ShutdownJobQueues();
    ASSERT_TRUE(executed);
    EXPECT_EQ(m_Device.TraceOf({"DrawProcedural"}), draws);
    EXPECT_EQ(m_Forward.size(), 43u);
}

// The ambient colour is written converted to linear in linear colour space; the lightmap fade
// holds the camera's fade distances with z and w at 1 for the G-buffer, its full shadow fade
// after the lights; a camera that asks for it gets its stencil cleared once the lights are drawn.
TEST_F(DeferredExecuteTest, AmbientFadeAndTheStencilClearAfterLighting)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred}}))}).drawCallback = SnapshotDraw;
    RenderSettings* settings = Track(NewObject<RenderSettings>());
    settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 1.0f, 2.0f, 0.25f);
    SetGameManagerByIndex(kManagerRenderSettings, settings);
    m_Results.hasShadowCullData = true;
    m_Results.shadowCullData.shadowDistance = 50.0f;
    int ambient = -1, lightmapFade = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("reder_Ambient", &ambient));
    ASSERT_TRUE(FindBuiltinVectorParam("reder_LightmapFade", &lightmapFade));
    for (int colorSpace : {0, 1})
    {
        SCOPED_TRACE(colorSpace);
        SetActiveColorSpaceQuery(colorSpace == 1 ? [] { return int32_t(1); } : [] { return int32_t(0); });
        camera.SetClearStencilAfterLightingPass(colorSpace == 1);
        Snapshots().clear();
        ASSERT_TRUE(Execute(camera));
        const Vector4f value = m_Device.GetBuiltinParams().vectors[ambient];
        EXPECT_FLOAT_EQ(value.x, colorSpace == 1 ? GammaToLinearSpace(0.5f) : 0.5f);
        EXPECT_FLOAT_EQ(value.y, 1.0f);
        EXPECT_FLOAT_EQ(value.z, colorSpace == 1 ? std::pow(2.0f, 2.2f) : 2.0f);
        EXPECT_FLOAT_EQ(value.w, 0.25f);
        const Vector4f fade = m_Device.GetBuiltinParams().vectors[lightmapFade];
        EXPECT_FLOAT_EQ(fade.z, 0.1f);
        EXPECT_FLOAT_EQ(fade.w, -4.0f);
        ASSERT_EQ(Snapshots().size(), 1u);
        EXPECT_EQ(Snapshots()[0].lightmapFade, Vector4f(fade.x, fade.y, 1.0f, 1.0f));
        EXPECT_EQ(m_Device.TraceOf({"Clear"}).back().substr(0, 8), colorSpace == 1 ? "Clear(4," : "Clear(1,");
    }
    SetActiveColorSpaceQuery(nullptr);
    SetGameManagerByIndex(kManagerRenderSettings, nullptr);
}

// When the device can sample render-texture depth, forward entries join the G-buffer depth: all
// of them when the camera asks for a depth texture, only shadow receivers for a shadowed main
// directional light, none otherwise.
TEST_F(DeferredExecuteTest, ForwardEntriesJoinTheGBufferDepthWhenSomethingReadsIt)
{
    UseDeferredShader({-1, -1});
    Camera& camera = TextureCamera();
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Lit", {{kDeferred}}))});
    Material* forward = MakeMaterial(LitShader("Forward", {{kPassForwardBase, 8}}));
    AddNode(Vector3f(0, 0, 6), {forward});                                                          // 1: receives shadows
    AddNode(Vector3f(0, 0, 7), {forward}).rendererData.m_RendererFlags &= ~uint32_t(kRendererReceiveShadows);   // 2: does not
    ActiveLight& sun = AddLight(kLightDirectional, 0);
    m_Results.activeLights.hasMainLight = true;
    struct Case
    {
        bool sampleable, depthTexture, shadowedSun;
        std::vector<std::string> drawn;
    };
    for (const Case& c : {Case{false, true, true, {}}, Case{true, false, false, {}}, Case{true, true, false, {DrawOf(1), DrawOf(2)}},
                          Case{true, false, true, {DrawOf(1)}}})
    {
        SCOPED_TRACE(testing::Message() << c.sampleable << " " << c.depthTexture << " " << c.shadowedSun);
        GetGraphicsCaps().hasSampleableDepthOfColorRT = c.sampleable;
        camera.SetDepthTextureMode(c.depthTexture ? uint32_t(kDepthTextureModeDepth) : 0u);
        sun.light->shadowType = c.shadowedSun ? 2 : 0;
        ASSERT_TRUE(Execute(camera));
        std::vector<std::string> draws = m_Device.TraceOf({"DrawProcedural"});
        // The G-buffer's own draw of node 0 comes first.
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws[0], DrawOf(0));
        draws.erase(draws.begin());
        EXPECT_EQ(draws, c.drawn);
    }
}
} // namespace
