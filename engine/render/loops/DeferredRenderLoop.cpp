#include "engine/render/loops/DeferredRenderLoop.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/lighting/CameraDepthTextures.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/CombinedDepthNormals.h"
#include "engine/render/loops/DeferredReflections.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/MotionVectorRenderLoop.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/loops/DeferredLightShadows.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/shadows/ForwardShadows.h"
#include "engine/render/shadows/ShadowMapRendering.h"
#include "engine/serialize/PersistentManager.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include <vector>

LightLayerStencilTable BuildLightLayerStencilTable(uint32_t mask)
{
    LightLayerStencilTable table;
    table.mask = mask;
    std::fill(table.bits, table.bits + 32, -1);
    for (int layer = 0; layer < 32; ++layer)
    {
        if ((mask & (1u << layer)) == 0)
            continue;
        if (table.count < 4)
            table.bits[layer] = 3 - table.count;
        ++table.count;
    }
    return table;
}

uint32_t LightExcludedLayersStencil(uint32_t cullingMask, const LightLayerStencilTable& table)
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && table.bits[layer] != -1)
            bits |= 1u << table.bits[layer];
    return bits;
}

uint32_t LayersExcludedByAnyLight(const uint32_t* cullingMasks, int count)
{
    uint32_t lit = 0xFFFFFFFFu;
    for (int i = 0; i < count; ++i)
        if (cullingMasks[i] != 0)
            lit &= cullingMasks[i];
    return ~lit;
}

uint32_t GBufferStencilReference(uint16_t lightmapIndex, int probeMode, int layer, const LightLayerStencilTable& table)
{
    uint32_t reference = 0x80;
    const bool lightmapped = lightmapIndex < kLightmapIndexDynamicOnly;
    if (!lightmapped && probeMode < 2)
        reference |= 0x40;
    if (layer >= 0 && layer < 32 && table.bits[layer] != -1)
        reference |= 1u << table.bits[layer];
    return reference;
}

bool DeferredSortUsesCoarseDistance(int opaqueSortMode, bool gpuRemovesHiddenSurfaces)
{
    return opaqueSortMode == 1 || (opaqueSortMode == 0 && !gpuRemovesHiddenSurfaces);
}

namespace
{
uint32_t TopByte(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits >> 24;
}

uint32_t LightmapIndices(const RenderNode& node)
{
    return uint32_t(node.rendererData.lightmapIndex) | (uint32_t(node.rendererData.lightmapIndexDynamic) << 16);
}
} // namespace

bool CompareDeferredEntries(const RenderObjectEntry& a, const RenderNode& nodeA, const RenderObjectEntry& b, const RenderNode& nodeB, bool coarseDistance)
{
    if (a.layeringKey != b.layeringKey)
        return a.layeringKey < b.layeringKey;
    if (a.renderQueue != b.renderQueue)
        return a.renderQueue < b.renderQueue;
    const bool batchedA = nodeA.rendererData.staticBatchSubMeshCount != 0;
    const bool batchedB = nodeB.rendererData.staticBatchSubMeshCount != 0;
    if (batchedA != batchedB)
        return batchedA;
    if (batchedA)
    {
        if (a.materialSortKey != b.materialSortKey)
            return a.materialSortKey < b.materialSortKey;
        if (nodeA.staticBatchID != nodeB.staticBatchID)
            return nodeA.staticBatchID < nodeB.staticBatchID;
        return nodeA.rendererData.staticBatchFirstSubMesh < nodeB.rendererData.staticBatchFirstSubMesh;
    }
    if (coarseDistance && TopByte(a.sortDistance) != TopByte(b.sortDistance))
        return TopByte(a.sortDistance) < TopByte(b.sortDistance);
    if (LightmapIndices(nodeA) != LightmapIndices(nodeB))
        return LightmapIndices(nodeA) < LightmapIndices(nodeB);
    if (a.materialSortKey != b.materialSortKey)
        return a.materialSortKey < b.materialSortKey;
    if (a.instancingKey != b.instancingKey)
        return a.instancingKey > b.instancingKey;
    return a.sortDistance > b.sortDistance;
}

int DeferredShadowMaskMode(bool visibleLightsNeedShadowMask, int maxRenderTargets)
{
    if (!visibleLightsNeedShadowMask)
        return 0;
    return maxRenderTargets <= 4 ? 2 : 1;
}

bool DeferredEntryGoesForward(uint16_t lightmapIndex, int probeMode, bool firstLightBaked, int shadowMaskMode)
{
    const bool lightmapped = lightmapIndex < kLightmapIndexDynamicOnly;
    if ((lightmapped || probeMode >= 2) && firstLightBaked)
        return true;
    return lightmapIndex != kLightmapIndexNone && shadowMaskMode == 2;
}

int DeferredEntriesPerJob(int entryCount, int jobCount)
{
    return std::max(128, entryCount / std::max(1, jobCount) + 1);
}

int32_t GBufferTargetFormat(int index, bool rgb10a2Renders)
{
    return (index == 2 || index == 3) && rgb10a2Renders ? kRTFormatARGB2101010 : 0;
}

int GBufferTargetCount(int shadowMaskMode)
{
    return shadowMaskMode == 1 ? 5 : 4;
}

int CompareDeferredDrawState(const DeferredDrawState& a, const DeferredDrawState& b)
{
    if (a.material != b.material)
        return 3;
    if (a.pass != b.pass)
        return 4;
    if (a.word != b.word)
    {
        const uint32_t changed = a.word ^ b.word;
        if ((changed & (1u << 15)) != 0)
            return 5;
        if ((changed & (1u << 17)) != 0)
            return 6;
        return 1;
    }
    if (a.lightmapIndices != b.lightmapIndices)
        return 14;
    if (a.stencilReference != b.stencilReference)
        return ((a.stencilReference ^ b.stencilReference) & ~0xFu) == 0 ? 8 : 1;
    return 0;
}

DeferredStencil DeferredLightStencil(uint32_t excludedLayerBits, int lightmapMode, bool markedVolume)
{
    DeferredStencil stencil;
    const uint32_t bakedBit = lightmapMode == 1 ? 0x40u : 0u;
    const uint32_t markBit = markedVolume ? 0x10u : 0u;
    stencil.readMask = excludedLayerBits | 0x80u | bakedBit | markBit;
    stencil.writeMask = markedVolume ? 0x10u : 0xFFu;
    stencil.compare = kStencilCompareEqual;
    const int32_t op = markedVolume ? kStencilOpZero : kStencilOpKeep;
    stencil.passOp = stencil.failOp = stencil.depthFailOp = op;
    stencil.reference = 0x80u | bakedBit | markBit;
    return stencil;
}

DeferredStencil LightVolumeMarkStencil(uint32_t excludedLayerBits)
{
    DeferredStencil stencil;
    stencil.readMask = 0xFF;
    stencil.writeMask = 0x10;
    stencil.compare = excludedLayerBits != 0 ? kStencilCompareNotEqual : kStencilCompareAlways;
    stencil.passOp = stencil.failOp = kStencilOpKeep;
    stencil.depthFailOp = kStencilOpInvert;
    stencil.reference = excludedLayerBits | 0xC0u;
    return stencil;
}

DeferredLightGeometry ChooseDeferredLightGeometry(int lightType, int lightmapMode, bool crossesNear, bool crossesFar)
{
    DeferredLightGeometry geometry;
    geometry.asQuad = (crossesNear && crossesFar) || lightType == kDeferredLightDirectional;
    const bool volume = !geometry.asQuad && (lightType == kDeferredLightSpot || lightType == kDeferredLightPoint);
    geometry.markedVolume = volume && lightmapMode == 0 && !crossesNear && !crossesFar;
    geometry.frontFacesGreater = volume && crossesNear && !crossesFar;
    return geometry;
}

BlendFactors DeferredLightBlend(bool hdr)
{
    return hdr ? BlendFactors{1, 1} : BlendFactors{2, 0};
}

Matrix4x4f DeferredWorldToLight(const LightData& light)
{
    Matrix4x4f matrix;
    if (light.type == kLightSpot)
    {
        matrix.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        Matrix4x4f perspective;
        perspective.SetPerspectiveCotan(light.spotCotangent, 0.0f, light.range);
        matrix *= perspective;
        matrix.Scale(Vector3f(-0.5f, -0.5f, 1.0f));
    }
    else if (light.type == kLightDirectional)
    {
        matrix.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        const float scale = light.cookieSize != 0.0f ? 1.0f / light.cookieSize : 1.0f;
        matrix.Scale(Vector3f(scale, scale, 0.0f));
    }
    else if (light.type == kLightPoint)
    {
        matrix.SetIdentity();
    }
    else
    {
        return Matrix4x4f::identity;
    }
    matrix *= light.worldToLocal;
    return matrix;
}

int DeferredShadowType(int lightShadowType, int qualityShadows)
{
    return qualityShadows == 1 && lightShadowType != 0 ? 1 : lightShadowType;
}

void DeferredLightShadowData(float strength, const float fade[4], int lightmapMode, float out[4])
{
    const bool baked = lightmapMode != 0;
    out[0] = 1.0f - strength;
    out[1] = fade[1];
    out[2] = baked ? 0.0f : fade[2];
    out[3] = baked ? 0.0f : fade[3];
}

DeferredProbeGeometry ChooseDeferredProbeGeometry(float nearEnd, float farEnd, float nearPlane, float farPlane)
{
    const bool beforeNear = nearEnd <= nearPlane * 1.001f;
    const bool beyondFar = farEnd >= farPlane * 0.999f;
    DeferredProbeGeometry geometry;
    geometry.asQuad = beforeNear && beyondFar;
    geometry.markedVolume = !beforeNear && !beyondFar;
    geometry.frontFacesGreater = !geometry.asQuad && beforeNear;
    return geometry;
}

bool CompareReflectionProbes(int importanceA, float halfSizeSqrA, int importanceB, float halfSizeSqrB)
{
    if (importanceA != importanceB)
        return importanceA < importanceB;
    return halfSizeSqrA > halfSizeSqrB;
}

int DeferredPathAvailability(bool haveMaterial, int maxRenderTargets, bool cameraHasTexture)
{
    if (!haveMaterial)
        return kDeferredNoMaterial;
    if (maxRenderTargets < 4)
        return kDeferredTooFewTargets;
    if (!cameraHasTexture)
        return kDeferredNoCameraTexture;
    return kDeferredAvailable;
}

namespace
{
InstanceID s_DeferredMaterial = 0;
constexpr int kGraphicsFormatRGB10A2 = 75;

// The hidden material of the "m_Deferred" shader; null without one (or with too few passes).
Material* DeferredShadingMaterial()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    // A project that names no deferred shader gets the default resources' one.
    UseDefaultBuiltinShaders(*settings);
    const BuiltinShaderSettings& shaderSettings = settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredShading);
    return GetBuiltinShaderMaterial(shaderSettings, s_DeferredMaterial, kDeferredMinimumPasses);
}

const ShaderLabSubShader* SubShaderAt(const Shader* shader, int index)
{
    const ShaderLabShader* lab = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (lab == nullptr)
        return nullptr;
    if (index < 0)
        index = lab->activeSubShader;
    return index >= 0 && size_t(index) < lab->subShaders.size() ? lab->subShaders[size_t(index)] : nullptr;
}

bool HasDeferredPass(const ShaderLabSubShader* subShader)
{
    if (subShader == nullptr)
        return false;
    for (const ShaderLabPass* pass : subShader->passes)
        if (pass != nullptr && pass->GetPassType() == kPassTypeDeferred)
            return true;
    return false;
}

void SetBlend(GfxDevice& device, BlendFactors factors)
{
    GfxBlendState state;
    state.targets[0].sourceBlend = uint8_t(factors.source);
    state.targets[0].destinationBlend = uint8_t(factors.destination);
    state.targets[0].sourceBlendAlpha = uint8_t(factors.source);
    state.targets[0].destinationBlendAlpha = uint8_t(factors.destination);
    device.SetBlendState(device.CreateBlendState(state));
}

struct GBuffer
{
    RenderTexture* targets[5] = {};
    int count = 0;
};

// Targets 0-3 (3 is the camera's own in HDR), bound with the camera's depth and cleared; the HDR
// camera target keeps the camera's own clear.
bool CreateGBuffer(Camera& camera, CameraStackRenderingState& stack, RenderTexture& cameraTarget, bool hdr, GBuffer& gbuffer)
{
    const bool rgb10a2 = GetGraphicsCaps().IsFormatSupported(kGraphicsFormatRGB10A2, kUsageRender, 0);
    static const int kKinds[4] = {10, 11, 12, 13};
    gbuffer.count = GBufferTargetCount(0);
    for (int i = 0; i < gbuffer.count; ++i)
    {
        if (i == 3 && hdr)
        {
            gbuffer.targets[i] = &cameraTarget;
            continue;
        }
        RenderTexture* texture = stack.CreateBuiltinTexture(kKinds[i], cameraTarget.GetWidth(), cameraTarget.GetHeight(), 0, GBufferTargetFormat(i, rgb10a2), i >= 2 ? 1 : 0, 0, 1);
        if (texture == nullptr)
            return false;
        if (!texture->IsCreated())
            texture->Create();
        gbuffer.targets[i] = texture;
    }
    RenderSurfaceBase* depth = camera.UsesExplicitTargetBuffers() ? camera.GetTargetDepthBuffer() : cameraTarget.GetDepthSurface();
    const bool clearNothing = camera.GetClearFlags() == 4;
    if (hdr)
    {
        RenderTexture::SetActive(&cameraTarget);
        camera.Clear(false);
    }
    // The temporaries first, cleared together; then every target in index order.
    RenderSurfaceBase* colors[4];
    int listed = 0;
    for (int i = 0; i < gbuffer.count; ++i)
        if (gbuffer.targets[i] != &cameraTarget)
            colors[listed++] = gbuffer.targets[i]->GetColorSurface();
    RenderTexture::SetActive(listed, colors, depth, gbuffer.targets[0], 0, -1, 0, clearNothing ? 5 : 13);
    const ColorRGBAf black(0.0f, 0.0f, 0.0f, 0.0f);
    GetGfxDevice()->Clear(clearNothing ? kClearColor : kClearAll, &black, 1.0f, 0);
    if (listed < gbuffer.count)
    {
        for (int i = 0; i < gbuffer.count; ++i)
            colors[i] = gbuffer.targets[i]->GetColorSurface();
        RenderTexture::SetActive(gbuffer.count, colors, depth, gbuffer.targets[0], 0, -1, 0, 1);
    }
    return true;
}

// The G-buffer's draws: every entry left to the path, its enabled "DEFERRED" passes, each with
// the object's stencil reference.
void DrawGBuffer(RenderLoopContext& context, GfxDevice& device, ShaderPassContext& passContext, const dynamic_array<RenderObjectEntry>& entries,
                 const LightLayerStencilTable& table)
{
    RenderNodeQueue& queue = *context.nodes;
    GfxStencilState stencil;
    stencil.enabled = 1;
    stencil.readMask = uint8_t(kGBufferStencilReadMask);
    stencil.writeMask = uint8_t(kGBufferStencilWriteMask);
    const uint8_t face[4] = {kStencilCompareAlways, 2, kStencilOpKeep, kStencilOpKeep};
    std::memcpy(stencil.front, face, 4);
    std::memcpy(stencil.back, face, 4);
    const DeviceStencilState* gbufferStencil = device.CreateStencilState(stencil);

    const BuildSettings* build = FindBuildSettings();
    const bool dynamicBatching = build == nullptr || build->enableDynamicBatching;
    const DrawJobState jobState{&device, &passContext};
    DrawBatcher batcher(jobState, queue, dynamicBatching, false, false);
    DeferredDrawState last;
    bool haveLast = false;
    bool mirrored = false;
    for (const RenderObjectEntry& entry : entries)
    {
        const RenderNode& node = queue.nodes[entry.nodeIndex];
        const ShaderLabSubShader* subShader = SubShaderAt(entry.shader, entry.subShaderIndex);
        const SharedMaterialData* material = node.materials != nullptr ? node.materials[entry.materialSlot >> 1].sharedData : nullptr;
        if (subShader == nullptr || material == nullptr || material->IsPassTagDisabled(g_ShaderPassTypeTags[kPassTypeDeferred]))
            continue;
        const bool nodeMirrored = (node.transformType & kTransformTypeOddNegativeScale) != 0;
        const uint32_t reference = GBufferStencilReference(node.rendererData.lightmapIndex, int(node.GetLightProbeUsage()), node.layer, table);
        for (size_t p = 0; p < subShader->passes.size(); ++p)
        {
            ShaderLabPass* pass = subShader->passes[p];
            if (pass == nullptr || pass->GetPassType() != kPassTypeDeferred)
                continue;
            DeferredDrawState state;
            state.material = material;
            state.pass = pass;
            state.word = uint32_t(entry.subShaderIndex & 0x7FFF) | (nodeMirrored ? 1u << 15 : 0u) | (node.lodFade > 0.0f ? 1u << 16 : 0u);
            state.lightmapIndices = uint32_t(node.rendererData.lightmapIndex) | (uint32_t(node.rendererData.lightmapIndexDynamic) << 16);
            state.stencilReference = reference;
            int reason = haveLast ? CompareDeferredDrawState(last, state) : 1;
            if (reason == 0 && !batcher.HasSameNodeProperties(entry.nodeIndex, uint32_t(entry.subMeshIndex)))
                reason = 1;
            if (reason != 0)
            {
                batcher.Flush(reason);
                last = state;
                haveLast = true;
                SetLODFadeKeyword(passContext.keywords, node.lodFade > 0.0f);
                if (nodeMirrored != mirrored)
                {
                    device.SetUserBackfaceMode(nodeMirrored);
                    mirrored = nodeMirrored;
                }
                batcher.SetupPass(passContext, *material, entry.shader, *pass, int(p), GetRenderNodeDrawFlags(node), false, false, 0, nullptr);
                device.SetStencilState(gbufferStencil, int(reference));
            }
            batcher.Add(entry.nodeIndex, uint32_t(entry.subMeshIndex));
        }
    }
    batcher.Finish();
    if (mirrored)
        device.SetUserBackfaceMode(false);
    passContext.keywords.Disable(GetOrCreateShaderKeyword("INSTANCING_ON"));
    passContext.keywords.Disable(GetOrCreateShaderKeyword("PROCEDURAL_INSTANCING_ON"));
}

// The unit square with its own coordinates as the first texture coordinate.
void DrawScreenQuad(GfxDevice& device, float depth)
{
    const float xs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float ys[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.ImmediateBegin(kPrimitiveQuads, 0);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateTexCoord(0, xs[i], ys[i], 0.0f);
        device.ImmediateVertex(xs[i], ys[i], -depth);
    }
    device.ImmediateEnd();
}

// What the light stage of one camera works with.
struct DeferredLightStage
{
    Camera& camera;
    GfxDevice& device;
    ShaderPassContext& passContext;
    Material& material;
    CullResults& results;
    ShadowMapCache* shadowMaps;
    const LightLayerStencilTable& table;
    bool hdr;
    Matrix4x4f worldToCamera;
    // The light target: G-buffer target 3 with the camera's depth.
    RenderSurfaceBase* lightColor;
    RenderSurfaceBase* depth;
    RenderTexture* lightTexture;
    // The shadow receivers within the shadow distance.
    MinMaxAABB receiverBounds;
    // The shadow fade terms of the camera ("_LightShadowData" y, z, w).
    Vector4f fade;
    bool forwardReceiversInRange;
};

bool SetupDeferredShadows(DeferredLightStage& stage, const ActiveLight& active, int qualityShadows, DeferredShadowRelease& release)
{
    const DeferredShadowTarget target{stage.lightColor, stage.depth, stage.lightTexture};
    return SetupDeferredLightShadows(stage.shadowMaps, stage.results, active, stage.receiverBounds, stage.forwardReceiversInRange, qualityShadows, target,
                                     stage.passContext, release);
}

void DrawDeferredLight(DeferredLightStage& stage, const ActiveLight& active, int qualityShadows)
{
    GfxDevice& device = stage.device;
    ShaderPassContext& passContext = stage.passContext;
    Material& material = stage.material;
    const LightData* light = active.light;
    SetDeferredLightKeywords(passContext.keywords, light->type, light->cookieID != 0);

    Mesh* mesh = nullptr;
    const DeferredLightGeometry geometry = ChooseLightGeometryAndMesh(active, mesh);
    passContext.properties.SetFloat(GetShaderPropertyID("_LightAsQuad"), geometry.asQuad ? 1.0f : 0.0f);
    const float range = light->range > 0.0f ? light->range : 1.0f;
    const Vector3f position = light->GetPosition();
    const Vector3f direction = light->GetDirection();
    // 0 directional, 1 point, 2 spot: one shader variant lights them all.
    material.SetFloat(GetShaderPropertyID("_DeferredLightLocal"), light->type == kLightDirectional ? 0.0f : light->type == kLightSpot ? 2.0f : 1.0f);
    passContext.properties.SetVector(GetShaderPropertyID("_LightPos"), Vector4f(position.x, position.y, position.z, 1.0f / (range * range)));
    passContext.properties.SetVector(GetShaderPropertyID("_LightDir"), Vector4f(direction.x, direction.y, direction.z, 0.0f));
    const ColorRGBAf& color = light->shaderColor;
    passContext.properties.SetVector(GetShaderPropertyID("_LightColor"), Vector4f(color.r, color.g, color.b, color.a));
    int worldToLight = -1;
    if (FindBuiltinMatrixParamByName("reder_WorldToLight", &worldToLight))
    {
        device.GetBuiltinParams().matrices[worldToLight] = DeferredWorldToLight(*light);
        device.GetBuiltinParams().dirty = true;
    }

    BindLightCookie(*light, material);
    material.SetTexture(GetShaderPropertyID("_LightTextureB0"), GetAttenuationTexture());

    DeferredShadowRelease shadowRelease;
    if (!SetupDeferredShadows(stage, active, qualityShadows, shadowRelease))
        ClearShadowKeywords(passContext.keywords);
    // Lights whose direct light is baked leave the shadow fade to the lightmaps.
    const float fade[4] = {stage.fade.x, stage.fade.y, stage.fade.z, stage.fade.w};
    float shadowData[4];
    DeferredLightShadowData(light->shadowStrength, fade, active.lightmappingMode, shadowData);
    const Vector4f lightShadowData(shadowData[0], shadowData[1], shadowData[2], shadowData[3]);
    passContext.properties.SetVector(GetShaderPropertyID("_LightShadowData"), lightShadowData);
    WriteBuiltinVectorByName(device.GetBuiltinParams(), "_LightShadowData", lightShadowData);

    const uint32_t excluded = LightExcludedLayersStencil(active.cullingMask, stage.table);
    if (geometry.markedVolume)
        MarkLightVolume(device, stage.camera, stage.worldToCamera, material, 0, passContext, active, *mesh, excluded);

    const BlendFactors blend = DeferredLightBlend(stage.hdr);
    material.SetFloat(GetShaderPropertyID("_SrcBlend"), float(blend.source));
    material.SetFloat(GetShaderPropertyID("_DstBlend"), float(blend.destination));
    DeviceViewProjectionScope scope(device);
    const int32_t channels = material.SetPass(0, passContext);
    if (channels == -1)
        return;
    SetBlend(device, blend);
    SetLightGeometryState(device, geometry);
    const DeferredStencil stencil = DeferredLightStencil(excluded, active.lightmappingMode, geometry.markedVolume);
    device.SetStencilState(CreateDeferredStencilState(device, stencil), int(stencil.reference));
    DrawLightVolume(device, stage.camera, stage.worldToCamera, active, mesh, uint32_t(channels));
}

// Every lit visible light into the light target, limited by the G-buffer's stencil marks:
// additional lights first, the main light last.
void DrawDeferredLights(DeferredLightStage& stage)
{
    GfxDevice& device = stage.device;
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetUserBackfaceMode(false);
    LoadLightVolumeMeshes();
    const QualitySetting* quality = CurrentQualityLevel();
    const int qualityShadows = quality != nullptr ? quality->shadows : 0;
    stage.fade = SetDeferredFadeAndAmbient(device, stage.results);
    stage.camera.InvokeCameraEvent(6);
    const ShaderKeyword cubemap = GetOrCreateShaderKeyword("STEREO_CUBEMAP_RENDER_ON");
    const bool cubemapWasOn = stage.passContext.keywords.IsEnabled(cubemap);
    stage.passContext.keywords.Disable(cubemap);
    const ActiveLights& lights = stage.results.activeLights;
    const size_t count = lights.lights.size();
    for (size_t n = 0; n < count; ++n)
    {
        const size_t index = lights.hasMainLight ? (n + 1) % count : n;
        const ActiveLight& active = lights.lights[index];
        // Fully baked lights are in the lightmaps already.
        if (active.light != nullptr && active.lightmappingMode != 2)
            DrawDeferredLight(stage, active, qualityShadows);
    }
    if (cubemapWasOn)
        stage.passContext.keywords.Enable(cubemap);
    ClearShadowKeywords(stage.passContext.keywords);
    device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
    stage.camera.InvokeCameraEvent(7);
    device.SetWireframe(wireframe);
}
} // namespace

void CleanupDeferredMaterials()
{
    if (Material* material = ObjectCast<Material>(ResolveInstanceID(s_DeferredMaterial)))
        DestroyObject(material);
    s_DeferredMaterial = 0;
}

bool DeferredRenderLoop::Execute(RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& opaque, dynamic_array<RenderObjectEntry>& forwardList,
                                 CullResults& results, DeferredOutputs& outputs)
{
    outputs = DeferredOutputs();
    Camera* camera = context.camera;
    GfxDevice* device = GetGfxDevice();
    CameraStackRenderingState* stack = GetCurrentCameraStackState();
    ShaderPassContext* global = GetGlobalShaderPassContext();
    if (camera == nullptr || device == nullptr || stack == nullptr || global == nullptr || context.nodes == nullptr)
        return false;
    Material* material = DeferredShadingMaterial();
    RenderTexture* cameraTarget = camera->GetCurrentTargetTexture();
    if (DeferredPathAvailability(material != nullptr, GetGraphicsCaps().maxMRTs, cameraTarget != nullptr) != kDeferredAvailable)
        return false;
    const ShaderKeywordSet savedKeywords = global->keywords;
    const bool hdr = stack->flags.hdr;
    RenderNodeQueue& queue = *context.nodes;

    // Sort, then route: entries without a "DEFERRED" pass, and those the lighting cannot light
    // right, go forward.
    dynamic_array<RenderObjectEntry> entries(opaque);
    std::sort(entries.begin(), entries.end(), [&](const RenderObjectEntry& a, const RenderObjectEntry& b) {
        return CompareDeferredEntries(a, queue.nodes[a.nodeIndex], b, queue.nodes[b.nodeIndex], DeferredSortUsesCoarseDistance(0, false));
    });
    const ActiveLights& lights = results.activeLights;
    const bool firstLightBaked = lights.hasMainLight && !lights.lights.empty() && lights.lights[0].lightmappingMode == 1;
    const int shadowMaskMode = 0;
    dynamic_array<RenderObjectEntry> deferred;
    uint32_t layerSet = 0;
    const QualitySetting* quality = CurrentQualityLevel();
    const float shadowDistance = quality != nullptr ? quality->shadowDistance : 0.0f;
    MinMaxAABB receiverBounds;
    const Vector3f viewAxis(context.worldToCamera.Get(2, 0), context.worldToCamera.Get(2, 1), context.worldToCamera.Get(2, 2));
    for (RenderObjectEntry& entry : entries)
    {
        const RenderNode& node = queue.nodes[entry.nodeIndex];
        if ((node.rendererData.flags & kRendererReceiveShadows) != 0 && InShadowRange(entry, node, viewAxis, shadowDistance))
        {
            receiverBounds.Encapsulate(node.worldBounds.CalculateMin());
            receiverBounds.Encapsulate(node.worldBounds.CalculateMax());
        }
        const ShaderLabShader* lab = entry.shader != nullptr ? entry.shader->GetShaderLabShader() : nullptr;
        if (entry.subShaderIndex < 0 && lab != nullptr)
            entry.subShaderIndex = int16_t(lab->activeSubShader);
        if (!HasDeferredPass(SubShaderAt(entry.shader, entry.subShaderIndex)) ||
            DeferredEntryGoesForward(node.rendererData.lightmapIndex, int(node.GetLightProbeUsage()), firstLightBaked, shadowMaskMode))
        {
            forwardList.push_back(entry);
            continue;
        }
        layerSet |= 1u << (node.layer & 31);
        deferred.push_back(entry);
    }
    std::vector<uint32_t> masks;
    for (const ActiveLight& light : lights.lights)
        masks.push_back(light.cullingMask);
    const LightLayerStencilTable table = BuildLightLayerStencilTable(layerSet & LayersExcludedByAnyLight(masks.data(), int(masks.size())));

    // G-buffer.
    if (!cameraTarget->IsCreated())
        cameraTarget->Create();
    global->passStencil = false;
    GBuffer gbuffer;
    if (!CreateGBuffer(*camera, *stack, *cameraTarget, hdr, gbuffer))
    {
        global->passStencil = true;
        global->keywords = savedKeywords;
        forwardList.clear();
        camera->SetupTargetAndViewport();
        return false;
    }
    outputs.depthSource = gbuffer.targets[0];
    device->SetUserBackfaceMode(false);
    device->SetViewMatrix(context.worldToCamera);
    camera->InvokeCameraEvent(4);
    {
        ShaderPassContext passContext;
        passContext.CopyFrom(*global);
        passContext.passStencil = false;
        DrawGBuffer(context, *device, passContext, deferred, table);
    }
    camera->InvokeCameraEvent(5);

    // Lights into target 3 with the camera's depth.
    static const char* const kGBufferNames[5] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1", "_CameraGBufferTexture2", "_CameraGBufferTexture3",
                                                 "_CameraGBufferTexture4"};
    for (int i = 0; i < gbuffer.count; ++i)
        global->properties.SetTexture(GetShaderPropertyID(kGBufferNames[i]), int32_t(gbuffer.targets[i]->GetTextureID()), 2, 0);
    global->properties.SetTexture(GetShaderPropertyID("_CameraNormalsTexture"), int32_t(gbuffer.targets[2]->GetTextureID()), 2, 0);
    if (cameraTarget->HasDepthTexture())
    {
        global->properties.SetTexture(GetShaderPropertyID("_CameraDepthTexture"), int32_t(cameraTarget->GetSecondaryTextureID()), 2, 0);
        global->properties.SetTexture(GetShaderPropertyID("_LastCameraDepthTexture"), int32_t(cameraTarget->GetSecondaryTextureID()), 2, 0);
    }
    RenderSurfaceBase* depth = camera->UsesExplicitTargetBuffers() ? camera->GetTargetDepthBuffer() : cameraTarget->GetDepthSurface();
    RenderAndBlendDeferredReflections(context, *global, *cameraTarget, *gbuffer.targets[3], depth, hdr);
    RenderSurfaceBase* lightColor[1] = {gbuffer.targets[3]->GetColorSurface()};
    RenderTexture::SetActive(1, lightColor, depth, gbuffer.targets[3], 0, -1, 0, 0);
    DeferredLightStage stage{*camera, *device, *global, *material, results, context.shadowMapCache, table, hdr, context.worldToCamera,
                             lightColor[0], depth, gbuffer.targets[3], receiverBounds, Vector4f(0.0f, 0.0f, 0.0f, 0.0f),
                             ReceiversInShadowRange(forwardList, queue, viewAxis, shadowDistance)};
    DrawDeferredLights(stage);
    global->keywords.Disable(GetOrCreateShaderKeyword("STEREO_CUBEMAP_RENDER_ON"));

    // LDR: decode the light buffer into the camera target over the camera's clear. The pass keeps
    // the stencil off: the G-buffer's marks would fail its own stencil test.
    if (hdr)
    {
        camera->InvokeCameraEvent(8);
        camera->InvokeCameraEvent(9);
    }
    else
    {
        RenderSurfaceBase* cameraColor[1] = {cameraTarget->GetColorSurface()};
        RenderTexture::SetActive(1, cameraColor, depth, cameraTarget, 0, -1, 0, 0);
        global->properties.SetFloat(GetShaderPropertyID("_StencilNonBackground"), 128.0f);
        // Colour only: the G-buffer's depth and stencil marks serve the forward objects after.
        camera->Clear(true);
        global->properties.SetTexture(GetShaderPropertyID("_LightBuffer"), int32_t(gbuffer.targets[3]->GetTextureID()), 2, 0);
        camera->InvokeCameraEvent(8);
        material->SetTexture(GetShaderPropertyID("_MainTex"), gbuffer.targets[3]);
        DeviceViewProjectionScope scope(*device);
        LoadUnitOrthoProjection(*device, -1.0f, camera->GetFar());
        device->SetViewMatrix(Matrix4x4f::identity);
        if (material->SetPass(1, *global) != -1)
            DrawScreenQuad(*device, camera->GetNear() * 1.001f);
        camera->InvokeCameraEvent(9);
    }

    if ((camera->GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        outputs.depthNormals = RenderCombinedDepthNormals(context);

    global->passStencil = true;
    camera->SetupTargetAndViewport();
    device->SetViewMatrix(context.worldToCamera);
    device->SetUserBackfaceMode(false);
    global->keywords = savedKeywords;
    return true;
}
