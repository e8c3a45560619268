#include "engine/render/loops/DrawBatcher.h"
#include <algorithm>
#include <cstring>
#include "engine/core/memory/MemLabel.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/materials/Material.h"
#include "engine/render/batching/DrawCallBatching.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/loops/PerObjectState.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/SpriteRenderNodes.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPassContext.h"

namespace
{
constexpr uint32_t kLineNodeListKind = 1;
constexpr uint32_t kSHInstanceBits = 0x7F0u;
constexpr uint32_t kOcclusionInstanceBit = 1u << 11;
constexpr uint32_t kLightmapInstanceBits = (1u << 12) | (1u << 13);

// The node's property sheet entry for the sub-mesh: its hash word is the batch key.
const RenderNodeCustomProperties* NodePropertyEntry(const RenderNode& node, uint32_t subMesh)
{
    const RenderNodeCustomProperties& properties = node.customProperties;
    if (!properties.IsArray())
        return &properties;
    const uint32_t slot = subMesh - node.rendererData.staticBatchFirstSubMesh;
    return slot < properties.GetCount() ? properties.GetEntries() + slot : nullptr;
}

uint32_t NodePropertyKey(const RenderNode& node, uint32_t subMesh)
{
    const RenderNodeCustomProperties* entry = NodePropertyEntry(node, subMesh);
    return entry != nullptr && entry->pointer != nullptr ? entry->hashWord : 0;
}

void DrawNodeSingle(GfxDevice& device, const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t subMesh, int32_t passState, bool alternate)
{
    const RenderNode& node = queue.nodes[nodeIndex];
    device.SetWorldMatrixAndType(node.worldMatrix, int(node.transformType));
    RenderNodeDrawCallback draw = node.drawCallback;
    // A node's second callback is a single-node draw of its own (skinned motion vectors) unless
    // its kind word names a list callback.
    if (alternate && node.drawBatchCallback != nullptr && node.callbackKind[0] == 0)
        draw = node.drawBatchCallback;
    if (draw != nullptr)
        draw(queue, nodeIndex, uint32_t(passState), int(subMesh));
}

bool SetupInstancedMeshRange(void*, const RenderNode& node, uint32_t subMesh, DrawBuffersRange& range)
{
    const BatchMeshData* mesh = GetNodeMeshData(node);
    if (mesh == nullptr || mesh->subMeshCount <= 0)
        return false;
    const BatchSubMesh& sub = mesh->subMeshes[std::min<int32_t>(int32_t(subMesh), mesh->subMeshCount - 1)];
    const bool quads = sub.topology == 2;
    range = {quads ? 0 : sub.topology, quads ? sub.triangulatedFirstIndexByte : sub.firstIndexByte, quads ? sub.triangulatedIndexCount : sub.indexCount,
             sub.baseVertex, sub.firstVertex, sub.vertexCount, 0, 0};
    return range.vertexCount != 0;
}

// The run of draws [start, end) of an instanced batch, all but its buffers and range.
BatchRun InstancedRun(RenderNodeQueue& queue, const DrawBatchDescriptor& batch, int start, int end)
{
    const int w = batch.entriesPerDraw;
    BatchRun run;
    run.queue = &queue;
    run.count = end - start;
    run.channelMask = uint32_t(batch.passState);
    run.instancing = batch.instancing;
    run.instancedDraw.entries = batch.entries + size_t(start) * size_t(w);
    run.instancedDraw.entryCount = (end - start) * w;
    run.instancedDraw.material = batch.instancingData != nullptr ? batch.instancingData
                                 : batch.material != nullptr ? &batch.material->m_Properties
                                                             : nullptr;
    run.instancedDraw.materialData = const_cast<SharedMaterialData*>(batch.material);
    return run;
}

// Instances of one mesh share their buffers: an instanced batch is drawn in runs of one mesh.
void DrawInstancedMeshNodes(GfxDevice& device, RenderNodeQueue& queue, const DrawBatchDescriptor& batch)
{
    const int w = batch.entriesPerDraw;
    int start = 0;
    while (start < batch.drawCount)
    {
        const BatchMeshData* mesh = GetNodeMeshData(queue.nodes[batch.entries[size_t(start) * size_t(w)].words[0]]);
        int end = start + 1;
        while (end < batch.drawCount && GetNodeMeshData(queue.nodes[batch.entries[size_t(end) * size_t(w)].words[0]]) == mesh)
            ++end;
        if (mesh != nullptr)
        {
            VertexChannelsInfo channels{};
            for (int c = 0; c < kBatchChannelCount; ++c)
                if ((uint32_t(batch.passState) >> c) & 1)
                    std::memcpy(&channels.channels[c], &mesh->channels[c], sizeof(BatchVertexChannel));
            const int strides[4] = {int(mesh->streamStrides[0]), int(mesh->streamStrides[1]), int(mesh->streamStrides[2]), int(mesh->streamStrides[3])};
            BatchRun run = InstancedRun(queue, batch, start, end);
            run.instancedDraw.mesh = {mesh->indexBuffer, 2, mesh->vertexBuffers, strides, 4, device.GetVertexDeclaration(channels)};
            run.instancedDraw.setup = SetupInstancedMeshRange;
            RenderBatchedMeshes(device, run);
        }
        start = end;
    }
}

bool SetupInstancedNodeRange(void* userData, const RenderNode&, uint32_t, DrawBuffersRange& range)
{
    range = *static_cast<const DrawBuffersRange*>(userData);
    return range.vertexCount != 0;
}

bool SameDrawBuffers(const SpriteDrawBuffers& a, const SpriteDrawBuffers& b)
{
    return a.indexBuffer == b.indexBuffer && a.streamCount == b.streamCount && std::equal(a.streams, a.streams + a.streamCount, b.streams) &&
           a.range.firstIndexByte == b.range.firstIndexByte && a.range.indexCount == b.range.indexCount && a.range.baseVertex == b.range.baseVertex;
}

// Nodes whose buffers the callback names, drawn instanced: instances share their buffers, so the
// list goes in runs of one buffer set; nodes without buffers draw nothing.
void DrawRenderNodesInstanced(GfxDevice& device, RenderNodeQueue& queue, const DrawBatchDescriptor& batch, RenderNodeDrawBuffersCallback getBuffers)
{
    const int w = batch.entriesPerDraw;
    const uint32_t channels = uint32_t(batch.passState);
    auto nodeAt = [&](int draw) { return batch.entries[size_t(draw) * size_t(w)].words[0]; };
    int start = 0;
    while (start < batch.drawCount)
    {
        SpriteDrawBuffers buffers;
        const bool ready = getBuffers(queue, nodeAt(start), channels, buffers);
        int end = start + 1;
        for (SpriteDrawBuffers next; end < batch.drawCount; ++end)
            if (getBuffers(queue, nodeAt(end), channels, next) != ready || (ready && !SameDrawBuffers(buffers, next)))
                break;
        if (ready)
        {
            BatchRun run = InstancedRun(queue, batch, start, end);
            run.instancedDraw.mesh = {buffers.indexBuffer, 2, buffers.streams, buffers.strides, buffers.streamCount, buffers.declaration};
            run.instancedDraw.setup = SetupInstancedNodeRange;
            run.instancedDraw.setupData = &buffers.range;
            RenderBatchedMeshes(device, run);
        }
        start = end;
    }
}

void DrawMeshBatch(GfxDevice& device, RenderNodeQueue& queue, const DrawBatchDescriptor& batch)
{
    if (batch.instancing != nullptr && batch.instancing->HasInstancedData())
    {
        DrawInstancedMeshNodes(device, queue, batch);
        return;
    }
    dynamic_array<BatchNodeEntry> entries(kMemTempAlloc);
    entries.resize_uninitialized(size_t(batch.drawCount));
    for (int i = 0; i < batch.drawCount; ++i)
    {
        const InstanceEntry& head = batch.entries[size_t(i) * size_t(batch.entriesPerDraw)];
        entries[size_t(i)] = {head.words[0], head.words[1]};
    }
    BatchRun run;
    run.queue = &queue;
    run.entries = entries.data();
    run.count = batch.drawCount;
    run.channelMask = uint32_t(batch.passState);
    run.passAllowsBatching = batch.dynamicBatching;
    RenderBatchedMeshes(device, run);
}

} // namespace

uint32_t GetRenderNodeDrawFlags(const RenderNode& node)
{
    const uint32_t kind = node.GetRendererKind();
    if (kind == kRendererMesh && node.drawData != nullptr)
        return kNodeDrawAllowsBatching | (node.staticBatchID == 0 ? kNodeDrawAllowsInstancing : 0u);
    if (kind == kRendererSprite && node.callbackKind[0] == kSpriteNodeListCallbackKind && node.drawBatchCallback != nullptr)
        return kNodeDrawAllowsBatching | kNodeDrawAllowsInstancing;
    if (((kind == kRendererLine || kind == kRendererTrail) && node.callbackKind[0] == kLineNodeListKind) ||
        GetRenderNodeEntryListCallback(node) != nullptr)
        return kNodeDrawAllowsBatching;
    return 0;
}

int GetShaderDisableBatching(const Shader* shader)
{
    const ShaderLabShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    return runtime != nullptr ? runtime->disableBatching : 0;
}

void DrawRenderNodeBatch(GfxDevice& device, RenderNodeQueue& queue, const DrawBatchDescriptor& batch)
{
    if (batch.drawCount <= 0 || batch.passState < 0)
        return;
    const RenderNode& first = queue.nodes[batch.entries[0].words[0]];
    const uint32_t kind = first.GetRendererKind();
    const int w = batch.entriesPerDraw;
    if (kind == kRendererMesh && first.drawData != nullptr)
    {
        DrawMeshBatch(device, queue, batch);
        return;
    }
    dynamic_array<RenderNodeBatchEntry> entries(kMemTempAlloc);
    entries.resize_uninitialized(size_t(batch.drawCount));
    for (int i = 0; i < batch.drawCount; ++i)
        entries[size_t(i)] = {batch.entries[size_t(i) * size_t(w)].words[0], int32_t(batch.entries[size_t(i) * size_t(w)].words[1])};

    if (kind == kRendererSprite && first.callbackKind[0] == kSpriteNodeListCallbackKind && first.drawBatchCallback != nullptr)
    {
        if (batch.instancing != nullptr && batch.instancing->HasInstancedData())
        {
            DrawRenderNodesInstanced(device, queue, batch, GetSpriteNodeDrawBuffers);
            return;
        }
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        indices.resize_uninitialized(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            indices[i] = entries[i].nodeIndex;
        const SpriteNodeListDrawCallback drawList = GetSpriteNodeListDraw(first);
        drawList(queue, indices.data(), uint32_t(indices.size()), uint32_t(batch.passState), batch.dynamicBatching);
        return;
    }
    if ((kind == kRendererLine || kind == kRendererTrail) && first.callbackKind[0] == kLineNodeListKind)
    {
        DrawLineRenderNodesBatched(queue, entries.data(), int(entries.size()), uint32_t(batch.passState));
        return;
    }
    if (const RenderNodeEntryListCallback drawList = GetRenderNodeEntryListCallback(first))
    {
        drawList(queue, entries.data(), int(entries.size()), uint32_t(batch.passState));
        return;
    }
    for (const RenderNodeBatchEntry& entry : entries)
        DrawNodeSingle(device, queue, entry.nodeIndex, uint32_t(entry.subMeshIndex), batch.passState, false);
}

DrawBatcher::DrawBatcher(const DrawJobState& jobState, RenderNodeQueue& nodes, bool dynamicBatching, bool instancing, bool singleDrawMode)
    : m_Builtins(&jobState.device->GetBuiltinParams()), m_Device(jobState.device), m_Sheet(kMemRenderer), m_Pending(kMemRenderer),
      m_DynamicBatching(dynamicBatching), m_InstancingAllowed(instancing && !singleDrawMode && IsInstancingSupported()),
      m_SingleDrawMode(singleDrawMode), m_Nodes(&nodes)
{
    m_Pending.reserve(128);
}

DrawBatcher::~DrawBatcher() = default;

void DrawBatcher::ResetInstancing()
{
    m_Instancing.Reset();
    std::memset(m_InstancedLayoutCache, 0, sizeof(m_InstancedLayoutCache));
}

void DrawBatcher::SetupPass(ShaderPassContext& properties, const SharedMaterialData& material, Shader* shader, ShaderLabPass& pass, int passIndex,
                            uint32_t nodeDrawFlags, bool multiPass, bool occlusionPerInstance, int grabState, const ShaderPropertySheet* instancingData)
{
    (void)passIndex;
    uint8_t flags = 0;
    int keyword = 0;
    if (m_InstancingAllowed)
    {
        if (material.m_InstancingVariants && pass.hasInstancingVariant)
            flags |= kInstancingForMaterial;
        if (pass.hasProceduralInstancingVariant)
            flags |= kInstancingProcedural;
        if ((nodeDrawFlags & kNodeDrawAllowsInstancing) != 0 && (flags & kInstancingForMaterial) != 0)
            keyword = 1;
        else if ((nodeDrawFlags & kNodeDrawAllowsProceduralInstancing) != 0 && (flags & kInstancingProcedural) != 0)
            keyword = 2;
        flags |= uint8_t((nodeDrawFlags & 6u) << 3);
    }
    SetInstancingKeywords(properties.keywords.words[0], keyword);

    ShaderLabSubProgram* programs[6] = {};
    // A grab already taken for this draw list is not taken again.
    if (pass.GetKind() == kShaderLabPassGrab && grabState != 0)
        m_PassState = -1;
    else
        m_PassState = ApplyPassWithMaterialKeywords(pass, int32_t(material.m_StateHash), material.m_Properties, material.m_Keywords, properties, shader,
                                                    programs);
    m_PassFlags = uint8_t((m_PassState >= 0 ? kPassAllowsBatching : 0) | (multiPass ? kPassMultiPass : 0) |
                          (GetShaderDisableBatching(shader) << kPassDisableBatchingShift));
    m_Material = &material;
    m_InstancingData = instancingData;

    if (m_PassState >= 0 && keyword == 1)
    {
        const void* cache[6];
        const GpuProgramParameters* parameters[6] = {};
        for (int stage = 0; stage < 6; ++stage)
        {
            cache[stage] = programs[stage];
            parameters[stage] = programs[stage] != nullptr ? &programs[stage]->GetParameters() : nullptr;
        }
        if (std::memcmp(cache, m_InstancedLayoutCache, sizeof(cache)) != 0)
        {
            m_Instancing.Build(parameters, 6);
            std::memcpy(m_InstancedLayoutCache, cache, sizeof(cache));
        }
    }
    else
        ResetInstancing();
    if (occlusionPerInstance && IsPerInstance(kOcclusionInstanceBit))
        flags |= kInstancingOcclusionPerInstance;
    m_InstancingFlags = flags;
}

void DrawBatcher::SubmitSingle(ShaderPassContext& properties, const SharedMaterialData& material, Shader* shader, ShaderLabPass& pass, int passIndex,
                               uint32_t nodeIndex, uint32_t subMesh, int grabState, bool occlusionPerInstance)
{
    Flush();
    SetupPass(properties, material, shader, pass, passIndex, 0, false, occlusionPerInstance, grabState, nullptr);
    ApplySheet();
    if (m_PassState < 0)
        return;
    DrawAlone(nodeIndex, subMesh);
}

void DrawBatcher::ApplySheet()
{
    if (m_PassState < 0)
    {
        m_Sheet.Clear(true);
        m_SheetChanged = false;
        return;
    }
    if (!m_SheetChanged)
        return;
    m_Sheet.FlushPending();
    m_Device->SetShaderPropertiesCopied(m_Sheet);
    m_Sheet.Clear(true);
    m_SheetChanged = false;
}

void DrawBatcher::Add(uint32_t nodeIndex, uint32_t subMesh)
{
    ApplySheet();
    if (m_PassState < 0)
        return;
    const RenderNode& node = m_Nodes->nodes[nodeIndex];
    if (!m_HasNodeFunctions || node.drawCallback != m_DrawSingle || node.drawBatchCallback != m_DrawBatch || node.callbackKind[0] != m_NodeFlags[0] ||
        node.callbackKind[1] != m_NodeFlags[1])
    {
        Flush();
        m_DrawSingle = node.drawCallback;
        m_DrawBatch = node.drawBatchCallback;
        m_NodeFlags[0] = node.callbackKind[0];
        m_NodeFlags[1] = node.callbackKind[1];
        m_HasNodeFunctions = true;
    }
    const bool instanced = IsInstancing();
    const int disableBatching = (m_PassFlags >> kPassDisableBatchingShift) & 3;
    if (m_SingleDrawMode ||
        (!instanced && ((m_PassFlags & kPassAllowsBatching) == 0 || (GetRenderNodeDrawFlags(node) & kNodeDrawAllowsBatching) == 0 ||
                        disableBatching == 1 || (disableBatching == 2 && node.lodFade != 0.0f))))
    {
        Flush();
        DrawAlone(nodeIndex, subMesh);
        m_PropertyBlockKey = NodePropertyKey(node, subMesh);
        return;
    }
    if (m_Pending.empty())
    {
        m_PropertyBlockKey = NodePropertyKey(node, subMesh);
        const ShaderPropertySheet* block = GetNodePropertySheet(node, subMesh, m_PropertyBlockLayoutHash);
        if (instanced)
        {
            const bool matches = block == nullptr || m_Instancing.IsSheetInstanceable(*block);
            m_InstancingFlags = uint8_t(matches ? (m_InstancingFlags | kInstancingBlockLayoutMatches) : (m_InstancingFlags & ~kInstancingBlockLayoutMatches));
            if (!matches)
                m_Device->SetShaderPropertiesCopied(*block);
        }
    }
    InstanceEntry head;
    head.words[0] = nodeIndex;
    head.words[1] = subMesh;
    head.words[2] = head.words[3] = 0;
    m_Pending.push_back(head);
    if (instanced)
        AppendInstanceBuiltins();
}

void DrawBatcher::AppendInstanceBuiltins()
{
    const PerObjectBuiltinIndices& builtins = GetPerObjectBuiltinIndices();
    const uint32_t mask = m_Instancing.GetBuiltinMask();
    auto append = [this](const Vector4f& value) {
        InstanceEntry entry;
        std::memcpy(entry.values, &value, sizeof(entry.values));
        m_Pending.push_back(entry);
    };
    if ((mask & kSHInstanceBits) != 0)
        for (int i = 0; i < 7; ++i)
            append(m_Builtins->vectors[builtins.sh[i]]);
    if ((mask & kOcclusionInstanceBit) != 0)
        append(m_Builtins->vectors[builtins.probesOcclusion]);
    if ((mask & kLightmapInstanceBits) != 0)
    {
        append(m_Builtins->vectors[builtins.lightmapST]);
        append(m_Builtins->vectors[builtins.dynamicLightmapST]);
    }
}

int DrawBatcher::GetPendingDrawCount() const
{
    const int w = IsInstancing() ? m_Instancing.GetEntriesPerInstance() : 1;
    return int(m_Pending.size()) / w;
}

void DrawBatcher::DrawAlone(uint32_t nodeIndex, uint32_t subMesh)
{
    DrawNodeSingle(*m_Device, *m_Nodes, nodeIndex, subMesh, m_PassState, m_SingleDrawMode);
}

void DrawBatcher::Flush(int /*reason*/)
{
    const int n = GetPendingDrawCount();
    if (n == 0)
        return;
    const bool instanced = IsInstancing();
    if (n == 1 && !instanced)
        DrawAlone(m_Pending[0].words[0], m_Pending[0].words[1]);
    else
    {
        DrawBatchDescriptor batch;
        batch.entries = m_Pending.data();
        batch.drawCount = n;
        batch.entriesPerDraw = instanced ? m_Instancing.GetEntriesPerInstance() : 1;
        batch.dynamicBatching = m_DynamicBatching && (m_PassFlags & kPassMultiPass) == 0;
        batch.instancingFlags = (m_InstancingFlags >> 2) & 3u;
        batch.instancing = instanced ? &m_Instancing : nullptr;
        batch.material = m_Material;
        batch.instancingData = m_InstancingData;
        batch.passState = m_PassState;
        DrawRenderNodeBatch(*m_Device, *m_Nodes, batch);
    }
    m_Pending.resize_uninitialized(0);
}

void DrawBatcher::Finish()
{
    Flush();
    m_Sheet.Clear(true);
    m_SheetChanged = false;
}

bool DrawBatcher::HasSameNodeProperties(uint32_t nodeIndex, uint32_t subMesh) const
{
    const RenderNode& node = m_Nodes->nodes[nodeIndex];
    return m_HasNodeFunctions && NodePropertyKey(node, subMesh) == m_PropertyBlockKey && node.drawCallback == m_DrawSingle &&
           node.drawBatchCallback == m_DrawBatch && node.callbackKind[0] == m_NodeFlags[0] && node.callbackKind[1] == m_NodeFlags[1];
}

int DrawBatcher::GetJoinReason(uint32_t nodeIndex, uint32_t subMesh) const
{
    if (HasSameNodeProperties(nodeIndex, subMesh))
        return 0;
    const RenderNode& node = m_Nodes->nodes[nodeIndex];
    if (m_InstancingAllowed && ((GetRenderNodeDrawFlags(node) >> 1) & 3u) != ((m_InstancingFlags >> kInstancingNodeCapsShift) & 3u))
        return 1;
    uint32_t layoutHash = 0;
    const ShaderPropertySheet* block = GetNodePropertySheet(node, subMesh, layoutHash);
    if (!m_Pending.empty() && layoutHash != m_PropertyBlockLayoutHash)
        return 29;
    if (!IsInstancing())
        return 12;
    // The batch's first block went to the device as a whole when it could not go per instance.
    const bool sameFunctions = m_HasNodeFunctions && node.drawCallback == m_DrawSingle && node.drawBatchCallback == m_DrawBatch &&
                               node.callbackKind[0] == m_NodeFlags[0] && node.callbackKind[1] == m_NodeFlags[1];
    if (!sameFunctions || (!m_Pending.empty() && (m_InstancingFlags & kInstancingBlockLayoutMatches) == 0) ||
        (block != nullptr && !m_Instancing.IsSheetInstanceable(*block)))
        return 13;
    return 0;
}

bool DrawBatcher::IsPerInstance(uint32_t builtinMaskBits) const
{
    return IsInstancing() && (m_Instancing.GetBuiltinMask() & builtinMaskBits) != 0;
}

void DrawBatcher::WriteBuiltinVector(int index, const Vector4f& value, bool toSheet)
{
    m_Builtins->vectors[index] = value;
    m_Builtins->dirty = true;
    if (!toSheet)
        return;
    if (uint8_t* bytes = m_Sheet.AddDynamic(int32_t(0x40000000u | uint32_t(index)), kShaderPropVector, 0))
        std::memcpy(bytes, &value, sizeof(value));
    m_SheetChanged = true;
}

void DrawBatcher::WriteBuiltinMatrix(int index, const Matrix4x4f& value, bool toSheet)
{
    m_Builtins->matrices[index] = value;
    m_Builtins->dirty = true;
    if (!toSheet)
        return;
    if (uint8_t* bytes = m_Sheet.AddDynamic(int32_t(0x80000000u | uint32_t(index)), kShaderPropMatrix, 0))
        std::memcpy(bytes, &value, sizeof(value));
    m_SheetChanged = true;
}

void DrawBatcher::WriteBuiltinTexture(int index, int32_t textureID, bool toSheet)
{
    m_Builtins->textures[index].textureID = textureID;
    m_Builtins->dirty = true;
    if (!toSheet)
        return;
    // Textures go to the sorted part of the sheet: queued vectors are merged first.
    m_Sheet.FlushPending();
    m_Sheet.SetTexture(int32_t(0xC0000000u | uint32_t(index)), textureID, m_Builtins->textures[index].textureDimension, 0);
    m_SheetChanged = true;
}
