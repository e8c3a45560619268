// The legacy light pre-pass path on the recording device: which entries it routes forward, the
// normals pass's stencil marks, the light buffer (real, fake or none) and what the final pass reads.
#include <algorithm>
#include <tuple>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/lighting/CameraDepthTextures.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/CombinedDepthNormals.h"
#include "engine/render/loops/DeferredDepthTargets.h"
#include "engine/render/loops/DeferredLightShadows.h"
#include "engine/render/loops/LegacyDeferredRenderLoop.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/probes/ReflectionProbeAssignment.h"
#include "engine/render/probes/ReflectionProbeBlend.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/tests/DeferredLoopTestSupport.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "tools/bundle/LightVolumeMeshes.h"

namespace
{
class LegacyDeferredTest : public DeferredLoopTest
{
protected:
    void SetUp() override
    {
        DeferredLoopTest::SetUp();
        if (GetWhiteTexture() == nullptr)
            CreateBuiltinTextures();
        m_Camera = &MakeCamera("Main");
        m_Camera->SetTargetTexture(m_Target);
        m_PrePass = MakeMaterial(LitShader("PrePass", {{kPassTypePrepassBase, kPassTypePrepassFinal}}));
    }
    void TearDown() override
    {
        CleanupLegacyDeferredMaterials();
        CleanupCombinedDepthNormalsMaterial();
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        m_Camera->SetTargetTexture(nullptr);
        DeferredLoopTest::TearDown();
    }
    void UseLightingShader()
    {
        BuiltinShaderSettings& builtin = m_Settings->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferredLighting);
        builtin.m_Shader.m_InstanceID = LitShader("Hidden/Internal-PrePassLighting", {{-1, -1}})->GetInstanceID();
    }
    // Tests hold the returned references while adding more: the list never grows past its reserve.
    ActiveLight& AddLight(LightType type)
    {
        m_Results.activeLights.lights.reserve(16);
        EXPECT_LT(m_Results.activeLights.lights.size(), 16u);
        // The cull results own their lights.
        LightData* light = new LightData();
        light->type = type;
        ActiveLight& active = m_Results.activeLights.lights.emplace_back();
        active.light = light;
        active.type = type;
        active.cullingMask = ~0u;
        active.screenRects[0] = active.screenRects[1] = Rectf(0, 0, 1, 1);
        return active;
    }
    // Runs the path; afterwards the light buffer slot and the texture "_LightBuffer" names.
    bool Run(bool hdr = false)
    {
        CameraStackRenderingStateScope stack(*m_Camera);
        GetCurrentCameraStackState()->flags.hdr = hdr;
        RenderLoopContext& context = MakeContext(*m_Camera);
        BuildRenderObjectLists(context);
        m_Device.ClearTrace();
        m_Forward.clear();
        DeferredOutputs& outputs = m_Outputs;
        const bool ran = RenderLegacyDeferredLighting(context, context.opaque, m_Forward, m_Results, outputs);
        m_LightBuffer = GetCurrentCameraStackState()->GetBuiltinTexture(8);
        m_Normals = outputs.depthSource;
        m_DepthNormals = outputs.depthNormals;
        const ShaderPropertySheet& properties = GetGlobalShaderPassContext()->properties;
        const int offset = properties.FindTextureOffset(GetShaderPropertyID("_LightBuffer"));
        m_LightBufferRead = offset >= 0 ? properties.GetTextureEntryAtOffset(offset).textureID : 0;
        return ran;
    }
    std::vector<std::string> StencilReferences() const
    {
        std::vector<std::string> references;
        for (const std::string& line : m_Device.TraceOf({"SetStencilState"}))
            references.push_back(line.substr(line.find(", ") + 2, line.size() - line.find(", ") - 3));
        return references;
    }

    Camera* m_Camera = nullptr;
    Material* m_PrePass = nullptr;
    dynamic_array<RenderObjectEntry> m_Forward;
    DeferredOutputs m_Outputs;
    RenderTexture* m_LightBuffer = nullptr;
    RenderTexture* m_Normals = nullptr;
    RenderTexture* m_DepthNormals = nullptr;
    int32_t m_LightBufferRead = 0;
};

// Equal in every deferred key, the node with the higher tie-break value draws first.
TEST(LegacyDeferredSort, TheNodeTieBreakValueDecidesLast)
{
    RenderObjectEntry a{}, b{};
    RenderNode nodeA, nodeB;
    nodeA.rendererData.lightmapIndex = nodeB.rendererData.lightmapIndex = 0xFFFF;
    nodeA.afterProxyVolumeIndex = 1;
    nodeB.afterProxyVolumeIndex = 2;
    EXPECT_TRUE(CompareLegacyDeferredEntries(b, nodeB, a, nodeA, false));
    EXPECT_FALSE(CompareLegacyDeferredEntries(a, nodeA, b, nodeB, false));
    // An earlier key still wins.
    a.renderQueue = 1000;
    b.renderQueue = 2000;
    EXPECT_TRUE(CompareLegacyDeferredEntries(a, nodeA, b, nodeB, false));
}

// Only entries without a usable subshader go forward; one without pre-pass passes draws nothing.
// The pre-pass entry draws twice (normals with its mark, then final) and the light tests 0x80.
TEST_F(LegacyDeferredTest, OnlyEntriesWithoutASubshaderGoForward)
{
    UseLightingShader();
    AddNode(Vector3f(0, 0, 5), {m_PrePass});                                                      // 0
    AddNode(Vector3f(0, 0, 6), {MakeMaterial(LitShader("ForwardOnly", {{kPassForwardBase}}))});  // 1
    // A shader none of whose subshaders runs here.
    Shader* unsupported = LitShader("Unsupported", {{kPassTypePrepassBase}});
    unsupported->GetShaderLabShader()->activeSubShader = -1;
    AddNode(Vector3f(0, 0, 7), {MakeMaterial(unsupported)});                                     // 2
    AddLight(kLightDirectional);
    ASSERT_TRUE(Run());
    ASSERT_EQ(m_Forward.size(), 1u);
    EXPECT_EQ(m_Forward[0].nodeIndex, 2u);
    EXPECT_EQ(m_Device.TraceOf({"DrawProcedural"}), (std::vector<std::string>{DrawOf(0), DrawOf(0)}));
    const std::vector<std::string> references = StencilReferences();
    ASSERT_GE(references.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(references.begin(), references.begin() + 3), (std::vector<std::string>{"192", "0", "128"}));
    ASSERT_NE(m_Normals, nullptr);
    EXPECT_EQ(m_Normals->GetName(), std::string("Deferred NormalsSpec"));
    ASSERT_NE(m_LightBuffer, nullptr);
    EXPECT_EQ(m_LightBuffer->GetName(), std::string("Light Buffer"));
    EXPECT_EQ(m_LightBuffer->GetWidth(), 64);
    EXPECT_EQ(m_LightBufferRead, int32_t(m_LightBuffer->GetTextureID()));
    EXPECT_EQ(m_Device.TraceOf({"ImmediateVertex"}).size(), 4u);
}

// Point and spot lights draw their volumes as on the deferred shading path: the lighting pass
// marks a volume between the clip planes with colour writes off (stencil 0xC0, depth-fail
// invert), then lights where the mark is (0x90); a volume holding the camera draws its far faces
// with Greater; a spot whose direct light is baked is not marked; the main light last as a quad.
TEST_F(LegacyDeferredTest, LightVolumesAreMarkedAndDrawnLikeTheDeferredPaths)
{
    UseLightingShader();
    AddNode(Vector3f(0, 0, 5), {m_PrePass});
    ActiveLight& sun = AddLight(kLightDirectional);
    m_Results.activeLights.hasMainLight = true;
    ActiveLight& inside = AddLight(kLightPoint);
    inside.screenRects[0].height = 0.3f;
    ActiveLight& holding = AddLight(kLightPoint);
    holding.screenRects[0].height = 0.2f;
    holding.intersectsNear = true;
    ActiveLight& baked = AddLight(kLightSpot);
    baked.bakeKind = 1;
    for (ActiveLight* light : {&sun, &inside, &holding, &baked})
        light->light->range = 4.0f;
    auto volume = [&](const VolumeMeshGeometry& geometry) {
        Mesh* mesh = Track(NewObject<Mesh>());
        mesh->SetPositions(geometry.positions.data(), geometry.positions.size());
        mesh->SetIndices(0, kPrimitiveTriangles, geometry.indices.data(), geometry.indices.size(), true, 0);
        return mesh->GetInstanceID();
    };
    LightVolumeMeshes& meshes = LoadLightVolumeMeshes();
    meshes.icosphere = volume(MakeEnclosingSphere(2));
    meshes.icosahedron = volume(MakeEnclosingSphere(0));
    meshes.pyramid = volume(MakeSpotPyramid());
    ASSERT_TRUE(Run());
    LoadLightVolumeMeshes() = LightVolumeMeshes();

    // Each light-stage draw (meshes by index count, the six-index quads as "quad") with the
    // stencil reference, cull mode and depth test it drew with.
    auto number = [&](const void* state) { return "#" + std::to_string(m_Device.PointerNumber(state)); };
    auto raster = [&](int cull) {
        GfxRasterState state;
        state.cullMode = cull;
        return number(m_Device.CreateRasterState(state));
    };
    auto depth = [&](int func) {
        GfxDepthState state;
        state.depthWrite = 0;
        state.depthFunc = uint8_t(func);
        return number(m_Device.CreateDepthState(state));
    };
    std::vector<std::string> draws;
    std::string stencil, cull, test;
    for (const std::string& line : m_Device.TraceOf({"SetStencilState", "SetRasterState", "SetDepthState", "DrawBuffers"}))
    {
        const std::string arguments = line.substr(line.find('(') + 1, line.size() - line.find('(') - 2);
        if (line.rfind("SetStencilState", 0) == 0)
            stencil = arguments.substr(arguments.find(", ") + 2);
        else if (line.rfind("SetRasterState", 0) == 0)
            cull = arguments;
        else if (line.rfind("SetDepthState", 0) == 0)
            test = arguments;
        else
        {
            const size_t indices = line.find("indices ") + 8;
            const std::string what = line.substr(indices, line.find(' ', indices) - indices);
            draws.push_back((what == "6" ? "quad" : what) + " " + stencil + " " + cull + " " + test);
        }
    }
    const std::vector<std::string> expected = {
        "960 192 " + raster(0) + " " + depth(4),  "960 144 " + raster(2) + " " + depth(4), "60 128 " + raster(1) + " " + depth(5),
        "18 192 " + raster(2) + " " + depth(4),   "quad 128 " + raster(2) + " " + depth(4),
    };
    EXPECT_EQ(draws, expected);
}

// A shadowed light draws with the camera's cached shadow map as on the deferred shading path: only
// with quality "shadows" not 0 and a shadow index; its "_LightShadowData" takes the camera's fade.
TEST_F(LegacyDeferredTest, ShadowedLightsDrawWithTheCamerasShadowMaps)
{
    UseLightingShader();
    AddNode(Vector3f(0, 0, 5), {m_PrePass});
    QualitySettings* quality = Track(NewObject<QualitySettings>());
    quality->ResetToDefaults();
    QualitySetting& level = quality->GetLevel(quality->GetCurrentIndex());
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    m_Results.hasShadowCullData = true;
    m_Results.shadowCullData.shadowDistance = 50.0f;   // fade from 40 to 50: z 0.1, w -4
    RenderTexture* shadowMap = Track(NewObject<RenderTexture>(kMemTexture));
    shadowMap->ResetToDefaults();
    shadowMap->AwakeAfterLoad(AwakeMode(0));
    ActiveLight& spot = AddLight(kLightSpot);
    spot.light->shadowType = 1;
    spot.light->instanceID = 78;
    CachedShadowMap cached;
    cached.shadowMap = shadowMap;
    m_Camera->GetShadowMapCache().Insert(78, cached);
    ShaderPropertySheet& globals = GetGlobalShaderPassContext()->properties;
    const int32_t mapName = GetShaderPropertyID("_ShadowMapTexture");
    int shadowData = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_LightShadowData", &shadowData));
    for (auto [qualityShadows, shadowIndex] : {std::pair{0, 0}, std::pair{2, -1}, std::pair{2, 0}})
    {
        SCOPED_TRACE(testing::Message() << qualityShadows << " " << shadowIndex);
        level.shadows = qualityShadows;
        spot.shadowMapIndex = shadowIndex;
        globals.SetTexture(mapName, 0, 2, 0);
        ASSERT_TRUE(Run());
        const int offset = globals.FindTextureOffset(mapName);
        ASSERT_GE(offset, 0);
        EXPECT_EQ(globals.GetTextureEntryAtOffset(offset).textureID, qualityShadows != 0 && shadowIndex == 0 ? int32_t(shadowMap->GetTextureID()) : 0);
        EXPECT_FLOAT_EQ(m_Device.GetBuiltinParams().vectors[shadowData].z, 0.1f);
    }
    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
}

// Without the lighting shader no light buffer exists and the final pass reads "no light": white in
// the LDR encoding, black in HDR. With the shader but no lights a 16 x 16 fake buffer stands in.
TEST_F(LegacyDeferredTest, TheFinalPassReadsAFallbackWithoutRealLights)
{
    AddNode(Vector3f(0, 0, 5), {m_PrePass});
    AddLight(kLightPoint);
    ASSERT_TRUE(Run(false));
    EXPECT_EQ(m_LightBuffer, nullptr);
    EXPECT_EQ(m_LightBufferRead, int32_t(GetWhiteTexture()->GetTextureID()));
    EXPECT_TRUE(m_Device.TraceOf({"ImmediateVertex"}).empty());
    ASSERT_TRUE(Run(true));
    EXPECT_EQ(m_LightBuffer, nullptr);
    EXPECT_EQ(m_LightBufferRead, int32_t(GetBlackTexture()->GetTextureID()));

    UseLightingShader();
    m_Results.activeLights.Clear();
    ASSERT_TRUE(Run(false));
    ASSERT_NE(m_LightBuffer, nullptr);
    EXPECT_EQ(m_LightBuffer->GetName(), std::string("Fake Light Buffer"));
    EXPECT_EQ(m_LightBuffer->GetWidth(), 16);
    EXPECT_EQ(m_LightBuffer->GetHeight(), 16);
    EXPECT_EQ(m_LightBufferRead, int32_t(m_LightBuffer->GetTextureID()));
    // Cleared to "no light" of the LDR encoding.
    EXPECT_NE(m_Device.TraceOf({"Clear"}).size(), 0u);
    bool clearedWhite = false;
    for (const std::string& line : m_Device.TraceOf({"Clear"}))
        clearedWhite |= line.find("(1,1,1,1)") != std::string::npos;
    EXPECT_TRUE(clearedWhite);
}

// A camera on the back buffer cannot pair the normals target with its depth: nothing is drawn and
// the caller draws the list forward.
TEST_F(LegacyDeferredTest, WithoutATextureTargetThePathHandsTheCameraBack)
{
    AddNode(Vector3f(0, 0, 5), {m_PrePass});
    m_Camera->SetTargetTexture(nullptr);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(m_Forward.empty());
    EXPECT_TRUE(m_Device.TraceOf({"DrawProcedural", "ImmediateVertex"}).empty());
}
// A camera asking for depth-normals gets them combined from the pre-pass's buffers; without the
// combining shader there is no texture and the globals stay as they were.
TEST_F(LegacyDeferredTest, DepthNormalsComeFromTheCombiningShaderOnly)
{
    AddNode(Vector3f(0, 0, 5), {m_PrePass});
    m_Camera->SetDepthTextureMode(kDepthTextureModeDepthNormals);
    const int depthNormals = GetShaderPropertyID("_CameraDepthNormalsTexture");
    ShaderPropertySheet& properties = GetGlobalShaderPassContext()->properties;
    ASSERT_TRUE(Run());
    EXPECT_EQ(m_DepthNormals, nullptr);
    EXPECT_LT(properties.FindTextureOffset(depthNormals), 0);

    ScriptMapper* mapper = Track(NewObject<ScriptMapper>());
    SetGameManagerByIndex(kManagerScriptMapper, mapper);
    mapper->AddShader(*LitShader("Hidden/Internal-CombineDepthNormals", {{-1}}), "Hidden/Internal-CombineDepthNormals");
    ASSERT_TRUE(Run());
    ASSERT_NE(m_DepthNormals, nullptr);
    EXPECT_EQ(m_DepthNormals->GetName(), std::string("Camera DepthNormals"));
    ASSERT_GE(properties.FindTextureOffset(depthNormals), 0);
    EXPECT_EQ(properties.GetTextureEntryAtOffset(properties.FindTextureOffset(depthNormals)).textureID, int32_t(m_DepthNormals->GetTextureID()));
    EXPECT_NE(m_Device.TraceOf({"Clear"}).back().find("(0.5,0.5,1,1)"), std::string::npos);
}
} // namespace

namespace
{
// Where the lights read the depth from, by back end: a copy of the bound depth in "Deferred Depth"
// on OpenGL ES 3 and OpenGL core, the base pass drawn once more into "Deferred BasePassDepth" on
// OpenGL ES 2.0, the camera's own (beside the normals target) on the null device and Metal.
TEST_F(LegacyDeferredTest, TheLightsReadTheDepthTheirBackEndCanSample)
{
    UseLightingShader();
    AddNode(Vector3f(0, 0, 5), {m_PrePass});
    AddLight(kLightDirectional);
    struct Case
    {
        GfxDeviceRenderer renderer;
        const char* depth;
        size_t draws;
        size_t copies;
    };
    for (Case c : {Case{kGfxRendererNull, "Deferred NormalsSpec", 2, 0}, Case{kGfxRendererMetal, "Deferred NormalsSpec", 2, 0},
                   Case{kGfxRendererOpenGLES3x, "Deferred Depth", 2, 1}, Case{kGfxRendererOpenGLCore, "Deferred Depth", 2, 1},
                   Case{kGfxRendererOpenGLES20, "Deferred BasePassDepth", 3, 0}})
    {
        SCOPED_TRACE(int(c.renderer));
        m_Device.SetRendererCode(c.renderer);
        ASSERT_TRUE(Run());
        RenderTexture* depth = m_Outputs.depthSource;
        ASSERT_NE(depth, nullptr);
        EXPECT_EQ(depth->GetName(), std::string(c.depth));
        EXPECT_EQ(m_Device.TraceOf({"DrawProcedural"}), std::vector<std::string>(c.draws, DrawOf(0)));
        EXPECT_EQ(m_Device.TraceOf({"ResolveDepthIntoTexture"}).size(), c.copies);
        const bool own = depth != m_Normals || c.renderer == kGfxRendererOpenGLES20 || c.copies != 0;
        EXPECT_EQ(m_Outputs.depthCopied, own);
        if (!own)
            continue;
        EXPECT_EQ(depth->GetRenderTextureDesc().colorFormat, kRTFormatDepth);
        EXPECT_EQ(depth->GetWidth(), 64);
        const ShaderPropertySheet& properties = GetGlobalShaderPassContext()->properties;
        const int offset = properties.FindTextureOffset(GetShaderPropertyID("_CameraDepthTexture"));
        ASSERT_GE(offset, 0);
        EXPECT_EQ(properties.GetTextureEntryAtOffset(offset).textureID, int32_t(depth->GetTextureID()));
        // Sized as the normals target.
        const int texelSize = properties.FindVector(GetShaderPropertyID("_CameraDepthTexture_TexelSize"));
        ASSERT_GE(texelSize, 0);
        const float w = float(m_Normals->GetWidth()), h = float(m_Normals->GetHeight());
        EXPECT_EQ(properties.GetVector(texelSize), Vector4f(1.0f / w, 1.0f / h, w, h));
    }
    m_Device.SetRendererCode(kGfxRendererNull);
}

// The forward-routed entries join the depth when the camera asks for a depth texture (all of them),
// not otherwise, and never on a device that cannot sample depth buffers.
TEST_F(LegacyDeferredTest, ForwardEntriesJoinTheDepthOfADepthTextureCamera)
{
    UseLightingShader();
    AddNode(Vector3f(0, 0, 5), {m_PrePass});
    Shader* unsupported = LitShader("Unsupported", {{kPassTypePrepassBase, 8}});
    unsupported->GetShaderLabShader()->activeSubShader = -1;
    AddNode(Vector3f(0, 0, 7), {MakeMaterial(unsupported)});
    const bool sampleable = GetGraphicsCaps().hasNativeDepthTexture;
    for (auto [mode, canSample, joins] : {std::tuple{0u, true, false}, std::tuple{uint32_t(kDepthTextureModeDepth), true, true},
                                          std::tuple{uint32_t(kDepthTextureModeDepth), false, false}})
    {
        SCOPED_TRACE(testing::Message() << mode << " " << canSample);
        m_Camera->SetDepthTextureMode(mode);
        GetGraphicsCaps().hasNativeDepthTexture = canSample;
        ASSERT_TRUE(Run());
        ASSERT_EQ(m_Forward.size(), 1u);
        EXPECT_EQ(m_Device.TraceOf({"SetGlobalDepthBias"}).size(), joins ? 1u : 0u);
    }
    GetGraphicsCaps().hasNativeDepthTexture = sampleable;
}

// The pre-pass's built-ins: "reder_LightmapFade" is the camera's shadow fade, and after the lights
// (fade.x, fade.y, 1, 1); "reder_Ambient" is written too.
TEST_F(LegacyDeferredTest, TheLightmapFadeIsTheShadowFadeThenOpenAfterTheLights)
{
    AddNode(Vector3f(0, 0, 5), {m_PrePass});
    AddLight(kLightDirectional);
    m_Results.hasShadowCullData = true;
    m_Results.shadowCullData.shadowDistance = 50.0f;
    m_Results.shadowCullData.cameraFar = 100.0f;
    RenderSettings* settings = Track(NewObject<RenderSettings>());
    settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerRenderSettings, settings);
    const Vector4f fade = SetDeferredFadeAndAmbient(m_Device, &m_Results.shadowCullData);
    ASSERT_NE(fade.z, 0.0f);
    int lightmapFade = -1, ambient = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("reder_LightmapFade", &lightmapFade));
    ASSERT_TRUE(FindBuiltinVectorParam("reder_Ambient", &ambient));
    m_Device.GetBuiltinParams().vectors[ambient] = Vector4f(-1.0f, -1.0f, -1.0f, -1.0f);
    ASSERT_TRUE(Run());
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[lightmapFade], fade);
    EXPECT_NE(m_Device.GetBuiltinParams().vectors[ambient].x, -1.0f);
    UseLightingShader();
    ASSERT_TRUE(Run());
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[lightmapFade], Vector4f(fade.x, fade.y, 1.0f, 1.0f));
    SetGameManagerByIndex(kManagerRenderSettings, nullptr);
}

// A camera that asks for it has the normals pass's stencil marks cleared after the lights, the
// stencil alone, before the final pass.
TEST_F(LegacyDeferredTest, TheStencilMarksAreClearedAfterTheLightsOnRequest)
{
    UseLightingShader();
    AddNode(Vector3f(0, 0, 5), {m_PrePass});
    AddLight(kLightDirectional);
    for (bool clear : {false, true})
    {
        m_Camera->SetClearStencilAfterLightingPass(clear);
        ASSERT_TRUE(Run());
        const std::vector<std::string> trace = m_Device.TraceOf({"Clear", "DrawProcedural"});
        const auto stencilOnly = std::find_if(trace.begin(), trace.end(), [](const std::string& line) { return line.rfind("Clear(4,", 0) == 0; });
        ASSERT_EQ(stencilOnly != trace.end(), clear);
        if (!clear)
            continue;
        const auto normals = std::find(trace.begin(), trace.end(), DrawOf(0));
        const auto final = std::find(normals + 1, trace.end(), DrawOf(0));
        EXPECT_TRUE(normals < stencilOnly && stencilOnly < final);
    }
}
} // namespace

namespace
{
// What the device's per-object built-ins held at each draw of a node.
struct PrePassDraw
{
    uint32_t node;
    Vector4f specCube0HDR;
    Vector4f lodFade;
};
std::vector<PrePassDraw> s_PrePassDraws;
void RecordPrePassDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int)
{
    static int specCube = -1, lodFade = -1;
    if (specCube < 0)
    {
        FindBuiltinVectorParam("reder_SpecCube0_HDR", &specCube);
        FindBuiltinVectorParam("reder_LODFade", &lodFade);
    }
    const BuiltinShaderParamValues& builtins = GetGfxDevice()->GetBuiltinParams();
    s_PrePassDraws.push_back({nodeIndex, builtins.vectors[specCube], builtins.vectors[lodFade]});
}

// Nodes of one material draw the normals pass with their own reflection probes (a node using
// none gets the sky's), and both passes with their own LOD fade.
TEST_F(LegacyDeferredTest, EachNodeDrawsWithItsOwnProbesAndFade)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(100, 100, 100));
    for (float z : {5.0f, 6.0f, 7.0f})
    {
        RenderNode& node = AddNode(Vector3f(0, 0, z), {m_PrePass});
        node.drawCallback = RecordPrePassDraw;
        node.reflectionProbeBox = box;
        node.reflectionProbeIndex = -1;
    }
    Queue().nodes[1].lodFade = 0.5f;
    GiveNodesReflectionProbes();
    s_PrePassDraws.clear();
    ASSERT_TRUE(Run());

    ASSERT_EQ(s_PrePassDraws.size(), 6u);
    const Vector4f probes[3] = {Vector4f(2, 0, 0, 0), Vector4f(1, 1, 1, 1), Vector4f(3, 0, 0, 0)};
    for (size_t i = 0; i < s_PrePassDraws.size(); ++i)
    {
        const PrePassDraw& draw = s_PrePassDraws[i];
        SCOPED_TRACE(testing::Message() << "draw " << i << " node " << draw.node);
        ASSERT_LT(draw.node, 3u);
        if (i < 3)
        {
            EXPECT_EQ(draw.specCube0HDR, probes[draw.node]);
        }
        EXPECT_EQ(draw.lodFade.x != 0.0f, draw.node == 1);
    }
}
} // namespace

namespace
{
// The base-pass depth: a cleared depth-only target that only the "PREPASSBASE" passes of entries
// with a subshader draw into, mirrored nodes with the winding turned and back.
TEST_F(LegacyDeferredTest, TheBasePassDepthDrawsOnlyThePrePassBasePasses)
{
    AddNode(Vector3f(0, 0, 5), {m_PrePass});                                                          // 0
    AddNode(Vector3f(0, 0, 6), {MakeMaterial(LitShader("FinalOnly", {{kPassTypePrepassFinal}}))});   // 1
    AddNode(Vector3f(0, 0, 7), {m_PrePass}).transformType |= kTransformTypeOddNegativeScale;          // 2
    CameraStackRenderingStateScope stack(*m_Camera);
    RenderLoopContext& context = MakeContext(*m_Camera);
    BuildRenderObjectLists(context);
    m_Device.ClearTrace();
    RenderTexture* depth = RenderBasePassDepth(context, *GetCurrentCameraStackState(), 64, 32, context.opaque, *GetGlobalShaderPassContext());
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetName(), std::string("Deferred BasePassDepth"));
    EXPECT_EQ(depth->GetRenderTextureDesc().colorFormat, kRTFormatDepth);
    EXPECT_EQ(depth->GetRenderTextureDesc().depthFormat, 2);
    EXPECT_EQ(m_Device.TraceOf({"Clear", "DrawProcedural", "SetUserBackfaceMode"}),
              (std::vector<std::string>{"Clear(7, (0,0,0,0), 1, 0)", DrawOf(0), "SetUserBackfaceMode(true)", DrawOf(2), "SetUserBackfaceMode(false)"}));
}
} // namespace
