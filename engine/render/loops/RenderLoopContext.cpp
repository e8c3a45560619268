#include "engine/render/loops/RenderLoopContext.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include <cmath>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/Material.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/halos/HaloManager.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/LegacyDeferredRenderLoop.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/render/sprites/SortingGroupManager.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"

CameraRenderLoop* CreateCameraRenderLoop()
{
    return REDER_NEW(CameraRenderLoop, kMemCamera)();
}

void DestroyCameraRenderLoop(CameraRenderLoop* loop)
{
    if (loop != nullptr)
        REDER_DELETE(loop, kMemCamera);
}

RenderLoopContext* CreateRenderLoopContext(Camera* camera, SharedRendererScene* sharedScene, CameraRenderLoop& holder)
{
    RenderLoopContext* context = REDER_NEW(RenderLoopContext, kMemTempJobAlloc)();
    context->camera = camera;
    context->owner = &holder;
    if (sharedScene != nullptr)
    {
        sharedScene->AddRef();
        context->sharedScene = sharedScene;
        context->nodes = &sharedScene->queue;
        context->sortingGroupRecords.set_memory_label(kMemTempJobAlloc);
        for (size_t i = 0; i < sharedScene->sortingGroups.size(); ++i)
        {
            SortingGroupSortRecord& record = context->sortingGroupRecords.emplace_back();
            record.position = sharedScene->sortingGroups[i].center;
            record.index = int32_t(i);
            record.layeringKey = sharedScene->sortingGroups[i].sortKey;
        }
        context->sortingGroups = context->sortingGroupRecords.data();
        context->sortingGroupCount = uint32_t(context->sortingGroupRecords.size());
    }
    if (CameraStackRenderingState* stack = GetCurrentCameraStackState())
        context->stackTargetType = stack->targetType;
    context->opaque.set_memory_label(kMemTempJobAlloc);
    context->transparent.set_memory_label(kMemTempJobAlloc);
    holder.current = context;
    return context;
}

void ReleaseRenderLoopContext(CameraRenderLoop& holder)
{
    if (holder.current == nullptr)
        return;
    RenderLoopContext* context = holder.current;
    holder.current = nullptr;
    context->owner = nullptr;
    context->Release();
}

void RenderLoopContext::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        REDER_DELETE(this, kMemTempJobAlloc);
}

RenderLoopContext::~RenderLoopContext()
{
    if (sharedScene != nullptr)
        sharedScene->Release();
}

void RenderLoopContext::CopyCullingSnapshot(const CullResults& results)
{
    shadowCullData = results.shadowCullData;
    hasShadowCullData = results.hasShadowCullData;
    cullingParameters = results.cullingParameters;
}

void RenderLoopContext::SetupCameraState(Camera& source)
{
    rendererUpdateCounter = GetRendererUpdateManager().GetFrame();
    const CameraRenderMatrices matrices = source.GetRenderMatrices();
    cameraMatrices.worldToCamera = matrices.worldToCamera;
    cameraMatrices.projection = matrices.projection;
    cameraMatrices.worldToClip = source.GetWorldToClipMatrix();
    cameraMatrices.nonJitteredProjection = source.GetNonJitteredProjectionMatrix();
    cameraMatrices.culling = source.GetCullingMatrix();
    for (int eye = 0; eye < 2; ++eye)
    {
        cameraMatrices.stereoView[eye] = source.GetStereoViewMatrix(eye);
        cameraMatrices.stereoProjection[eye] = source.GetStereoProjectionMatrix(eye);
    }
    stereoSeparation = matrices.stereoSeparation;
    worldToCamera = matrices.worldToCamera;
    pixelRect = source.GetScreenPixelRect(true);
    if (source.DrawsIntoIntermediateTexture())
    {
        const RectInt whole = source.GetRenderRect();
        pixelRect = Rectf(0.0f, 0.0f, float(whole.width), float(whole.height));
    }
    cameraPosition = source.GetCameraToWorldMatrix().GetPosition();
    int32_t mode = source.GetTransparencySortMode();
    sortAxis = source.GetTransparencySortAxis();
    if (source.GetImplicitTransparencySortSettings())
    {
        if (GraphicsSettings* settings = FindGraphicsSettings())
        {
            mode = settings->GetTransparencySortMode();
            sortAxis = settings->GetTransparencySortAxis();
        }
    }
    if (mode == kSortDefault)
        mode = source.GetOrthographic() ? kSortOrthographic : kSortPerspective;
    sortMode = mode;
    cameraType = source.GetCameraType();
}

CameraRenderMatrices RenderLoopContext::GetRenderMatrices() const
{
    CameraRenderMatrices matrices;
    matrices.worldToCamera = cameraMatrices.worldToCamera;
    matrices.projection = cameraMatrices.projection;
    matrices.position = cameraPosition;
    matrices.stereoSeparation = stereoSeparation;
    return matrices;
}

void RenderLoopContext::ComputeSortDistances(const Vector3f& position, float bias, float& sortDistance, float& viewDepth) const
{
    viewDepth = worldToCamera.Get(2, 0) * position.x + worldToCamera.Get(2, 1) * position.y + worldToCamera.Get(2, 2) * position.z +
                worldToCamera.Get(2, 3);
    switch (sortMode)
    {
        case kSortOrthographic: sortDistance = viewDepth - bias; break;
        case kSortCustomAxis: sortDistance = -(Dot(position, sortAxis) + bias); break;
        default:
        {
            const Vector3f offset = position - cameraPosition;
            const float squared = Dot(offset, offset);
            if (bias == 0.0f)
            {
                sortDistance = -squared;
                break;
            }
            const float s = std::sqrt(squared) + bias;
            sortDistance = -(s * s * (s < 0.0f ? -1.0f : 1.0f));
            break;
        }
    }
}

namespace
{
uint32_t PropertyBlockHash(const RenderNode& node, int slot)
{
    const RenderNodeCustomProperties& properties = node.customProperties;
    const uint32_t count = properties.GetCount();
    if (count == 0)
        return 0;
    const RenderNodeCustomProperties* entries = properties.GetEntries();
    const RenderNodeCustomProperties& entry = properties.IsArray() && uint32_t(slot) < count ? entries[slot] : entries[0];
    return (entry.hashWord >> 1) & 0xFFFFFu;
}

Shader* SlotShader(const SharedMaterialData* data)
{
    if (data == nullptr)
        return nullptr;
    if (Shader* shader = data->GetBuiltForShader())
        return shader;
    Material* material = ObjectCast<Material>(FindRegisteredObject(data->m_OwnerMaterial));
    return material != nullptr ? material->GetShader() : nullptr;
}

int32_t SubShaderQueue(Shader* shader, int subShader)
{
    ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr)
        return 2000;
    if (subShader < 0)
        return runtime->queue;
    return runtime->GetSubShaderQueue(subShader);
}

// The index of the active subshader's first pass of the type, -1 without one.
int32_t PassOfType(Shader* shader, int32_t passType)
{
    const ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->activeSubShader < 0 || size_t(runtime->activeSubShader) >= runtime->subShaders.size())
        return -1;
    const ShaderLabSubShader* subShader = runtime->subShaders[size_t(runtime->activeSubShader)];
    for (size_t p = 0; subShader != nullptr && p < subShader->passes.size(); ++p)
        if (subShader->passes[p] != nullptr && subShader->passes[p]->GetPassType() == passType)
            return int32_t(p);
    return -1;
}

// A node's material slot as the light lists judge it: its queue and its deferred passes.
ObjectLightListMaterial LightListMaterialOf(const RenderNodeMaterial& slot)
{
    ObjectLightListMaterial material;
    Shader* shader = SlotShader(slot.sharedData);
    material.renderQueue = slot.customRenderQueue;
    material.shaderQueue = SubShaderQueue(shader, -1);
    material.legacyDeferredPass = PassOfType(shader, kPassTypePrepassBase);
    material.deferredShadingPass = PassOfType(shader, kPassTypeDeferred);
    return material;
}
} // namespace

void BuildRenderObjectLists(RenderLoopContext& context, Shader* replacementShader, int32_t replacementTag)
{
    context.opaque.clear();
    context.transparent.clear();
    context.replacement = replacementShader != nullptr ? 1 : 0;
    if (context.nodes == nullptr)
        return;
    const RenderNodeQueue& queue = *context.nodes;
    for (uint32_t i = 0; i < queue.preparedCount && i < queue.nodes.size(); ++i)
    {
        const RenderNode& node = queue.nodes[i];
        if (((node.rendererData.m_RendererFlags >> kRendererCastShadowsShift) & 3u) == 3u)
            continue;
        Vector3f position = node.worldBounds.GetCenter();
        uint32_t layeringKey = node.rendererData.m_SortKey;
        const uint32_t group = node.rendererData.m_SortingGroupKey >> 12;
        if (group != kNoSortingGroupIndex && group < context.sortingGroupCount)
        {
            position = context.sortingGroups[group].position;
            layeringKey = context.sortingGroups[group].layeringKey;
        }
        float sortDistance = 0.0f, viewDepth = 0.0f;
        context.ComputeSortDistances(position, node.sortBias, sortDistance, viewDepth);

        const uint32_t firstSubMesh = node.rendererData.staticBatchFirstSubMesh;
        const uint32_t subMeshCount = node.rendererData.staticBatchSubMeshCount;
        for (int slot = 0; slot < node.materialCount; ++slot)
        {
            const SharedMaterialData* data = node.materials != nullptr ? node.materials[slot].sharedData : nullptr;
            Shader* shader = SlotShader(data);
            if (shader == nullptr)
                continue;
            int16_t subShader = -1;
            if (replacementShader != nullptr)
            {
                const ShaderLabShader* runtime = shader->GetShaderLabShader();
                const ShaderLabShader* replacementRuntime = replacementShader->GetShaderLabShader();
                const int found = runtime != nullptr && replacementRuntime != nullptr
                                      ? GetReplacementSubshaderIndex(*runtime, replacementRuntime, replacementTag, &data->m_TagOverrides)
                                      : -1;
                if (found < 0)
                    continue;
                subShader = int16_t(found);
                shader = replacementShader;
            }
            int32_t renderQueue = node.materials[slot].customRenderQueue;
            if (renderQueue < 0)
                renderQueue = SubShaderQueue(shader, replacementShader != nullptr ? subShader : -1);

            const bool instancing = data->m_InstancingVariants;
            uint32_t subMesh = firstSubMesh + uint32_t(slot);
            if (subMeshCount != 0 && uint32_t(slot) >= subMeshCount)
                subMesh = firstSubMesh + subMeshCount - 1;

            RenderObjectEntry entry{};
            entry.shader = shader;
            entry.materialSortKey = (uint32_t(data->m_OwnerMaterial) << 20) | (instancing ? 0u : PropertyBlockHash(node, slot));
            entry.nodeIndex = i;
            entry.renderQueue = int16_t(renderQueue);
            entry.subMeshIndex = uint16_t(subMesh);
            entry.subShaderIndex = subShader;
            entry.rendererPriority = node.rendererData.rendererPriority;
            entry.materialSlot = uint16_t(slot << 1);
            entry.sortDistance = sortDistance;
            entry.cameraDepth = -viewDepth;
            entry.instancingKey = instancing ? (node.meshDataWord << 16) | (subMesh & 0xFFFFu) : 0u;
            entry.layeringKey = layeringKey;
            entry.sortingGroup = node.rendererData.m_SortingGroupKey;
            (renderQueue <= kOpaqueQueueLimit ? context.opaque : context.transparent).push_back(entry);
        }
    }
}

void ScheduleNodeLightLists(SharedRendererScene& scene, int renderingPath)
{
    // The job reads the records below, which the scene keeps until it goes; a new schedule waits
    // for the last one first.
    PerObjectLightIndices& out = scene.lightLists;
    SyncFence(out.fence);
    out.offsets.clear();
    out.entries.clear();
    const RenderNodeQueue& nodes = scene.queue;
    const ActiveLights& lights = scene.activeLights;
    const uint32_t nodeCount = nodes.preparedCount;
    if (nodeCount == 0 || lights.lights.empty())
        return;
    // The active lights already come in the five groups the lists expect.
    std::vector<LightCullRecord>& lightRecords = scene.lightListLights;
    lightRecords.assign(lights.lights.size(), LightCullRecord());
    for (size_t i = 0; i < lights.lights.size(); ++i)
    {
        const ActiveLight& active = lights.lights[i];
        LightCullRecord& record = lightRecords[i];
        record.light = active.light;
        // 1: a mixed light whose direct light is already in the lightmaps; 2: baked.
        record.baked = uint32_t(active.bakeKind);
        record.cullingMask = active.cullingMask;
        record.worldBox = active.bounds;
        record.renderMode = active.light != nullptr ? active.light->renderMode : 0;
        record.boundingSphere = Sphere(active.boundingSphere.center, active.boundingSphere.radius);
        record.importance = active.luminance;
    }
    ObjectLightListLights groups;
    groups.lights = lightRecords.data();
    groups.groupCounts[0] = uint32_t(lights.directionalCount);
    groups.groupCounts[1] = uint32_t(lights.visibleSpotCount);
    groups.groupCounts[2] = uint32_t(lights.visiblePointCount);
    groups.groupCounts[3] = uint32_t(lights.offscreenSpotCount);
    groups.groupCounts[4] = uint32_t(lights.offscreenPointCount);

    std::vector<ObjectLightListMaterial>& materials = scene.lightListMaterials;
    materials.clear();
    std::vector<size_t> firstMaterial(nodeCount);
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        const RenderNode& node = nodes.nodes[i];
        firstMaterial[i] = materials.size();
        for (int32_t slot = 0; node.materials != nullptr && slot < node.materialCount; ++slot)
            materials.push_back(LightListMaterialOf(node.materials[slot]));
    }
    std::vector<RendererCullRecord>& renderers = scene.lightListRenderers;
    renderers.assign(nodeCount, RendererCullRecord());
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        const RenderNode& node = nodes.nodes[i];
        RendererCullRecord& record = renderers[i];
        record.materials = materials.data() + firstMaterial[i];
        record.materialCount = uint32_t((i + 1 < nodeCount ? firstMaterial[i + 1] : materials.size()) - firstMaterial[i]);
        record.localToWorld = node.worldMatrix;
        record.worldBox = node.worldBounds;
        record.localBox = node.localBounds;
        record.transformType = node.transformType;
        record.lightmapIndex = node.rendererData.lightmapIndex;
        record.rendererFlags = node.rendererData.m_RendererFlags;
        record.layer = uint32_t(node.layer);
    }
    BuildPerObjectLightLists(renderingPath, GetGraphicsCaps().maxMRTs, renderers.data(), nodeCount, groups, out);
}

bool OpaqueSortUsesCoarseDistance(int opaqueSortMode, bool gpuRemovesHiddenSurfaces)
{
    return opaqueSortMode == 1 || (opaqueSortMode == 0 && !gpuRemovesHiddenSurfaces);
}

bool CameraSortUsesCoarseDistance(const Camera* camera)
{
    return OpaqueSortUsesCoarseDistance(camera != nullptr ? camera->GetOpaqueSortMode() : 0, GetGraphicsCaps().hasHiddenSurfaceRemovalGPU);
}

void RenderHalosForCamera(const RenderLoopContext& context, Camera& camera, ShaderPassContext& state)
{
    HaloManager& halos = GetHaloManager();
    if (context.replacement == 0 && halos.HasHalos(false))
        halos.RenderHalos(false, state, camera.GetWorldToCameraMatrix(), camera.GetCullingMask(), camera.IsStereoEnabled());
}
