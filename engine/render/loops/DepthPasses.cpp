#include "engine/render/loops/DepthPasses.h"
#include <algorithm>
#include <cstring>
#include <functional>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/materials/Material.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/render/batching/InstancingBatcher.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/lighting/CameraDepthTextures.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/shadows/ForwardShadows.h"
#include "engine/render/shadows/ShadowMapRendering.h"
#include "engine/textures/RenderTexture.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"

uint64_t MakeDepthPassSortKey(int32_t subShader, const DepthPassNodeInput& node, int32_t materialInstanceID)
{
    uint32_t depthBits;
    std::memcpy(&depthBits, &node.depth, sizeof(depthBits));
    const uint64_t batchKey = node.staticBatchSubMeshCount != 0 ? (node.instancingKey & 0x3FFFu) : 0x3FFFu;
    return (static_cast<uint64_t>(static_cast<uint8_t>(subShader)) << 56) | (batchKey << 42) | (static_cast<uint64_t>(depthBits >> 22) << 32) |
           (static_cast<uint64_t>((static_cast<uint32_t>(materialInstanceID) >> 1) & 0xFFu) << 24) |
           (static_cast<uint64_t>(node.firstStaticBatchSubMesh & 0xFFu) << 16) | node.instancingKey;
}

void BuildDepthPassRecords(const DepthPassNodeInput* nodes, uint32_t nodeCount, std::vector<DepthPassRecord>& records)
{
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        const DepthPassNodeInput& node = nodes[n];
        if (node.castShadows == 3)
            continue;
        for (uint32_t s = 0; s < node.slotCount; ++s)
        {
            const DepthPassSlotInput& slot = node.slots[s];
            const int32_t queue = slot.customQueue >= 0 ? slot.customQueue : slot.shaderQueue;
            // Transparent slots never write depth.
            if (queue > 2500 || slot.subShader < 0)
                continue;
            if (!slot.hasShadowCasterPass && !slot.hasFallbackShadowCasterPass)
                continue;
            records.push_back({MakeDepthPassSortKey(slot.subShader, node, slot.materialInstanceID), static_cast<int32_t>(n), slot.subShader, slot.shader,
                               static_cast<int32_t>(s)});
        }
    }
}

void BuildReplacementPassRecords(const DepthPassNodeInput* nodes, uint32_t nodeCount, const Shader* shader, std::vector<ReplacementPassRecord>& records)
{
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        const DepthPassNodeInput& node = nodes[n];
        for (uint32_t s = 0; s < node.slotCount; ++s)
        {
            const DepthPassSlotInput& slot = node.slots[s];
            if (slot.subShader < 0)
                continue;
            records.push_back({MakeDepthPassSortKey(slot.subShader, node, slot.materialInstanceID), static_cast<int32_t>(n), slot.subShader, shader,
                               static_cast<int32_t>(s), node.lodFade, node.layeringKey, node.sortingGroup, node.tieBreak});
        }
    }
}

void SortDepthPassRecords(std::vector<DepthPassRecord>& records)
{
    std::sort(records.begin(), records.end(), [](const DepthPassRecord& a, const DepthPassRecord& b) {
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        return a.materialSlot < b.materialSlot;
    });
}

void SortReplacementPassRecords(std::vector<ReplacementPassRecord>& records)
{
    std::sort(records.begin(), records.end(), [](const ReplacementPassRecord& a, const ReplacementPassRecord& b) {
        if (a.layeringKey != b.layeringKey)
            return a.layeringKey < b.layeringKey;
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        return a.tieBreak > b.tieBreak;
    });
}

int GetDepthPassJobCount(int recordCount, int deviceJobCount)
{
    return std::max(1, std::min(deviceJobCount, recordCount / 256 + 1));
}

DepthPassJobRange GetDepthPassJobRange(int job, int jobCount, int recordCount)
{
    const int slice = recordCount / jobCount;
    const int first = job * slice;
    return {first, job == jobCount - 1 ? recordCount - first : slice};
}

uint32_t GetDepthPassSubMesh(uint32_t firstSubMesh, uint32_t subMeshCount, int32_t slot)
{
    if (subMeshCount != 0 && uint32_t(slot) >= subMeshCount)
        return firstSubMesh + subMeshCount - 1;
    return firstSubMesh + uint32_t(slot);
}

namespace
{
uint32_t RecordSubMesh(const RenderNode& node, int32_t slot)
{
    return GetDepthPassSubMesh(node.rendererData.staticBatchFirstSubMesh, node.rendererData.staticBatchSubMeshCount, slot);
}

const SharedMaterialData* SlotMaterial(const RenderNode& node, int32_t slot)
{
    return node.materials != nullptr && slot >= 0 && slot < node.materialCount ? node.materials[slot].sharedData : nullptr;
}

bool Mirrored(const RenderNode& node)
{
    return (node.transformType & kTransformTypeOddNegativeScale) != 0;
}
} // namespace

void DrawDepthPassRecords(GfxDevice& device, ShaderPassContext& passContext, RenderNodeQueue& nodes, const DepthPassRecord* records, int count,
                          const Matrix4x4f& worldToCamera, int shadowProjection, bool dynamicBatching)
{
    const DrawJobState jobState{&device, &passContext};
    DrawBatcher batcher(jobState, nodes, dynamicBatching, true, false);
    LODFadeTracker lodFade;
    lodFade.Init(batcher);
    device.SetViewMatrix(worldToCamera);
    int biasIndex = -1;
    if (FindBuiltinVectorParam("reder_LightShadowBias", &biasIndex))
    {
        Vector4f& bias = device.GetBuiltinParams().vectors[biasIndex];
        bias.x = bias.z = 0.0f;
        device.GetBuiltinParams().dirty = true;
    }
    SetShadowKeywords(passContext.keywords, kLightDirectional, 1, shadowProjection, false, false);

    struct State
    {
        const SharedMaterialData* material = nullptr;
        const Shader* shader = nullptr;
        const ShaderLabPass* pass = nullptr;
        uint32_t word = 0;
        bool operator==(const State&) const = default;
    } previous;
    bool havePrevious = false;
    bool mirrored = false;
    for (int i = 0; i < count; ++i)
    {
        const DepthPassRecord& record = records[i];
        const RenderNode& node = nodes.nodes[size_t(record.nodeIndex)];
        const SharedMaterialData* material = SlotMaterial(node, record.materialSlot);
        Shader* shader = const_cast<Shader*>(record.shader);
        int passIndex = 0;
        ShaderLabPass* pass = material != nullptr && shader != nullptr ? shader->GetShadowCasterPass(record.subShaderIndex, passIndex) : nullptr;
        if (pass == nullptr)
            continue;
        State state{material, shader, pass, uint32_t(record.subShaderIndex) & 0x7FFFu};
        if (Mirrored(node))
            state.word |= 1u << 15;
        if (node.lodFade > 0.0f)
            state.word |= 1u << 16;
        const uint32_t subMesh = RecordSubMesh(node, record.materialSlot);
        lodFade.Set(node.lodFade);
        if (havePrevious && state == previous && batcher.HasSameNodeProperties(uint32_t(record.nodeIndex), subMesh))
        {
            batcher.Add(uint32_t(record.nodeIndex), subMesh);
            continue;
        }
        batcher.Flush();
        previous = state;
        havePrevious = true;
        SetLODFadeKeyword(passContext.keywords, node.lodFade > 0.0f);
        if (Mirrored(node) != mirrored)
        {
            mirrored = Mirrored(node);
            device.SetUserBackfaceMode(mirrored);
        }
        batcher.SetupPass(passContext, *material, shader, *pass, passIndex, GetRenderNodeDrawFlags(node), false, false, 0, nullptr);
        batcher.Add(uint32_t(record.nodeIndex), subMesh);
    }
    batcher.Finish();
    SetInstancingKeywords(passContext.keywords.words[0], 0);
    if (mirrored)
        device.SetUserBackfaceMode(false);
}

void DrawReplacementPassRecords(GfxDevice& device, ShaderPassContext& passContext, RenderNodeQueue& nodes, const ReplacementPassRecord* records,
                                int count, const Matrix4x4f& worldToCamera)
{
    const DrawJobState jobState{&device, &passContext};
    DrawBatcher batcher(jobState, nodes, true, true, false);
    device.SetViewMatrix(worldToCamera);
    bool mirrored = false;
    for (int i = 0; i < count; ++i)
    {
        const ReplacementPassRecord& record = records[i];
        const RenderNode& node = nodes.nodes[size_t(record.nodeIndex)];
        const SharedMaterialData* material = SlotMaterial(node, record.materialSlot);
        Shader* shader = const_cast<Shader*>(record.shader);
        ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
        if (material == nullptr || runtime == nullptr || record.subShaderIndex < 0 || size_t(record.subShaderIndex) >= runtime->subShaders.size())
            continue;
        SetLODFadeKeyword(passContext.keywords, record.lodFade > 0.0f);
        if (Mirrored(node) != mirrored)
        {
            mirrored = Mirrored(node);
            device.SetUserBackfaceMode(mirrored);
        }
        const ShaderLabSubShader& subShader = *runtime->subShaders[size_t(record.subShaderIndex)];
        const uint32_t subMesh = RecordSubMesh(node, record.materialSlot);
        for (size_t p = 0; p < subShader.passes.size(); ++p)
            batcher.SubmitSingle(passContext, *material, shader, *subShader.passes[p], int(p), uint32_t(record.nodeIndex), subMesh, 0, false);
    }
    batcher.Finish();
    SetInstancingKeywords(passContext.keywords.words[0], 0);
    if (mirrored)
        device.SetUserBackfaceMode(false);
}

namespace
{
// One draw job of a depth or replacement pass: its slice of the sorted records and its own copy of
// the global pass context, drawn on the device that runs it.
struct DepthOrReplacementPassScratch : GfxDeviceAsyncCommand::ArgScratch
{
    using DrawSlice = std::function<void(GfxDevice&, ShaderPassContext&, int first, int count)>;
    DepthOrReplacementPassScratch(const DrawSlice& drawSlice, int firstRecord, int recordCount)
        : ArgScratch(kMemTempJobAlloc), draw(drawSlice), first(firstRecord), count(recordCount)
    {
        if (ShaderPassContext* global = GetGlobalShaderPassContext())
            passContext.CopyFrom(*global);
    }
    DrawSlice draw;
    int first;
    int count;
    ShaderPassContext passContext;
};

void DepthOrReplacementPassJob(GfxDeviceAsyncCommand::ArgScratch* scratch, const GfxDeviceAsyncCommand::Arg*)
{
    DepthOrReplacementPassScratch& job = *static_cast<DepthOrReplacementPassScratch*>(scratch);
    job.draw(*job.device, job.passContext, job.first, job.count);
}

// Splits the sorted records into the device's jobs and hands them to its asynchronous execution:
// in order on this thread on an immediate device, on its workers on a threaded one.
void DrawInJobs(int count, const DepthOrReplacementPassScratch::DrawSlice& drawSlice, JobFence& sortFence)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || count == 0)
    {
        SyncFence(sortFence);
        return;
    }
    const int jobs = GetDepthPassJobCount(count, device->GetRenderJobCount(count));
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> scratches(kMemTempJobAlloc);
    for (int job = 0; job < jobs; ++job)
    {
        const DepthPassJobRange range = GetDepthPassJobRange(job, jobs, count);
        scratches.push_back(REDER_NEW(DepthOrReplacementPassScratch, kMemTempJobAlloc)(drawSlice, range.first, range.count));
    }
    device->ExecuteAsync(int(scratches.size()), DepthOrReplacementPassJob, scratches.data(), nullptr, sortFence);
    for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
        device->ReleaseAsyncCommandHeader(scratch);
    // The records must outlive the sort.
    SyncFence(sortFence);
}

// The records sort in a job that the draws wait for; without a job queue the sort runs here.
template<class Record, void (*Sort)(std::vector<Record>&)>
JobFence ScheduleRecordSort(std::vector<Record>& records)
{
    if (GetJobQueue() == nullptr)
    {
        Sort(records);
        return JobFence();
    }
    return ScheduleJob([](void* data) { Sort(*static_cast<std::vector<Record>*>(data)); }, &records);
}
} // namespace

void DepthPass::Draw(RenderNodeQueue& nodes)
{
    JobFence sortFence = ScheduleRecordSort<DepthPassRecord, &SortDepthPassRecords>(records);
    DrawInJobs(
        int(records.size()),
        [&](GfxDevice& device, ShaderPassContext& context, int first, int count) {
            DrawDepthPassRecords(device, context, nodes, records.data() + first, count, worldToCamera, shadowProjection, dynamicBatching);
        },
        sortFence);
}

void ReplacementPass::Draw(RenderNodeQueue& nodes)
{
    JobFence sortFence = ScheduleRecordSort<ReplacementPassRecord, &SortReplacementPassRecords>(records);
    DrawInJobs(
        int(records.size()),
        [&](GfxDevice& device, ShaderPassContext& context, int first, int count) { DrawReplacementPassRecords(device, context, nodes, records.data() + first, count, worldToCamera); },
        sortFence);
}

namespace
{
void FillDepthPassNodeInput(const RenderNode& node, float depth, DepthPassNodeInput& input)
{
    input.castShadows = int32_t((node.rendererData.m_RendererFlags >> kRendererCastShadowsShift) & 3u);
    input.instancingKey = uint16_t(node.meshDataWord);
    input.staticBatchSubMeshCount = node.rendererData.staticBatchSubMeshCount;
    input.firstStaticBatchSubMesh = node.rendererData.staticBatchFirstSubMesh;
    input.depth = depth;
    input.lodFade = node.lodFade;
    input.layeringKey = node.rendererData.m_SortKey;
    input.sortingGroup = node.rendererData.m_SortingGroupKey;
    input.tieBreak = node.afterProxyVolumeIndex;
}

int32_t ActiveSubShader(const Shader* shader)
{
    const ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    return runtime != nullptr && size_t(runtime->activeSubShader) < runtime->subShaders.size() ? runtime->activeSubShader : -1;
}

// A slot drawn with the given shader and subshader (negative: not drawn).
void FillDepthPassSlotInput(const RenderNode& node, int32_t slotIndex, Shader* shader, int32_t subShader, DepthPassSlotInput& slot)
{
    const SharedMaterialData* material = SlotMaterial(node, slotIndex);
    ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    slot.shader = shader;
    slot.subShader = material != nullptr && runtime != nullptr && subShader >= 0 && size_t(subShader) < runtime->subShaders.size() ? subShader : -1;
    if (slot.subShader < 0)
        return;
    slot.customQueue = node.materials[slotIndex].customRenderQueue;
    slot.shaderQueue = runtime->GetSubShaderQueue(slot.subShader);
    const ShaderLabSubShader& sub = *runtime->subShaders[size_t(slot.subShader)];
    int passIndex = 0;
    slot.hasShadowCasterPass = sub.castsShadows && sub.shadowCasterPass >= 0;
    slot.hasFallbackShadowCasterPass = !slot.hasShadowCasterPass && shader->GetShadowCasterPass(slot.subShader, passIndex) != nullptr;
    slot.materialInstanceID = material->m_OwnerMaterial;
}

// A slot of a shader drawn with the replacement subshader whose tag value matches the material's.
void FillReplacementSlotInput(const RenderNode& node, int32_t slotIndex, const Shader* shader, const ShaderLabShader& replacement, int32_t tag,
                              DepthPassSlotInput& slot)
{
    const SharedMaterialData* material = SlotMaterial(node, slotIndex);
    const ShaderLabShader* runtime = material != nullptr && shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    slot.subShader = runtime != nullptr ? GetReplacementSubshaderIndex(*runtime, &replacement, tag, &material->m_TagOverrides) : -1;
    if (slot.subShader >= 0)
        slot.materialInstanceID = material->m_OwnerMaterial;
}

// The records of every prepared node, the depth being the view-space z of its bounds centre;
// fillSlot(node, slot index, slot input) says how each material slot draws.
template<class Record, class FillSlot, class Build>
void BuildSceneRecords(const RenderNodeQueue& nodes, const Matrix4x4f& worldToCamera, FillSlot fillSlot, Build build, std::vector<Record>& records)
{
    const uint32_t count = std::min<uint32_t>(nodes.preparedCount, uint32_t(nodes.nodes.size()));
    size_t slotCount = 0;
    for (uint32_t i = 0; i < count; ++i)
        slotCount += size_t(std::max(nodes.nodes[i].materialCount, 0));
    // Sized first: the node inputs point into it.
    std::vector<DepthPassSlotInput> slots(slotCount);
    std::vector<DepthPassNodeInput> inputs(count);
    size_t next = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const RenderNode& node = nodes.nodes[i];
        DepthPassNodeInput& input = inputs[i];
        FillDepthPassNodeInput(node, -worldToCamera.MultiplyPoint3(node.worldBounds.GetCenter()).z, input);
        input.slots = slots.data() + next;
        input.slotCount = uint32_t(std::max(node.materialCount, 0));
        for (uint32_t s = 0; s < input.slotCount; ++s, ++next)
            fillSlot(node, int32_t(s), slots[next]);
    }
    build(inputs.data(), count, records);
}

// The records of list entries (one node and material slot each; the sort distance is the depth);
// fillSlot(entry, node, slot index, slot input) says how the entry's slot draws.
template<class Record, class FillSlot, class Build>
void BuildListRecords(const RenderObjectEntry* entries, size_t count, const RenderNodeQueue& nodes, FillSlot fillSlot, Build build,
                      std::vector<Record>& records)
{
    std::vector<Record> one;
    for (size_t i = 0; i < count; ++i)
    {
        const RenderObjectEntry& entry = entries[i];
        if (entry.nodeIndex >= nodes.nodes.size())
            continue;
        const RenderNode& node = nodes.nodes[entry.nodeIndex];
        const int32_t slotIndex = int32_t(entry.materialSlot >> 1);
        DepthPassSlotInput slot;
        fillSlot(entry, node, slotIndex, slot);
        DepthPassNodeInput input;
        FillDepthPassNodeInput(node, entry.sortDistance, input);
        input.layeringKey = entry.layeringKey;
        input.sortingGroup = entry.sortingGroup;
        input.slots = &slot;
        input.slotCount = 1;
        one.clear();
        build(&input, 1, one);
        for (Record& record : one)
        {
            record.nodeIndex = int32_t(entry.nodeIndex);
            record.materialSlot = slotIndex;
            records.push_back(record);
        }
    }
}

int CurrentShadowProjection()
{
    const QualitySetting* level = CurrentQualityLevel();
    return level != nullptr ? level->shadowProjection : 1;
}
} // namespace

int RenderCameraDepthPass(RenderNodeQueue& nodes, const Matrix4x4f& worldToCamera, int shadowProjection, bool dynamicBatching,
                          Shader* replacementShader, int32_t replacementTag)
{
    DepthPass pass{{}, worldToCamera, shadowProjection, dynamicBatching};
    const ShaderLabShader* replacementRuntime = replacementShader != nullptr ? replacementShader->GetShaderLabShader() : nullptr;
    BuildSceneRecords(
        nodes, worldToCamera,
        [&](const RenderNode& node, int32_t slotIndex, DepthPassSlotInput& slot) {
            const SharedMaterialData* material = SlotMaterial(node, slotIndex);
            Shader* shader = material != nullptr ? material->GetBuiltForShader() : nullptr;
            if (replacementShader == nullptr)
            {
                FillDepthPassSlotInput(node, slotIndex, shader, ActiveSubShader(shader), slot);
                return;
            }
            // A replacement render's depth comes from the replacement subshader the material's tag picks; none, no depth.
            const ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
            const int found = runtime != nullptr && replacementRuntime != nullptr
                                  ? GetReplacementSubshaderIndex(*runtime, replacementRuntime, replacementTag, &material->m_TagOverrides)
                                  : -1;
            FillDepthPassSlotInput(node, slotIndex, replacementShader, found, slot);
        },
        BuildDepthPassRecords, pass.records);
    pass.Draw(nodes);
    return int(pass.records.size());
}

int RenderDepthPassForList(const RenderObjectEntry* entries, size_t count, RenderNodeQueue& nodes, const Matrix4x4f& worldToCamera,
                           int shadowProjection, bool dynamicBatching)
{
    DepthPass pass{{}, worldToCamera, shadowProjection, dynamicBatching};
    BuildListRecords(
        entries, count, nodes,
        [](const RenderObjectEntry& entry, const RenderNode& node, int32_t slotIndex, DepthPassSlotInput& slot) {
            FillDepthPassSlotInput(node, slotIndex, entry.shader, entry.subShaderIndex >= 0 ? entry.subShaderIndex : ActiveSubShader(entry.shader), slot);
        },
        BuildDepthPassRecords, pass.records);
    pass.Draw(nodes);
    return int(pass.records.size());
}

int RenderShadowReceiverDepth(RenderLoopContext& context, RenderTexture* target, const RenderObjectEntry* entries, size_t count,
                              RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface, bool takeListAsGiven)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || context.nodes == nullptr)
        return 0;
    RenderNodeQueue& nodes = *context.nodes;
    std::vector<RenderObjectEntry> receivers;
    if (!takeListAsGiven)
    {
        receivers.reserve(count / 4);
        for (size_t i = 0; i < count; ++i)
        {
            const RenderObjectEntry& entry = entries[i];
            if (entry.nodeIndex < nodes.nodes.size() && (nodes.nodes[entry.nodeIndex].rendererData.m_RendererFlags & kRendererReceiveShadows) != 0 &&
                ActiveSubShader(entry.shader) >= 0)
                receivers.push_back(entry);
        }
        entries = receivers.data();
        count = receivers.size();
    }
    if (count == 0)
        return 0;
    RenderTexture::SetActive(1, &colorSurface, depthSurface, target, 0, -1, 0, 0);
    if (GetGraphicsCaps().shadowReceiverDepthBias)
        device->SetGlobalDepthBias(1.0f, 0.0f);
    const int drawn = RenderDepthPassForList(entries, count, nodes, context.worldToCamera, CurrentShadowProjection(), false);
    device->SetGlobalDepthBias(0.0f, 0.0f);
    return drawn;
}

int RenderReplacementPassForList(const RenderObjectEntry* entries, size_t count, RenderNodeQueue& nodes, const Matrix4x4f& worldToCamera,
                                 const Shader& replacement, int32_t tag)
{
    const ShaderLabShader* replacementRuntime = replacement.GetShaderLabShader();
    if (replacementRuntime == nullptr)
        return 0;
    ReplacementPass pass{{}, worldToCamera};
    BuildListRecords(
        entries, count, nodes,
        [&](const RenderObjectEntry& entry, const RenderNode& node, int32_t slotIndex, DepthPassSlotInput& slot) {
            FillReplacementSlotInput(node, slotIndex, entry.shader, *replacementRuntime, tag, slot);
        },
        [&](const DepthPassNodeInput* inputs, uint32_t inputCount, std::vector<ReplacementPassRecord>& out) {
            BuildReplacementPassRecords(inputs, inputCount, &replacement, out);
        },
        pass.records);
    pass.Draw(nodes);
    return int(pass.records.size());
}

int RenderReplacementPassForScene(RenderNodeQueue& nodes, const Matrix4x4f& worldToCamera, const Shader& replacement, int32_t tag)
{
    const ShaderLabShader* replacementRuntime = replacement.GetShaderLabShader();
    if (replacementRuntime == nullptr)
        return 0;
    ReplacementPass pass{{}, worldToCamera};
    BuildSceneRecords(
        nodes, worldToCamera,
        [&](const RenderNode& node, int32_t slotIndex, DepthPassSlotInput& slot) {
            const SharedMaterialData* material = SlotMaterial(node, slotIndex);
            FillReplacementSlotInput(node, slotIndex, material != nullptr ? material->GetBuiltForShader() : nullptr, *replacementRuntime, tag, slot);
        },
        [&](const DepthPassNodeInput* inputs, uint32_t inputCount, std::vector<ReplacementPassRecord>& out) {
            BuildReplacementPassRecords(inputs, inputCount, &replacement, out);
        },
        pass.records);
    pass.Draw(nodes);
    return int(pass.records.size());
}

namespace
{
Shader* EnabledDepthNormalsShader()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    UseDefaultBuiltinShaders(*settings);
    const BuiltinShaderSettings& feature = settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals);
    return feature.m_Mode != 0 ? ObjectCast<Shader>(ResolveInstanceID(feature.m_Shader.m_InstanceID)) : nullptr;
}
} // namespace

void RenderDepthTextureAdditions(RenderLoopContext& context, const DeferredOutputs& outputs, const dynamic_array<RenderObjectEntry>& list,
                                 bool skipDepth)
{
    Camera* camera = context.camera;
    ShaderPassContext* global = GetGlobalShaderPassContext();
    if (camera == nullptr || global == nullptr || context.nodes == nullptr || list.empty())
        return;
    RenderTexture* cameraTarget = camera->GetCurrentTargetTexture();
    RenderSurfaceBase* targetDepth = camera->UsesExplicitTargetBuffers() ? camera->GetTargetDepthBuffer()
                                     : cameraTarget != nullptr                ? cameraTarget->GetDepthSurface()
                                                                              : nullptr;
    const uint32_t mode = camera->GetDepthTextureMode();
    if (!skipDepth && outputs.depthSource != nullptr && GetGraphicsCaps().hasNativeDepthTexture && (mode & kDepthTextureModeDepth) != 0)
    {
        RenderTexture& depth = *outputs.depthSource;
        // A copied depth texture is a target of its own; otherwise its colour goes with the
        // camera's depth, which is what the depth texture samples.
        RenderSurfaceBase* color = outputs.depthCopied ? nullptr : depth.GetColorSurface();
        RenderTexture::SetActive(outputs.depthCopied ? 0 : 1, &color, outputs.depthCopied ? depth.GetDepthSurface() : targetDepth, &depth, 0, -1, 0, 0);
        RenderDepthPassForList(list.data(), list.size(), *context.nodes, context.worldToCamera, CurrentShadowProjection(), false);
        camera->SetupRenderWithOwnMatrices(*global, kRenderFlagSetRenderTarget);
    }
    if (outputs.depthNormals == nullptr || (mode & kDepthTextureModeDepthNormals) == 0)
        return;
    if (Shader* shader = EnabledDepthNormalsShader())
    {
        RenderSurfaceBase* color = outputs.depthNormals->GetColorSurface();
        RenderTexture::SetActive(1, &color, targetDepth, outputs.depthNormals, 0, -1, 0, 0);
        RenderReplacementPassForList(list.data(), list.size(), *context.nodes, context.worldToCamera, *shader, g_ShaderTagRenderType);
        camera->SetupRenderWithOwnMatrices(*global, kRenderFlagSetRenderTarget);
    }
}
