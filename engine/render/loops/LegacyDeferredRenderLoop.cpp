#include "engine/render/loops/LegacyDeferredRenderLoop.h"
#include <algorithm>
#include <cstring>
#include <vector>
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/core/geometry/MinMaxAABB.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/lighting/CameraDepthTextures.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/CombinedDepthNormals.h"
#include "engine/render/loops/DeferredDepthTargets.h"
#include "engine/render/loops/DepthPasses.h"
#include "engine/render/loops/DeferredLightVolumes.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/MotionVectorRenderLoop.h"
#include "engine/render/loops/PerObjectState.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/loops/DeferredObjectPasses.h"
#include "engine/render/loops/DeferredLightShadows.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/probes/ReflectionProbeAssignment.h"
#include "engine/render/probes/ReflectionProbeBlend.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/shadows/ForwardShadows.h"
#include "engine/render/shadows/ShadowMapRendering.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"

bool CompareLegacyDeferredEntries(const RenderObjectEntry& a, const RenderNode& nodeA, const RenderObjectEntry& b, const RenderNode& nodeB,
                                  bool coarseDistance)
{
    if (const int order = OrderDeferredEntries(a, nodeA, b, nodeB, coarseDistance); order != 0)
        return order < 0;
    if (a.sortDistance == b.sortDistance && nodeA.afterProxyVolumeIndex != nodeB.afterProxyVolumeIndex)
        return nodeA.afterProxyVolumeIndex > nodeB.afterProxyVolumeIndex;
    return false;
}

namespace
{
InstanceID s_LegacyMaterial = 0;

// The hidden material of the "m_LegacyDeferred" shader; null without one (or with too few passes).
Material* LegacyLightingMaterial()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    UseDefaultBuiltinShaders(*settings);
    const BuiltinShaderSettings& shaderSettings = settings->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferredLighting);
    return GetBuiltinShaderMaterial(shaderSettings, s_LegacyMaterial, kLegacyDeferredMinimumPasses);
}

struct LegacyState
{
    RenderLoopContext& context;
    Camera& camera;
    GfxDevice& device;
    ShaderPassContext& global;
    CameraStackRenderingState& stack;
    RenderTexture& cameraTarget;
    RenderSurfaceBase* depth;
    bool hdr;
    // Ambient, light probes and occlusion of the scene, for the final pass's objects.
    const LightProbeContext& probes;
    // Which nodes count as probe-lit.
    NodeLightingContext lighting;
};

// Depth render textures can be sampled.
bool CanBindDepthBuffers()
{
    return GetGraphicsCaps().hasNativeDepthTexture;
}

RenderTexture* CreateLegacyTarget(LegacyState& state, int kind, int width, int height, int32_t format, const char* name)
{
    RenderTexture* texture = state.stack.CreateBuiltinTexture(kind, width, height, 0, format, 1, 0, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    if (!texture->IsCreated())
        texture->Create();
    return texture;
}

bool HasPassOfType(const ShaderLabSubShader& subShader, int passType)
{
    for (const ShaderLabPass* pass : subShader.passes)
        if (pass != nullptr && pass->GetPassType() == passType)
            return true;
    return false;
}

// Normals and stencil marks into "Deferred NormalsSpec" with the camera's depth; entries without
// a subshader go forward. The shadow receivers within the shadow distance, drawn here or forward,
// grow receiverBounds.
RenderTexture* RenderLegacyNormalsSpecPass(LegacyState& state, const dynamic_array<RenderObjectEntry>& entries, const LightLayerStencilTable& table,
                                           dynamic_array<RenderObjectEntry>& forwardList, CullResults& results, MinMaxAABB& receiverBounds,
                                           bool& forwardReceiversInRange)
{
    RenderNodeQueue& queue = *state.context.nodes;
    const QualitySetting* quality = CurrentQualityLevel();
    const float shadowDistance = quality != nullptr ? quality->shadowDistance : 0.0f;
    const Vector3f viewAxis(state.context.worldToCamera.Get(2, 0), state.context.worldToCamera.Get(2, 1), state.context.worldToCamera.Get(2, 2));
    forwardList.reserve(forwardList.size() + entries.size() / 16);
    for (const RenderObjectEntry& entry : entries)
    {
        const RenderNode& node = queue.nodes[entry.nodeIndex];
        const ShaderLabSubShader* subShader = EntrySubShader(entry);
        const bool drawn = subShader == nullptr || HasPassOfType(*subShader, kPassTypePrepassBase);
        const bool receiver = (node.rendererData.m_RendererFlags & kRendererReceiveShadows) != 0 && InShadowRange(entry, node, viewAxis, shadowDistance);
        if (drawn && receiver)
        {
            receiverBounds.Encapsulate(node.worldBounds.CalculateMin());
            receiverBounds.Encapsulate(node.worldBounds.CalculateMax());
        }
        if (subShader == nullptr)
        {
            forwardList.push_back(entry);
            forwardReceiversInRange |= receiver;
        }
    }
    SyncFence(results.reflectionProbeFence);
    state.device.SetUserBackfaceMode(false);
    RenderTexture* normals = CreateLegacyTarget(state, 7, state.cameraTarget.GetWidth(), state.cameraTarget.GetHeight(), 0, "Deferred NormalsSpec");
    if (normals == nullptr)
        return nullptr;
    const bool clearNothing = state.camera.GetClearFlags() == 4;
    RenderSurfaceBase* color[1] = {normals->GetColorSurface()};
    RenderTexture::SetActive(1, color, state.depth, normals, 0, -1, 0, clearNothing ? 4 : 12);
    const ColorRGBAf black(0.0f, 0.0f, 0.0f, 0.0f);
    state.device.Clear(clearNothing ? kClearColor : kClearAll, &black, 1.0f, 0);
    state.device.SetViewMatrix(state.context.worldToCamera);
    state.camera.InvokeCameraEvent(4);

    // Nodes of one material may blend other reflection probes: a change breaks the batch.
    float defaults[kProbeBlendFloats] = {};
    const SharedRendererScene* scene = state.context.sharedScene;
    if (scene != nullptr)
        FillDefaultReflectionBlock(scene->reflectionProbes.defaults, defaults);
    DeferredObjectPassSetup setup;
    setup.passType = kPassTypePrepassBase;
    setup.stencil = CreateGBufferStencilState(state.device);
    setup.table = &table;
    setup.lighting = state.lighting;
    setup.reflections = kDeferredReflectionsPerObject;
    setup.scene = scene;
    setup.defaultReflection = defaults;
    DrawDeferredObjectPasses(state.device, state.global, *state.context.nodes, setup, entries.data(), nullptr, nullptr, 0, uint32_t(entries.size()));
    state.camera.InvokeCameraEvent(5);
    return normals;
}

// One light into the light buffer: its constants, shadows and stencil, then its volume or quad.
void RenderLegacyLight(LegacyState& state, Material& material, CullResults& results, const ActiveLight& active, const LightLayerStencilTable& lightLayerStencil,
                       const MinMaxAABB& receiverBounds, bool forwardReceiversInRange, const Vector4f& fadeVector, int qualityShadows,
                       RenderTexture& lightBuffer, const DeferredShadowList& shadows)
{
    GfxDevice& device = state.device;
    const LightData* light = active.light;
    SetLightKeywords(*light, state.global.keywords);
    Mesh* mesh = nullptr;
    DeferredLightGeometry geometry = ChooseLightGeometryAndMesh(active, mesh);
    const float range = light->range > 0.0f ? light->range : 1.0f;
    const Vector3f position = light->localToWorld.GetPosition();
    const Vector3f direction = light->localToWorld.GetAxisZ();
    ShaderPropertySheet& properties = state.global.properties;
    properties.SetFloat(GetShaderPropertyID("_LightAsQuad"), geometry.asQuad ? 1.0f : 0.0f);
    // 0 directional, 1 point, 2 spot, as in the deferred shading shader.
    material.SetFloat(GetShaderPropertyID("_DeferredLightLocal"), light->type == kLightDirectional ? 0.0f : light->type == kLightSpot ? 2.0f : 1.0f);
    properties.SetVector(GetShaderPropertyID("_LightPos"), Vector4f(position.x, position.y, position.z, 1.0f / (range * range)));
    properties.SetVector(GetShaderPropertyID("_LightDir"), Vector4f(direction.x, direction.y, direction.z, 0.0f));
    const ColorRGBAf& color = light->shaderColor;
    properties.SetVector(GetShaderPropertyID("_LightColor"), Vector4f(color.r, color.g, color.b, color.a));
    int worldToLight = -1;
    if (FindBuiltinMatrixParamByName("reder_WorldToLight", &worldToLight))
    {
        device.GetBuiltinParams().matrices[worldToLight] = DeferredWorldToLight(*light);
        device.GetBuiltinParams().dirty = true;
    }
    BindLightCookie(*light, material);
    const DeferredShadowTarget target{lightBuffer.GetColorSurface(), state.depth, &lightBuffer};
    DeferredShadowRelease shadowRelease;
    if (!SetupDeferredLightShadows(state.context.shadowMapCache, results, state.context.GetShadowCullData(), active, receiverBounds, forwardReceiversInRange, qualityShadows, target,
                                   state.global, shadowRelease, shadows.Find(active)))
        ClearShadowKeywords(state.global.keywords);
    // Lights whose direct light is baked leave the shadow fade to the lightmaps.
    const float fade[4] = {fadeVector.x, fadeVector.y, fadeVector.z, fadeVector.w};
    float shadowData[4];
    DeferredLightShadowData(light->shadowStrength, fade, active.bakeKind, shadowData);
    const Vector4f lightShadowData(shadowData[0], shadowData[1], shadowData[2], shadowData[3]);
    properties.SetVector(GetShaderPropertyID("_LightShadowData"), lightShadowData);
    WriteBuiltinVectorByName(device.GetBuiltinParams(), "_LightShadowData", lightShadowData);
    const bool baked = active.bakeKind != 0;
    WriteBuiltinVectorByName(device.GetBuiltinParams(), "reder_LightmapFade",
                             Vector4f(fade[0], fade[1], baked ? fade[2] : 0.0f, baked ? fade[3] : 0.0f));

    const int pass = LegacyLightPass(state.hdr);
    const uint32_t excluded = LightExcludedLayersStencil(active.cullingMask, lightLayerStencil);
    if (geometry.markedVolume)
        geometry.markedVolume = MarkLightVolume(device, state.camera, state.context.worldToCamera, material, pass, state.global, active, *mesh, excluded);
    const DeferredStencil stencil = DeferredLightStencil(excluded, active.bakeKind, geometry.markedVolume);
    DeviceViewProjectionScope scope(device);
    // The pass brings its own blend back after the marking's colour-less one.
    const int32_t channels = material.SetPass(pass, state.global);
    if (channels == -1)
        return;
    device.SetStencilState(CreateDeferredStencilState(device, stencil), int(stencil.reference));
    SetLightGeometryState(device, geometry, false);
    DrawLightVolume(device, state.camera, state.context.worldToCamera, active, mesh, uint32_t(channels));
}

// Every lit light into the light buffer (made at the first light), limited by the normals pass's
// marks; the main light last. Null when no light drew.
RenderTexture* RenderLegacyLights(LegacyState& state, Material& material, CullResults& results, const LightLayerStencilTable& lightLayerStencil,
                                  const MinMaxAABB& receiverBounds, bool forwardReceiversInRange, const Vector4f& fadeVector, TextureID depthTextureID,
                                  RenderTexture* normals, const DeferredShadowList& shadows)
{
    GfxDevice& device = state.device;
    ShaderPropertySheet& globals = state.global.properties;
    // The light shaders read depth and normals only where depth buffers can be bound; the depth
    // takes the normals target's size.
    if (CanBindDepthBuffers())
    {
        const int32_t width = normals != nullptr ? normals->GetWidth() : state.cameraTarget.GetWidth();
        const int32_t height = normals != nullptr ? normals->GetHeight() : state.cameraTarget.GetHeight();
        for (const char* name : {"_CameraDepthTexture", "_LastCameraDepthTexture"})
        {
            ShaderTexturePropertyName property;
            property.name = GetShaderPropertyID(name);
            if (depthTextureID != 0)
                globals.SetTextureByIDWithSize(property, int32_t(depthTextureID), width, height, width > 0 ? 1.0f / float(width) : 0.0f,
                                               height > 0 ? 1.0f / float(height) : 0.0f);
        }
        if (normals != nullptr)
        {
            globals.SetTexture(GetShaderPropertyID("_CameraNormalsTexture"), int32_t(normals->GetTextureID()), 2, 0);
            globals.SetTexture(GetShaderPropertyID("_LastCameraNormalsTexture"), int32_t(normals->GetTextureID()), 2, 0);
        }
    }
    const ActiveLights& lights = results.activeLights;
    const QualitySetting* quality = CurrentQualityLevel();
    const int qualityShadows = quality != nullptr ? quality->shadows : 0;
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetUserBackfaceMode(false);
    device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
    DeviceMatrixScope matrices(device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    state.camera.InvokeCameraEvent(6);
    RenderTexture* lightBuffer = nullptr;
    const ColorRGBAf clear = state.hdr ? ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    const size_t count = lights.lights.size();
    for (size_t n = 0; n < count; ++n)
    {
        const size_t index = lights.hasMainLight ? (n + 1) % count : n;
        const ActiveLight& active = lights.lights[index];
        const LightData* light = active.light;
        // Fully baked lights are in the lightmaps already.
        if (light == nullptr || active.bakeKind == 2)
            continue;
        if (lightBuffer == nullptr)
        {
            const int32_t format = state.hdr ? int32_t(device.GetDefaultHDRRTFormat()) : 0;
            lightBuffer = CreateLegacyTarget(state, 8, state.cameraTarget.GetWidth(), state.cameraTarget.GetHeight(), format, "Light Buffer");
            if (lightBuffer == nullptr)
                break;
            RenderSurfaceBase* color[1] = {lightBuffer->GetColorSurface()};
            RenderTexture::SetActive(1, color, state.depth, lightBuffer, 0, -1, 0, 4);
            device.Clear(kClearColor, &clear, 1.0f, 0);
        }
        RenderLegacyLight(state, material, results, active, lightLayerStencil, receiverBounds, forwardReceiversInRange, fadeVector, qualityShadows,
                          *lightBuffer, shadows);
    }
    ClearShadowKeywords(state.global.keywords);
    WriteBuiltinVectorByName(device.GetBuiltinParams(), "reder_LightmapFade", Vector4f(fadeVector.x, fadeVector.y, 1.0f, 1.0f));
    device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);
    if (lightBuffer == nullptr)
    {
        lightBuffer = CreateLegacyTarget(state, 8, 16, 16, 0, "Fake Light Buffer");
        if (lightBuffer != nullptr)
        {
            RenderTexture::SetActive(lightBuffer);
            device.Clear(kClearColor, &clear, 1.0f, 0);
            // Command buffers of event 7 draw with the camera's depth again.
            RenderSurfaceBase* color[1] = {state.cameraTarget.GetColorSurface()};
            RenderTexture::SetActive(1, color, state.depth, &state.cameraTarget, 0, -1, 0, 0);
        }
    }
    state.camera.InvokeCameraEvent(7);
    device.SetWireframe(wireframe);
    return lightBuffer;
}

// The objects again with their "PREPASSFINAL" passes, reading the light buffer (white in LDR,
// black in HDR, meaning no light, when there is none).
void RenderLegacyFinalPass(LegacyState& state, const dynamic_array<RenderObjectEntry>& entries, RenderTexture* lightBuffer)
{
    state.device.SetUserBackfaceMode(false);
    RenderSurfaceBase* color[1] = {state.cameraTarget.GetColorSurface()};
    RenderTexture::SetActive(1, color, state.depth, &state.cameraTarget, 0, -1, 0, 0);
    state.camera.Clear(false);
    const int lightBufferID = GetShaderPropertyID("_LightBuffer");
    if (lightBuffer != nullptr)
        state.global.properties.SetTexture(lightBufferID, int32_t(lightBuffer->GetTextureID()), 2, 0);
    else if (Texture2D* none = state.hdr ? GetBlackTexture() : GetWhiteTexture())
        state.global.properties.SetTexture(lightBufferID, int32_t(none->GetTextureID()), 2, 0);
    state.device.SetViewMatrix(state.context.worldToCamera);
    state.camera.InvokeCameraEvent(8);
    LightmapSettings* lightmaps = FindLightmapSettings();
    if (lightmaps != nullptr)
        SetLightmapDecodeValues(lightmaps->GetLightmapDecodeValues(), lightmaps->GetRealtimeLightmapDecodeValues(), state.global);
    DeferredObjectPassSetup setup;
    setup.passType = kPassTypePrepassFinal;
    setup.lighting = state.lighting;
    setup.probes = &state.probes;
    setup.proxyVolumes = state.context.sharedScene != nullptr ? &state.context.sharedScene->proxyVolumes : nullptr;
    setup.lightmaps = lightmaps != nullptr ? &lightmaps->GetSharedData() : nullptr;
    DrawDeferredObjectPasses(state.device, state.global, *state.context.nodes, setup, entries.data(), nullptr, nullptr, 0, uint32_t(entries.size()));
    state.camera.InvokeCameraEvent(9);
}
} // namespace

void CleanupLegacyDeferredMaterials()
{
    if (Material* material = ObjectCast<Material>(ResolveInstanceID(s_LegacyMaterial)))
        DestroyObject(material);
    s_LegacyMaterial = 0;
}

bool RenderLegacyDeferredLighting(RenderLoopContext& context, dynamic_array<RenderObjectEntry>& opaque, dynamic_array<RenderObjectEntry>& forwardList,
                                  CullResults& results, DeferredOutputs& outputs)
{
    outputs = DeferredOutputs();
    Camera* camera = context.camera;
    GfxDevice* device = GetGfxDevice();
    CameraStackRenderingState* stack = GetCurrentCameraStackState();
    ShaderPassContext* global = GetGlobalShaderPassContext();
    if (camera == nullptr || device == nullptr || stack == nullptr || global == nullptr || context.nodes == nullptr)
        return false;
    // GL cannot pair a texture colour target with the back buffer's depth.
    RenderTexture* cameraTarget = camera->GetCurrentTargetTexture();
    if (cameraTarget == nullptr)
        return false;
    if (!cameraTarget->IsCreated())
        cameraTarget->Create();
    RenderNodeQueue& queue = *context.nodes;
    const bool coarse = CameraSortUsesCoarseDistance(context.camera);
    std::sort(opaque.begin(), opaque.end(), [&](const RenderObjectEntry& a, const RenderObjectEntry& b) {
        return CompareLegacyDeferredEntries(a, queue.nodes[a.nodeIndex], b, queue.nodes[b.nodeIndex], coarse);
    });
    const ActiveLights& lights = results.activeLights;
    std::vector<uint32_t> masks;
    for (const ActiveLight& light : lights.lights)
        masks.push_back(light.cullingMask);
    const LightLayerStencilTable table = BuildLightLayerStencilTable(LayersExcludedByAnyLight(masks.data(), int(masks.size())));

    const ShaderKeywordSet savedKeywords = global->keywords;
    RenderSurfaceBase* depth = camera->UsesExplicitTargetBuffers() ? camera->GetTargetDepthBuffer() : cameraTarget->GetDepthSurface();
    LightmapSettings* lightmaps = FindLightmapSettings();
    LightProbeContext probes;
    probes.Init(lightmaps, FindRenderSettings());
    NodeLightingContext lighting;
    lighting.hasLightProbes = (probes.flags & kContextHasLightProbes) != 0;
    LegacyState state{context, *camera, *device, *global, *stack, *cameraTarget, depth, stack->flags.hdr, probes, lighting};
    const Vector4f fade = SetDeferredFadeAndAmbient(*device, context.GetShadowCullData());
    WriteBuiltinVectorByName(device->GetBuiltinParams(), "reder_LightmapFade", fade);
    global->passStencil = false;
    MinMaxAABB receiverBounds;
    bool forwardReceiversInRange = false;
    RenderTexture* normals = RenderLegacyNormalsSpecPass(state, opaque, table, forwardList, results, receiverBounds, forwardReceiversInRange);
    outputs.depthSource = normals;
    if (!receiverBounds.IsEmpty())
    {
        const Vector3f grow(0.01f, 0.01f, 0.01f);
        receiverBounds = MinMaxAABB(receiverBounds.m_Min - grow, receiverBounds.m_Max + grow);
    }
    DeferredShadowList shadows;
    PrepareDeferredShadows(shadows, results, context.GetShadowCullData(), context.shadowMapCache, receiverBounds);

    // The depth the lights and later passes read: the camera's, a base-pass depth of its own on
    // OpenGL ES 2.0, or a copy where the bound depth cannot be sampled.
    RenderTexture* depthTexture = normals != nullptr ? normals : cameraTarget;
    RenderSurfaceBase* depthColor = depthTexture->GetColorSurface();
    RenderSurfaceBase* depthSurface = depth;
    TextureID depthTextureID = cameraTarget->HasDepthTexture() ? cameraTarget->GetSecondaryTextureID() : 0;
    const bool basePassDepth = device->GetRenderer() == kGfxRendererOpenGLES20;
    if (basePassDepth)
    {
        if (RenderTexture* basePass = RenderBasePassDepth(context, *stack, cameraTarget->GetWidth(), cameraTarget->GetHeight(), opaque, *global))
        {
            outputs.depthSource = depthTexture = basePass;
            outputs.depthCopied = true;
            depthColor = basePass->GetColorSurface();
            depthSurface = basePass->GetDepthSurface();
            depthTextureID = basePass->GetTextureID();
        }
    }
    const bool depthMode = (camera->GetDepthTextureMode() & kDepthTextureModeDepth) != 0;
    if (CanBindDepthBuffers() && (depthMode || MainLightHasDirectionalShadows(lights)))
        RenderShadowReceiverDepth(context, depthTexture, forwardList.data(), forwardList.size(), depthColor, depthSurface, depthMode);
    if (!basePassDepth)
        CreateDeferredDepthTarget(*device, *stack, depthColor, depthSurface, *depthTexture, cameraTarget->GetRenderTextureDesc().depthFormat,
                                  outputs.depthSource, depthTextureID, outputs.depthCopied);

    RenderTexture* lightBuffer = nullptr;
    if (Material* material = LegacyLightingMaterial())
        lightBuffer = RenderLegacyLights(state, *material, results, table, receiverBounds, forwardReceiversInRange, fade, depthTextureID, normals, shadows);
    global->passStencil = true;
    if (camera->GetClearStencilAfterLightingPass())
    {
        RenderSurfaceBase* color[1] = {cameraTarget->GetColorSurface()};
        RenderTexture::SetActive(1, color, depth, cameraTarget, 0, -1, 0, 0);
        const ColorRGBAf black(0.0f, 0.0f, 0.0f, 0.0f);
        device->Clear(kClearStencil, &black, 1.0f, 0);
    }
    RenderLegacyFinalPass(state, opaque, lightBuffer);
    if ((camera->GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        outputs.depthNormals = RenderCombinedDepthNormals(context);

    camera->SetupTargetAndViewport();
    device->SetViewMatrix(context.worldToCamera);
    device->SetUserBackfaceMode(false);
    global->keywords = savedKeywords;
    ReleaseDeferredShadows(shadows);
    return true;
}
