#include "engine/render/loops/MotionVectorRenderLoop.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderTexture.h"

bool WantsMotionVectors(int depthTextureMode, bool supported, int shaderPassCount)
{
    const int wanted = kDepthTextureModeDepth | kDepthTextureModeMotionVectors;
    return (depthTextureMode & wanted) == wanted && supported && shaderPassCount >= kMotionVectorMinimumPasses;
}

bool MotionVectorsNeedOwnDepth(bool cameraHasTarget, int targetAntiAliasing)
{
    return !cameraHasTarget || targetAntiAliasing >= 2;
}

bool MatricesDiffer(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > 1e-5f)
            return true;
    return false;
}

bool NeedsMotionVectorRecord(const MotionVectorObjectState& object)
{
    if (object.mode == 0)
        return false;
    if (object.hasLastPositionData)
        return true;
    if (object.transformChangedThisFrame && MatricesDiffer(object.localToWorld, object.previousLocalToWorld))
        return true;
    return object.shaderHasMotionVectorPass || object.mode == 2;
}

MotionVectorDrawValues GetMotionVectorDrawValues(const MotionVectorObjectState& object, bool dynamicBatching)
{
    return {object.hasLastPositionData ? 1.0f : 0.0f, object.mode == 2 ? 1.0f : 0.0f, dynamicBatching ? -0.001f : 0.0f};
}

bool MotionVectorRecordLess(const RenderObjectEntry& a, uint32_t aTieBreak, int32_t aIndex, const RenderObjectEntry& b, uint32_t bTieBreak,
                            int32_t bIndex)
{
    if (a.layeringKey != b.layeringKey)
        return a.layeringKey < b.layeringKey;
    if (a.renderQueue != b.renderQueue)
        return a.renderQueue < b.renderQueue;
    uint32_t aBits, bBits;
    std::memcpy(&aBits, &a.sortDistance, 4);
    std::memcpy(&bBits, &b.sortDistance, 4);
    if ((aBits >> 24) != (bBits >> 24))
        return (aBits >> 24) < (bBits >> 24);
    if (a.instancingKey != b.instancingKey)
        return a.instancingKey > b.instancingKey;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    if (aTieBreak != bTieBreak)
        return aTieBreak > bTieBreak;
    return aIndex < bIndex;
}

int MotionVectorRecordsPerJob(int recordCount, int workerCount)
{
    const int jobs = std::max(1, workerCount);
    return std::max(recordCount / jobs + 1, kMotionVectorRecordsPerJob);
}

namespace
{
// The "MOTIONVECTORS" light mode's pass type; format 46 is two 16-bit float channels.
constexpr int32_t kPassTypeMotionVectors = 12;
constexpr int kGraphicsFormatRGHalf = 46;
constexpr int32_t kRTFormatRGHalf = 13;

InstanceID s_Material = 0;

const ShaderLabSubShader* SubShaderOf(const Shader* shader, int index)
{
    const ShaderLabShader* lab = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (lab == nullptr)
        return nullptr;
    if (index < 0)
        index = lab->activeSubShader;
    return index >= 0 && size_t(index) < lab->subShaders.size() ? lab->subShaders[size_t(index)] : nullptr;
}

int FirstMotionVectorPass(const ShaderLabSubShader* subShader)
{
    if (subShader == nullptr)
        return -1;
    for (size_t i = 0; i < subShader->passes.size(); ++i)
        if (subShader->passes[i] != nullptr && subShader->passes[i]->GetPassType() == kPassTypeMotionVectors)
            return int(i);
    return -1;
}

const BuiltinShaderSettings* MotionVectorSettings()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    UseDefaultBuiltinShaders(*settings);
    return &settings->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors);
}

// The cached material of the feature's shader; null while the shader is refused.
Material* MotionVectorMaterial(const BuiltinShaderSettings& settings)
{
    return GetBuiltinShaderMaterial(settings, s_Material, kMotionVectorMinimumPasses);
}

struct MotionVectorRecord
{
    const SharedMaterialData* material;
    Shader* shader;
    ShaderLabPass* pass;
    int32_t passIndex;
    int32_t objectIndex;
};

struct MotionVectorSortData
{
    std::vector<MotionVectorRecord>* records;
    const RenderObjectEntry* objects;
    const RenderNode* nodes;
};

void SortMotionVectorRecords(void* userData)
{
    const MotionVectorSortData& data = *static_cast<const MotionVectorSortData*>(userData);
    std::sort(data.records->begin(), data.records->end(), [&data](const MotionVectorRecord& a, const MotionVectorRecord& b) {
        const RenderObjectEntry& x = data.objects[a.objectIndex];
        const RenderObjectEntry& y = data.objects[b.objectIndex];
        return MotionVectorRecordLess(x, data.nodes[x.nodeIndex].afterProxyVolumeIndex, a.objectIndex, y, data.nodes[y.nodeIndex].afterProxyVolumeIndex,
                                      b.objectIndex);
    });
}

// Sorts the records into their draw order in a job (at once without a job queue); data stays
// alive and the records untouched until fence is synced.
void ScheduleMotionVectorSort(JobFence& fence, MotionVectorSortData& data)
{
    if (GetJobQueue() == nullptr)
    {
        SortMotionVectorRecords(&data);
        return;
    }
    ScheduleJob(fence, &SortMotionVectorRecords, &data);
}

void SetViewProjections(ShaderPropertySheet& properties, const Matrix4x4f& previous, const Matrix4x4f& current)
{
    properties.SetMatrix(GetShaderPropertyID("_PreviousVP"), previous);
    properties.SetMatrix(GetShaderPropertyID("_NonJitteredVP"), current);
}

// What every draw job of the loop reads; it outlives the jobs (they are run before Execute returns).
struct MotionVectorDrawData
{
    const std::vector<MotionVectorRecord>* records;
    const RenderObjectEntry* objects;
    RenderNodeQueue* nodes;
    MotionVectorMatrices matrices;
    bool dynamicBatching;
};

// One draw job: its slice of the sorted records, with its own copy of the global pass context.
struct MotionVectorRenderLoopScratch : GfxDeviceAsyncCommand::ArgScratch
{
    MotionVectorRenderLoopScratch(const MotionVectorDrawData& drawData, int firstRecord, int endRecord)
        : ArgScratch(kMemTempJobAlloc), data(drawData), first(firstRecord), end(endRecord)
    {
        if (ShaderPassContext* global = GetGlobalShaderPassContext())
            passContext.CopyFrom(*global);
    }
    const MotionVectorDrawData& data;
    int first;
    int end;
    ShaderPassContext passContext;
};

// One draw each: no batching or instancing, so every object gets its own previous matrix, and
// nodes with a draw of their own for last-frame data (skinned meshes) draw through it.
void MotionVectorDrawJob(GfxDeviceAsyncCommand::ArgScratch* argument, const GfxDeviceAsyncCommand::Arg*)
{
    MotionVectorRenderLoopScratch& job = *static_cast<MotionVectorRenderLoopScratch*>(argument);
    GfxDevice& device = *job.device;
    ShaderPassContext& passContext = job.passContext;
    const MotionVectorDrawData& data = job.data;
    RenderNodeQueue& queue = *data.nodes;
    const DrawJobState jobState{&device, &passContext};
    DrawBatcher batcher(jobState, queue, false, false, true);
    bool mirrored = false;
    SetViewProjections(passContext.properties, data.matrices.previous, data.matrices.current);
    for (int i = job.first; i < job.end; ++i)
    {
        const MotionVectorRecord& record = (*data.records)[size_t(i)];
        const RenderObjectEntry& object = data.objects[record.objectIndex];
        const RenderNode& node = queue.nodes[object.nodeIndex];
        MotionVectorObjectState state;
        state.mode = int((node.rendererData.m_RendererFlags >> kRendererMotionVectorsShift) & 3u);
        state.hasLastPositionData = (node.rendererData.m_RendererFlags & kRendererHasLastPositionData) != 0;
        const MotionVectorDrawValues values = GetMotionVectorDrawValues(state, data.dynamicBatching);
        SetLODFadeKeyword(passContext.keywords, node.lodFade > 0.0f);
        const bool nodeMirrored = (node.transformType & kTransformTypeOddNegativeScale) != 0;
        if (nodeMirrored != mirrored)
        {
            device.SetUserBackfaceMode(nodeMirrored);
            mirrored = nodeMirrored;
        }
        passContext.properties.SetFloat(GetShaderPropertyID("_HasLastPositionData"), values.hasLastPositionData);
        passContext.properties.SetFloat(GetShaderPropertyID("_ForceNoMotion"), values.forceNoMotion);
        passContext.properties.SetFloat(GetShaderPropertyID("_MotionVectorDepthBias"), values.depthBias);
        passContext.properties.SetMatrix(GetShaderPropertyID("_PreviousM"), node.previousMatrix);
        batcher.SubmitSingle(passContext, *record.material, record.shader, *record.pass, record.passIndex, object.nodeIndex,
                             uint32_t(object.subMeshIndex), 0, false);
    }
    batcher.Finish();
    if (mirrored)
        device.SetUserBackfaceMode(false);
}

// At least 128 records per job, one job per worker: handed to the device's asynchronous execution.
void ScheduleDrawJobs(GfxDevice& device, const MotionVectorDrawData& data)
{
    const int count = int(data.records->size());
    if (count == 0)
        return;
    const int chunk = MotionVectorRecordsPerJob(count, GetJobQueueWorkerCount());
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> scratches(kMemTempJobAlloc);
    for (int first = 0; first < count; first += chunk)
        scratches.push_back(REDER_NEW(MotionVectorRenderLoopScratch, kMemTempJobAlloc)(data, first, std::min(first + chunk, count)));
    device.ExecuteAsync(int(scratches.size()), MotionVectorDrawJob, scratches.data(), nullptr, JobFence());
    for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
        device.ReleaseAsyncCommandHeader(scratch);
}
} // namespace

bool MotionVectorsSupported()
{
    const BuiltinShaderSettings* settings = MotionVectorSettings();
    if (settings == nullptr || settings->m_Mode == 0)
        return false;
    const Shader* shader = ObjectCast<Shader>(ResolveInstanceID(settings->m_Shader.m_InstanceID));
    return shader != nullptr && shader->GetShaderLabShader() != nullptr && GetGraphicsCaps().IsFormatSupported(kGraphicsFormatRGHalf, kUsageRender, 0);
}

void DrawCameraRectQuad(GfxDevice& device, uint32_t channels, Camera& camera, const Rectf& rect, float depth)
{
    const float xs[4] = {rect.x, rect.x, rect.x + rect.width, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + rect.height, rect.y + rect.height, rect.y};
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f world = camera.ViewportToWorldPoint(Vector3f(xs[i], ys[i], depth));
        device.ImmediateTexCoord(0, world.x, world.y, world.z);
        device.ImmediateVertex(xs[i], ys[i], -depth);
    }
    device.ImmediateEnd();
}

void CleanupMotionVectorMaterial()
{
    if (Material* material = ObjectCast<Material>(ResolveInstanceID(s_Material)))
        DestroyObject(material);
    s_Material = 0;
}

namespace
{
// Cleaned before the object registry (priority 0) goes.
RuntimeInitializeAndCleanup s_MotionVectorMaterial(nullptr, [](void*) { CleanupMotionVectorMaterial(); }, 1);
} // namespace

MotionVectorMatrices ComputeMotionVectorMatrices(Camera& camera)
{
    return {camera.GetPreviousViewProjection(), camera.CalculateDeviceNonJitteredViewProjection()};
}

void StoreCameraPreviousMatrices(Camera& camera, const MotionVectorMatrices& matrices)
{
    camera.SetPreviousViewProjection(matrices.current);
}

void MotionVectorRenderLoop::Execute(RenderLoopContext& context)
{
    Camera* camera = context.camera;
    GfxDevice* device = GetGfxDevice();
    CameraStackRenderingState* stack = GetCurrentCameraStackState();
    const BuiltinShaderSettings* settings = MotionVectorSettings();
    if (camera == nullptr || device == nullptr || stack == nullptr || settings == nullptr)
        return;
    const int wanted = kDepthTextureModeDepth | kDepthTextureModeMotionVectors;
    if ((int(camera->GetDepthTextureMode()) & wanted) != wanted || !MotionVectorsSupported())
        return;
    Material* material = MotionVectorMaterial(*settings);
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const ShaderLabSubShader* subShader = SubShaderOf(shader, -1);
    if (subShader == nullptr || !WantsMotionVectors(int(camera->GetDepthTextureMode()), true, int(subShader->passes.size())))
        return;
    const int defaultPass = FirstMotionVectorPass(subShader);
    if (defaultPass < 0)
        return;

    const MotionVectorMatrices matrices = ComputeMotionVectorMatrices(*camera);
    const Matrix4x4f& previous = matrices.previous;
    const Matrix4x4f& current = matrices.current;

    // The target: camera-sized half-float RG, with its own depth when the camera's cannot be shared.
    RenderTexture* cameraTarget = camera->GetCurrentTargetTexture();
    const bool ownDepth = MotionVectorsNeedOwnDepth(cameraTarget != nullptr, cameraTarget != nullptr ? cameraTarget->GetRenderTextureDesc().antiAliasing : 1);
    RenderTexture* target = stack->CreateBuiltinTexture(kBuiltinTextureMotionVectors, -1, -1, ownDepth ? 2 : 0, kRTFormatRGHalf, 0, 0, 1);
    if (target == nullptr)
        return;
    if (!target->IsCreated())
        target->Create();
    RenderSurfaceBase* colors[1] = {target->GetColorSurface()};
    RenderSurfaceBase* depth = camera->UsesExplicitTargetBuffers() ? camera->GetTargetDepthBuffer()
                               : ownDepth                          ? target->GetDepthSurface()
                                                                   : cameraTarget->GetDepthSurface();
    RenderTexture::SetActive(1, colors, depth, target, 0, -1, 0, 0);

    ShaderPassContext passContext;
    if (ShaderPassContext* global = GetGlobalShaderPassContext())
        passContext.CopyFrom(*global);

    // The camera's own motion over the whole viewport.
    {
        DeviceViewProjectionScope scope(*device);
        LoadUnitOrthoProjection(*device, -1.0f, camera->GetFar());
        device->SetViewMatrix(Matrix4x4f::identity);
        material->SetMatrix(GetShaderPropertyID("_PreviousVP"), previous);
        material->SetMatrix(GetShaderPropertyID("_NonJitteredVP"), current);
        if (const int32_t channels = material->SetPass(MotionVectorCameraPass(ownDepth), passContext); channels != -1)
            DrawCameraRectQuad(*device, uint32_t(channels), *camera, Rectf(0.0f, 0.0f, 1.0f, 1.0f), camera->GetNear());
    }

    // Records of the objects that need their own vectors.
    RenderNodeQueue& queue = *context.nodes;
    const uint32_t frame = uint32_t(context.rendererUpdateCounter);
    SharedMaterialData* defaultMaterial = material->AcquireSharedMaterialData();
    std::vector<MotionVectorRecord> records;
    for (size_t i = 0; i < context.opaque.size(); ++i)
    {
        const RenderObjectEntry& object = context.opaque[i];
        const RenderNode& node = queue.nodes[object.nodeIndex];
        MotionVectorObjectState state;
        state.mode = int((node.rendererData.m_RendererFlags >> kRendererMotionVectorsShift) & 3u);
        state.hasLastPositionData = (node.rendererData.m_RendererFlags & kRendererHasLastPositionData) != 0;
        state.transformChangedThisFrame = node.previousMatrixFrame == frame;
        state.localToWorld = node.worldMatrix;
        state.previousLocalToWorld = node.previousMatrix;
        const ShaderLabSubShader* objectSubShader = SubShaderOf(object.shader, object.subShaderIndex);
        const int ownPass = FirstMotionVectorPass(objectSubShader);
        state.shaderHasMotionVectorPass = ownPass >= 0;
        if (!NeedsMotionVectorRecord(state) || node.drawCallback == nullptr)
            continue;
        const SharedMaterialData* objectMaterial = node.materials != nullptr ? node.materials[object.materialSlot >> 1].sharedData : nullptr;
        if (ownPass >= 0 && objectMaterial != nullptr)
            records.push_back({objectMaterial, object.shader, objectSubShader->passes[size_t(ownPass)], ownPass, int32_t(i)});
        else if (defaultMaterial != nullptr)
            records.push_back({defaultMaterial, shader, subShader->passes[size_t(defaultPass)], defaultPass, int32_t(i)});
    }
    MotionVectorSortData sortData{&records, context.opaque.data(), queue.nodes.data()};
    JobFence sorted;
    ScheduleMotionVectorSort(sorted, sortData);
    SyncFence(sorted);

    const BuildSettings* build = FindBuildSettings();
    ScheduleDrawJobs(*device, {&records, context.opaque.data(), &queue, matrices, build != nullptr && build->enableDynamicBatching});
    if (defaultMaterial != nullptr)
        defaultMaterial->Release();

    camera->SetupTargetAndViewport();
    if (ShaderPassContext* global = GetGlobalShaderPassContext())
        global->properties.SetTexture(GetShaderPropertyID("_CameraMotionVectorsTexture"), int32_t(target->GetTextureID()), target->GetDimension(), 0);
    StoreCameraPreviousMatrices(*camera, matrices);
}
