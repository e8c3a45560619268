#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/loops/LegacyDeferredRenderLoop.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include <algorithm>
#include <iterator>
#include "engine/core/jobs/JobQueue.h"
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
#include "engine/render/loops/DeferredObjectPasses.h"
#include "engine/render/loops/DepthPasses.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/MotionVectorRenderLoop.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/loops/DeferredDepthTargets.h"
#include "engine/render/loops/DeferredLightShadows.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/probes/ReflectionProbeAssignment.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/render/scenelighting/LightmapSettings.h"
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

namespace
{
uint32_t TopByte(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits >> 24;
}

uint32_t PackedLightmapIndices(const RenderNode& node)
{
    return uint32_t(node.rendererData.lightmapIndex) | (uint32_t(node.rendererData.lightmapIndexDynamic) << 16);
}

// -1 when x comes first, 1 when y does, 0 when neither (NaN distances included).
template<class T>
int Order(const T& x, const T& y)
{
    return x < y ? -1 : y < x ? 1 : 0;
}
} // namespace

int OrderDeferredEntries(const RenderObjectEntry& a, const RenderNode& nodeA, const RenderObjectEntry& b, const RenderNode& nodeB, bool coarseDistance)
{
    if (a.layeringKey != b.layeringKey)
        return Order(a.layeringKey, b.layeringKey);
    if (a.renderQueue != b.renderQueue)
        return Order(a.renderQueue, b.renderQueue);
    const bool batchedA = nodeA.rendererData.staticBatchSubMeshCount != 0;
    const bool batchedB = nodeB.rendererData.staticBatchSubMeshCount != 0;
    if (batchedA != batchedB)
        return batchedA ? -1 : 1;
    if (batchedA)
    {
        if (a.materialSortKey != b.materialSortKey)
            return Order(a.materialSortKey, b.materialSortKey);
        if (nodeA.staticBatchID != nodeB.staticBatchID)
            return Order(nodeA.staticBatchID, nodeB.staticBatchID);
        return Order(nodeA.rendererData.staticBatchFirstSubMesh, nodeB.rendererData.staticBatchFirstSubMesh);
    }
    if (coarseDistance && TopByte(a.sortDistance) != TopByte(b.sortDistance))
        return Order(TopByte(a.sortDistance), TopByte(b.sortDistance));
    if (PackedLightmapIndices(nodeA) != PackedLightmapIndices(nodeB))
        return Order(PackedLightmapIndices(nodeA), PackedLightmapIndices(nodeB));
    if (a.materialSortKey != b.materialSortKey)
        return Order(a.materialSortKey, b.materialSortKey);
    if (a.instancingKey != b.instancingKey)
        return Order(b.instancingKey, a.instancingKey);
    return Order(b.sortDistance, a.sortDistance);
}

bool CompareDeferredEntries(const RenderObjectEntry& a, const RenderNode& nodeA, const RenderObjectEntry& b, const RenderNode& nodeB, bool coarseDistance)
{
    return OrderDeferredEntries(a, nodeA, b, nodeB, coarseDistance) < 0;
}

int DeferredShadowMaskMode(bool visibleLightsNeedShadowMask, int maxRenderTargets)
{
    if (!visibleLightsNeedShadowMask)
        return 0;
    return maxRenderTargets <= 4 ? 2 : 1;
}

bool DeferredFirstLightBaked(const ActiveLights& lights)
{
    return lights.hasMainLight && !lights.lights.empty() && lights.lights[0].bakeKind == 1;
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

RenderTexture* CreateGBufferTarget(CameraStackRenderingState& stack, RenderTexture& cameraTarget, int kind, int32_t format, bool linear)
{
    RenderTexture* texture = stack.CreateBuiltinTexture(kind, cameraTarget.GetWidth(), cameraTarget.GetHeight(), 0, format, linear ? 1 : 0, 0, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Deferred GBuffer");
    texture->SetFilterMode(0);
    if (!texture->IsCreated())
        texture->Create();
    return texture;
}

// Targets 0-3 (3 is the camera's own in HDR) and the shadow-mask target 4 in mode 1, bound with
// the camera's depth and cleared; the HDR camera target keeps the camera's own clear, target 4
// starts white.
bool CreateGBuffer(Camera& camera, CameraStackRenderingState& stack, RenderTexture& cameraTarget, bool hdr, int shadowMaskMode, GBuffer& gbuffer)
{
    const bool rgb10a2 = GetGraphicsCaps().IsFormatSupported(kGraphicsFormatRGB10A2, kUsageRender, 0);
    static const int kKinds[5] = {10, 11, 12, 13, 16};
    gbuffer.count = GBufferTargetCount(shadowMaskMode);
    for (int i = 0; i < gbuffer.count; ++i)
    {
        gbuffer.targets[i] = i == 3 && hdr ? &cameraTarget : CreateGBufferTarget(stack, cameraTarget, kKinds[i], GBufferTargetFormat(i, rgb10a2), i >= 2);
        if (gbuffer.targets[i] == nullptr)
            return false;
    }
    RenderSurfaceBase* depth = camera.UsesExplicitTargetBuffers() ? camera.GetTargetDepthBuffer() : cameraTarget.GetDepthSurface();
    const bool clearNothing = camera.GetClearFlags() == 4;
    const uint32_t clearFlags = clearNothing ? kClearColor : kClearAll;
    const uint32_t targetFlags = clearNothing ? 5 : 13;
    if (hdr)
    {
        RenderTexture::SetActive(&cameraTarget);
        camera.Clear(false);
    }
    if (gbuffer.count > 4)
    {
        RenderSurfaceBase* mask[1] = {gbuffer.targets[4]->GetColorSurface()};
        RenderTexture::SetActive(1, mask, depth, gbuffer.targets[4], 0, -1, 0, targetFlags);
        const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
        GetGfxDevice()->Clear(clearFlags, &white, 1.0f, 0);
    }
    // The temporaries 0-3 first, cleared together; then every target in index order.
    RenderSurfaceBase* colors[5];
    int listed = 0;
    for (int i = 0; i < 4; ++i)
        if (gbuffer.targets[i] != &cameraTarget)
            colors[listed++] = gbuffer.targets[i]->GetColorSurface();
    RenderTexture::SetActive(listed, colors, depth, gbuffer.targets[0], 0, -1, 0, targetFlags);
    const ColorRGBAf black(0.0f, 0.0f, 0.0f, 0.0f);
    GetGfxDevice()->Clear(clearFlags, &black, 1.0f, 0);
    if (listed < gbuffer.count)
    {
        for (int i = 0; i < gbuffer.count; ++i)
            colors[i] = gbuffer.targets[i]->GetColorSurface();
        RenderTexture::SetActive(gbuffer.count, colors, depth, gbuffer.targets[0], 0, -1, 0, 1);
    }
    return true;
}

// One camera's deferred render as its jobs see it: the entries in draw order, which of them go
// forward, and what the G-buffer draws read. The sort and classification jobs write it; the main
// thread reads their results only after waiting for them.
struct DeferredLoop
{
    RenderLoopContext* context = nullptr;
    dynamic_array<RenderObjectEntry> entries{kMemTempJobAlloc};
    dynamic_array<uint32_t> order{kMemTempJobAlloc};
    dynamic_array<uint8_t> forwardFlags{kMemTempJobAlloc};
    dynamic_array<RenderObjectEntry>* forwardList = nullptr;
    // The shadow-receiving G-buffer candidates within the shadow distance, and each one's bounds.
    MinMaxAABB receiverBounds;
    std::vector<AABB> receiverBoxes;
    bool forwardReceiversInRange = false;
    uint32_t layerMask = 0;
    LightLayerStencilTable lightLayerStencil;
    bool coarseDistance = false;
    bool firstLightBaked = false;
    int ShadowMaskMode = 0;
    float shadowDistance = 0.0f;
    Vector3f viewAxis;
    LightProbeContext probeContext;
    LightmapSettingsSharedData* lightmapData = nullptr;
    Vector4f lightmapDecode, realtimeLightmapDecode;
    float defaultReflection[kProbeBlendFloats] = {};
    // What every G-buffer job draws with.
    DeferredObjectPassSetup setup;

    ~DeferredLoop()
    {
        if (lightmapData != nullptr)
            lightmapData->Release();
    }
};

void SortDeferredEntriesJob(void* userData)
{
    DeferredLoop& loop = *static_cast<DeferredLoop*>(userData);
    const RenderNodeQueue& queue = *loop.context->nodes;
    // Equal entries keep their list order, so the unstable sort is deterministic.
    std::sort(loop.order.begin(), loop.order.end(), [&](uint32_t a, uint32_t b) {
        const RenderObjectEntry& ea = loop.entries[a];
        const RenderObjectEntry& eb = loop.entries[b];
        const RenderNode& na = queue.nodes[ea.nodeIndex];
        const RenderNode& nb = queue.nodes[eb.nodeIndex];
        const int order = OrderDeferredEntries(ea, na, eb, nb, loop.coarseDistance);
        return order != 0 ? order < 0 : a < b;
    });
}

// Routes each entry: no usable "DEFERRED" subshader, or lighting the G-buffer cannot give it
// right, sends it forward; the others' layers make the light-layer stencil table.
void ClassifyDeferredEntriesJob(void* userData)
{
    DeferredLoop& loop = *static_cast<DeferredLoop*>(userData);
    const RenderNodeQueue& queue = *loop.context->nodes;
    const size_t count = loop.entries.size();
    loop.forwardList->reserve(loop.forwardList->size() + count);
    loop.forwardReceiversInRange = false;
    loop.forwardFlags.resize_initialized(count, 0);
    uint32_t layerSet = 0;
    for (size_t i = 0; i < count; ++i)
    {
        RenderObjectEntry& entry = loop.entries[loop.order[i]];
        const RenderNode& node = queue.nodes[entry.nodeIndex];
        const ShaderLabShader* lab = entry.shader != nullptr ? entry.shader->GetShaderLabShader() : nullptr;
        if (entry.subShaderIndex < 0 && lab != nullptr)
            entry.subShaderIndex = int16_t(lab->activeSubShader);
        const bool receiverInRange =
            (node.rendererData.m_RendererFlags & kRendererReceiveShadows) != 0 && InShadowRange(entry, node, loop.viewAxis, loop.shadowDistance);
        if (receiverInRange)
        {
            loop.receiverBounds.Encapsulate(node.worldBounds.CalculateMin());
            loop.receiverBounds.Encapsulate(node.worldBounds.CalculateMax());
            loop.receiverBoxes.push_back(node.worldBounds);
        }
        const bool noDeferredPass = !HasDeferredPass(SubShaderAt(entry.shader, entry.subShaderIndex));
        const int probeMode = DeferredNodeProbeMode(loop.setup.lighting, node);
        if (noDeferredPass || DeferredEntryGoesForward(node.rendererData.lightmapIndex, probeMode, loop.firstLightBaked, loop.ShadowMaskMode))
        {
            loop.forwardList->push_back(entry);
            loop.forwardFlags[i] = 1;
            loop.forwardReceiversInRange |= receiverInRange;
            continue;
        }
        layerSet |= 1u << (node.layer & 31);
    }
    loop.lightLayerStencil = BuildLightLayerStencilTable(layerSet & loop.layerMask);
}

// One G-buffer draw job: its range of the draw order and its own copy of the shader state, so
// jobs share nothing mutable but the device.
struct DeferredRenderLoopScratch : GfxDeviceAsyncCommand::ArgScratch
{
    DeferredRenderLoopScratch(const DeferredLoop& drawLoop, const ShaderPassContext& global, uint32_t firstIndex, uint32_t endIndex)
        : ArgScratch(kMemTempJobAlloc), loop(drawLoop), context(drawLoop.context), first(firstIndex), end(endIndex)
    {
        context->AddRef();
        passContext.CopyFrom(global);
        passContext.passStencil = false;
    }
    ~DeferredRenderLoopScratch() override { ReleaseContext(); }
    // The device is done with the scratch once its job ran.
    void Complete() override { ReleaseContext(); }
    // Drops the scratch's hold on the render's context; the last holder frees it.
    void ReleaseContext()
    {
        if (context != nullptr)
            context->Release();
        context = nullptr;
    }

    const DeferredLoop& loop;
    RenderLoopContext* context;
    ShaderPassContext passContext;
    uint32_t first;
    uint32_t end;
};

void RenderDeferredGBufferJob(GfxDeviceAsyncCommand::ArgScratch* argScratch, const GfxDeviceAsyncCommand::Arg*)
{
    DeferredRenderLoopScratch& scratch = *static_cast<DeferredRenderLoopScratch*>(argScratch);
    const DeferredLoop& loop = scratch.loop;
    SetLightmapDecodeValues(loop.lightmapDecode, loop.realtimeLightmapDecode, scratch.passContext);
    DrawDeferredObjectPasses(*scratch.device, scratch.passContext, *loop.context->nodes, loop.setup, loop.entries.data(), loop.order.data(),
                             loop.forwardFlags.data(), scratch.first, scratch.end);
    scratch.device->SetUserBackfaceMode(false);
}

// The G-buffer's draws: chunks of the draw order, one job each, run by the device once the
// classification is done.
void RenderDeferredGBuffer(DeferredLoop& loop, GfxDevice& device, const ShaderPassContext& global, const JobFence& classified)
{
    const uint32_t count = uint32_t(loop.entries.size());
    const int jobCount = device.GetRenderJobCount(int(count));
    const int chunk = std::max(DeferredEntriesPerJob(int(count), jobCount), device.GetMinItemsPerRenderJob());
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> scratches(kMemTempJobAlloc);
    uint32_t first = 0;
    do
    {
        const uint32_t end = std::min(count, first + uint32_t(chunk));
        scratches.push_back(REDER_NEW(DeferredRenderLoopScratch, kMemTempJobAlloc)(loop, global, first, end));
        first = end;
    } while (first < count);
    device.ExecuteAsync(int(scratches.size()), RenderDeferredGBufferJob, scratches.data(), nullptr, classified);
    for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
        device.ReleaseAsyncCommandHeader(scratch);
}

// The unit square with its own coordinates as the first texture coordinate.
void DrawScreenQuad(GfxDevice& device, uint32_t channels, float depth)
{
    const float xs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const float ys[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.ImmediateBegin(kPrimitiveQuads, channels);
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
    // The camera's shadow view as the path copied it (null: none).
    const ShadowCullData* shadowView;
    ShadowMapCache* shadowMaps;
    const LightLayerStencilTable& lightLayerStencil;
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
    const DeferredShadowList& shadowList;
    bool shadowMaskTarget;
};

bool SetupDeferredShadows(DeferredLightStage& stage, const ActiveLight& active, int qualityShadows, DeferredShadowRelease& release)
{
    const DeferredShadowTarget target{stage.lightColor, stage.depth, stage.lightTexture};
    return SetupDeferredLightShadows(stage.shadowMaps, stage.results, stage.shadowView, active, stage.receiverBounds, stage.forwardReceiversInRange, qualityShadows, target,
                                     stage.passContext, release, stage.shadowList.Find(active));
}

void RenderDeferredLight(DeferredLightStage& stage, const ActiveLight& active, int qualityShadows)
{
    GfxDevice& device = stage.device;
    ShaderPassContext& passContext = stage.passContext;
    Material& material = stage.material;
    const LightData* light = active.light;
    SetLightKeywords(*light, passContext.keywords);
    SetupDeferredLightShadowMask(*light, stage.shadowMaskTarget, device, passContext);

    Mesh* mesh = nullptr;
    DeferredLightGeometry geometry = ChooseLightGeometryAndMesh(active, mesh);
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
    DeferredLightShadowData(light->shadowStrength, fade, active.bakeKind, shadowData);
    const Vector4f lightShadowData(shadowData[0], shadowData[1], shadowData[2], shadowData[3]);
    passContext.properties.SetVector(GetShaderPropertyID("_LightShadowData"), lightShadowData);
    WriteBuiltinVectorByName(device.GetBuiltinParams(), "_LightShadowData", lightShadowData);
    // The lightmaps' fade terms go to the lights whose direct light they hold.
    const bool baked = active.bakeKind != 0;
    WriteBuiltinVectorByName(device.GetBuiltinParams(), "reder_LightmapFade",
                             Vector4f(fade[0], fade[1], baked ? fade[2] : 0.0f, baked ? fade[3] : 0.0f));

    const uint32_t excluded = LightExcludedLayersStencil(active.cullingMask, stage.lightLayerStencil);
    // The marks come from the stencil-write pass alone: a light shader's own clip would lose some.
    // A volume left unmarked draws with the plain light stencil: the marked one would pass nothing.
    if (geometry.markedVolume)
    {
        Material* marker = Material::GetStencilWriteMaterial();
        geometry.markedVolume = marker != nullptr && MarkLightVolume(device, stage.camera, stage.worldToCamera, *marker, 0, passContext, active, *mesh, excluded);
    }

    const BlendFactors blend = DeferredLightBlend(stage.hdr);
    material.SetFloat(GetShaderPropertyID("_SrcBlend"), float(blend.source));
    material.SetFloat(GetShaderPropertyID("_DstBlend"), float(blend.destination));
    DeviceViewProjectionScope scope(device);
    const int32_t channels = material.SetPass(0, passContext);
    if (channels == -1)
        return;
    SetBlend(device, blend);
    SetLightGeometryState(device, geometry, true);
    const DeferredStencil stencil = DeferredLightStencil(excluded, active.bakeKind, geometry.markedVolume);
    device.SetStencilState(CreateDeferredStencilState(device, stencil), int(stencil.reference));
    DrawLightVolume(device, stage.camera, stage.worldToCamera, active, mesh, uint32_t(channels));
}

// Every lit visible light into the light target, limited by the G-buffer's stencil marks:
// additional lights first, the main light last.
void RenderDeferredLights(DeferredLightStage& stage)
{
    GfxDevice& device = stage.device;
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetUserBackfaceMode(false);
    LoadLightVolumeMeshes();
    const QualitySetting* quality = CurrentQualityLevel();
    const int qualityShadows = quality != nullptr ? quality->shadows : 0;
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
        if (active.light != nullptr && active.bakeKind != 2)
            RenderDeferredLight(stage, active, qualityShadows);
    }
    if (cubemapWasOn)
        stage.passContext.keywords.Enable(cubemap);
    ClearShadowKeywords(stage.passContext.keywords);
    device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
    stage.camera.InvokeCameraEvent(7);
    device.SetWireframe(wireframe);
}

// LDR: the light buffer decoded into the camera target over the camera's clear (colour only: the
// G-buffer's depth and stencil marks serve the forward objects after). The pass keeps the stencil
// off: the G-buffer's marks would fail its own stencil test.
void RenderDeferredFinalPass(Camera& camera, GfxDevice& device, ShaderPassContext& global, Material& material, RenderTexture& cameraTarget,
                             RenderTexture& lightBuffer, RenderSurfaceBase* depth)
{
    RenderSurfaceBase* cameraColor[1] = {cameraTarget.GetColorSurface()};
    RenderTexture::SetActive(1, cameraColor, depth, &cameraTarget, 0, -1, 0, 0);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    global.properties.SetFloat(GetShaderPropertyID("_StencilNonBackground"), 128.0f);
    camera.Clear(true);
    global.properties.SetTexture(GetShaderPropertyID("_LightBuffer"), int32_t(lightBuffer.GetTextureID()), 2, 0);
    camera.InvokeCameraEvent(8);
    material.SetTexture(GetShaderPropertyID("_MainTex"), &lightBuffer);
    {
        DeviceViewProjectionScope scope(device);
        LoadUnitOrthoProjection(device, -1.0f, camera.GetFar());
        device.SetViewMatrix(Matrix4x4f::identity);
        if (const int32_t channels = material.SetPass(1, global); channels != -1)
            DrawScreenQuad(device, uint32_t(channels), camera.GetNear() * 1.001f);
    }
    device.SetWireframe(wireframe);
    camera.InvokeCameraEvent(9);
}

} // namespace

void CleanupDeferredMaterials()
{
    if (Material* material = ObjectCast<Material>(ResolveInstanceID(s_DeferredMaterial)))
        DestroyObject(material);
    s_DeferredMaterial = 0;
}

namespace
{
// The light passes' property names, registered at start-up in this order (the deferred shading
// set, then the legacy lighting set); the handles must outlive the name table.
constexpr const char* kDeferredPropertyNames[] = {
    "_LightPos", "_LightDir", "_LightColor", "_LightTexture0", "_LightBuffer", "_LightAsQuad", "_StencilNonBackground", "_ShadowMapTexture",
    "_CameraDepthTexture", "_CameraNormalsTexture", "_LastCameraDepthTexture", "_LastCameraNormalsTexture", "_CameraReflectionsTexture",
    "_CameraGBufferTexture0", "_CameraGBufferTexture1", "_CameraGBufferTexture2", "_CameraGBufferTexture3", "_CameraGBufferTexture4", "_SrcBlend",
    "_DstBlend", "_LightPos", "_LightDir", "_LightColor", "_LightTexture0", "_LightBuffer", "_LightAsQuad", "_ShadowMapTexture"};
ShaderPropertyName s_DeferredPropertyNames[std::size(kDeferredPropertyNames)];

// The cached light materials go before the object registry (priority 0).
RuntimeInitializeAndCleanup s_DeferredLightingUnit(
    [](void*) {
        for (size_t i = 0; i < std::size(kDeferredPropertyNames); ++i)
            if (s_DeferredPropertyNames[i].index == -1)
                s_DeferredPropertyNames[i].Init(kDeferredPropertyNames[i]);
    },
    [](void*) {
        CleanupDeferredMaterials();
        CleanupLegacyDeferredMaterials();
    },
    1);
} // namespace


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
    const ActiveLights& lights = results.activeLights;

    // Sort, then route, in jobs: entries without a "DEFERRED" pass, and those the lighting cannot
    // light right, go forward.
    DeferredLoop loop;
    loop.context = &context;
    loop.forwardList = &forwardList;
    const size_t forwardListStart = forwardList.size();
    loop.entries.assign(opaque.begin(), opaque.end());
    loop.order.resize_uninitialized(opaque.size());
    for (size_t i = 0; i < opaque.size(); ++i)
        loop.order[i] = uint32_t(i);
    loop.coarseDistance = CameraSortUsesCoarseDistance(context.camera);
    const bool jobs = GetJobQueue() != nullptr;
    JobFence sorted = jobs ? ScheduleJob(SortDeferredEntriesJob, &loop) : JobFence();
    if (!jobs)
        SortDeferredEntriesJob(&loop);

    LightmapSettings* lightmaps = FindLightmapSettings();
    loop.probeContext.Init(lightmaps, FindRenderSettings());
    loop.setup.lighting.hasLightProbes = (loop.probeContext.flags & kContextHasLightProbes) != 0;
    loop.setup.lighting.hasLightProbeTetrahedra = (loop.probeContext.flags & kContextHasProbeData) != 0;
    loop.firstLightBaked = DeferredFirstLightBaked(lights);
    loop.ShadowMaskMode = DeferredShadowMaskMode(lights.directionalMixedSubtractive || lights.localMixedSubtractive, GetGraphicsCaps().maxMRTs);
    const QualitySetting* quality = CurrentQualityLevel();
    loop.shadowDistance = quality != nullptr ? quality->shadowDistance : 0.0f;
    loop.viewAxis = Vector3f(context.worldToCamera.Get(2, 0), context.worldToCamera.Get(2, 1), context.worldToCamera.Get(2, 2));
    std::vector<uint32_t> masks;
    for (const ActiveLight& light : lights.lights)
        masks.push_back(light.cullingMask);
    loop.layerMask = LayersExcludedByAnyLight(masks.data(), int(masks.size()));
    JobFence classified;
    if (jobs)
        ScheduleJobDepends(classified, ClassifyDeferredEntriesJob, &loop, sorted);
    else
        ClassifyDeferredEntriesJob(&loop);

    const Vector4f fade = SetDeferredFadeAndAmbient(*device, context.GetShadowCullData());
    if (!cameraTarget->IsCreated())
        cameraTarget->Create();
    Material* reflectionsMaterial = DeferredReflectionsMaterial();
    global->passStencil = false;
    WriteBuiltinVectorByName(device->GetBuiltinParams(), "reder_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));

    // G-buffer.
    GBuffer gbuffer;
    if (!CreateGBuffer(*camera, *stack, *cameraTarget, hdr, loop.ShadowMaskMode, gbuffer))
    {
        SyncFence(classified);
        SyncFence(sorted);
        global->passStencil = true;
        global->keywords = savedKeywords;
        forwardList.resize_uninitialized(forwardListStart);
        camera->SetupTargetAndViewport();
        return false;
    }
    outputs.depthSource = gbuffer.targets[0];
    device->SetUserBackfaceMode(false);
    device->SetViewMatrix(context.worldToCamera);
    camera->InvokeCameraEvent(4);
    DeferredObjectPassSetup& setup = loop.setup;
    setup.passType = kPassTypeDeferred;
    setup.stencil = CreateGBufferStencilState(*device);
    setup.table = &loop.lightLayerStencil;
    const BuildSettings* build = FindBuildSettings();
    setup.dynamicBatching = build == nullptr || build->enableDynamicBatching;
    setup.probes = &loop.probeContext;
    setup.proxyVolumes = context.sharedScene != nullptr ? &context.sharedScene->proxyVolumes : nullptr;
    setup.shadowMaskMode = loop.ShadowMaskMode;
    if (reflectionsMaterial != nullptr)
        setup.reflections = kDeferredReflectionsBlack;
    else
    {
        // The draws read each node's probes.
        SyncFence(results.reflectionProbeFence);
        setup.reflections = kDeferredReflectionsPerObject;
        setup.scene = context.sharedScene;
        if (context.sharedScene != nullptr)
            FillDefaultReflectionBlock(context.sharedScene->reflectionProbes.defaults, loop.defaultReflection);
        setup.defaultReflection = loop.defaultReflection;
    }
    if (lightmaps != nullptr)
    {
        loop.lightmapData = lightmaps->AcquireSharedData();
        loop.lightmapDecode = lightmaps->GetLightmapDecodeValues();
        loop.realtimeLightmapDecode = lightmaps->GetRealtimeLightmapDecodeValues();
        setup.lightmaps = loop.lightmapData;
    }
    RenderDeferredGBuffer(loop, *device, *global, classified);
    camera->InvokeCameraEvent(5);
    SyncFence(classified);
    SyncFence(sorted);
    if (!loop.receiverBounds.IsEmpty())
    {
        const Vector3f margin(0.01f, 0.01f, 0.01f);
        loop.receiverBounds.m_Min -= margin;
        loop.receiverBounds.m_Max += margin;
    }
    DeferredShadowList shadowList;
    PrepareDeferredShadows(shadowList, results, context.GetShadowCullData(), context.shadowMapCache, loop.receiverBounds, &loop.receiverBoxes);

    RenderSurfaceBase* depth = camera->UsesExplicitTargetBuffers() ? camera->GetTargetDepthBuffer() : cameraTarget->GetDepthSurface();
    // Forward shadow receivers (or, for a depth texture, every forward object) join the G-buffer
    // depth that screen-space shadows and the depth texture read.
    const bool askedForDepth = (camera->GetDepthTextureMode() & kDepthTextureModeDepth) != 0;
    if (GetGraphicsCaps().hasSampleableDepthOfColorRT && (askedForDepth || MainLightHasDirectionalShadows(lights)))
    {
        RenderShadowReceiverDepth(context, cameraTarget, forwardList.data() + forwardListStart, forwardList.size() - forwardListStart,
                                  cameraTarget->GetColorSurface(), depth, askedForDepth);
        if (hdr)
        {
            RenderSurfaceBase* color[1] = {cameraTarget->GetColorSurface()};
            RenderTexture::SetActive(1, color, depth, cameraTarget, 0, -1, 0, 0);
        }
    }

    // Lights into target 3 with the camera's depth.
    static const char* const kGBufferNames[5] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1", "_CameraGBufferTexture2", "_CameraGBufferTexture3",
                                                 "_CameraGBufferTexture4"};
    for (int i = 0; i < gbuffer.count; ++i)
        global->properties.SetTexture(GetShaderPropertyID(kGBufferNames[i]), int32_t(gbuffer.targets[i]->GetTextureID()), 2, 0);
    global->properties.SetTexture(GetShaderPropertyID("_CameraNormalsTexture"), int32_t(gbuffer.targets[2]->GetTextureID()), 2, 0);
    global->properties.SetTexture(GetShaderPropertyID("_LastCameraNormalsTexture"), int32_t(gbuffer.targets[2]->GetTextureID()), 2, 0);
    // Back ends that cannot sample the depth they test against read a copy of it.
    TextureID depthTextureID = cameraTarget->HasDepthTexture() ? cameraTarget->GetSecondaryTextureID() : TextureID(0);
    CreateDeferredDepthTarget(*device, *stack, gbuffer.targets[0]->GetColorSurface(), depth, *gbuffer.targets[0],
                              cameraTarget->GetRenderTextureDesc().depthFormat, outputs.depthSource, depthTextureID, outputs.depthCopied);
    if (depthTextureID != 0)
    {
        global->properties.SetTexture(GetShaderPropertyID("_CameraDepthTexture"), int32_t(depthTextureID), 2, 0);
        global->properties.SetTexture(GetShaderPropertyID("_LastCameraDepthTexture"), int32_t(depthTextureID), 2, 0);
    }
    if (reflectionsMaterial != nullptr)
        if (RenderTexture* reflections = RenderDeferredReflections(context, *global, *reflectionsMaterial, *cameraTarget, depth))
            BlendDeferredReflections(context, *global, *reflectionsMaterial, *reflections, *gbuffer.targets[3], depth, hdr);
    WriteBuiltinVectorByName(device->GetBuiltinParams(), "reder_LightmapFade", fade);
    RenderSurfaceBase* lightColor[1] = {gbuffer.targets[3]->GetColorSurface()};
    RenderTexture::SetActive(1, lightColor, depth, gbuffer.targets[3], 0, -1, 0, 0);
    DeferredLightStage stage{*camera, *device, *global, *material, results, context.GetShadowCullData(), context.shadowMapCache, loop.lightLayerStencil, hdr, context.worldToCamera,
                             lightColor[0], depth, gbuffer.targets[3], loop.receiverBounds, fade, loop.forwardReceiversInRange, shadowList, gbuffer.count > 4};
    RenderDeferredLights(stage);
    global->passStencil = true;
    const ShaderKeyword cubemap = GetOrCreateShaderKeyword("STEREO_CUBEMAP_RENDER_ON");
    const bool cubemapWasOn = global->keywords.IsEnabled(cubemap);
    global->keywords.Disable(cubemap);

    // LDR: decode the light buffer into the camera target over the camera's clear. The pass keeps
    // the stencil off: the G-buffer's marks would fail its own stencil test.
    if (hdr)
    {
        camera->InvokeCameraEvent(8);
        camera->InvokeCameraEvent(9);
    }
    else
    {
        RenderDeferredFinalPass(*camera, *device, *global, *material, *cameraTarget, *gbuffer.targets[3], depth);
    }

    if ((camera->GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        outputs.depthNormals = RenderCombinedDepthNormals(context);

    camera->SetupTargetAndViewport();
    if (camera->GetClearStencilAfterLightingPass())
        device->Clear(kClearStencil, nullptr, 1.0f, 0);
    device->SetViewMatrix(context.worldToCamera);
    device->SetUserBackfaceMode(false);
    SetOddNegativeScale(device->GetBuiltinParams(), false);
    global->keywords = savedKeywords;
    if (cubemapWasOn)
        global->keywords.Enable(cubemap);
    ReleaseDeferredShadows(shadowList);
    return true;
}
