#include "engine/render/loops/ForwardRenderLoop.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/LightConstants.h"
#include "engine/render/lighting/ShadowCullData.h"
#include "engine/render/loops/DepthPasses.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/PerObjectState.h"
#include "engine/render/loops/SceneCullingKernels.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/shadows/ForwardShadows.h"
#include "engine/render/shadows/ShadowMapRendering.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"

namespace
{
constexpr int kMinimumPassesPerJob = 128;
constexpr uint16_t kNoLightmap = 0xFFFE;

const RenderNode& NodeOf(const RenderLoopContext& context, uint32_t index)
{
    return context.nodes->nodes[index];
}

bool IsLightmapped(const RenderNode& node)
{
    return node.rendererData.lightmapIndex < kNoLightmap;
}

uint32_t NodeLightmapKey(const RenderNode& node)
{
    return (uint32_t(node.rendererData.lightmapIndex) << 16) | node.rendererData.lightmapIndexDynamic;
}

uint32_t DistanceBucket(float sortDistance)
{
    uint32_t bits;
    std::memcpy(&bits, &sortDistance, sizeof(bits));
    return bits >> 24;
}

int32_t ShaderID(const Shader* shader)
{
    return shader != nullptr ? shader->GetInstanceID() : 0;
}

// The light-probe SH an object's record starts from, by its probe mode.
SphericalHarmonicsL2 ProbeSH(int probeMode, const RenderNode& node)
{
    SphericalHarmonicsL2 sh;
    if (probeMode == kNodeLightingNone)
    {
        if (RenderSettings* settings = FindRenderSettings())
            sh = settings->GetAmbientProbeInUse();
    }
    else if (probeMode == kNodeLightingProbes || probeMode == kNodeLightingLightmapAndProbes)
        sh = node.lightProbeSH;
    return sh;
}

// Static-batch grouping shared by both orders; 0 when it does not decide.
int CompareStaticBatch(const RenderObjectEntry& a, const RenderNode& na, const RenderObjectEntry& b, const RenderNode& nb)
{
    const bool batchedA = na.rendererData.staticBatchSubMeshCount != 0;
    const bool batchedB = nb.rendererData.staticBatchSubMeshCount != 0;
    if (batchedA && batchedB)
    {
        if (a.materialSortKey != b.materialSortKey)
            return a.materialSortKey < b.materialSortKey ? -1 : 1;
        if (a.instancingKey != b.instancingKey)
            return int32_t(a.instancingKey) < int32_t(b.instancingKey) ? -1 : 1;
        if (na.rendererData.staticBatchFirstSubMesh != nb.rendererData.staticBatchFirstSubMesh)
            return na.rendererData.staticBatchFirstSubMesh < nb.rendererData.staticBatchFirstSubMesh ? -1 : 1;
        return 0;
    }
    if (batchedA != batchedB)
        return batchedA ? -1 : 1;
    return 0;
}

struct SortJobData
{
    ForwardShaderRenderLoop* loop;
    bool opaque;
    bool coarse;
};

void SortJob(void* userData)
{
    SortJobData* data = static_cast<SortJobData*>(userData);
    ForwardShaderRenderLoop& loop = *data->loop;
    if (data->opaque)
        std::stable_sort(loop.passes.begin(), loop.passes.end(),
                         [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return loop.OpaqueLess(a, b, data->coarse); });
    else
        std::stable_sort(loop.passes.begin(), loop.passes.end(),
                         [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return loop.TransparentLess(a, b, data->coarse); });
    REDER_DELETE(data, kMemTempJobAlloc);
}

// The chunk-start job reads nodes the main thread wrote: their queue is read with acquire ordering.
int32_t ExtraNodeQueue(const RenderNode& node)
{
    return int32_t(__atomic_load_n(&node.callbackKind[1], __ATOMIC_ACQUIRE));
}

void RunExtraNode(const RenderNodeQueue& queue, uint32_t index, ShaderPassContext& properties)
{
    if (RenderNodeExtraDrawCallback draw = GetRenderNodeExtraDrawCallback(queue.nodes[index]))
        draw(queue, index, properties);
}
} // namespace

ForwardShaderRenderLoop::ForwardShaderRenderLoop(RenderLoopContext& loopContext) : context(&loopContext)
{
    context->AddRef();
    lightTextureID = GetShaderPropertyID("_LightTexture0");
    objects.set_memory_label(kMemTempJobAlloc);
    passes.set_memory_label(kMemTempJobAlloc);
}

ForwardShaderRenderLoop::~ForwardShaderRenderLoop()
{
    if (lightmapData != nullptr)
        lightmapData->Release();
    context->Release();
}

bool ForwardShaderRenderLoop::IsPassEnabled(bool softVegetationOn, uint32_t passFlags, int32_t passType, bool lightmapped, bool vertexLit,
                                            bool hasAdditionalLights, const SharedMaterialData* material)
{
    if ((passFlags & 1u) != 0 && !softVegetationOn)
        return false;
    bool accepted = false;
    if (vertexLit)
        accepted = passType == kPassAlways || (passType == kPassVertex && !lightmapped) || (passType == kPassVertexLM && lightmapped);
    else
        accepted = passType == kPassAlways || passType == kPassForwardBase || (passType == kPassForwardAdd && hasAdditionalLights);
    if (!accepted || material == nullptr)
        return accepted;
    const int32_t tag = passType < kShaderPassTypeCount ? g_ShaderPassTypeTags[passType] : 0;
    for (int32_t disabled : material->m_DisabledPassTags)
        if (disabled == tag)
            return false;
    return true;
}

float ForwardShaderRenderLoop::ShadowMaskFade(const RenderNode& node, const Vector3f& cameraPosition) const
{
    // A proxy volume carries the node's probe occlusion itself.
    if (node.GetLightProbeUsage() == kLightProbeUsageProxyVolume && node.lightProbeProxyVolumeIndex != 0xFFFF)
        return 1.0f;
    const float distance = Magnitude(node.worldBounds.GetCenter() - cameraPosition);
    return 1.0f - std::clamp(distance * shadowFadeScale + shadowFadeBias, 0.0f, 1.0f);
}

void ForwardShaderRenderLoop::Prepare(dynamic_array<RenderObjectEntry>& list, CullResults& results, bool opaque)
{
    opaqueLoop = opaque;
    objects = list;
    lightRecordIndex.reserve(list.size());
    lightRecords.reserve(list.size());
    lightBuffer.Clear();
    objectFlags.assign(list.size(), 0);
    softVegetation = QualitySettings::GetSoftVegetation();
    if (const QualitySetting* quality = CurrentQualityLevel())
    {
        shadowProjection = quality->shadowProjection;
        pixelLightCount = quality->pixelLightCount;
        shadowDistance = quality->shadowDistance;
    }
    const bool vertexLitPath = context->renderingPath == 0;
    bool shadowsActive = opaque && context->camera != nullptr && context->camera->AreShadowsEnabled();
    const BuildSettings* build = FindBuildSettings();
    bool additionalShadows = build == nullptr || build->hasLocalLightShadows;
    if (vertexLitPath)
    {
        shadowsActive = additionalShadows = false;
        pixelLightCount = 0;
        shadowDistance = 0.0f;
    }
    SyncFence(results.lightCullingFence);
    SyncFence(results.reflectionProbeFence);
    LightmapSettings* lightmaps = FindLightmapSettings();
    sceneHasLightProbes = lightmaps != nullptr && lightmaps->HasLightProbes();
    // Draw jobs read the frame's lightmap block; the main thread copies before it writes again.
    if (lightmapData == nullptr && context->sharedScene != nullptr && context->sharedScene->lightmapData != nullptr)
    {
        // The snapshot the scene took with its nodes.
        lightmapData = context->sharedScene->lightmapData;
        lightmapData->referenceCount.fetch_add(1, std::memory_order_relaxed);
    }
    else if (lightmaps != nullptr && lightmapData == nullptr)
        lightmapData = lightmaps->AcquireSharedData();
    proxyVolumes = context->sharedScene != nullptr ? &context->sharedScene->proxyVolumes : nullptr;
    const QualitySetting* quality = CurrentQualityLevel();
    const bool shadowMaskFades = lightmapData != nullptr && lightmapData->hasShadowMasks && quality != nullptr && quality->shadowmaskMode == 1;
    shadowFadeScale = 0.0f;
    shadowFadeBias = 1.0f;
    const ShadowCullData* shadowView = context->GetShadowCullData();
    if (shadowMaskFades && shadowView != nullptr)
    {
        Vector4f centerAndType;
        float fadeShadowDistance = 0.0f, fadeDistance = 0.0f;
        GetShadowFadeCenterAndType(*shadowView, centerAndType, fadeShadowDistance, fadeDistance);
        const Vector4f fade = CalculateLightShadowData(shadowView->cameraFar, 1.0f, fadeShadowDistance, fadeDistance);
        shadowFadeScale = fade.z;
        shadowFadeBias = fade.w;
    }
    if (context->sharedScene != nullptr)
        FillDefaultReflectionBlock(context->sharedScene->reflectionProbes.defaults, defaultReflection);

    NodeLightingContext lighting;
    lighting.hasLightProbes = sceneHasLightProbes;
    lighting.hasLightProbeTetrahedra = lightmaps != nullptr && lightmaps->HasLightProbeData();
    // Draw jobs keep pointers into the lights: the shared scene's copy outlives the results. The
    // scene also holds each node's light list, from a job it started when it was made.
    static const PerObjectLightIndices s_NoLightLists;
    const ActiveLights& activeLights = context->sharedScene != nullptr ? context->sharedScene->activeLights : results.activeLights;
    if (context->sharedScene != nullptr)
        SyncFence(context->sharedScene->lightLists.fence);
    const PerObjectLightIndices& lightLists = context->sharedScene != nullptr ? context->sharedScene->lightLists : s_NoLightLists;
    std::vector<LightImportance> candidates;
    const GrabCameraInfo* grabCamera = GetCurrentGrabCamera();
    if (grabCamera != nullptr)
        grabTable.Init(kMemTempJobAlloc);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        RenderObjectEntry& entry = objects[i];
        const RenderNode& node = NodeOf(*context, entry.nodeIndex);
        uint8_t flags = IsLightmapped(node) ? kForwardObjectLightmapped : 0;
        const int probeMode = GetNodeLightingMode(lighting, node, false);
        flags |= uint8_t((probeMode & 7) << kForwardObjectProbeModeShift);
        lightRecordIndex.push_back(-1);

        ShaderLabShader* runtime = entry.shader != nullptr ? entry.shader->GetShaderLabShader() : nullptr;
        if (runtime == nullptr)
            continue;
        int subShader = list[i].subShaderIndex;
        if (subShader == -1)
        {
            const bool hasActive = size_t(runtime->activeSubShader) < runtime->subShaders.size();
            if (!vertexLitPath && hasActive)
                subShader = runtime->activeSubShader;
            else
            {
                subShader = runtime->subShaderPerRenderPath[(flags & kForwardObjectLightmapped) != 0 ? 1 : 0];
                flags |= kForwardObjectVertexLit;
            }
            if (subShader == -1)
                continue;
            list[i].subShaderIndex = int16_t(subShader);
        }
        if (size_t(subShader) >= runtime->subShaders.size())
            continue;
        entry.subShaderIndex = int16_t(subShader);
        const ShaderLabSubShader& sub = *runtime->subShaders[size_t(subShader)];
        if (!vertexLitPath)
        {
            if (sub.forwardBaseOnlyDirectional)
                flags |= kForwardObjectMainLightOnly;
            if (!sub.forwardAdd)
                flags |= kForwardObjectNoAdditionalLights;
        }
        // Without the camera's shadow snapshot nothing limits the receivers.
        const bool insideShadowDistance = shadowView == nullptr || IsInsideShadowDistance(*shadowView, node.worldBounds);
        objectFlags[i] = uint8_t(flags | (insideShadowDistance ? uint32_t(kForwardObjectInsideShadowDistance) : 0u));

        ForwardLightsRequest request;
        request.flags = uint8_t(flags & ~kForwardObjectLightmapped);
        request.pixelLightCount = (flags & kForwardObjectVertexLit) != 0 ? 0 : pixelLightCount;
        request.lightProbeSH = ProbeSH(probeMode, node);
        ForwardLightsObject object;
        object.layer = node.layer;
        object.bounds = node.worldBounds;
        if (shadowMaskFades)
            object.fadeBias = ShadowMaskFade(node, shadowView != nullptr ? shadowView->cameraPosition : Vector3f(0.0f, 0.0f, 0.0f));
        // Probe modes 2-4 count as lightmapped to the light set-up, which then starts from an
        // empty SH: the probes' lighting reaches it as the baked contribution.
        if (probeMode >= 2 && probeMode <= 4)
            object.bakedContribution = node.lightProbeSH;
        else if (probeMode == kNodeLightingExplicitProbeIndex)
        {
            // The property block carries the object's own probe SH and, when given, its occlusion.
            uint32_t layoutHash = 0;
            object.propertySheet = GetNodePropertySheet(node, node.rendererData.staticBatchFirstSubMesh, layoutHash);
            const int32_t occlusionName = int32_t(0x40000000u | uint32_t(GetPerObjectBuiltinIndices().probesOcclusion));
            const int occlusion = object.propertySheet != nullptr ? object.propertySheet->FindVector(occlusionName) : -1;
            object.hasProbesOcclusion = occlusion >= 0;
            if (object.hasProbesOcclusion)
                object.probesOcclusion = object.propertySheet->GetVector(occlusion);
        }
        lightRecordIndex.back() = int32_t(lightRecords.size());
        ForwardLightsBlock& record = lightRecords.emplace_back();
        // The node's lights, best first; nodes past the lists (none built) have none.
        candidates.clear();
        if (entry.nodeIndex + 1 < lightLists.offsets.size())
        {
            const int32_t last = GetObjectLightListStart(lightLists, entry.nodeIndex + 1);
            for (int32_t e = GetObjectLightListStart(lightLists, entry.nodeIndex); e < last; ++e)
                candidates.push_back(LightImportance{uint32_t(lightLists.entries[size_t(e)].lightIndex), lightLists.entries[size_t(e)].key});
        }
        BuildForwardLightsBlock(candidates, activeLights, request, object, false, lightBuffer, record);

        if (shadowsActive && (node.rendererData.m_RendererFlags & kRendererReceiveShadows) != 0 && insideShadowDistance)
        {
            if (record.mainLight != nullptr && record.mainLight->light != nullptr && record.mainLight->light->HasShadows())
            {
                if (mainShadowedLight == nullptr)
                {
                    mainShadowedLight = record.mainLight;
                    mainShadow.light = record.mainLight;
                }
                if (record.mainLight == mainShadowedLight)
                {
                    mainShadow.receiverBounds.Encapsulate(node.worldBounds.GetCenter() - node.worldBounds.GetExtent());
                    mainShadow.receiverBounds.Encapsulate(node.worldBounds.GetCenter() + node.worldBounds.GetExtent());
                    mainShadow.receiverBoxes.push_back(node.worldBounds);
                }
                else
                    AddShadowReceiverBounds(node.worldBounds, *record.mainLight, shadowDistance);
            }
            if (additionalShadows && sub.forwardAddShadows)
                for (int l = 0; l < record.addLightCount; ++l)
                {
                    const ActiveLight* light = record.Light(l);
                    if (light != mainShadowedLight && light->light != nullptr && light->light->HasShadows() && light->castsShadows)
                        AddShadowReceiverBounds(node.worldBounds, *light, shadowDistance);
                }
        }

        const SharedMaterialData* material = node.materials != nullptr ? node.materials[entry.materialSlot >> 1].sharedData : nullptr;
        const bool lightmapped = (flags & kForwardObjectLightmapped) != 0;
        const bool vertexLit = (flags & kForwardObjectVertexLit) != 0;
        const bool additional = record.addLightCount > 0;
        int enabled = 0;
        for (size_t p = 0; p < sub.passes.size() && enabled < 2; ++p)
        {
            const ShaderLabPass& pass = *sub.passes[p];
            if (IsPassEnabled(softVegetation, uint32_t(pass.flags), pass.GetPassType(), lightmapped, vertexLit, additional, material))
                ++enabled;
        }
        bool first = true;
        for (size_t p = 0; p < sub.passes.size() && p <= kForwardPassIndexMask; ++p)
        {
            ShaderLabPass* pass = sub.passes[p];
            if (!IsPassEnabled(softVegetation, uint32_t(pass->flags), pass->GetPassType(), lightmapped, vertexLit, additional, material))
                continue;
            uint32_t passFlags = uint32_t(p) | (uint32_t(pass->GetPassType()) << kForwardPassTypeShift);
            if (first)
                passFlags |= kForwardPassFirst;
            if (enabled >= 2)
                passFlags |= kForwardPassMulti;
            // A grab whose target cannot be set up grabs at its draw instead.
            if (pass->GetKind() == kShaderLabPassGrab && grabCamera != nullptr && PrepareGrabTexture(grabTable, pass->grabTexture, *grabCamera))
            {
                passFlags |= kForwardPassGrab;
                loopFlags |= kForwardLoopGrabPass;
            }
            first = false;
            passes.push_back(ForwardPassEntry{pass, int32_t(i), passFlags});
        }
    }
}

void ForwardShaderRenderLoop::AddShadowReceiverBounds(const AABB& bounds, const ActiveLight& light, float distance)
{
    for (ShadowedLightRecord& record : additionalShadows)
    {
        if (record.light == &light)
        {
            record.receiverBounds.Encapsulate(bounds.GetCenter() - bounds.GetExtent());
            record.receiverBounds.Encapsulate(bounds.GetCenter() + bounds.GetExtent());
            record.receiverBoxes.push_back(bounds);
            return;
        }
    }
    if (light.type != kLightDirectional && light.light != nullptr)
    {
        const Vector3f position = light.light->GetPosition();
        const Matrix4x4f& view = context->worldToCamera;
        const float viewZ = view.Get(2, 0) * position.x + view.Get(2, 1) * position.y + view.Get(2, 2) * position.z + view.Get(2, 3);
        if (-viewZ - light.light->GetRangeOrArea() > distance)
            return;
    }
    ShadowedLightRecord& record = additionalShadows.emplace_back();
    record.light = &light;
    record.receiverBounds.Encapsulate(bounds.GetCenter() - bounds.GetExtent());
    record.receiverBounds.Encapsulate(bounds.GetCenter() + bounds.GetExtent());
    record.receiverBoxes.push_back(bounds);
}

// The order both sorts share once queue and distance have spoken: first passes, static batches,
// distance buckets, lightmaps, shader, material; negative when a goes first, 0 when equal.
int ForwardShaderRenderLoop::CompareDrawState(const ForwardPassEntry& pa, const ForwardPassEntry& pb, bool coarse) const
{
    const RenderObjectEntry& a = objects[size_t(pa.objectIndex)];
    const RenderObjectEntry& b = objects[size_t(pb.objectIndex)];
    const bool firstA = (pa.flags & kForwardPassFirst) != 0, firstB = (pb.flags & kForwardPassFirst) != 0;
    if (firstA != firstB)
        return firstA ? -1 : 1;
    const RenderNode& na = NodeOf(*context, a.nodeIndex);
    const RenderNode& nb = NodeOf(*context, b.nodeIndex);
    if (const int batch = CompareStaticBatch(a, na, b, nb); batch != 0)
        return batch;
    if (coarse && DistanceBucket(a.sortDistance) != DistanceBucket(b.sortDistance))
        return DistanceBucket(a.sortDistance) < DistanceBucket(b.sortDistance) ? -1 : 1;
    if (NodeLightmapKey(na) != NodeLightmapKey(nb))
        return NodeLightmapKey(na) < NodeLightmapKey(nb) ? -1 : 1;
    if (ShaderID(a.shader) != ShaderID(b.shader))
        return ShaderID(a.shader) < ShaderID(b.shader) ? -1 : 1;
    if (a.materialSortKey != b.materialSortKey)
        return a.materialSortKey < b.materialSortKey ? -1 : 1;
    return 0;
}

bool ForwardShaderRenderLoop::OpaqueLess(const ForwardPassEntry& pa, const ForwardPassEntry& pb, bool coarse) const
{
    const RenderObjectEntry& a = objects[size_t(pa.objectIndex)];
    const RenderObjectEntry& b = objects[size_t(pb.objectIndex)];
    if (a.layeringKey != b.layeringKey)
        return a.layeringKey < b.layeringKey;
    if (a.renderQueue != b.renderQueue)
        return a.renderQueue < b.renderQueue;
    if (const int state = CompareDrawState(pa, pb, coarse); state != 0)
        return state < 0;
    if (pa.GetPassIndex() != pb.GetPassIndex())
        return pa.GetPassIndex() < pb.GetPassIndex();
    if (a.instancingKey != b.instancingKey)
        return a.instancingKey > b.instancingKey;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    return NodeOf(*context, a.nodeIndex).afterProxyVolumeIndex > NodeOf(*context, b.nodeIndex).afterProxyVolumeIndex;
}

bool ForwardShaderRenderLoop::TransparentLess(const ForwardPassEntry& pa, const ForwardPassEntry& pb, bool coarse) const
{
    const RenderObjectEntry& a = objects[size_t(pa.objectIndex)];
    const RenderObjectEntry& b = objects[size_t(pb.objectIndex)];
    if (a.layeringKey != b.layeringKey)
        return a.layeringKey < b.layeringKey;
    if (a.renderQueue != b.renderQueue)
        return a.renderQueue < b.renderQueue;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance < b.sortDistance;
    const bool groupedA = (a.sortingGroup >> 12) != kNoSortingGroupIndex, groupedB = (b.sortingGroup >> 12) != kNoSortingGroupIndex;
    if ((groupedA || groupedB) && a.sortingGroup != b.sortingGroup)
        return a.sortingGroup < b.sortingGroup;
    // Canvas batches at one distance keep their emission order through the node's tie-break.
    const uint16_t tieA = NodeOf(*context, a.nodeIndex).afterProxyVolumeIndex, tieB = NodeOf(*context, b.nodeIndex).afterProxyVolumeIndex;
    if (tieA != tieB)
        return tieA < tieB;
    if (a.nodeIndex == b.nodeIndex && a.materialSortKey != b.materialSortKey && a.materialSlot != b.materialSlot)
        return a.materialSlot < b.materialSlot;
    if (const int state = CompareDrawState(pa, pb, coarse); state != 0)
        return state < 0;
    return pa.GetPassIndex() < pb.GetPassIndex();
}

JobFence ForwardShaderRenderLoop::ScheduleSort(bool opaque, bool coarseDistance)
{
    SortJobData* data = REDER_NEW(SortJobData, kMemTempJobAlloc)(SortJobData{this, opaque, coarseDistance});
    // Without a job queue (tools, some tests), or for fewer passes than one draw job takes, the
    // sort runs here: waking a worker would cost more than the sort.
    if (GetJobQueue() == nullptr || passes.size() < size_t(kMinimumPassesPerJob))
    {
        SortJob(data);
        return JobFence();
    }
    return ScheduleJob(SortJob, data);
}

const ActiveLight* ForwardShaderRenderLoop::PrepareShadows(const ActiveLight* mainLight, CullResults& results)
{
    ShadowMapCache* cache = context->shadowMapCache;
    auto lookUp = [&](ShadowedLightRecord& record) {
        record.cached = cache != nullptr && record.light != nullptr && record.light->light != nullptr ? cache->Find(record.light->light->instanceID) : nullptr;
        if (record.cached != nullptr)
        {
            record.shadowMap = record.cached->shadowMap;
            record.worldToShadow = record.cached->worldToShadow[0];
            return true;
        }
        // A miss starts the light's map now; it is rendered before the draws and kept in the cache.
        if (cache != nullptr && record.light != nullptr)
        {
            record.prepared = std::make_unique<PreparedShadowMap>();
            MinMaxAABB receivers = record.receiverBounds;
            receivers.m_Min -= Vector3f(0.01f, 0.01f, 0.01f);
            receivers.m_Max += Vector3f(0.01f, 0.01f, 0.01f);
            if (!PrepareLightShadowMap(results, context->GetShadowCullData(), *record.light, receivers, *record.prepared, &record.receiverBoxes))
                record.prepared.reset();
        }
        return record.prepared != nullptr;
    };
    if (mainLight != nullptr && !lookUp(mainShadow))
        mainLight = nullptr;
    for (ShadowedLightRecord& record : additionalShadows)
        if (record.light != mainShadow.light)
            lookUp(record);
    return mainLight;
}

void ForwardShaderRenderLoop::RenderShadowMaps(uint32_t extraFlags)
{
    if (SoftShadowsAllowed(CurrentShadowQualitySettings()))
        loopFlags |= kForwardLoopSoftShadows;
    ShaderPassContext* global = GetGlobalShaderPassContext();
    if (global != nullptr)
        ClearShadowKeywords(global->keywords);
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && context->hasShadowCullData)
    {
        Vector4f centerAndType;
        float shadowDistance = 0.0f, fadeDistance = 0.0f;
        GetShadowFadeCenterAndType(context->shadowCullData, centerAndType, shadowDistance, fadeDistance);
        WriteBuiltinVectorByName(device->GetBuiltinParams(), "reder_ShadowFadeCenterAndType", centerAndType);
    }
    const auto involved = [](const ShadowedLightRecord& record) { return record.cached != nullptr || record.prepared != nullptr; };
    bool anyShadows = involved(mainShadow);
    RenderLightShadow(mainShadow);
    for (ShadowedLightRecord& record : additionalShadows)
        if (record.light != mainShadow.light)
        {
            anyShadows = anyShadows || involved(record);
            RenderLightShadow(record);
        }
    // Shadow maps leave their own target, matrices, constants and keywords behind: the camera's come
    // back, and receivers set their light's shadow keywords per draw.
    if (anyShadows && global != nullptr)
    {
        if (context->camera != nullptr)
            context->camera->SetupRender(*global, context->GetRenderMatrices(), extraFlags | kRenderFlagSetRenderTarget);
        ClearShadowKeywords(global->keywords);
    }
}

void ForwardShaderRenderLoop::RenderLightShadow(ShadowedLightRecord& record)
{
    ShadowMapCache* cache = context->shadowMapCache;
    ShaderPassContext* global = GetGlobalShaderPassContext();
    if (record.prepared == nullptr || cache == nullptr || global == nullptr || record.light == nullptr || record.light->light == nullptr)
        return;
    record.cached = RenderForwardShadowMap(*cache, *record.light, *record.prepared, *global);
    if (record.cached != nullptr)
    {
        record.shadowMap = record.cached->shadowMap;
        record.worldToShadow = record.cached->worldToShadow[0];
    }
    record.prepared.reset();
}

void SplitForwardPasses(int passCount, int jobCount, int minimumPerJob, bool grabPass, dynamic_array<ForwardShaderRenderLoopScratch>& chunks)
{
    chunks.clear();
    const int jobs = grabPass ? 1 : std::max(jobCount, 1);
    const int chunk = grabPass ? std::max(passCount, 1) : std::max(passCount / jobs + 1, minimumPerJob);
    int start = 0;
    do
    {
        ForwardShaderRenderLoopScratch& scratch = chunks.emplace_back();
        scratch.begin = start;
        scratch.end = std::min(passCount, start + chunk);
        start = scratch.end;
    } while (start < passCount);
    chunks.back().last = true;
}

void ForwardShaderRenderLoop::BuildChunks(int jobCount, int minimumPerJob, bool opaque, dynamic_array<ForwardShaderRenderLoopScratch>& chunks) const
{
    SplitForwardPasses(int(passes.size()), jobCount, minimumPerJob, (loopFlags & kForwardLoopGrabPass) != 0, chunks);
    const QualitySetting* quality = CurrentQualityLevel();
    for (ForwardShaderRenderLoopScratch& scratch : chunks)
    {
        scratch.callbackStart = int32_t(context->nodes->preparedCount);
        scratch.queueReached = opaque ? 0 : kOpaqueQueueLimit + 1;
        scratch.finalQueue = opaque ? kOpaqueQueueLimit + 1 : 5000;
        scratch.shadowmask = quality == nullptr || quality->shadowmaskMode == 0;
    }
}

void ForwardShaderRenderLoop::ComputeChunkCallbackStarts(dynamic_array<ForwardShaderRenderLoopScratch>& chunks) const
{
    const RenderNodeQueue& queue = *context->nodes;
    const int32_t end = int32_t(queue.preparedCount + queue.extraCount);
    int32_t cursor = int32_t(queue.preparedCount);
    int32_t current = chunks.empty() ? 0 : chunks[0].queueReached;
    size_t chunk = 0;
    for (int32_t p = 0; p < int32_t(passes.size()); ++p)
    {
        if (chunk < chunks.size() && chunks[chunk].begin == p)
        {
            chunks[chunk].callbackStart = cursor;
            chunks[chunk].queueReached = current;
            ++chunk;
        }
        const int32_t objectQueue = objects[size_t(passes[size_t(p)].objectIndex)].renderQueue;
        if (objectQueue > current)
        {
            while (cursor < end && ExtraNodeQueue(queue.nodes[size_t(cursor)]) <= objectQueue)
                ++cursor;
            current = objectQueue;
        }
    }
}

const ForwardLightsBlock* ForwardShaderRenderLoop::GetLightRecord(int objectIndex) const
{
    const int32_t index = lightRecordIndex[size_t(objectIndex)];
    return index >= 0 ? &lightRecords[size_t(index)] : nullptr;
}

namespace
{
// Two light records light an object alike: same lights, counts and occlusions within 1e-6.
bool SameLightRecord(const ForwardLightsBlock* a, const ForwardLightsBlock* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    if (a->mainLight != b->mainLight || a->addLightCount != b->addLightCount || a->vertexLightCount != b->vertexLightCount ||
        !std::equal(a->Lights(), a->Lights() + a->LightCount(), b->Lights()) || std::memcmp(a->sh, b->sh, sizeof(a->sh)) != 0)
        return false;
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-6f; };
    if (!near(a->mainLightOcclusion, b->mainLightOcclusion) || !near(a->lastAddLightFade, b->lastAddLightFade) ||
        !near(a->lastVertexLightFade, b->lastVertexLightFade))
        return false;
    for (int i = 0; i < a->LightCount(); ++i)
        if (!near(a->Occlusion(i), b->Occlusion(i)))
            return false;
    return true;
}

enum ForwardObjectStateBits : uint32_t
{
    kObjectStateSubShaderMask = 0x7FFF,
    kObjectStateMirrored = 1u << 15,
    kObjectStateLODFade = 1u << 16,
    kObjectStateReceivesShadows = 1u << 17,
};

// What must match between consecutive draws for the per-object apply step to be skipped.
struct ForwardObjectState
{
    const SharedMaterialData* material = nullptr;
    const Shader* shader = nullptr;
    const ShaderLabPass* pass = nullptr;
    uint32_t word = 0;
    uint16_t lightmapIndex = 0xFFFF;
    uint16_t lightmapIndexDynamic = 0xFFFF;
    const ForwardLightsBlock* lights = nullptr;

    bool SameAs(const ForwardObjectState& o) const
    {
        return material == o.material && shader == o.shader && pass == o.pass && word == o.word && lightmapIndex == o.lightmapIndex &&
               lightmapIndexDynamic == o.lightmapIndexDynamic && SameLightRecord(lights, o.lights);
    }
};
} // namespace

namespace
{
constexpr int kShadowmaskKeyword = 15;
constexpr int kVertexLightKeyword = 21;

// A texture by instance ID into the job's property sheet; a texture that no longer exists binds
// nothing (0).
void BindTextureByInstanceID(ShaderPropertySheet& properties, int32_t propertyID, int32_t instanceID)
{
    Texture* texture = instanceID != 0 ? ObjectCast<Texture>(FindObjectThreadSafe(instanceID, false)) : nullptr;
    properties.SetTexture(propertyID, texture != nullptr ? int32_t(texture->GetTextureID()) : 0, texture != nullptr ? texture->GetDimension() : kTexDim2D,
                          0);
}

// A light state's constants into the device block, its keywords and light texture into the job's
// pass context.
void ApplyLightState(const LightPassState& state, BuiltinShaderParamValues& builtins, ShaderPassContext& passContext, int32_t lightTextureID)
{
    ApplyLightPassState(state, builtins);
    passContext.keywords.words[0] = (passContext.keywords.words[0] & ~uint64_t(kLightKeywordMask)) | state.keywords;
    const auto texture = state.textures.find("_LightTexture0");
    if (texture != state.textures.end())
        BindTextureByInstanceID(passContext.properties, lightTextureID, texture->second);
}

// Lights of a pass other than the lit ones: no colour, no position, no light keywords.
void ClearLightConstants(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords)
{
    WriteBuiltinVectorByName(builtins, "_LightColor0", Vector4f(0, 0, 0, 0));
    WriteBuiltinVectorByName(builtins, "_WorldSpaceLightPos0", Vector4f(0, 0, 0, 0));
    builtins.dirty = true;
    keywords.words[0] &= ~uint64_t(kLightKeywordMask);
    keywords.Disable(kVertexLightKeyword);
}

struct SavedScissor
{
    bool enabled = false;
    RectInt rect;
};

} // namespace

const ShadowedLightRecord* ForwardShaderRenderLoop::FindShadowRecord(const ActiveLight* light) const
{
    if (light == nullptr)
        return nullptr;
    if (mainShadow.light == light && mainShadow.cached != nullptr)
        return &mainShadow;
    for (const ShadowedLightRecord& record : additionalShadows)
        if (record.light == light && record.cached != nullptr)
            return &record;
    return nullptr;
}

// The receiver constants and keywords of a shadowed light's cached map, or no shadow keywords at all.
void ForwardShaderRenderLoop::SetupReceiverShadows(const ActiveLight* light, bool receives, BuiltinShaderParamValues& builtins,
                                                   ShaderPassContext& passContext) const
{
    ClearShadowKeywords(passContext.keywords);
    if (!receives || light == nullptr || light->light == nullptr || !light->light->HasShadows())
        return;
    if (const ShadowedLightRecord* record = FindShadowRecord(light))
        ApplyCachedShadowMap(*record->cached, *light, builtins, passContext, (loopFlags & kForwardLoopSoftShadows) != 0);
}

// The node's probe blend from the shared scene's assignments, or the sky's block.
void ForwardShaderRenderLoop::GetNodeReflectionProbes(const RenderNode& node, uint32_t nodeIndex, ReflectionProbeRecord& record) const
{
    static_assert(sizeof(record) == kProbeBlendFloats * sizeof(float), "the record is the blend block");
    float block[kProbeBlendFloats];
    const SharedRendererScene* scene = context->sharedScene;
    if (scene != nullptr)
        GetNodeReflectionData(defaultReflection, scene->reflectionProbes, scene->reflectionProbeAssignments, node, nodeIndex, block);
    else
        std::memcpy(block, defaultReflection, sizeof(block));
    std::memcpy(&record, block, sizeof(record));
}

// The light's shadow-mask channel and the node's baked shadow mask; without a light or lightmap
// data, no shadow mask.
void ForwardShaderRenderLoop::SetupShadowMask(const ForwardShaderRenderLoopScratch& chunk, const LightData* light, const RenderNode& node,
                                              BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords) const
{
    if (light == nullptr || lightmapData == nullptr)
    {
        keywords.Disable(kShadowmaskKeyword);
        return;
    }
    const LightmapIndices indices{node.rendererData.lightmapIndex, node.rendererData.lightmapIndexDynamic};
    SetupShadowMaskForDraw(chunk.shadowmask, *light, false, *lightmapData, indices, builtins, keywords);
}

// The node's lightmaps and their keywords; a scene without lightmap data switches them off.
void ForwardShaderRenderLoop::BindNodeLightmaps(const RenderNode& node, BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords) const
{
    static const LightmapSettingsSharedData s_NoLightmaps;
    const LightmapIndices indices{node.rendererData.lightmapIndex, node.rendererData.lightmapIndexDynamic};
    BindLightmaps(lightmapData != nullptr ? *lightmapData : s_NoLightmaps, indices, builtins, keywords, false);
}

void ForwardShaderRenderLoop::DrawChunk(const ForwardShaderRenderLoopScratch& chunk) const
{
    ShaderPassContext passContext;
    if (ShaderPassContext* global = GetGlobalShaderPassContext())
        passContext.CopyFrom(*global);
    DrawChunk(chunk, GetGfxDevice(), passContext);
}

void ForwardShaderRenderLoop::DrawChunk(const ForwardShaderRenderLoopScratch& chunk, GfxDevice* device, ShaderPassContext& passContext) const
{
    RenderNodeQueue& queue = *context->nodes;
    const int32_t end = int32_t(queue.preparedCount + queue.extraCount);
    int32_t cursor = chunk.callbackStart;
    int32_t reached = chunk.queueReached;
    while (cursor < end && ExtraNodeQueue(queue.nodes[size_t(cursor)]) < reached)
        ++cursor;
    if (device == nullptr)
    {
        // Without a device only the extra nodes run, each once at its queue.
        for (int32_t p = chunk.begin; p < chunk.end; ++p)
        {
            const int32_t objectQueue = objects[size_t(passes[size_t(p)].objectIndex)].renderQueue;
            if (objectQueue <= reached)
                continue;
            while (cursor < end && ExtraNodeQueue(queue.nodes[size_t(cursor)]) <= objectQueue)
                RunExtraNode(queue, uint32_t(cursor++), passContext);
            reached = objectQueue;
        }
        if (chunk.last)
            while (cursor < end && ExtraNodeQueue(queue.nodes[size_t(cursor)]) < chunk.finalQueue)
                RunExtraNode(queue, uint32_t(cursor++), passContext);
        return;
    }

    SavedScissor scissor;
    scissor.enabled = device->IsScissorEnabled();
    if (scissor.enabled)
        scissor.rect = device->GetScissorRect();
    const DrawJobState jobState{device, &passContext};
    DrawBatcher batcher(jobState, queue, (loopFlags & kForwardLoopDynamicBatching) != 0, (loopFlags & kForwardLoopInstancing) != 0, false);
    PerObjectState perObject(batcher);
    LODFadeTracker lodFade;
    lodFade.Init(batcher);
    ProbeVolumeTracker probeVolumes;
    if (sceneHasLightProbes)
        probeVolumes.Init(batcher, LightProbeProxyVolumeRecord());
    ReflectionProbeTracker reflectionProbes;
    reflectionProbes.Init(batcher);
    BuiltinShaderParamValues& builtins = device->GetBuiltinParams();
    bool mirrored = false;
    bool havePrevious = false;
    bool previousWasAdd = false;
    ForwardObjectState previous;

    for (int32_t p = chunk.begin; p < chunk.end; ++p)
    {
        const ForwardPassEntry& pass = passes[size_t(p)];
        const RenderObjectEntry& object = objects[size_t(pass.objectIndex)];
        if (object.renderQueue > reached)
        {
            batcher.Flush();
            while (cursor < end && ExtraNodeQueue(queue.nodes[size_t(cursor)]) <= object.renderQueue)
            {
                // An extra node draws with no object's instancing or lights left behind.
                SetInstancingKeywords(passContext.keywords.words[0], 0);
                ClearLightConstants(builtins, passContext.keywords);
                perObject.ForgetMainLightColor();
                RunExtraNode(queue, uint32_t(cursor++), passContext);
            }
            // An extra node may have drawn with its own state.
            havePrevious = false;
            reached = object.renderQueue;
        }
        const RenderNode& node = queue.nodes[object.nodeIndex];
        const SharedMaterialData* material = node.materials != nullptr ? node.materials[object.materialSlot >> 1].sharedData : nullptr;
        if (material == nullptr || node.drawCallback == nullptr)
            continue;
        const int32_t passType = pass.GetPassType();
        const ForwardLightsBlock* lights = GetLightRecord(pass.objectIndex);

        ForwardObjectState state;
        state.material = material;
        state.shader = object.shader;
        state.pass = pass.pass;
        state.word = uint32_t(object.subShaderIndex) & kObjectStateSubShaderMask;
        if ((node.transformType & kTransformTypeOddNegativeScale) != 0)
            state.word |= kObjectStateMirrored;
        if (node.lodFade > 0.0f)
            state.word |= kObjectStateLODFade;
        if ((loopFlags & kForwardLoopShadows) != 0 && (node.rendererData.m_RendererFlags & kRendererReceiveShadows) != 0 &&
            (objectFlags[size_t(pass.objectIndex)] & kForwardObjectInsideShadowDistance) != 0)
            state.word |= kObjectStateReceivesShadows;
        state.lightmapIndex = node.rendererData.lightmapIndex;
        state.lightmapIndexDynamic = node.rendererData.lightmapIndexDynamic;
        state.lights = lights;

        // Nodes of one material may blend other probes: a change of probes breaks the batch.
        ReflectionProbeRecord probes;
        GetNodeReflectionProbes(node, object.nodeIndex, probes);
        const bool isAdd = passType == kPassForwardAdd;
        const bool skipApply = havePrevious && !isAdd && !previousWasAdd && state.SameAs(previous) && reflectionProbes.IsCurrent(probes) &&
                               batcher.HasSameNodeProperties(object.nodeIndex, uint32_t(object.subMeshIndex));
        previous = state;
        havePrevious = true;
        previousWasAdd = isAdd;
        if (skipApply)
        {
            batcher.Add(object.nodeIndex, uint32_t(object.subMeshIndex));
            continue;
        }

        batcher.Flush();
        SetLODFadeKeyword(passContext.keywords, (state.word & kObjectStateLODFade) != 0);
        // Mirrored transforms turn the winding around; only changes reach the device.
        const bool nodeMirrored = (state.word & kObjectStateMirrored) != 0;
        if (nodeMirrored != mirrored)
        {
            device->SetUserBackfaceMode(nodeMirrored);
            mirrored = nodeMirrored;
        }
        perObject.SetLightmapScaleOffsets(node);
        if (passType == kPassVertexLM)
            perObject.SetLightmapMatrix(node);
        lodFade.Set(node.lodFade);
        if (passType == kPassForwardBase && lights != nullptr)
        {
            perObject.SetSH(lights->sh);
            const bool hasMain = lights->mainLight != nullptr && lights->mainLight->light != nullptr;
            perObject.SetMainLightColor(hasMain, hasMain ? lights->mainLight->light->shaderColor : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f),
                                        lights->mainLightOcclusion);
        }
        else
            perObject.SetDefaultSH();
        const int probeMode = (objectFlags[size_t(pass.objectIndex)] >> kForwardObjectProbeModeShift) & 7;
        if (sceneHasLightProbes)
            probeVolumes.SetProbeVolume(proxyVolumes, node, probeMode);
        reflectionProbes.Set(probes);

        const bool multiPass = (pass.flags & kForwardPassMulti) != 0;
        const bool receives = (state.word & kObjectStateReceivesShadows) != 0;
        if (isAdd)
        {
            // One draw per additional per-pixel light, each with its own constants and keywords.
            const int count = lights != nullptr ? lights->addLightCount : 0;
            for (int j = 0; j < count; ++j)
            {
                const ActiveLight& light = *lights->Light(j);
                if (light.light == nullptr)
                    continue;
                float multiplier = lights->Occlusion(j);
                if (j == count - 1)
                    multiplier *= lights->lastAddLightFade;
                LightPassState lightState;
                SetupForwardAddLight(*light.light, lightState, light.light->cookieID, spotCookieID, attenuationTextureID, multiplier);
                ApplyLightState(lightState, builtins, passContext, lightTextureID);
                SetupShadowMask(chunk, light.light, node, builtins, passContext.keywords);
                if (sceneHasLightProbes)
                    probeVolumes.SetForLight(proxyVolumes, node, probeMode, light.light->HasShadows());
                SetupReceiverShadows(&light, receives, builtins, passContext);
                const bool scissored = light.type != kLightDirectional;
                if (scissored)
                    SetLightScissorRect(light.screenRects, false, context->pixelRect, *device);
                batcher.SetupPass(passContext, *material, object.shader, *pass.pass, pass.GetPassIndex(), GetRenderNodeDrawFlags(node), multiPass,
                                  false, 0, nullptr);
                batcher.Add(object.nodeIndex, uint32_t(object.subMeshIndex));
                batcher.Flush();
                if (scissored)
                    RestoreScissor(scissor.enabled, scissor.rect, *device);
            }
            perObject.ForgetMainLightColor();
            continue;
        }

        LightPassState lightState;
        bool mainLightOcclusion = false;
        if ((passType == kPassVertex || passType == kPassVertexLM) && lights != nullptr)
        {
            // Vertex lights are given in view space.
            device->SetWorldMatrix(Matrix4x4f::identity);
            SetupVertexLitLights(*lights, context->worldToCamera, lightState);
            ApplyLightState(lightState, builtins, passContext, lightTextureID);
        }
        else if (passType == kPassForwardBase && lights != nullptr)
        {
            // The main light's constants and the four vertex lights; its colour is the tracker's.
            SetupForwardBaseLights(*lights, lightState, spotCookieID, attenuationTextureID);
            lightState.vectors.erase("_LightColor0");
            ApplyLightState(lightState, builtins, passContext, lightTextureID);
            if (lightState.vertexLightOn)
                passContext.keywords.Enable(kVertexLightKeyword);
            else
                passContext.keywords.Disable(kVertexLightKeyword);
            SetupReceiverShadows(lights->mainLight, receives, builtins, passContext);
            const LightData* main = lights->mainLight != nullptr ? lights->mainLight->light : nullptr;
            SetupShadowMask(chunk, main, node, builtins, passContext.keywords);
            mainLightOcclusion = main != nullptr && main->bakingOutput.occlusionMaskChannel >= 0;
        }
        else if (passType == kPassAlways)
        {
            ClearLightConstants(builtins, passContext.keywords);
            perObject.ForgetMainLightColor();
        }
        BindNodeLightmaps(node, builtins, passContext.keywords);

        batcher.SetupPass(passContext, *material, object.shader, *pass.pass, pass.GetPassIndex(), GetRenderNodeDrawFlags(node), multiPass,
                          mainLightOcclusion, 0, nullptr);
        batcher.Add(object.nodeIndex, uint32_t(object.subMeshIndex));
    }
    batcher.Finish();
    SetInstancingKeywords(passContext.keywords.words[0], 0);
    ClearShadowKeywords(passContext.keywords);
    if (mirrored)
        device->SetUserBackfaceMode(false);
    RestoreScissor(scissor.enabled, scissor.rect, *device);
    if (chunk.last)
        while (cursor < end && ExtraNodeQueue(queue.nodes[size_t(cursor)]) < chunk.finalQueue)
            RunExtraNode(queue, uint32_t(cursor++), passContext);
}

namespace
{
// One draw job: its chunk (filled in by the callback-start job before it runs) and the copy of the
// global shader state taken when the job was made. Holds a context reference while it lives.
struct ForwardDrawJobScratch : GfxDeviceAsyncCommand::ArgScratch
{
    ForwardDrawJobScratch(const ForwardShaderRenderLoop& drawLoop, const ForwardShaderRenderLoopScratch& drawChunk)
        : ArgScratch(kMemTempJobAlloc), loop(drawLoop), chunk(drawChunk)
    {
        loop.context->AddRef();
        if (ShaderPassContext* global = GetGlobalShaderPassContext())
            passContext.CopyFrom(*global);
    }
    ~ForwardDrawJobScratch() override { loop.context->Release(); }

    const ForwardShaderRenderLoop& loop;
    const ForwardShaderRenderLoopScratch& chunk;
    ShaderPassContext passContext;
};

void ForwardDrawJob(GfxDeviceAsyncCommand::ArgScratch* scratch, const GfxDeviceAsyncCommand::Arg*)
{
    ForwardDrawJobScratch& job = *static_cast<ForwardDrawJobScratch*>(scratch);
    job.loop.DrawChunk(job.chunk, job.device, job.passContext);
}

struct CallbackStartsJobData
{
    const ForwardShaderRenderLoop* loop;
    dynamic_array<ForwardShaderRenderLoopScratch>* chunks;
};

void CallbackStartsJob(void* userData)
{
    CallbackStartsJobData& data = *static_cast<CallbackStartsJobData*>(userData);
    data.loop->ComputeChunkCallbackStarts(*data.chunks);
}
} // namespace

void ForwardShaderRenderLoop::ScheduleDrawJobs(GfxDevice* device, JobFence& sortFence, bool opaque)
{
    const int passCount = int(passes.size());
    const int jobCount = device != nullptr ? device->GetRenderJobCount(passCount) : 1;
    const int minimum = device != nullptr ? device->GetMinItemsPerRenderJob() : kMinimumPassesPerJob;
    dynamic_array<ForwardShaderRenderLoopScratch> chunks(kMemTempJobAlloc);
    BuildChunks(jobCount, minimum, opaque, chunks);
    // Chunks after the first start their extra-node scan where the sorted passes before them left it.
    JobFence callbackFence;
    CallbackStartsJobData callbackData{this, &chunks};
    const bool callbackJob = chunks.size() > 1 && passCount > 0 && context->nodes->extraCount > 0;
    if (callbackJob && GetJobQueue() != nullptr)
        ScheduleJobDepends(callbackFence, CallbackStartsJob, &callbackData, sortFence);
    else if (callbackJob)
    {
        SyncFenceNoClear(sortFence);
        CallbackStartsJob(&callbackData);
    }
    const JobFence& ready = callbackJob ? callbackFence : sortFence;
    if (device == nullptr)
    {
        SyncFenceNoClear(ready);
        for (const ForwardShaderRenderLoopScratch& chunk : chunks)
            DrawChunk(chunk);
    }
    else
    {
        dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> scratches(kMemTempJobAlloc);
        for (const ForwardShaderRenderLoopScratch& chunk : chunks)
            scratches.push_back(REDER_NEW(ForwardDrawJobScratch, kMemTempJobAlloc)(*this, chunk));
        // The immediate device runs the jobs in order on this thread; a threaded one may hand them
        // to workers, each with its own device state.
        device->ExecuteAsync(int(scratches.size()), ForwardDrawJob, scratches.data(), nullptr, ready);
        for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
            device->ReleaseAsyncCommandHeader(scratch);
    }
    // The chunks and the loop must outlive the jobs.
    SyncFence(callbackFence);
    SyncFence(sortFence);
}

void ForwardShaderRenderLoop::Execute(RenderLoopContext& context, dynamic_array<RenderObjectEntry>& list, CullResults& results, bool opaque,
                                      bool afterDeferred, bool clearAndOpaqueStart, int extraFlags)
{
    ForwardShaderRenderLoop* loop = REDER_NEW(ForwardShaderRenderLoop, kMemTempJobAlloc)(context);
    loop->Prepare(list, results, opaque);
    const bool coarse = CameraSortUsesCoarseDistance(context.camera);
    JobFence sortFence = opaque ? loop->ScheduleOpaqueSort(coarse) : loop->ScheduleTransparentSort(coarse);

    Camera* camera = context.camera;
    GfxDevice* device = GetGfxDevice();
    loop->PrepareShadows(loop->mainShadowedLight, results);
    loop->RenderShadowMaps(extraFlags);
    if (const LightmapSettings* lightmaps = FindLightmapSettings())
        if (ShaderPassContext* global = GetGlobalShaderPassContext())
            SetLightmapDecodeValues(lightmaps->GetLightmapDecodeValues(), lightmaps->GetRealtimeLightmapDecodeValues(), *global);
    if (loop->mainShadow.cached != nullptr || !loop->additionalShadows.empty())
        loop->loopFlags |= kForwardLoopShadows;
    if (device != nullptr)
    {
        device->SetViewMatrix(context.worldToCamera);
        if (clearAndOpaqueStart && camera != nullptr)
            camera->Clear(false);
        else
            device->SetViewport(RectInt{int(context.pixelRect.x), int(context.pixelRect.y), int(context.pixelRect.width), int(context.pixelRect.height)});
    }
    if (RenderSettings* settings = FindRenderSettings())
        settings->SetupAmbientConstants();
    if (camera != nullptr)
        camera->InvokeCameraEvent(opaque ? 10 : 16);
    const BuildSettings* build = FindBuildSettings();
    if ((build == nullptr || build->enableDynamicBatching) && !afterDeferred)
        loop->loopFlags |= kForwardLoopDynamicBatching;
    if (context.cameraType != 4)
        loop->loopFlags |= kForwardLoopInstancing;
    if (RenderSettings* settings = FindRenderSettings())
        if (Texture2D* cookie = settings->GetDefaultSpotCookie())
            loop->spotCookieID = cookie->GetInstanceID();
    if (Texture2D* attenuation = GetAttenuationTexture())
        loop->attenuationTextureID = attenuation->GetInstanceID();

    if ((loop->loopFlags & kForwardLoopGrabPass) != 0)
        SetActiveGrabTextureTable(&loop->grabTable);
    loop->ScheduleDrawJobs(device, sortFence, opaque);
    SetActiveGrabTextureTable(nullptr);

    if (device != nullptr)
        device->SetViewMatrix(context.worldToCamera);
    if (camera != nullptr)
        camera->InvokeCameraEvent(opaque ? 11 : 17);
    REDER_DELETE(loop, kMemTempJobAlloc);
}

void RenderForwardObjectsAfterDeferred(int renderingPath, RenderLoopContext& context, CullResults& results, const DeferredOutputs& outputs,
                                       dynamic_array<RenderObjectEntry>& list)
{
    if (list.empty())
        return;
    RenderSettings* settings = renderingPath == 3 ? FindRenderSettings() : nullptr;
    const bool fog = settings != nullptr && settings->GetUseFog();
    if (fog)
        settings->SetUseFog(false);
    ForwardShaderRenderLoop::Execute(context, list, results, true, true, false, 128);
    RenderDepthTextureAdditions(context, outputs, list, true);
    if (fog)
        settings->SetUseFog(true);
}
