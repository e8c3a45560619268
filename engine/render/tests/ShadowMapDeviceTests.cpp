#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/scene/CullFinishedCallbacks.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/lighting/CameraDepthTextures.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/loops/DepthPasses.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/batching/InstancingBatcher.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/shadows/ForwardShadows.h"
#include "engine/render/shadows/ShadowMapDevice.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabProgram.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
// What each caster draw saw of the device: node, forced cull mode, the normal-bias term.
struct CasterDraw
{
    uint32_t node;
    int cullMode;
    float normalBias;
};
std::vector<CasterDraw> s_Draws;

int VectorIndex(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

void RecordDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int)
{
    GfxDevice& device = *GetGfxDevice();
    s_Draws.push_back({nodeIndex, device.GetForcedCullMode(), device.GetBuiltinParams().vectors[VectorIndex("reder_LightShadowBias")].z});
}

bool On(const ShaderKeywordSet& keywords, const char* name)
{
    return keywords.IsEnabled(GetOrCreateShaderKeyword(name));
}

class ShadowMapDeviceTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        s_Draws.clear();
        if (!HasRenderBufferManager())
        {
            CreateRenderBufferManager();
            m_OwnsPool = true;
        }
        Shader* shader = CasterShader();
        m_Material = Track(Material::CreateMaterial(shader, 0))->AcquireSharedMaterialData();
        m_Slot = {m_Material, -1};
        m_TransparentSlot = {m_Material, 3000};
    }
    void TearDown() override
    {
        m_Queue.Clear();
        m_Material->Release();
        if (m_OwnsPool)
        {
            GetRenderBufferManager().Clear();
            DestroyRenderBufferManager();
        }
        RenderShaderTest::TearDown();
    }
    Shader* CasterShader()
    {
        SerializedShader parsed;
        parsed.m_Name = "Caster";
        SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
        pass.m_State.m_Tags.tags[g_ShaderTagLightMode] = g_ShaderTagShadowCaster;
        for (int stage : {1, 2})
        {
            pass.m_ProgramMask |= 1u << stage;
            pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
        }
        Shader* shader = NewObject<Shader>();
        shader->SetName("Caster");
        *shader->GetParsedForm() = parsed;
        shader->Parse();
        shader->SelectSubShaders();
        return Track(shader);
    }
    // Subshaders of the given "RenderType" tags ("" for none), each with a caster pass or a plain one.
    Shader* TaggedCasterShader(const char* name, std::initializer_list<std::pair<const char*, bool>> subShaders)
    {
        SerializedShader parsed;
        parsed.m_Name = name;
        for (const auto& [renderType, caster] : subShaders)
        {
            SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
            if (renderType[0] != '\0')
                subShader.m_Tags.tags[g_ShaderTagRenderType] = GetShaderTagID(renderType);
            SerializedPass& pass = subShader.m_Passes.emplace_back();
            if (caster)
                pass.m_State.m_Tags.tags[g_ShaderTagLightMode] = g_ShaderTagShadowCaster;
            for (int stage : {1, 2})
            {
                pass.m_ProgramMask |= 1u << stage;
                pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
            }
        }
        Shader* shader = NewObject<Shader>();
        shader->SetName(name);
        *shader->GetParsedForm() = parsed;
        shader->Parse();
        shader->SelectSubShaders();
        return Track(shader);
    }
    // A caster node of the kind at clip depth z (identity world-to-clip); castShadows 2 is two-sided.
    // The node holds a reference to its slot's material, as the queue's Clear expects.
    void AddCaster(uint32_t kind, float z, uint32_t castShadows = 1, RenderNodeMaterial* slot = nullptr)
    {
        if (slot == nullptr)
            slot = &m_Slot;
        slot->sharedData->AddRef();
        RenderNode& node = m_Queue.nodes.emplace_back();
        node.rendererData.m_RendererFlags = kind | (castShadows << kRendererCastShadowsShift);
        node.worldBounds = AABB(Vector3f(0.0f, 0.0f, z), Vector3f(1.0f, 1.0f, 1.0f));
        node.materialCount = 1;
        node.materials = slot;
        node.drawCallback = RecordDraw;
        m_Queue.preparedCount = uint32_t(m_Queue.nodes.size());
    }
    // Every node one range of one draw, with the given mask bytes.
    ShadowCasterChunk Chunk(std::vector<uint8_t> masks)
    {
        m_Masks = std::move(masks);
        m_Ranges.clear();
        m_CasterDraws.clear();
        for (uint32_t i = 0; i < m_Queue.nodes.size(); ++i)
        {
            const int32_t first = int32_t(m_CasterDraws.size());
            AddShadowCasterDraws(m_Queue.nodes[i], i, nullptr, 0, m_CasterDraws);
            m_Ranges.push_back({int32_t(i), first, int32_t(m_CasterDraws.size())});
        }
        ShadowCasterChunk chunk;
        chunk.ranges = m_Ranges.data();
        chunk.masks = m_Masks.data();
        chunk.count = int(m_Ranges.size());
        chunk.draws = m_CasterDraws.data();
        chunk.nodes = &m_Queue;
        return chunk;
    }

    RenderNodeQueue m_Queue;
    SharedMaterialData* m_Material = nullptr;
    RenderNodeMaterial m_Slot{};
    // The caster material in the transparent queue; the queue's nodes may point at it until TearDown.
    RenderNodeMaterial m_TransparentSlot{};
    std::vector<uint8_t> m_Masks;
    std::vector<ShadowCasterRange> m_Ranges;
    std::vector<ShadowCasterDraw> m_CasterDraws;
    ShaderPassContext m_Context;
    bool m_OwnsPool = false;
};

TEST_F(ShadowMapDeviceTest, CastersDrawInKeyOrderWithTheirCullingAndBias)
{
    AddCaster(kRendererMesh, 0.1f, 2);            // two-sided: last, culling off
    AddCaster(kRendererMesh, 0.5f);               // after the particles by depth
    AddCaster(kRendererParticleSystem, 0.3f);     // no normal bias
    AddCaster(kRendererMesh, 0.2f);               // not in split 0
    const int bias = VectorIndex("reder_LightShadowBias");
    m_Device.GetBuiltinParams().vectors[bias] = Vector4f(0.1f, 1.0f, 0.5f, 0.0f);
    EXPECT_EQ(DrawShadowCasterChunk(m_Device, m_Context, Chunk({1, 1, 1, 2})), 3);

    ASSERT_EQ(s_Draws.size(), 3u);
    EXPECT_EQ(s_Draws[0].node, 2u);
    EXPECT_EQ(s_Draws[0].normalBias, 0.0f);
    EXPECT_EQ(s_Draws[0].cullMode, -1);
    EXPECT_EQ(s_Draws[1].node, 1u);
    EXPECT_EQ(s_Draws[1].normalBias, 0.5f);
    EXPECT_EQ(s_Draws[2].node, 0u);
    EXPECT_EQ(s_Draws[2].cullMode, 0);
    // Everything the chunk changed is back.
    EXPECT_EQ(m_Device.GetForcedCullMode(), -1);
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[bias].z, 0.5f);
    const std::vector<std::string> biases = m_Device.TraceOf({"SetGlobalDepthBias"});
    ASSERT_EQ(biases.size(), 2u);
    EXPECT_EQ(biases.back(), "SetGlobalDepthBias(0, 0)");
}

TEST_F(ShadowMapDeviceTest, AChunkWithoutEntriesLeavesTheDeviceAlone)
{
    AddCaster(kRendererMesh, 0.5f);
    m_Device.ClearTrace();
    EXPECT_EQ(DrawShadowCasterChunk(m_Device, m_Context, Chunk({2})), 0);
    EXPECT_TRUE(m_Device.GetTrace().empty());
    EXPECT_TRUE(s_Draws.empty());
}

// A spot light at the origin facing +z with casters in its cone.
struct SpotFixture
{
    ShadowCullData cull;
    LightData* light = new LightData();
    ShadowMapRequest request;
    explicit SpotFixture(RenderNodeQueue& casters, LightType type = kLightSpot)
    {
        cull.viewportWidth = 640.0f;
        cull.viewportHeight = 480.0f;
        cull.cameraFar = 100.0f;
        light->type = type;
        light->shadowType = 1;
        light->range = 10.0f;
        light->spotAngle = 90.0f;
        request.cullData = &cull;
        request.light = light;
        request.caps.maxRenderTextureSize = 512;
        request.caps.maxCubeMapSize = 512;
        request.receiverBounds = MinMaxAABB(Vector3f(-5, -5, 1), Vector3f(5, 5, 9));
        request.receiverBoxes.push_back(request.receiverBounds.ToAABB());
        request.casterNodes = &casters;
    }
    ~SpotFixture() { light->Release(); }
};

TEST_F(ShadowMapDeviceTest, AShadowMapIsAPooledTextureWithItsCastersDrawn)
{
    AddCaster(kRendererMesh, 5.0f);
    AddCaster(kRendererMesh, 6.0f);
    struct Case
    {
        LightType type;
        int dimension;
        size_t draws;
    };
    for (const Case& c : {Case{kLightSpot, kRTDimension2D, 2}, Case{kLightPoint, kRTDimensionCube, 0}})
    {
        SpotFixture spot(m_Queue, c.type);
        ShadowMapJobHeader* header = PrepareShadowMaps(spot.request);
        ASSERT_NE(header, nullptr);
        s_Draws.clear();
        m_Device.SetUserBackfaceMode(false);
        ShadowRenderCaps caps;
        caps.rendererKind = m_Device.GetRenderer();
        // The camera's billboard values come back once the casters are drawn.
        const Vector4f cameraBillboards(1, 2, 3, 4);
        m_Device.GetBuiltinParams().vectors[kBuiltinVectorBillboardCameraParams] = cameraBillboards;
        RenderTexture* map = RenderShadowMapTexture(*header, caps, m_Context, false);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(m_Device.GetBuiltinParams().vectors[kBuiltinVectorBillboardCameraParams], cameraBillboards);
        EXPECT_FALSE(m_Context.keywords.IsEnabled(GetBillboardFaceCameraPositionKeyword()));
        EXPECT_STREQ(map->GetName(), "Shadowmap");
        EXPECT_EQ(map->GetDimension(), c.dimension);
        EXPECT_EQ(map->GetWidth(), header->width);
        EXPECT_FALSE(m_Device.GetUserBackfaceMode());
        // Both casters sit in front of the spot light; point faces see them too.
        if (c.type == kLightSpot)
            EXPECT_EQ(s_Draws.size(), c.draws);
        else
            EXPECT_GE(s_Draws.size(), 2u);
        RenderTexture::SetBackBufferActive();
        GetRenderBufferManager().GetTextures().Release(map);
        header->Release();
    }
}

// Casters take their subshader and caster pass from the camera's replacement shader when it has
// one, chosen by the material's tag; a material that cannot draw a caster is dropped when the
// casters are gathered, so it neither forms a range nor widens the casters' bounds.
TEST_F(ShadowMapDeviceTest, CastersDrawTheReplacementShadersCasterPassChosenByTag)
{
    Shader* own = TaggedCasterShader("OwnCaster", {{"Opaque", true}});
    Shader* plain = TaggedCasterShader("Plain", {{"Opaque", false}});
    Shader* untagged = TaggedCasterShader("Untagged", {{"", false}});
    Shader* replacement = TaggedCasterShader("Replacement", {{"Transparent", false}, {"Opaque", true}});
    Material* overridden = Track(Material::CreateMaterial(own, 0));
    overridden->SetOverrideTag(g_ShaderTagRenderType, GetShaderTagID("Other"));   // no such replacement subshader
    std::vector<SharedMaterialData*> materials = {Track(Material::CreateMaterial(own, 0))->AcquireSharedMaterialData(),
                                                  Track(Material::CreateMaterial(plain, 0))->AcquireSharedMaterialData(),
                                                  overridden->AcquireSharedMaterialData(),
                                                  Track(Material::CreateMaterial(untagged, 0))->AcquireSharedMaterialData()};
    std::vector<RenderNodeMaterial> slots;
    for (SharedMaterialData* material : materials)
        slots.push_back({material, -1});
    for (int i = 0; i < 4; ++i)
        AddCaster(kRendererMesh, 5.0f + float(i), 1, &slots[size_t(i)]);

    struct Case
    {
        Shader* replacement;
        std::vector<uint32_t> casters;
        Shader* drawnWith;   // null: each material's own shader
    };
    for (const Case& c : {Case{nullptr, {0, 2}, nullptr}, Case{replacement, {0, 1}, replacement}})
    {
        SCOPED_TRACE(c.replacement != nullptr ? "replacement" : "own shaders");
        SpotFixture spot(m_Queue);
        spot.request.replacementShader = c.replacement;
        spot.request.replacementTag = g_ShaderTagRenderType;
        ShadowMapJobHeader* header = PrepareShadowMaps(spot.request);
        ASSERT_NE(header, nullptr);
        SyncFence(header->fence);
        std::vector<uint32_t> casters;
        for (const ShadowCasterRange& range : header->casterRanges)
            casters.push_back(uint32_t(range.casterIndex));
        EXPECT_EQ(casters, c.casters);
        ASSERT_EQ(header->casterBoxes.size(), c.casters.size());
        EXPECT_EQ(header->casterBoxes[1].GetCenter().z, m_Queue.nodes[c.casters[1]].worldBounds.GetCenter().z);
        for (const ShadowCasterDraw& draw : header->casterDraws)
        {
            EXPECT_EQ(draw.shader, c.drawnWith != nullptr ? c.drawnWith : draw.material->GetBuiltForShader());
            EXPECT_EQ(draw.subShader, c.replacement != nullptr ? 1 : 0);
        }
        s_Draws.clear();
        ShadowRenderCaps caps;
        caps.rendererKind = m_Device.GetRenderer();
        RenderTexture* map = RenderShadowMapTexture(*header, caps, m_Context, false);
        ASSERT_NE(map, nullptr);
        std::vector<uint32_t> drawn;
        for (const CasterDraw& draw : s_Draws)
            drawn.push_back(draw.node);
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, c.casters);
        RenderTexture::SetBackBufferActive();
        GetRenderBufferManager().GetTextures().Release(map);
        header->Release();
    }
    m_Queue.Clear();
    for (SharedMaterialData* material : materials)
        material->Release();
}

TEST_F(ShadowMapDeviceTest, ReceiverConstants)
{
    BuiltinShaderParamValues& builtins = m_Device.GetBuiltinParams();
    Matrix4x4f w[4];
    for (int k = 0; k < 4; ++k)
        w[k].SetScale(Vector3f(float(1 << k), 1.0f, 1.0f));
    const float d[5] = {0.3f, 5.0f, 12.0f, 25.0f, 50.0f};
    const Vector4f spheres[4] = {Vector4f(0, 0, 1, 4), Vector4f(0, 0, 2, 9), Vector4f(0, 0, 3, 16), Vector4f(0, 0, 4, 25)};
    SetCascadeShadowConstants(builtins, m_Context.keywords, w, 4, d, spheres);
    const Vector4f scales = builtins.vectors[VectorIndex("reder_ShadowCascadeScales")];
    EXPECT_NEAR(scales.y, 0.5f, 1e-5f);
    EXPECT_NEAR(scales.w, 0.125f, 1e-5f);
    EXPECT_EQ(builtins.vectors[VectorIndex("_LightSplitsNear")], Vector4f(0.3f, 5.0f, 12.0f, 25.0f));
    EXPECT_EQ(builtins.vectors[VectorIndex("_LightSplitsFar")], Vector4f(5.0f, 12.0f, 25.0f, 50.0f));
    EXPECT_EQ(builtins.vectors[VectorIndex("reder_ShadowSplitSqRadii")], Vector4f(4, 9, 16, 25));
    EXPECT_FALSE(On(m_Context.keywords, "SHADOWS_SINGLE_CASCADE"));
    SetCascadeShadowConstants(builtins, m_Context.keywords, w, 1, d, spheres);
    EXPECT_TRUE(On(m_Context.keywords, "SHADOWS_SINGLE_CASCADE"));

    // A point light: the clamped near plane, the texel offsets of a 256 map.
    RenderTexture* map = GetRenderBufferManager().GetTextures().GetTemporary(256, 128, 1, kRTFormatShadowMap, 1, 0, 1, 0);
    ASSERT_NE(map, nullptr);
    LightData light;
    light.type = kLightPoint;
    light.range = 20.0f;
    ShadowLightSettings settings;
    settings.nearPlane = 0.05f;
    settings.bias = 0.25f;
    EXPECT_FALSE(SetReceiverShadowConstants(builtins, m_Context, light, settings, nullptr, w, Vector4f()));
    EXPECT_TRUE(SetReceiverShadowConstants(builtins, m_Context, light, settings, map, w, Vector4f(0.5f, 1, 2, 3)));
    const Vector4f params = builtins.vectors[VectorIndex("_LightProjectionParams")];
    EXPECT_NEAR(params.y, 20.2f * 0.1f / (0.1f - 20.2f), 1e-5f);
    EXPECT_EQ(params.z, 0.25f);
    EXPECT_EQ(builtins.vectors[VectorIndex("_ShadowOffsets3")], Vector4f(0.5f / 256.0f, 0.5f / 128.0f, 0, 0));
    EXPECT_EQ(builtins.vectors[VectorIndex("reder_LightmapFade")], Vector4f(0.5f, 1, 2, 3));
    int w3 = -1;
    FindBuiltinMatrixParamByName("reder_WorldToShadow3", &w3);
    EXPECT_EQ(builtins.matrices[w3].Get(0, 0), 8.0f);
    GetRenderBufferManager().GetTextures().Release(map);
}

// A camera at the origin looking down -z, 640 x 480, far 100, with one shadowed light.
struct ForwardShadowScene
{
    CullResults results;
    ShadowMapCache cache;
    explicit ForwardShadowScene(LightType type)
    {
        ShadowCullData& cull = results.shadowCullData;
        Matrix4x4f projection, inverse;
        projection.SetPerspective(60.0f, 4.0f / 3.0f, 0.3f, 100.0f);
        Matrix4x4f::Invert(projection, inverse);
        cull.clipToWorld = cull.cameraToWorld * inverse;
        cull.worldToClip = projection;
        cull.viewportWidth = 640.0f;
        cull.viewportHeight = 480.0f;
        cull.cameraFar = 100.0f;
        cull.shadowDistance = 50.0f;
        results.hasShadowCullData = true;
        LightData* light = new LightData();
        light->instanceID = 7;
        light->type = type;
        light->shadowType = 1;
        light->range = 10.0f;
        light->spotAngle = 90.0f;
        // Spot lights look down -z from (0, 0, 0), directional ones straight down.
        const Vector3f forward = type == kLightSpot ? Vector3f(0, 0, -1) : Vector3f(0, -1, 0);
        const Vector3f right(1, 0, 0);
        light->localToWorld.SetPositionAndBasis(Vector3f(0, 0, 0), right, Cross(forward, right), forward);
        Matrix4x4f::InvertAffine(light->localToWorld, light->worldToLocal);
        ActiveLight& active = results.activeLights.lights.emplace_back();
        active.light = light;
        active.type = type;
        active.screenRects[0] = active.screenRects[1] = Rectf(0, 0, 1, 1);
    }
    ~ForwardShadowScene() { cache.Clear(); }
    const ActiveLight& Light() const { return results.activeLights.lights[0]; }
};

TEST_F(ShadowMapDeviceTest, AShadowedLightsMapIsRenderedOnceAndKeptForTheCamera)
{
    ForwardShadowScene scene(kLightSpot);
    const MinMaxAABB receivers(Vector3f(-3, -3, -9), Vector3f(3, 3, -2));
    PreparedShadowMap prepared;
    ASSERT_TRUE(PrepareLightShadowMap(scene.results, &scene.results.shadowCullData, scene.Light(), receivers, prepared));
    // The bounds reach the job as the caller grew them (the deferred paths grow theirs once).
    EXPECT_EQ(prepared.header->receiverBounds.m_Min, receivers.m_Min);
    EXPECT_EQ(prepared.header->receiverBounds.m_Max, receivers.m_Max);
    const CachedShadowMap* entry = RenderForwardShadowMap(scene.cache, scene.Light(), prepared, m_Context);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->shadowMap, nullptr);
    EXPECT_STREQ(entry->shadowMap->GetName(), "Shadowmap");
    EXPECT_FALSE(entry->screenSpace);
    EXPECT_EQ(scene.cache.Find(7), entry);
    // The spot's centre line lands in the middle of the map.
    const Vector4f centre = entry->worldToShadow[0].MultiplyVector4(Vector4f(0, 0, -5, 1));
    EXPECT_NEAR(centre.x / centre.w, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y / centre.w, 0.5f, 1e-4f);

    // Receivers get the map and the spot keywords.
    ASSERT_TRUE(ApplyCachedShadowMap(*entry, scene.Light(), m_Context));
    EXPECT_TRUE(On(m_Context.keywords, "SHADOWS_DEPTH"));
    EXPECT_FALSE(On(m_Context.keywords, "SHADOWS_SCREEN"));
    int w0 = -1;
    FindBuiltinMatrixParamByName("reder_WorldToShadow0", &w0);
    EXPECT_EQ(m_Device.GetBuiltinParams().matrices[w0], entry->worldToShadow[0]);
}

TEST_F(ShadowMapDeviceTest, ACascadedLightWithoutTheResolveShaderGetsNoShadowsAndTheMapGoesBack)
{
    ClearLogStringOnce();
    LogCapture log;
    ForwardShadowScene scene(kLightDirectional);
    const MinMaxAABB receivers(Vector3f(-10, -1, -40), Vector3f(10, 1, -1));
    PreparedShadowMap prepared;
    ASSERT_TRUE(PrepareLightShadowMap(scene.results, &scene.results.shadowCullData, scene.Light(), receivers, prepared));
    EXPECT_EQ(RenderForwardShadowMap(scene.cache, scene.Light(), prepared, m_Context), nullptr);
    EXPECT_EQ(scene.cache.GetCount(), 0u);
    EXPECT_TRUE(log.HasMessage("Screenspace cascaded shadow map support is disabled in graphics settings"));
    EXPECT_FALSE(On(m_Context.keywords, "SHADOWS_SCREEN"));
    EXPECT_FALSE(On(m_Context.keywords, "SHADOWS_SINGLE_CASCADE"));
}

// The stored split distances, which receivers pick cascades by, start where the first cascade is
// cut: at the camera's near plane.
TEST_F(ShadowMapDeviceTest, ACascadedLightsSplitDistancesStartAtTheCamerasNearPlane)
{
    ForwardShadowScene scene(kLightDirectional);
    scene.results.shadowCullData.cameraNear = 0.3f;
    const MinMaxAABB receivers(Vector3f(-10, -1, -40), Vector3f(10, 1, -1));
    PreparedShadowMap prepared;
    ASSERT_TRUE(PrepareLightShadowMap(scene.results, &scene.results.shadowCullData, scene.Light(), receivers, prepared));
    SyncFence(prepared.header->fence);
    const ShadowMapJobHeader& header = *prepared.header;
    ASSERT_GT(header.cascadeCount, 1);
    ASSERT_TRUE(header.splits[0].valid);
    EXPECT_FLOAT_EQ(header.splitDistances[0], 0.3f);
    EXPECT_FLOAT_EQ(header.splits[0].splitNear, header.splitDistances[0]);
    EXPECT_FLOAT_EQ(header.splitDistances[header.cascadeCount], 50.0f);
}

TEST_F(ShadowMapDeviceTest, DepthPassRecordsDrawTheirCasterPassesAndReplacementRecordsEveryPass)
{
    AddCaster(kRendererMesh, 0.5f);
    AddCaster(kRendererMesh, 0.5f);
    AddCaster(kRendererMesh, 0.5f);
    m_Queue.nodes[1].transformType = kTransformTypeOddNegativeScale;
    Shader* caster = m_Material->GetBuiltForShader();
    Shader* plain = ShaderWithPasses("NoCaster", 2);
    const DepthPassRecord records[] = {{0, 0, 0, caster, 0}, {0, 1, 0, caster, 0}, {0, 2, 0, plain, 0}};
    const int bias = VectorIndex("reder_LightShadowBias");
    m_Device.GetBuiltinParams().vectors[bias] = Vector4f(0.1f, 1.0f, 0.5f, 0.0f);
    m_Device.ClearTrace();
    DrawDepthPassRecords(m_Device, m_Context, m_Queue, records, 3, Matrix4x4f::identity, 1, false);
    ASSERT_EQ(s_Draws.size(), 2u);   // the shader without a caster pass draws nothing
    EXPECT_EQ(s_Draws[1].node, 1u);
    EXPECT_EQ(s_Draws[0].normalBias, 0.0f);
    EXPECT_TRUE(On(m_Context.keywords, "SHADOWS_DEPTH"));
    EXPECT_TRUE(On(m_Context.keywords, "SHADOWS_SPLIT_SPHERES"));
    // The mirrored node turns the winding around, and it is turned back after.
    EXPECT_EQ(m_Device.TraceOf({"SetUserBackfaceMode"}), (std::vector<std::string>{"SetUserBackfaceMode(true)", "SetUserBackfaceMode(false)"}));

    s_Draws.clear();
    const ReplacementPassRecord replacement[] = {{0, 2, 0, plain, 0, 0.0f, 0, 0, 0}};
    DrawReplacementPassRecords(m_Device, m_Context, m_Queue, replacement, 1, Matrix4x4f::identity);
    EXPECT_EQ(s_Draws.size(), 2u);
}

// The camera's depth-normals pass over the scene: the replacement subshader matching each
// material's tag (its override first), nodes of equal key in descending tie-break order.
TEST_F(ShadowMapDeviceTest, TheSceneReplacementPassDrawsByTagWithLargerTieBreaksFirst)
{
    Shader* own = TaggedCasterShader("Own", {{"Opaque", false}});
    Shader* replacement = TaggedCasterShader("Replacement", {{"Transparent", false}, {"Opaque", false}});
    Material* overridden = Track(Material::CreateMaterial(own, 0));
    overridden->SetOverrideTag(g_ShaderTagRenderType, GetShaderTagID("Other"));
    SharedMaterialData* shared = Track(Material::CreateMaterial(own, 0))->AcquireSharedMaterialData();
    SharedMaterialData* other = overridden->AcquireSharedMaterialData();
    RenderNodeMaterial slots[] = {{shared, -1}, {other, -1}};
    AddCaster(kRendererMesh, 0.5f, 1, &slots[0]);
    AddCaster(kRendererMesh, 0.5f, 1, &slots[0]);
    AddCaster(kRendererMesh, 0.5f, 1, &slots[1]);   // no "Other" subshader: not drawn
    m_Queue.nodes[0].afterProxyVolumeIndex = 1;
    m_Queue.nodes[1].afterProxyVolumeIndex = 2;
    EXPECT_EQ(RenderReplacementPassForScene(m_Queue, Matrix4x4f::identity, *replacement, g_ShaderTagRenderType), 2);
    ASSERT_EQ(s_Draws.size(), 2u);
    EXPECT_EQ(s_Draws[0].node, 1u);
    EXPECT_EQ(s_Draws[1].node, 0u);
    m_Queue.Clear();
    shared->Release();
    other->Release();
}

// Kinds no engine renderer registers fills for: the queue fills them through FillRenderNode.
constexpr uint32_t kCasterKind = 10;
constexpr uint32_t kViewBuiltCasterKind = 9;

class CasterRenderer : public BaseRenderer
{
public:
    CasterRenderer() : BaseRenderer(kCasterKind) {}
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override
    {
        InitRenderNode(*this, queue.nodes[context.nodeIndex], context.lodFade);
        queue.nodes[context.nodeIndex].renderer = this;
        return context.nodeIndex;
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

TEST_F(ShadowMapDeviceTest, ALightsCastersBecomeNodesOfItsOwnQueue)
{
    CasterRenderer renderers[4];
    SceneNode lists[2][3];
    for (int i = 0; i < 3; ++i)
        lists[0][i].renderer = &renderers[i];
    lists[0][1].flags = kSceneNodeDisabled;   // disabled since the cull: never filled
    lists[1][0].renderer = &renderers[3];
    CullResults results;
    results.sceneCullingParameters.renderers[0] = SceneNodeListView{lists[0], nullptr, 3};
    results.sceneCullingParameters.renderers[1] = SceneNodeListView{lists[1], nullptr, 1};
    ShadowCasterCull& other = results.shadowCasters.emplace_back();
    other.activeLightIndex = 0;
    other.visible[0] = {0};
    ShadowCasterCull& mine = results.shadowCasters.emplace_back();
    mine.activeLightIndex = 1;
    mine.visible[0] = {2, 1, 0, 7};   // 7 is past the list: skipped
    mine.visible[1] = {0};

    RenderNodeQueue queue;
    ASSERT_TRUE(GatherShadowCasterNodes(results, nullptr, 1, queue));
    ASSERT_EQ(queue.preparedCount, 3u);
    ASSERT_EQ(queue.nodes.size(), 3u);
    EXPECT_EQ(queue.nodes[0].renderer, &renderers[2]);
    EXPECT_EQ(queue.nodes[1].renderer, &renderers[0]);
    EXPECT_EQ(queue.nodes[2].renderer, &renderers[3]);
    RenderNodeQueue none;
    EXPECT_FALSE(GatherShadowCasterNodes(results, nullptr, 2, none));
    EXPECT_EQ(none.preparedCount, 0u);
}

// Casters of kinds that build their geometry per view are updated for the shadow view before
// their nodes are filled, with the camera's snapshot as that view.
TEST_F(ShadowMapDeviceTest, CastersAreUpdatedForTheShadowViewBeforeTheirNodesAreFilled)
{
    static std::vector<std::pair<int, RendererUpdateCameraData>> s_Updates;
    s_Updates.clear();
    RendererUpdateCallbacks::Callback record = [](BaseRenderer* const*, int count, const RendererUpdateCameraData& data) {
        s_Updates.push_back({count, data});
    };
    CasterRenderer renderers[2];
    BaseRendererData& line = renderers[0].GetRendererData();
    line.rendererData.m_RendererFlags = (line.rendererData.m_RendererFlags & ~kRendererKindMask) | kViewBuiltCasterKind;
    SceneNode nodes[2];
    nodes[0].renderer = &renderers[0];
    nodes[1].renderer = &renderers[1];
    CullResults results;
    results.sceneCullingParameters.renderers[0] = SceneNodeListView{nodes, nullptr, 2};
    ShadowCasterCull& cull = results.shadowCasters.emplace_back();
    cull.activeLightIndex = 0;
    cull.visible[0] = {0, 1};
    results.hasShadowCullData = true;
    results.shadowCullData.cameraToWorld.SetTranslate(Vector3f(1, 2, 3));
    results.shadowCullData.viewDirection = Vector3f(0, 0, 1);
    results.shadowCullData.cameraVelocity = Vector3f(4, 0, 0);
    results.shadowCullData.cameraFar = 50.0f;
    LightData light;
    light.worldToLocal.SetTranslate(Vector3f(0, -7, 0));
    results.activeLights.lights.emplace_back().light = &light;
    // The casters are reported visible to the cull-finished callbacks first.
    static std::vector<int32_t> s_Reported;
    s_Reported.clear();
    CullFinishedCallbacks::Callback reported = [](const IndexList* lists) { s_Reported.assign(lists[0].indices, lists[0].indices + lists[0].count); };
    GetCullFinishedCallbacks().RegisterCallback(reported);

    GetRendererUpdateCallbacks(kViewBuiltCasterKind).RegisterCallback(record);
    RenderNodeQueue queue;
    ASSERT_TRUE(GatherShadowCasterNodes(results, &results.shadowCullData, 0, queue));
    GetRendererUpdateCallbacks(kViewBuiltCasterKind).UnregisterCallback(record);
    GetCullFinishedCallbacks().UnregisterCallback(reported);
    results.activeLights.lights.clear();
    EXPECT_EQ(s_Reported, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(queue.preparedCount, 2u);
    ASSERT_EQ(s_Updates.size(), 1u) << "one call for that kind only";
    EXPECT_EQ(s_Updates[0].first, 1);
    const RendererUpdateCameraData& view = s_Updates[0].second;
    EXPECT_EQ(view.isShadowView, 1);
    EXPECT_EQ(view.cameraType, 1u);
    EXPECT_EQ(view.worldToView.GetPosition(), Vector3f(-1, -2, -3));
    // The light's world-to-local is the view's given matrix.
    EXPECT_EQ(view.givenMatrix.GetPosition(), Vector3f(0, -7, 0));
    EXPECT_EQ(view.velocity, Vector3f(4, 0, 0));
    EXPECT_EQ(view.farClip, 50.0f);
}

TEST_F(ShadowMapDeviceTest, TheCameraDepthPassDrawsOpaqueCastersOnly)
{
    AddCaster(kRendererMesh, 0.5f);
    AddCaster(kRendererMesh, 0.5f, 3);   // shadows only
    SharedMaterialData* plain = Track(Material::CreateMaterial(ShaderWithPasses("NoCaster", 1), 0))->AcquireSharedMaterialData();
    RenderNodeMaterial plainSlot{plain, -1};
    AddCaster(kRendererMesh, 0.5f, 1, &plainSlot);
    AddCaster(kRendererMesh, 0.5f, 1, &m_TransparentSlot);
    EXPECT_EQ(RenderCameraDepthPass(m_Queue, Matrix4x4f::identity, 0, false), 1);
    ASSERT_EQ(s_Draws.size(), 1u);
    EXPECT_EQ(s_Draws[0].node, 0u);
    m_Queue.Clear();
    plain->Release();
}

// A replacement render's depth texture takes each slot's caster from the replacement subshader its tag picks.
TEST_F(ShadowMapDeviceTest, TheCameraDepthPassOfAReplacementRenderDrawsTheReplacementCasters)
{
    Shader* own = TaggedCasterShader("OwnNoCaster", {{"Opaque", false}});
    Shader* replacement = TaggedCasterShader("ReplacementCaster", {{"Transparent", false}, {"Opaque", true}});
    Material* overridden = Track(Material::CreateMaterial(own, 0));
    overridden->SetOverrideTag(g_ShaderTagRenderType, GetShaderTagID("Other"));
    SharedMaterialData* shared = Track(Material::CreateMaterial(own, 0))->AcquireSharedMaterialData();
    SharedMaterialData* other = overridden->AcquireSharedMaterialData();
    RenderNodeMaterial slots[] = {{shared, -1}, {other, -1}};
    AddCaster(kRendererMesh, 0.5f, 1, &slots[0]);
    AddCaster(kRendererMesh, 0.5f, 1, &slots[0]);
    AddCaster(kRendererMesh, 0.5f, 1, &slots[1]);   // no "Other" subshader: no depth
    EXPECT_EQ(RenderCameraDepthPass(m_Queue, Matrix4x4f::identity, 0, false), 0);
    EXPECT_EQ(RenderCameraDepthPass(m_Queue, Matrix4x4f::identity, 0, false, replacement, g_ShaderTagRenderType), 2);
    ASSERT_EQ(s_Draws.size(), 2u);
    m_Queue.Clear();
    shared->Release();
    other->Release();
}

// A camera rendering with a replacement shader fills its depth texture with the replacement
// subshader matching each material's tag, and its shadow-caster pass.
TEST_F(ShadowMapDeviceTest, TheCameraDepthPassDrawsTheReplacementSubshaderOfTheTag)
{
    Shader* own = TaggedCasterShader("Own", {{"Opaque", true}});
    SharedMaterialData* material = Track(Material::CreateMaterial(own, 0))->AcquireSharedMaterialData();
    RenderNodeMaterial slot{material, -1};
    AddCaster(kRendererMesh, 0.5f, 1, &slot);
    Shader* withCaster = TaggedCasterShader("Replacement", {{"Transparent", false}, {"Opaque", true}});
    Shader* withoutCaster = TaggedCasterShader("NoCasterReplacement", {{"Transparent", false}, {"Opaque", false}});
    struct Case { Shader* replacement; int drawn; };
    for (const Case& c : {Case{nullptr, 1}, Case{withCaster, 1}, Case{withoutCaster, 0}})
    {
        s_Draws.clear();
        EXPECT_EQ(RenderCameraDepthPass(m_Queue, Matrix4x4f::identity, 0, false, c.replacement, g_ShaderTagRenderType), c.drawn);
        EXPECT_EQ(int(s_Draws.size()), c.drawn);
    }
    m_Queue.Clear();
    material->Release();
}

// A device that offers four jobs and counts the chunks it is handed to run.
class FourJobDevice : public RecordingGfxDevice
{
public:
    int GetRenderJobCount(int) override { return 4; }
    void ExecuteAsync(int count, GfxAsyncCommandFunction function, GfxDeviceAsyncCommand::ArgScratch** scratches,
                      const GfxDeviceAsyncCommand::Arg* argument, const JobFence& dependsOn) override
    {
        jobCounts.push_back(count);
        afterAJob.push_back(dependsOn.group != nullptr);
        RecordingGfxDevice::ExecuteAsync(count, function, scratches, argument, dependsOn);
    }
    std::vector<int> jobCounts;
    std::vector<bool> afterAJob;
};

// A split's casters go to the device's asynchronous execution as chunks, each drawn (with its own
// depth bias set and reset) on the device that runs it; every caster is drawn once.
TEST_F(ShadowMapDeviceTest, CasterChunksRunThroughTheDevicesAsynchronousExecution)
{
    for (int i = 0; i < 200; ++i)
        AddCaster(kRendererMesh, 5.0f + 0.01f * float(i));
    SpotFixture spot(m_Queue);
    ShadowMapJobHeader* header = PrepareShadowMaps(spot.request);
    ASSERT_NE(header, nullptr);
    SyncFence(header->fence);
    FourJobDevice device;
    RenderTexture* texture = Track(NewObject<RenderTexture>(kMemTexture));
    ShadowMapDeviceSink sink(device, *texture, m_Context, *header, false);
    sink.RunChunks(0, ShadowMapChunkCount(device.GetRenderJobCount(200), int(header->casterRanges.size())));
    EXPECT_EQ(device.jobCounts, (std::vector<int>{2}));
    EXPECT_EQ(device.TraceOf({"SetGlobalDepthBias"}).size(), 4u);
    EXPECT_TRUE(m_Device.TraceOf({"SetGlobalDepthBias"}).empty());
    std::vector<int> drawn(200, 0);
    for (const CasterDraw& draw : s_Draws)
        ++drawn[draw.node];
    EXPECT_EQ(drawn, std::vector<int>(200, 1));
    header->Release();
}

// The deferred receiver depth draws the list's shadow receivers that have an active subshader
// (or the whole list when told to), under a constant depth bias that is reset afterwards.
TEST_F(ShadowMapDeviceTest, TheReceiverDepthDrawsShadowReceiversOnly)
{
    AddCaster(kRendererMesh, 0.5f);
    AddCaster(kRendererMesh, 0.5f);
    AddCaster(kRendererMesh, 0.5f);
    AddCaster(kRendererMesh, 0.5f, 1, &m_TransparentSlot);
    for (uint32_t node : {0u, 2u, 3u})
        m_Queue.nodes[node].rendererData.m_RendererFlags |= kRendererReceiveShadows;
    Shader* shader = m_Material->GetBuiltForShader();
    std::vector<RenderObjectEntry> entries(4);
    for (uint32_t i = 0; i < 4; ++i)
    {
        entries[i] = RenderObjectEntry{};
        entries[i].shader = i == 2 ? nullptr : shader;   // 2: no active subshader
        entries[i].nodeIndex = i;
        entries[i].subShaderIndex = -1;
        entries[i].sortDistance = float(i);
    }
    RenderLoopContext* context = REDER_NEW(RenderLoopContext, kMemTempJobAlloc)();
    context->nodes = &m_Queue;

    // The depth bias comes with devices that ask for it.
    const bool savedBias = GetGraphicsCaps().shadowReceiverDepthBias;
    struct Case { bool asGiven; bool bias; std::vector<uint32_t> drawn; };
    for (const Case& c : {Case{false, true, {0}}, Case{true, true, {0, 1}}, Case{false, false, {0}}})
    {
        s_Draws.clear();
        m_Device.ClearTrace();
        GetGraphicsCaps().shadowReceiverDepthBias = c.bias;
        EXPECT_EQ(RenderShadowReceiverDepth(*context, nullptr, entries.data(), entries.size(), nullptr, nullptr, c.asGiven), int(c.drawn.size()));
        std::vector<uint32_t> drawn;
        for (const CasterDraw& draw : s_Draws)
            drawn.push_back(draw.node);
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, c.drawn) << c.asGiven;
        const std::vector<std::string> biases = m_Device.TraceOf({"SetGlobalDepthBias"});
        ASSERT_GE(biases.size(), 1u);
        EXPECT_EQ(biases.front() == "SetGlobalDepthBias(1, 0)", c.bias);
        EXPECT_EQ(biases.back(), "SetGlobalDepthBias(0, 0)");
    }
    GetGraphicsCaps().shadowReceiverDepthBias = savedBias;

    // No receivers: the target is left alone.
    m_Device.ClearTrace();
    EXPECT_EQ(RenderShadowReceiverDepth(*context, nullptr, entries.data() + 1, 1, nullptr, nullptr, false), 0);
    EXPECT_TRUE(m_Device.TraceOf({"SetRenderTargetsImpl", "SetGlobalDepthBias"}).empty());
    context->Release();
}

// The camera depth pass hands its records to the device in jobs of at least 256 (600 records on
// a four-job device: three jobs), and every caster is drawn once. With a job system the records
// sort in a job the draws wait for.
TEST_F(ShadowMapDeviceTest, DepthPassJobsRunThroughTheDevicesAsynchronousExecution)
{
    for (int i = 0; i < 600; ++i)
        AddCaster(kRendererMesh, 0.5f + 0.001f * float(i));
    for (int workers : {-1, 2})
    {
        SCOPED_TRACE(workers);
        s_Draws.clear();
        if (workers >= 0)
            InitializeJobQueuesWithWorkers(workers);
        FourJobDevice device;
        SetGfxDevice(&device);
        const int drawnRecords = RenderCameraDepthPass(m_Queue, Matrix4x4f::identity, 0, false);
        SetGfxDevice(&m_Device);
        if (workers >= 0)
        {
            StopJobQueueWorkers();
            ShutdownJobQueues();
        }
        EXPECT_EQ(drawnRecords, 600);
        EXPECT_EQ(device.jobCounts, (std::vector<int>{3}));
        EXPECT_EQ(device.afterAJob, (std::vector<bool>{workers >= 0}));
        std::vector<int> drawn(600, 0);
        for (const CasterDraw& draw : s_Draws)
            ++drawn[draw.node];
        EXPECT_EQ(drawn, std::vector<int>(600, 1));
    }
}

// What a deferred path leaves to the forward loop joins its depth texture when the camera asks
// for depth, unless the caller says depth already holds it.
TEST_F(ShadowMapDeviceTest, ObjectsAfterADeferredPathJoinItsDepthTextureWhenTheCameraAsksForDepth)
{
    const bool hadGlobalState = GetGlobalShaderPassContext() != nullptr;
    if (!hadGlobalState)
        CreateGlobalShaderState();
    AddCaster(kRendererMesh, 0.5f);
    AddCaster(kRendererMesh, 0.5f);
    GameObject* gameObject = CreateGameObject("Main", {"Transform", "Camera"});
    Camera& camera = *gameObject->QueryComponent<Camera>();
    RenderTexture* depth = Track(NewObject<RenderTexture>(kMemTexture));
    depth->ResetToDefaults();
    dynamic_array<RenderObjectEntry> list;
    for (uint32_t i = 0; i < 2; ++i)
    {
        RenderObjectEntry& entry = list.emplace_back();
        entry = RenderObjectEntry{};
        entry.shader = m_Material->GetBuiltForShader();
        entry.nodeIndex = i;
        entry.subShaderIndex = -1;
    }
    RenderLoopContext* context = REDER_NEW(RenderLoopContext, kMemTempJobAlloc)();
    context->nodes = &m_Queue;
    context->camera = &camera;
    DeferredOutputs outputs;
    outputs.depthSource = depth;
    outputs.depthCopied = true;

    struct Case { uint32_t mode; bool skipDepth; bool withTexture; size_t drawn; };
    for (const Case& c : {Case{kDepthTextureModeDepth, false, true, 2}, Case{kDepthTextureModeDepth, true, true, 0},
                          Case{0, false, true, 0}, Case{kDepthTextureModeDepth, false, false, 0}})
    {
        s_Draws.clear();
        camera.SetDepthTextureMode(c.mode);
        RenderDepthTextureAdditions(*context, c.withTexture ? outputs : DeferredOutputs(), list, c.skipDepth);
        EXPECT_EQ(s_Draws.size(), c.drawn) << c.mode << c.skipDepth << c.withTexture;
    }
    context->Release();
    DestroyObjectHighLevel(gameObject);
    if (!hadGlobalState)
        DestroyGlobalShaderState();
}


// Casters of one material whose property blocks differ only in their values go into one instanced
// draw, each block's values packed per instance.
TEST_F(ShadowMapDeviceTest, CastersWithBlocksOfOneLayoutJoinOneInstancedDraw)
{
    GraphicsCaps caps;
    caps.shaderCaps |= 1u << 11;
    caps.maxConstantBufferSize = 65536;
    ComputeInstancingCaps(caps, kGfxRendererOpenGLES3x);
    ShaderLabPass& pass = *m_Slot.sharedData->GetBuiltForShader()->GetShaderLabShader()->subShaders[0]->passes[0];
    GpuProgramParameters& program = pass.GetState().programs[1]->GetSubPrograms()[0]->GetParameters();
    GpuProgramConstantBuffer& buffer = program.constantBuffers.emplace_back();
    buffer.name = GetShaderPropertyID("RederInstancing_Casters");
    buffer.size = 1600;
    buffer.usage = 1;
    GpuProgramStructParam& array = buffer.structs.emplace_back();
    array.name = GetShaderPropertyID("InstanceArray");
    array.structSize = 16;
    array.arraySize = 100;
    array.members.push_back({GetShaderPropertyID("_CasterColorArray"), 0, kShaderParamFloat, 1, 4});
    pass.hasInstancingVariant = true;
    m_Material->m_InstancingVariants = true;
    InitializeSynchronousJobQueues();

    uint8_t vertices[36] = {};
    uint16_t indices[3] = {0, 1, 2};
    BatchSubMesh subMesh;
    subMesh.indexCount = 3;
    subMesh.vertexCount = 3;
    BatchMeshData mesh;
    mesh.channels[0] = {0, 0, 0, 3};
    mesh.streamStrides[0] = 12;
    mesh.vertexCount = 3;
    mesh.packedStream0 = true;
    mesh.vertices = vertices;
    mesh.indices = indices;
    mesh.subMeshes = &subMesh;
    mesh.subMeshCount = 1;
    const int32_t colour = GetShaderPropertyID("_CasterColor");
    for (float z : {0.2f, 0.4f})
    {
        AddCaster(kRendererMesh, z);
        RenderNode& node = m_Queue.nodes.back();
        node.drawData = &mesh;
        ShaderPropertySheet* block = new ShaderPropertySheet(kMemRenderer);   // the queue releases it
        block->SetVector(colour, Vector4f(z, 0, 0, 1));
        block->ComputeHash();
        node.customProperties = {block, block->GetValuesHash() << 1, block->GetLayoutHash()};
    }
    m_Device.ClearTrace();
    EXPECT_EQ(DrawShadowCasterChunk(m_Device, m_Context, Chunk({1, 1})), 2);
    m_Queue.SyncPendingFences();
    EXPECT_EQ(m_Device.TraceOf({"DrawBuffers"}).size(), 1u);
    EXPECT_TRUE(s_Draws.empty());
    ComputeInstancingCaps(GraphicsCaps(), kGfxRendererNull);
    ShutdownJobQueues();
}

}  // namespace
